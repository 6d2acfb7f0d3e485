#pragma once

#include "host/scene_file.h"

#include <string_view>

namespace hqhost {

// Reads JSON text into a SceneJson whose objects keep their members in file order. The
// library's own reader looks for an equal key before it inserts each member of such an object,
// which makes a map of a million point values take half an hour to read; this reader appends
// members as they come and refuses an object with two equal keys instead (the library would keep
// the last of the two, so a value would be dropped unseen). Throws SceneFileError.
SceneJson ReadSceneJson(std::string_view text);

} // namespace hqhost
