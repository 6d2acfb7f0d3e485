#pragma once

#include "host/model/log_book.h"
#include "host/model/scene.h"

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace hqhost {

// A scene file that cannot be read, parsed or built. The message names the place in the file
// and the problem: `items[3].mesh.polygons[7].vertices[2]: point 12 does not exist, the mesh has
// 4 points`, or the line and column of text that is not JSON; the file forms put the file name in
// front.
class SceneFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a long read or write of a scene file is: Start once with the total (the bytes of a file
// read, 0 when not known; the points, polygons and values of a scene written), then Advance by
// the steps done.
class SceneFileProgress {
public:
    virtual ~SceneFileProgress() = default;
    virtual void Start(std::uint64_t total) = 0;
    virtual void Advance(std::uint64_t steps) = 0;
};

// The text of the scene file of scene (docs/scene-file.md): every item in creation order, the
// selection and, when logs is given, every entry of its logs under "log". Two-space indentation,
// each array or object that fits on one line written on one line; texts that are not valid UTF-8
// get U+FFFD for each invalid sequence, since JSON text cannot hold them.
std::string DumpSceneText(const Scene& scene, const LogBook* logs = nullptr);

// The same text written to out as it is made, without the whole of it in memory; false when out
// failed.
[[nodiscard]] bool WriteSceneText(std::ostream& out, const Scene& scene,
                                  const LogBook* logs = nullptr,
                                  SceneFileProgress* progress = nullptr);

// Builds the scene that a scene file's text describes into scene, which must hold no items yet;
// entries under "log" are appended to logs when it is given (and checked either way). Text that
// is not JSON, or has an object with the same key twice, is refused. On any error the
// SceneFileError is thrown before scene or logs are touched: a build happens entirely or not at
// all.
void BuildSceneFromText(std::string_view text, Scene& scene, LogBook* logs = nullptr);

// The file forms: errors are SceneFileError with the file name in quotes first, as in
// `"bust.json": items[2].type: unknown item type "mseh"`. A file that cannot be written
// completely is an error, never a short file reported as done. The progress, when given, hears
// the bytes read or the elements written.
void WriteSceneFile(const std::string& path, const Scene& scene, const LogBook* logs = nullptr,
                    SceneFileProgress* progress = nullptr);
void ReadSceneFile(const std::string& path, Scene& scene, LogBook* logs = nullptr,
                   SceneFileProgress* progress = nullptr);

} // namespace hqhost
