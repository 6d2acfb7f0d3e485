#include "apps/GoZ/bridge_flow.h"
#include "apps/GoZ/win32/win32_bridge_platform.h"

#include <windows.h>

// ZBrush starts the bridge without a console; it shows no window of its own and ignores its command
// line.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    CWin32BridgePlatform platform;
    return RunBridge(platform);
}
