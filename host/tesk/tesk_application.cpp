#include "host/tesk/tesk_application.h"

#include "host/cli/cli_app.h"

#include <cstdio>
#include <sstream>
#include <utility>
#include <vector>

namespace hqhost {

namespace {

constexpr char kWindowClass[] = "WMgrBasic";
constexpr char kScriptCommand[] = "cmd @Traskel.py";
constexpr char kQuitCommand[] = "quit";
// Numbers from WM_APP up are left to applications, so OnMessage cannot mistake these for system
// messages.
constexpr UINT kStartReceiveMessage = WM_APP + 1;
constexpr UINT kReceiveDoneMessage = WM_APP + 2;
constexpr UINT kQuitMessage = WM_APP + 3;
constexpr UINT_PTR kIdleTimer = 1;

// DDEML calls back without a context of its own; there is one application per process.
TeskApplication* g_application = nullptr;

// The command text without the NUL that ends it.
std::string CommandText(HDDEDATA data) {
    std::string text(DdeGetData(data, nullptr, 0, 0), '\0');
    if (!text.empty()) {
        DdeGetData(data, reinterpret_cast<LPBYTE>(text.data()), DWORD(text.size()), 0);
    }
    return text.substr(0, text.find('\0'));
}

} // namespace

TeskApplication::TeskApplication(TeskSettings settings)
    : settings_(std::move(settings)), log_(settings_.log) {
    // Set before the window is made, because WindowProc is already called while CreateWindowExA
    // runs.
    g_application = this;
}

TeskApplication::~TeskApplication() {
    if (dde_ != 0) {
        DdeUninitialize(dde_);
    }
    g_application = nullptr;
}

int TeskApplication::Run() {
    log_.Write("pid " + std::to_string(GetCurrentProcessId()));
    log_.Write("settings " + settings_.file + (settings_.fileFound ? "" : " (missing: defaults)"));
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassA(&windowClass)) {
        log_.Write("error window class: " + std::to_string(GetLastError()));
        return 3;
    }
    window_ = CreateWindowExA(0, kWindowClass, settings_.title.c_str(), WS_OVERLAPPEDWINDOW,
                              CW_USEDEFAULT, CW_USEDEFAULT, 480, 320, nullptr, nullptr, instance,
                              nullptr);
    if (!window_) {
        log_.Write("error window: " + std::to_string(GetLastError()));
        return 3;
    }
    ShowWindow(window_, SW_SHOWNORMAL);
    log_.Write("window \"" + settings_.title + "\"");

    if (DdeInitializeA(&dde_, DdeCallback,
                       APPCLASS_STANDARD | CBF_SKIP_ALLNOTIFICATIONS | CBF_FAIL_ADVISES |
                           CBF_FAIL_POKES | CBF_FAIL_REQUESTS,
                       0) != DMLERR_NO_ERROR) {
        dde_ = 0;
        log_.Write("error DDE: the library cannot be initialised");
        return 4;
    }
    service_ = DdeCreateStringHandleA(dde_, "tesk", CP_WINANSI);
    topic_ = DdeCreateStringHandleA(dde_, "system", CP_WINANSI);
    if (!service_ || !topic_ || !DdeNameService(dde_, service_, nullptr, DNS_REGISTER)) {
        log_.Write("error DDE: the service \"tesk\" cannot be registered");
        return 4;
    }
    log_.Write("service \"tesk\" topic \"system\"");

    RestartIdleTimer();
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}

LRESULT CALLBACK TeskApplication::WindowProc(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
    return g_application ? g_application->OnMessage(window, message, wParam, lParam)
                         : DefWindowProcA(window, message, wParam, lParam);
}

LRESULT TeskApplication::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
        char line[64];
        std::snprintf(line, sizeof line, "key 0x%04X 0x%02X 0x%08lX", message, unsigned(wParam),
                      static_cast<unsigned long>(static_cast<DWORD>(lParam)));
        log_.Write(line);
        // Not passed on: the bridge's Alt released would open the system menu's modal loop.
        return 0;
    }
    case kStartReceiveMessage:
        StartReceive();
        return 0;
    case kReceiveDoneMessage:
        if (receive_.valid()) {
            FinishReceive();
        }
        return 0;
    case kQuitMessage:
        Quit("request");
        return 0;
    case WM_TIMER:
        // A receive that runs is no idle time; the timer starts again when it ends.
        if (wParam == kIdleTimer && !receive_.valid()) {
            Quit("idle");
        }
        return 0;
    case WM_CLOSE:
        Quit("close");
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

HDDEDATA CALLBACK TeskApplication::DdeCallback(UINT type, UINT, HCONV, HSZ first, HSZ second,
                                               HDDEDATA data, ULONG_PTR, ULONG_PTR) {
    if (g_application && type == XTYP_CONNECT) {
        // The topic comes first, the service second.
        const bool ours = DdeCmpStringHandles(first, g_application->topic_) == 0 &&
                          DdeCmpStringHandles(second, g_application->service_) == 0;
        return reinterpret_cast<HDDEDATA>(ULONG_PTR(ours ? TRUE : FALSE));
    }
    return g_application && type == XTYP_EXECUTE ? g_application->OnExecute(data) : nullptr;
}

HDDEDATA TeskApplication::OnExecute(HDDEDATA data) {
    const std::string command = CommandText(data);
    RestartIdleTimer();
    const auto answer = [&](const char* what, ULONG_PTR flags) {
        log_.Write("execute \"" + command + "\" " + what);
        return reinterpret_cast<HDDEDATA>(flags);
    };
    if (command == kScriptCommand) {
        if (receive_.valid() || !quitPending_.empty()) {
            return answer("busy", DDE_FBUSY);
        }
        // The load runs after the answer, so the bridge's short wait for it is never spent on it.
        PostMessageA(window_, kStartReceiveMessage, 0, 0);
        return answer("accepted", DDE_FACK);
    }
    if (command == kQuitCommand) {
        // The window goes outside the callback, after the answer.
        PostMessageA(window_, kQuitMessage, 0, 0);
        return answer("accepted", DDE_FACK);
    }
    return answer("refused", DDE_FNOTPROCESSED);
}

void TeskApplication::StartReceive() {
    std::vector<std::string> arguments = {"hqhost", "goz", "receive", "--json", settings_.scene};
    if (!settings_.root.empty()) {
        arguments.insert(arguments.end(), {"--root", settings_.root});
    }
    if (!settings_.module.empty()) {
        arguments.insert(arguments.end(), {"--module", settings_.module});
    }
    std::string line = "receive begin:";
    for (const std::string& argument : arguments) {
        line += " " + argument;
    }
    log_.Write(line);
    receive_ = std::async(std::launch::async, [arguments, window = window_] {
        std::vector<const char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(argument.c_str());
        }
        std::ostringstream out;
        std::ostringstream err;
        const int status = RunHqhost(int(argv.size()), argv.data(), out, err, false);
        PostMessageA(window, kReceiveDoneMessage, 0, 0);
        return ReceiveOutcome{status, out.str(), err.str()};
    });
}

void TeskApplication::FinishReceive() {
    const ReceiveOutcome outcome = receive_.get();
    log_.WriteLines("out", outcome.out);
    log_.WriteLines("err", outcome.err);
    log_.Write("receive end: status " + std::to_string(outcome.status));
    RestartIdleTimer();
    if (!quitPending_.empty()) {
        Quit(quitPending_.c_str());
    }
}

void TeskApplication::RestartIdleTimer() {
    SetTimer(window_, kIdleTimer, settings_.idleSeconds * 1000u, nullptr);
}

void TeskApplication::Quit(const char* why) {
    if (receive_.valid()) {
        if (quitPending_.empty()) {
            log_.Write(std::string("quit ") + why + ": after the receive");
        }
        quitPending_ = why;
        return;
    }
    log_.Write(std::string("quit ") + why);
    DdeNameService(dde_, service_, nullptr, DNS_UNREGISTER);
    KillTimer(window_, kIdleTimer);
    DestroyWindow(window_);
}

} // namespace hqhost
