#pragma once

#include "host/obj/obj_model.h"

#include <string>
#include <vector>

namespace hqhost {

// Reads an OBJ file and the MTL files it names (looked up in its folder). Faces keep their
// corners as written (no triangulation); every index is checked against the points and UVs the
// file holds. Throws ObjError naming the file for a file that cannot be opened, is not OBJ text,
// or refers to points, UVs or materials it does not hold. What the reader only tolerates (a
// missing MTL file, an unknown statement) is appended to warnings when given. Faces before any
// "g", and after a "g" without a name, are in no group. The bytes read are counted to progress
// when given, its total the file's size.
ObjModel ReadObjFile(const std::string& path, std::vector<std::string>* warnings = nullptr,
                     const ObjProgress* progress = nullptr);

} // namespace hqhost
