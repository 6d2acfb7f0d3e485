#pragma once

#include "host/model/log_book.h"
#include "host/model/scene.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace hqhost {

inline const double kInf = std::numeric_limits<double>::infinity();
inline const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The same bits, so that -0.0 differs from 0.0; any NaN equals any NaN.
bool SameDouble(double a, double b);
bool SameFloat(float a, float b);

// A scene with something of every kind the file holds: the default render and shader, a
// material group with an image map, its texture locator and clip, a mesh with tags, a flagged
// polygon and two maps, an instance, a triangle surface, a custom action, tags, a second graph,
// a channel link, a selection, and log entries of three types with children.
void MakeRichScene(Scene& scene, LogBook& logs);

// The scene file of scene as the JSON library reads it, members in file order, for tests that look
// at its values.
using SceneJson = nlohmann::ordered_json;
SceneJson DumpJson(const Scene& scene, const LogBook* logs = nullptr);

} // namespace hqhost
