#pragma once

#include "host/model/log_book.h"
#include "host/model/scene.h"
#include "host/scene_file/scene_file.h"
#include "host/scene_file/text_writer.h"

namespace hqhost::scene_file {

// Writes the scene file of scene to out: every item in creation order, the selection, the channel
// links and, when logs is given, every entry of its logs. Numbers JSON has no form for travel as
// the texts "NaN", "Infinity" and "-Infinity"; doubles in the shortest form that reads back as the
// same double, which keeps -0.0. The progress, when given, counts the points, polygons and values
// written.
void WriteScene(const Scene& scene, const LogBook* logs, JsonTextWriter& out,
                SceneFileProgress* progress);

} // namespace hqhost::scene_file
