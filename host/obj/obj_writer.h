#pragma once

#include "host/obj/obj_model.h"

#include <string>

namespace hqhost {

// The MTL file that belongs to an OBJ file: the same name with the extension ".mtl".
std::string MtlPathFor(const std::string& objPath);

// Writes model as an OBJ file at path and, when it has materials, their MTL file beside it
// (MtlPathFor), named by the OBJ's "mtllib". Numbers are written so that reading them back gives
// the same double. Faces in no group get no "g" line before any group's faces, and a "g" without
// a name after them. Throws ObjError naming the file and the cause when a file cannot be written
// completely; a partly written file is removed. The points, UVs and faces written are counted to
// progress when given, its total all of them.
void WriteObjFile(const std::string& path, const ObjModel& model,
                  const ObjProgress* progress = nullptr);

} // namespace hqhost
