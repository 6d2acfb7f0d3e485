#pragma once

#include "host/obj/obj_model.h"

#include <string>

namespace hqhost {

// The MTL file that belongs to an OBJ file: the same name with the extension ".mtl".
std::string MtlPathFor(const std::string& objPath);

// Writes model as an OBJ file at path and, when it has materials, their MTL file beside it
// (MtlPathFor), named by the OBJ's "mtllib". Numbers are written so that reading them back gives
// the same double. Throws ObjError naming the file when a file cannot be written completely; a
// partly written file is removed.
void WriteObjFile(const std::string& path, const ObjModel& model);

} // namespace hqhost
