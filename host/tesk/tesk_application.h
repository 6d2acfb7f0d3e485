#pragma once

#include "host/tesk/tesk_log.h"
#include "host/tesk/tesk_settings.h"

#include <windows.h>

#include <ddeml.h>

#include <future>
#include <string>

namespace hqhost {

// The stand-in Tesk on Windows: the main window that the bridge looks for (class "WMgrBasic", a
// title with " - Tesk"), the DDE service "tesk" with the topic "system", and the script that the
// bridge asks for. Its DDE commands:
//   cmd @Traskel.py   receive what ZBrush sent: `hqhost goz receive` into the settings' scene
//                     file, on a thread of its own; asked again while it runs, the answer is busy
//   quit              end the program (after a receive that is running)
// Any other command is refused. The program also ends when its window is closed, and after the
// settings' idle time without a request. Every event goes to the log.
class TeskApplication {
public:
    explicit TeskApplication(TeskSettings settings);
    ~TeskApplication();
    TeskApplication(const TeskApplication&) = delete;
    TeskApplication& operator=(const TeskApplication&) = delete;

    // Shows the window, offers the service and runs the message loop; the exit code: 0, or 3 when
    // the window, 4 when the DDE service cannot be made.
    int Run();

private:
    // What one `hqhost goz receive` printed, and its exit status.
    struct ReceiveOutcome {
        int status = 0;
        std::string out;
        std::string err;
    };

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static HDDEDATA CALLBACK DdeCallback(UINT type, UINT format, HCONV conversation, HSZ first,
                                         HSZ second, HDDEDATA data, ULONG_PTR, ULONG_PTR);

    LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HDDEDATA OnExecute(HDDEDATA data);
    void StartReceive();
    void FinishReceive();
    void RestartIdleTimer();
    // Ends the program now, or once the receive that runs has ended.
    void Quit(const char* why);

    TeskSettings settings_;
    TeskLog log_;
    HWND window_ = nullptr;
    DWORD dde_ = 0;
    HSZ service_ = nullptr;
    HSZ topic_ = nullptr;
    // The receive runs on a thread of its own, so that the window and the DDE service stay
    // responsive while the subtools load; it posts kReceiveDoneMessage when it has ended, and is
    // valid until FinishReceive takes its outcome.
    std::future<ReceiveOutcome> receive_;
    std::string quitPending_;
};

} // namespace hqhost
