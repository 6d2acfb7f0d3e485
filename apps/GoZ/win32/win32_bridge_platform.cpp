/*
 * Carries out the bridge's platform and DDE interfaces with plain Windows calls, turning opaque
 * integer handles back into Windows types on the way in and into integers on the way out. The
 * compile-time checks at the top tie the portable constants to the system's, so the logic's
 * numbers can be passed on unconverted. Most failures are reduced to 0, false or silence, which is
 * all the callers look at.
 */
#include "apps/GoZ/win32/win32_bridge_platform.h"

#include "apps/GoZ/goz_config.h"

#include <ddeml.h>
#include <shellapi.h>

static_assert(kMessageKeyDown == WM_KEYDOWN && kMessageKeyUp == WM_KEYUP &&
                  kMessageSysKeyUp == WM_SYSKEYUP,
              "the portable message numbers must be those of Windows");
static_assert(kKeyShift == VK_SHIFT && kKeyControl == VK_CONTROL && kKeyMenu == VK_MENU,
              "the portable key codes must be those of Windows");
static_assert(kDdeResultBusy == DDE_FBUSY, "the busy flag must be that of DDEML");

namespace {

HWND ToHwnd(HostWindow window) {
    return reinterpret_cast<HWND>(window);
}

// The client takes no data from Tesk: every transaction is answered with none.
HDDEDATA CALLBACK IgnoreTransaction(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
    return nullptr;
}

// The context is the address of the caller's function object, which stays alive because the
// enumeration finishes before it returns. TRUE asks the system for the next window, FALSE ends the
// walk.
BOOL CALLBACK VisitWindow(HWND window, LPARAM context) {
    const auto& visit = *reinterpret_cast<const std::function<bool(HostWindow)>*>(context);
    return visit(reinterpret_cast<HostWindow>(window)) ? TRUE : FALSE;
}

} // namespace

CDdeLibrary::Instance CWin32DdeLibrary::Initialize() {
    // DDEML reads this value as well as writing it: 0 asks for a new instance, anything else would
    // reinitialize an existing one.
    DWORD instance = 0;
    if (DdeInitializeA(&instance, IgnoreTransaction, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) {
        return 0;
    }
    return instance;
}

CDdeLibrary::Conversation CWin32DdeLibrary::Connect(Instance instance, const char* service,
                                                    const char* topic) {
    const DWORD id = DWORD(instance);
    HSZ serviceName = DdeCreateStringHandleA(id, service, CP_WINANSI);
    HSZ topicName = DdeCreateStringHandleA(id, topic, CP_WINANSI);
    HCONV conversation = nullptr;
    // Both names must exist, because DDEML takes a null service or topic as a wildcard and could
    // then connect to some unrelated server.
    if (serviceName && topicName) {
        conversation = DdeConnect(id, serviceName, topicName, nullptr);
    }
    // The string handles are needed only while connecting, so they are released whether or not a
    // conversation came about.
    if (serviceName) {
        DdeFreeStringHandle(id, serviceName);
    }
    if (topicName) {
        DdeFreeStringHandle(id, topicName);
    }
    return reinterpret_cast<Conversation>(conversation);
}

CDdeLibrary::Data CWin32DdeLibrary::CreateData(Instance instance, const char* bytes,
                                               std::size_t size) {
    // DDEML copies the bytes into its own object, so the cast only satisfies the parameter type
    // and the caller's buffer need not outlive the call.
    HDDEDATA data =
        DdeCreateDataHandle(DWORD(instance), reinterpret_cast<LPBYTE>(const_cast<char*>(bytes)),
                            DWORD(size), 0, nullptr, CF_TEXT, 0);
    return reinterpret_cast<Data>(data);
}

void CWin32DdeLibrary::Execute(Conversation conversation, Data data, unsigned timeoutMs,
                               std::uint32_t* resultFlags) {
    // Starting from 0 means that a transaction which fails without reporting flags reads as not
    // busy, and the request is then not repeated.
    DWORD result = 0;
    // The length -1 says that the data is given by the handle.
    DdeClientTransaction(reinterpret_cast<LPBYTE>(data), DWORD(-1),
                         reinterpret_cast<HCONV>(conversation), nullptr, 0, XTYP_EXECUTE, timeoutMs,
                         &result);
    *resultFlags = std::uint32_t(result);
}

void CWin32DdeLibrary::FreeData(Data data) {
    DdeFreeDataHandle(reinterpret_cast<HDDEDATA>(data));
}

void CWin32DdeLibrary::Disconnect(Conversation conversation) {
    DdeDisconnect(reinterpret_cast<HCONV>(conversation));
}

void CWin32DdeLibrary::Uninitialize(Instance instance) {
    DdeUninitialize(DWORD(instance));
}

CWin32BridgePlatform::CWin32BridgePlatform() : startTicks_(GetTickCount()) {}

void CWin32BridgePlatform::EnumerateTopLevelWindows(const std::function<bool(HostWindow)>& visit) {
    // A null desktop handle stands for the desktop of the calling thread.
    EnumDesktopWindows(nullptr, VisitWindow, reinterpret_cast<LPARAM>(&visit));
}

bool CWin32BridgePlatform::HasParent(HostWindow window) {
    // For a popup window GetParent gives the owner, so owned dialogs also count as having a
    // parent.
    return GetParent(ToHwnd(window)) != nullptr;
}

bool CWin32BridgePlatform::QueryTitle(HostWindow window, char* buffer, std::size_t size,
                                      unsigned timeoutMs) {
    DWORD_PTR copied = 0;
    // A zero result covers both failure and timeout. The system carries the text of WM_GETTEXT
    // across the process boundary, so a local buffer works for a window of another process.
    return SendMessageTimeoutA(ToHwnd(window), WM_GETTEXT, WPARAM(size),
                               reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, timeoutMs,
                               &copied) != 0;
}

bool CWin32BridgePlatform::QueryClassName(HostWindow window, char* buffer, std::size_t size) {
    // The call returns the length of the copied name, and 0 when it failed.
    return GetClassNameA(ToHwnd(window), buffer, int(size)) > 0;
}

void CWin32BridgePlatform::BringToTop(HostWindow window) {
    BringWindowToTop(ToHwnd(window));
}

void CWin32BridgePlatform::SetForeground(HostWindow window) {
    SetForegroundWindow(ToHwnd(window));
}

void CWin32BridgePlatform::PostKeyMessage(HostWindow window, unsigned message, unsigned key,
                                          std::uint32_t lParam) {
    PostMessageA(ToHwnd(window), message, WPARAM(key), LPARAM(lParam));
}

std::optional<std::string>
CWin32BridgePlatform::ReadApplicationPath(const std::string& applicationKey) {
    // The leading :: selects the free function that reads the settings file; without it the method
    // would call itself.
    return ::ReadApplicationPath(applicationKey);
}

void CWin32BridgePlatform::ShowMessageBox(const char* caption, const char* text) {
    // Windows wants the text before the caption, the reverse of this method's parameters.
    MessageBoxA(nullptr, text, caption, MB_OK);
}

void CWin32BridgePlatform::OpenWithShell(const std::string& path) {
    ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// With a start of 0xFFFFFF00 and a counter now at 0x00000100, the difference is 0x200, or 512 ms.
std::uint32_t CWin32BridgePlatform::Now() {
    // Unsigned subtraction keeps the count right across the wrap of the tick counter.
    return std::uint32_t(GetTickCount() - startTicks_);
}

void CWin32BridgePlatform::Sleep(std::uint32_t milliseconds) {
    ::Sleep(milliseconds);
}

bool CWin32BridgePlatform::RunHostScript(const char* scriptName) {
    // The free function is meant here, with its default error stream, stdout.
    return ::RunHostScript(dde_, scriptName);
}
