/*
 * Runs and observes real programs for the tests. CChildProcess owns a process it started, while
 * the functions that take an id deal with processes started by others. DdeExecute sends a command
 * to the Tesk service and turns the outcome into a word; the log functions poll a text file that
 * another process writes. CMessageBoxWatcher uses its own thread to wait for a message box of one
 * process, keep its texts and press OK.
 */
#include "tests/GoZ/process_harness.h"

#include <ddeml.h>

#include <fstream>

// "/tmp/a" becomes "Z:\tmp\a", as Wine by default maps drive Z: to the Unix root. A path that does
// not begin with a slash is returned unchanged.
std::string WindowsPath(std::string path) {
    if (!path.empty() && path[0] == '/') {
        for (char& c : path) {
            c = c == '/' ? '\\' : c;
        }
        path = "Z:" + path;
    }
    return path;
}

CChildProcess::~CChildProcess() {
    Terminate();
}

// On failure the reason goes to *error, which must therefore not be null. With an output path,
// standard output and standard error share that one file.
bool CChildProcess::Start(const std::string& commandLine, std::string* error,
                          const std::string& outputPath) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    HANDLE output = INVALID_HANDLE_VALUE;
    if (!outputPath.empty()) {
        // The TRUE makes the file handle inheritable; without it the child could not use the
        // handle named in startup.
        SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
        output = CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (output == INVALID_HANDLE_VALUE) {
            *error = "cannot create " + outputPath + ": error " + std::to_string(GetLastError());
            return false;
        }
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = output;
        startup.hStdError = output;
    }
    // CreateProcessA takes the command line through a non-const pointer, so it gets a copy.
    std::string mutableLine = commandLine;
    const BOOL started =
        CreateProcessA(nullptr, &mutableLine[0], nullptr, nullptr, output != INVALID_HANDLE_VALUE,
                       0, nullptr, nullptr, &startup, &info_);
    // Read before CloseHandle, which could replace the error code.
    const DWORD failure = GetLastError();
    if (output != INVALID_HANDLE_VALUE) {
        // The child has its own inherited handle; this one is no longer needed, whether the start
        // worked or not.
        CloseHandle(output);
    }
    if (!started) {
        *error = "cannot start " + commandLine + ": error " + std::to_string(failure);
        info_ = {};
        return false;
    }
    return true;
}

// STILL_ACTIVE (259) stands for a timeout and also for an object that holds no process. The handle
// stays open, so the call can be repeated.
DWORD CChildProcess::WaitForExit(DWORD timeoutMs) {
    if (!info_.hProcess || WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0) {
        return STILL_ACTIVE;
    }
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

void CChildProcess::Terminate() {
    if (!info_.hProcess) {
        return;
    }
    // A process that has already ended is not terminated again. TerminateProcess returns before
    // the process is gone, hence the bounded wait after it.
    if (WaitForSingleObject(info_.hProcess, 0) != WAIT_OBJECT_0) {
        TerminateProcess(info_.hProcess, 99);
        WaitForSingleObject(info_.hProcess, 30000);
    }
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
    // Clearing the handles makes a second call, such as the destructor's after an explicit
    // Terminate, do nothing.
    info_ = {};
}

void TerminateProcessById(DWORD id) {
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
    if (!process) {
        return;
    }
    TerminateProcess(process, 99);
    WaitForSingleObject(process, 30000);
    CloseHandle(process);
}

// A process that cannot be opened counts as ended, since an id usually stops being valid once its
// process is gone.
bool WaitForProcessById(DWORD id, DWORD timeoutMs) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
    if (!process) {
        return true;
    }
    const bool ended = WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

namespace {

// DdeInitializeA requires a callback even from a client that has no transactions to handle.
HDDEDATA CALLBACK IgnoreDdeTransaction(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR,
                                       ULONG_PTR) {
    return nullptr;
}

} // namespace

// Answers "accepted", "busy", "refused", "no answer" or, when no server could be reached, "no
// conversation". timeoutMs limits the transaction, not the connecting before it.
std::string DdeExecute(const std::string& command, DWORD timeoutMs) {
    DWORD instance = 0;
    if (DdeInitializeA(&instance, IgnoreDdeTransaction, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) {
        return "no conversation";
    }
    HSZ service = DdeCreateStringHandleA(instance, "tesk", CP_WINANSI);
    HSZ topic = DdeCreateStringHandleA(instance, "system", CP_WINANSI);
    HCONV conversation = DdeConnect(instance, service, topic, nullptr);
    DdeFreeStringHandle(instance, service);
    DdeFreeStringHandle(instance, topic);
    std::string answer = "no conversation";
    if (conversation) {
        std::string data = command;
        DWORD flags = 0;
        // The size includes the terminating NUL, so the server receives a complete C string. An
        // execute transaction has no item name and no clipboard format, hence the null and the 0.
        HDDEDATA result =
            DdeClientTransaction(reinterpret_cast<LPBYTE>(&data[0]), DWORD(data.size() + 1),
                                 conversation, nullptr, 0, XTYP_EXECUTE, timeoutMs, &flags);
        // Fetched before any further DDE call can change the last error.
        const UINT failure = DdeGetLastError(instance);
        if (result) {
            answer = "accepted";
        } else if (flags & DDE_FBUSY || failure == DMLERR_BUSY) {
            answer = "busy";
        } else if (failure == DMLERR_NOTPROCESSED) {
            answer = "refused";
        } else {
            answer = "no answer";
        }
        DdeDisconnect(conversation);
    }
    DdeUninitialize(instance);
    return answer;
}

// Only lines closed by a line feed are returned, so one that is still being written stays out
// until a later read: "pid 12\nserv" gives just "pid 12". A file that does not exist yet gives no
// lines.
std::vector<std::string> ReadLogLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream file(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// Returns the last lines read on success and on timeout alike, so the caller must test them again.
// The log is read at least once, even with a timeout of 0.
std::vector<std::string>
WaitForLog(const std::string& path,
           const std::function<bool(const std::vector<std::string>&)>& done, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        std::vector<std::string> lines = ReadLogLines(path);
        // The unsigned difference stays right when the tick count wraps around to 0.
        if (done(lines) || GetTickCount() - start >= timeoutMs) {
            return lines;
        }
        Sleep(20);
    }
}

std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines,
                                           const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        // A line shorter than the prefix compares as different, and an empty prefix accepts every
        // line.
        if (line.compare(0, prefix.size(), prefix) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

namespace {

struct BoxSearch {
    DWORD processId;
    HWND box;
};

// Class "#32770" is the system's dialog class, which message boxes use. Returning FALSE ends the
// enumeration, so the first visible dialog of the process is kept.
BOOL CALLBACK FindBox(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<BoxSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    if (owner == search->processId && std::string(className) == "#32770" &&
        IsWindowVisible(window)) {
        search->box = window;
        return FALSE;
    }
    return TRUE;
}

// Takes the first static control that has text; one without, such as a control showing an icon, is
// passed over. Text beyond 511 bytes is cut.
BOOL CALLBACK CollectStaticText(HWND window, LPARAM context) {
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, className, -1, "Static", -1) ==
            CSTR_EQUAL &&
        text[0]) {
        *reinterpret_cast<std::string*>(context) = text;
        return FALSE;
    }
    return TRUE;
}

} // namespace

CMessageBoxWatcher::CMessageBoxWatcher(DWORD processId)
    : processId_(processId), thread_([this] { Watch(); }) {}

CMessageBoxWatcher::~CMessageBoxWatcher() {
    Stop();
}

// Ends the watching without waiting for a box to appear. Once the thread is joined it writes no
// more results, and a repeated call finds nothing to join.
void CMessageBoxWatcher::Stop() {
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
}

void CMessageBoxWatcher::Watch() {
    while (!stop_) {
        BoxSearch search{processId_, nullptr};
        EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
        if (search.box) {
            char caption[256] = {};
            GetWindowTextA(search.box, caption, sizeof caption);
            std::string text;
            EnumChildWindows(search.box, CollectStaticText, reinterpret_cast<LPARAM>(&text));
            if (text.empty()) {
                // Found while its controls are still being made.
                Sleep(20);
                continue;
            }
            caption_ = caption;
            text_ = text;
            // Set after both texts, so that it announces a finished result.
            seen_ = true;
            // Posted rather than sent, so this thread does not wait for the box to handle the
            // click on OK. The watch then ends; a later box is left open.
            PostMessageA(search.box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return;
        }
        Sleep(50);
    }
}
