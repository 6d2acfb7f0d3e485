// A stand-in for ZBrush's receiver, GoZBrushFromApp.exe, in the journey test: installed in the
// GoZBrush folder of the public folder, it logs that it ran and what it found there at that moment,
// so that a test sees whether the list was complete and named complete files when the receiver
// was started. The log (appended, one line per event) is the file that the environment variable
// FAKE_RECEIVER_LOG names:
//   pid <n>                  the program started
//   list <line>              one line of GoZ_ObjectList.txt beside this program, as it stands
//   file <size> <path>.GoZ   the size of the file that a list line names, or -1 when it is missing
//   end                      the program is done

#include <windows.h>

#include <fstream>
#include <string>

namespace {

void Log(HANDLE log, const std::string& line) {
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(log, text.data(), DWORD(text.size()), &written, nullptr);
}

long long FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return -1;
    }
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char logPath[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableA("FAKE_RECEIVER_LOG", logPath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return 2;
    }
    HANDLE log = CreateFileA(logPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE) {
        return 2;
    }
    Log(log, "pid " + std::to_string(GetCurrentProcessId()));

    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string folder = program;
    folder = folder.substr(0, folder.find_last_of('\\') + 1);
    std::ifstream list(folder + "GoZ_ObjectList.txt", std::ios::binary);
    std::string line;
    while (std::getline(list, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        Log(log, "list " + line);
        if (!line.empty()) {
            Log(log, "file " + std::to_string(FileSize(line + ".GoZ")) + " " + line + ".GoZ");
        }
    }
    Log(log, "end");
    CloseHandle(log);
    return 0;
}
