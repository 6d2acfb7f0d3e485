#pragma once

#include "host/obj/obj_model.h"

namespace hqhost {

class Scene;

// Builds the scene that an OBJ model describes into an empty scene: a render
// item with one mask per material (its "ptag" the material's name) holding an advanced material
// and an image map per map of the material (effects "diffColor", "normal" and "displace", each
// with its texture locator on the UV map "Texture" and its image clip), the default shader after
// them, and one selected mesh item. Faces become polygons tagged "MATR" with their material's name
// ("Default" when they have none); UVs become the map "Texture": a point takes the UV of its first
// corner, and a corner whose UV differs (a seam) keeps its own per-polygon value. Vertex colours
// become the "RGBA" map "Polypaint" (alpha 1), and the faces of a "g" group a "PART" tag of the
// group's name.
void BuildSceneFromObj(const ObjModel& model, Scene& scene);

// The OBJ model of a scene's mesh: the first selected mesh item, else the first mesh item. Its
// first "TXUV" map gives the UVs (a corner's polygon value, else its point's value; a face with a
// corner without a value gets none), its polygons' "MATR" tags the materials, and the enabled image
// maps of the masks that apply to a tag (an empty "ptag" applies to every tag) the materials' maps.
// The "RGBA" map "Polypaint" (else the first "RGBA" map) gives the vertex colours, "PART" tags
// the groups; a mask, which OBJ has no form for, is named in the model's dropped list. Throws
// ObjError when the scene holds no mesh item.
ObjModel ObjFromScene(const Scene& scene);

} // namespace hqhost
