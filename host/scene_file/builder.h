#pragma once

#include "host/scene_file/reader.h"

namespace hqhost::scene_file {

// Builds the scene that a scene file's text describes, read from source with ReadJson, in one
// pass: a mesh's points, polygons and map values go into it an element at a time, and only the
// small values of the items and the top wait for their object's end. The scene is built aside and
// moved into scene when whole, so that a refused file (SceneFileError) leaves scene and logs as
// they were; scene must hold no items.
void BuildScene(const TextSource& source, std::uint64_t size, SceneFileProgress* progress,
                Scene& scene, LogBook* logs);

} // namespace hqhost::scene_file
