#pragma once

#include "host/obj/obj_model.h"
#include "host/scene_file.h"

namespace hqhost {

class Scene;

// The scene file that an OBJ model describes, ready for BuildScene into an empty scene: a render
// item with one mask per material (its "ptag" the material's name) holding an advanced material
// and an image map per map of the material (effects "diffColor", "normal" and "displace", each
// with its texture locator on the UV map "Texture" and its image clip), the default shader after
// them, and one selected mesh item. Faces become polygons tagged "MATR" with their material's name
// ("Default" when they have none); UVs become the map "Texture": a point takes the UV of its first
// corner, and a corner whose UV differs (a seam) keeps its own per-polygon value.
SceneJson SceneJsonFromObj(const ObjModel& model);

// The OBJ model of a scene's mesh: the first selected mesh item, else the first mesh item. Its
// first "TXUV" map gives the UVs (a corner's polygon value, else its point's value; a face with a
// corner without a value gets none), its polygons' "MATR" tags the materials, and the enabled image
// maps of the masks that apply to a tag (an empty "ptag" applies to every tag) the materials' maps.
// Throws ObjError when the scene holds no mesh item.
ObjModel ObjFromScene(const Scene& scene);

} // namespace hqhost
