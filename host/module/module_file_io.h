#pragma once

#include "host/facade/loader_info_facade.h"
#include "host/model/monitor_state.h"

#include "common/object/hq_result.h"

#include <string>

namespace hqhost {

class HostSession;
class LoadedModule;
class Scene;

// What happened when a file was loaded through a module's loader server.
struct ModuleLoad {
    // TestFile's answer; the load runs only when it succeeded.
    hqresult test = ResultFailed;
    // LoadScene's answer (ResultFailed when it did not run).
    hqresult load = ResultFailed;
    // What the loader declared during the test.
    LoaderDeclaration declaration;
    // The monitor handed to LoadScene.
    MonitorState* monitor = nullptr;
};

// Loads file into scene as Tesk opens a file: the first loader server of the module whose
// "loader.dosPattern" matches the file name is made with Generate, asked TestFile with a new
// loader info, then LoadScene with the monitor and the scene, then ReleaseLoad, and released.
// The monitor is a new one of the session when null (outcome.monitor then shows it; the host
// holds it). The result is the first failure (ResultNotFound when no loader matches), error
// naming the file and the step.
[[nodiscard]] hqresult LoadWithModule(const LoadedModule& module, HostSession& session,
                                      Scene& scene, const std::string& file, ModuleLoad& outcome,
                                      std::string& error, void* monitor = nullptr);

// Saves scene to file as Tesk saves one: the first saver server whose "saver.outClass" is
// "scene2" is made with Generate, asked CheckScene with a new message and WriteScene with the
// scene and monitor (a new monitor of the session when null; the host holds it), and released.
// The result is the first failure, error naming the file and the step.
[[nodiscard]] hqresult SaveWithModule(const LoadedModule& module, HostSession& session,
                                      Scene& scene, const std::string& file, std::string& error,
                                      void* monitor = nullptr);

// True when name matches the DOS pattern ("*.GoZ"; '*' any run, '?' one character), ignoring
// the case of letters as Windows does; patterns separated by ';' are alternatives.
bool MatchesDosPattern(const std::string& name, const std::string& pattern);

} // namespace hqhost
