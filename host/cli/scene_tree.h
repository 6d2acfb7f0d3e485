#pragma once

#include "host/model/log_book.h"
#include "host/model/scene.h"

#include <ostream>

namespace hqhost {

// A readable tree of a scene: every item under its parent, in child order, with its type, name
// and identity text, the channel values written to it, its tags, links and texture facts; for a
// mesh the counts of points and polygons, per vertex map how many point values and
// polygon-corner values it holds, and per polygon tag how many polygons carry it and how many
// texts they hold. Items without a parent are roots, in creation order. It reads the model
// directly, so a mesh of millions of polygons costs one pass over its elements.
void PrintSceneTree(const Scene& scene, std::ostream& out);

// Every entry of the logs, one per line ("io-status info: GoZ recognized."), children indented
// under their parent.
void PrintLog(const LogBook& logs, std::ostream& out);

} // namespace hqhost
