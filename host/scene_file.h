#pragma once

#include "host/model/log_book.h"
#include "host/model/scene.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace hqhost {

// The JSON form of a scene (docs/scene-file.md): the dump of a scene after a load, and the
// description of a scene to build before a save. Objects keep their keys in the order written,
// so a dump reads in the order of the format.
using SceneJson = nlohmann::ordered_json;

// A scene file that cannot be read, parsed or built. The message names the place in the file
// and the problem: `items[3].mesh.polygons[7].vertices[2]: point 12 does not exist, the mesh has
// 4 points`; the file forms put the file name in front.
class SceneFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The JSON form of scene: every item in creation order, the selection and, when logs is given,
// every entry of its logs under "log". Texts are kept byte for byte inside the JSON value.
SceneJson DumpScene(const Scene& scene, const LogBook* logs = nullptr);

// The text of a scene file: two-space indentation, each array or object that fits on one line
// written on one line. Texts that are not valid UTF-8 get U+FFFD for each invalid sequence, since
// JSON text cannot hold them.
std::string SceneFileText(const SceneJson& file);

// DumpScene and SceneFileText in one.
std::string DumpSceneText(const Scene& scene, const LogBook* logs = nullptr);

// The same text written to out as it is made, without the whole of it in memory; false when out
// failed.
[[nodiscard]] bool WriteSceneText(std::ostream& out, const Scene& scene,
                                  const LogBook* logs = nullptr);

// Builds the scene that file describes into scene, which must hold no items yet; entries under
// "log" are appended to logs when it is given (and checked either way). On any error the
// SceneFileError is thrown before scene or logs are touched: a build happens entirely or not at
// all.
void BuildScene(const SceneJson& file, Scene& scene, LogBook* logs = nullptr);

// A number as a scene file holds it: a JSON number, or one of the texts "NaN", "Infinity" and
// "-Infinity" that stand for the values JSON has no number for; nothing for any other value.
std::optional<double> SceneNumber(const SceneJson& value);

// Parses scene file text. Throws SceneFileError for text that is not JSON (with its line and
// column), and for an object that has the same key twice.
SceneJson ParseSceneText(std::string_view text);

// ParseSceneText and BuildScene in one.
void BuildSceneFromText(std::string_view text, Scene& scene, LogBook* logs = nullptr);

// The file forms: errors are SceneFileError with the file name in quotes first, as in
// `"bust.json": items[2].type: unknown item type "mseh"`. A file that cannot be written
// completely is an error, never a short file reported as done.
void WriteSceneFile(const std::string& path, const Scene& scene, const LogBook* logs = nullptr);
void ReadSceneFile(const std::string& path, Scene& scene, LogBook* logs = nullptr);

} // namespace hqhost
