#pragma once

#include "host/cli/progress_display.h"

#include <ostream>
#include <string>

namespace hqhost {

class LogBook;
class Scene;

// The --json option of the commands that make a scene (load, goz receive): empty for no scene
// file, "-" for standard output, else the scene file's path.

// Checks the option before the command reads anything: UsageError for a file that is not .json,
// CommandError for one that cannot be written (CheckOutputFile).
void CheckSceneOutput(const std::string& json);

// Writes the scene where the option says: to out as it is made (a large mesh's text is several
// times its file), or to the file with the command's progress bar. CommandError when it could
// not be written.
void WriteSceneOutput(const std::string& json, const Scene& scene, const LogBook& logs,
                      std::ostream& out, ProgressDisplay& progress);

} // namespace hqhost
