/*
 * Declares the Windows side of the bridge's two interfaces. The DDE class has no fields: the
 * instance, conversation and data handles live with its caller, which passes them back in for each
 * step and for their release. The platform class owns one such DDE object and lends it to the
 * shared request routine for each script request, so nothing carries over between attempts.
 */
#pragma once

#include "apps/GoZ/bridge_platform.h"
#include "apps/GoZ/dde_client.h"

#include <windows.h>

// The bridge's platform over the real Windows API.

// DDEML, one call per operation.
class CWin32DdeLibrary : public CDdeLibrary {
public:
    Instance Initialize() override;
    // The conversation belongs to the instance it was made on and has to be disconnected before
    // that instance is uninitialized.
    Conversation Connect(Instance instance, const char* service, const char* topic) override;
    Data CreateData(Instance instance, const char* bytes, std::size_t size) override;
    void Execute(Conversation conversation, Data data, unsigned timeoutMs,
                 std::uint32_t* resultFlags) override;
    void FreeData(Data data) override;
    void Disconnect(Conversation conversation) override;
    void Uninitialize(Instance instance) override;
};

// The window manager, the shell, the message box, the clock and the DDE client.
class CWin32BridgePlatform : public CBridgePlatform {
public:
    // Takes the tick reading that later clock readings are measured from.
    CWin32BridgePlatform();

    void EnumerateTopLevelWindows(const std::function<bool(HostWindow)>& visit) override;
    bool HasParent(HostWindow window) override;
    [[nodiscard]] bool QueryTitle(HostWindow window, char* buffer, std::size_t size,
                                  unsigned timeoutMs) override;
    [[nodiscard]] bool QueryClassName(HostWindow window, char* buffer, std::size_t size) override;
    void BringToTop(HostWindow window) override;
    void SetForeground(HostWindow window) override;
    void PostKeyMessage(HostWindow window, unsigned message, unsigned key,
                        std::uint32_t lParam) override;

    [[nodiscard]] std::optional<std::string>
    ReadApplicationPath(const std::string& applicationKey) override;
    void ShowMessageBox(const char* caption, const char* text) override;
    void OpenWithShell(const std::string& path) override;
    std::uint32_t Now() override;
    void Sleep(std::uint32_t milliseconds) override;
    [[nodiscard]] bool RunHostScript(const char* scriptName) override;

private:
    // Kept as a DWORD so that subtracting it wraps in the same 32 bits as the system counter.
    DWORD startTicks_;
    CWin32DdeLibrary dde_;
};
