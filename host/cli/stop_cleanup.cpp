#include "host/cli/stop_cleanup.h"

#include "common/io/pending_files.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#include <signal.h>
#endif

namespace hqhost {

namespace {

#ifdef _WIN32

BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        // This runs on a thread of its own; the default handler that comes next ends the
        // program, and the files still open are removed when their handles close.
        CHqPendingFiles::RemoveAll();
        return FALSE;
    default:
        return FALSE;
    }
}

#else

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void* WaitForStop(void* data) {
    const sigset_t* handled = static_cast<const sigset_t*>(data);
    int signal = 0;
    while (sigwait(handled, &signal) != 0) {
    }
    CHqPendingFiles::RemoveAll();
    // Ended by the signal itself, so that a shell or a parent sees how the program ended.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    return nullptr;
}

#endif

} // namespace

void RemoveNewFilesWhenStopped() {
#ifdef _WIN32
    (void)SetConsoleCtrlHandler(OnConsoleEvent, TRUE); // without it the program just ends
#else
    static sigset_t handled;
    sigemptyset(&handled);
    for (const int signal : kStopSignals) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
            sigaddset(&handled, signal);
        }
    }
    if (pthread_sigmask(SIG_BLOCK, &handled, nullptr) != 0) {
        return;
    }
    pthread_t thread;
    if (pthread_create(&thread, nullptr, WaitForStop, &handled) != 0) {
        // Without the thread the requests must still end the program.
        (void)pthread_sigmask(SIG_UNBLOCK, &handled, nullptr);
        return;
    }
    (void)pthread_detach(thread);
#endif
}

} // namespace hqhost
