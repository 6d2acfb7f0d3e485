#include "host/tesk/tesk_application.h"
#include "host/tesk/tesk_settings.h"

#include <windows.h>

#include <filesystem>
#include <string>

// The bridge starts Tesk through the shell without arguments; the settings come from the file that
// TESK_SETTINGS names, else from the one beside this program.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    char fromEnvironment[MAX_PATH] = {};
    const DWORD length =
        GetEnvironmentVariableA(hqhost::kTeskSettingsVariable, fromEnvironment, MAX_PATH);
    const std::string named = length > 0 && length < MAX_PATH ? fromEnvironment : "";
    const std::string folder = std::filesystem::path(program).parent_path().string();
    hqhost::TeskApplication application(
        hqhost::ReadTeskSettings(hqhost::TeskSettingsPath(named, folder)));
    return application.Run();
}
