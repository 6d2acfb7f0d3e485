#pragma once

#include "host/scene_file.h"

#include <ostream>

namespace hqhost {

// A readable tree of a dumped scene (DumpScene): every item under its parent, in child order, with
// its type, name and identity text, the channel values written to it, its tags, links and texture
// facts; for a mesh the counts of points and polygons and, per vertex map, how many point values
// and polygon-corner values it holds. Items without a parent are roots, in creation order.
void PrintSceneTree(const SceneJson& dump, std::ostream& out);

// The entries of the dump's "log", one per line ("info: GoZ recognized."), children indented.
void PrintLog(const SceneJson& dump, std::ostream& out);

} // namespace hqhost
