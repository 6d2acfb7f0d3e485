// A stand-in for Tesk in the bridge's process tests: a top-level (or child) window with a chosen
// class and title, and the DDE service "tesk", topic "system", which takes execute requests,
// answers busy a number of times first, or refuses them. Everything the bridge does to it goes to a
// log, one line per event, written at once so that a test can read it while this program runs:
//   pid <n>                         the program started
//   window                          the window exists
//   service                         the DDE service is registered
//   key 0x<message> 0x<key> 0x<lParam>      a keyboard message reached the window
//   execute <accepted|busy|refused> <hex>   an execute request, with every byte of its data
//
// Options, as arguments, or, when there are none (the bridge starts it without any), from the
// environment variable FAKE_TESK_OPTIONS with options separated by "|":
//   --log=<path>            the log (required)
//   --class=<name>          window class, default "WMgrBasic"
//   --title=<text>          window title, default "Untitled - Tesk"
//   --child                 make the window a child of a plain top-level frame
//   --owned                 make the window a top-level pop-up owned by a plain frame
//   --window-delay=<ms>     create the window only after this long
//   --service-delay=<ms>    register the DDE service only after this long
//   --no-service            offer no DDE service at all
//   --busy=<n>              answer the first n execute requests busy
//   --refuse                refuse every execute request
//   --lifetime=<ms>         quit after this long (default 60000), so nothing outlives a test

#include <windows.h>

#include <ddeml.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string log;
    std::string className = "WMgrBasic";
    std::string title = "Untitled - Tesk";
    bool child = false;
    bool owned = false;
    UINT windowDelay = 0;
    UINT serviceDelay = 0;
    bool service = true;
    int busy = 0;
    bool refuse = false;
    UINT lifetime = 60000;
};

Options g_options;
HANDLE g_log = INVALID_HANDLE_VALUE;
DWORD g_dde = 0;
HSZ g_service = nullptr;
HSZ g_topic = nullptr;
int g_executes = 0;
UINT_PTR g_windowTimer = 0;
UINT_PTR g_serviceTimer = 0;

void Log(const std::string& line) {
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(g_log, text.data(), DWORD(text.size()), &written, nullptr);
}

bool Parse(const std::string& argument, Options& options) {
    auto value = [&](const char* name, std::string& out) {
        const std::string prefix = std::string(name) + "=";
        if (argument.compare(0, prefix.size(), prefix) != 0) {
            return false;
        }
        out = argument.substr(prefix.size());
        return true;
    };
    std::string text;
    if (value("--log", options.log) || value("--class", options.className) ||
        value("--title", options.title)) {
        return true;
    }
    if (argument == "--child" || argument == "--owned" || argument == "--no-service" ||
        argument == "--refuse") {
        options.child |= argument == "--child";
        options.owned |= argument == "--owned";
        options.service &= argument != "--no-service";
        options.refuse |= argument == "--refuse";
        return true;
    }
    if (value("--window-delay", text)) {
        options.windowDelay = UINT(std::strtoul(text.c_str(), nullptr, 10));
    } else if (value("--service-delay", text)) {
        options.serviceDelay = UINT(std::strtoul(text.c_str(), nullptr, 10));
    } else if (value("--busy", text)) {
        options.busy = std::atoi(text.c_str());
    } else if (value("--lifetime", text)) {
        options.lifetime = UINT(std::strtoul(text.c_str(), nullptr, 10));
    } else {
        return false;
    }
    return true;
}

std::vector<std::string> Arguments() {
    std::vector<std::string> arguments(__argv + 1, __argv + __argc);
    if (!arguments.empty()) {
        return arguments;
    }
    char buffer[4096] = {};
    const DWORD length = GetEnvironmentVariableA("FAKE_TESK_OPTIONS", buffer, sizeof buffer);
    if (length == 0 || length >= sizeof buffer) {
        return arguments;
    }
    std::string all(buffer, length);
    for (std::size_t start = 0; start <= all.size();) {
        std::size_t end = all.find('|', start);
        if (end == std::string::npos) {
            end = all.size();
        }
        if (end > start) {
            arguments.push_back(all.substr(start, end - start));
        }
        start = end + 1;
    }
    return arguments;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
        char line[96];
        std::snprintf(line, sizeof line, "key 0x%04X 0x%02X 0x%08lX", message, unsigned(wParam),
                      static_cast<unsigned long>(static_cast<DWORD>(lParam)));
        Log(line);
        // Not passed on: Alt released would otherwise open the system menu's modal loop.
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

HDDEDATA CALLBACK DdeCallback(UINT type, UINT, HCONV, HSZ first, HSZ second, HDDEDATA data,
                              ULONG_PTR, ULONG_PTR) {
    if (type == XTYP_CONNECT) {
        // The topic comes first, the service second.
        const bool ours =
            DdeCmpStringHandles(first, g_topic) == 0 && DdeCmpStringHandles(second, g_service) == 0;
        return reinterpret_cast<HDDEDATA>(static_cast<ULONG_PTR>(ours ? TRUE : FALSE));
    }
    if (type != XTYP_EXECUTE) {
        return nullptr;
    }
    const DWORD size = DdeGetData(data, nullptr, 0, 0);
    std::vector<BYTE> bytes(size);
    if (size) {
        DdeGetData(data, bytes.data(), size, 0);
    }
    ++g_executes;
    const char* answer = "accepted";
    ULONG_PTR flags = DDE_FACK;
    if (g_executes <= g_options.busy) {
        answer = "busy";
        flags = DDE_FBUSY;
    } else if (g_options.refuse) {
        answer = "refused";
        flags = DDE_FNOTPROCESSED;
    }
    std::string line = std::string("execute ") + answer + " ";
    for (BYTE byte : bytes) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", byte);
        line += hex;
    }
    Log(line);
    return reinterpret_cast<HDDEDATA>(flags);
}

void CreateTeskWindow() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = g_options.className.c_str();
    RegisterClassA(&windowClass);
    HWND parent = nullptr;
    DWORD style = WS_OVERLAPPEDWINDOW;
    if (g_options.child || g_options.owned) {
        WNDCLASSA frameClass = {};
        frameClass.lpfnWndProc = DefWindowProcA;
        frameClass.hInstance = instance;
        frameClass.lpszClassName = "FakeTeskFrame";
        RegisterClassA(&frameClass);
        parent = CreateWindowExA(0, "FakeTeskFrame", "Frame", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                                 nullptr, nullptr, instance, nullptr);
        // A child lies inside the frame; an owned pop-up is top-level, but has the frame as
        // its parent all the same.
        style = g_options.child ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_CAPTION | WS_VISIBLE;
    }
    HWND window = CreateWindowExA(0, g_options.className.c_str(), g_options.title.c_str(), style, 0,
                                  0, 320, 240, parent, nullptr, instance, nullptr);
    if (!window) {
        Log("error window " + std::to_string(GetLastError()));
        PostQuitMessage(3);
        return;
    }
    ShowWindow(window, SW_SHOWNORMAL);
    if (parent) {
        ShowWindow(parent, SW_SHOWNORMAL);
    }
    Log("window");
}

void RegisterService() {
    if (DdeInitializeA(&g_dde, DdeCallback,
                       APPCLASS_STANDARD | CBF_SKIP_ALLNOTIFICATIONS | CBF_FAIL_ADVISES |
                           CBF_FAIL_POKES | CBF_FAIL_REQUESTS | CBF_FAIL_SELFCONNECTIONS,
                       0) != DMLERR_NO_ERROR) {
        Log("error dde");
        PostQuitMessage(4);
        return;
    }
    g_service = DdeCreateStringHandleA(g_dde, "tesk", CP_WINANSI);
    g_topic = DdeCreateStringHandleA(g_dde, "system", CP_WINANSI);
    if (!DdeNameService(g_dde, g_service, nullptr, DNS_REGISTER)) {
        Log("error service");
        PostQuitMessage(5);
        return;
    }
    Log("service");
}

void CALLBACK OnTimer(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (timer == g_windowTimer) {
        CreateTeskWindow();
    } else if (timer == g_serviceTimer) {
        RegisterService();
    } else {
        PostQuitMessage(0);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    for (const std::string& argument : Arguments()) {
        if (!Parse(argument, g_options)) {
            return 2;
        }
    }
    if (g_options.log.empty()) {
        return 2;
    }
    g_log = CreateFileA(g_options.log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (g_log == INVALID_HANDLE_VALUE) {
        return 2;
    }
    Log("pid " + std::to_string(GetCurrentProcessId()));

    // Delays run from timers on this thread, so the window and the service share one message loop.
    if (g_options.windowDelay) {
        g_windowTimer = SetTimer(nullptr, 0, g_options.windowDelay, OnTimer);
    } else {
        CreateTeskWindow();
    }
    if (g_options.service) {
        if (g_options.serviceDelay) {
            g_serviceTimer = SetTimer(nullptr, 0, g_options.serviceDelay, OnTimer);
        } else {
            RegisterService();
        }
    }
    SetTimer(nullptr, 0, g_options.lifetime, OnTimer);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        DispatchMessageA(&message);
    }
    if (g_dde) {
        DdeUninitialize(g_dde);
    }
    CloseHandle(g_log);
    return int(message.wParam);
}
