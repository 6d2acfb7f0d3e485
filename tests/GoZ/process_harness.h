#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Helpers of the Windows process tests: real processes, the fake Tesk's log and the watcher that
// answers the bridge's message box.

// A Windows path for a path that CMake gave as a Unix one (Wine maps the Unix root to Z:).
std::string WindowsPath(std::string path);

// A started process, terminated and waited for when it still runs at destruction.
class CChildProcess {
public:
    CChildProcess() = default;
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;
    ~CChildProcess();

    // Starts `commandLine` (the program's quoted path first); false with `error` set on failure.
    // With `outputPath`, the program's standard output and error go to that file.
    bool Start(const std::string& commandLine, std::string* error,
               const std::string& outputPath = "");
    DWORD Id() const { return info_.dwProcessId; }
    // The exit code, or nothing (STILL_ACTIVE) when it had not ended within `timeoutMs`.
    DWORD WaitForExit(DWORD timeoutMs);
    void Terminate();

private:
    PROCESS_INFORMATION info_ = {};
};

// Ends a process known only by its id (one the shell started for the bridge) and waits for it.
void TerminateProcessById(DWORD id);

// Waits for a process known only by its id to end; true when it did within `timeoutMs` (or was
// gone already).
bool WaitForProcessById(DWORD id, DWORD timeoutMs);

// Sends one DDE execute with `command` (and its NUL) to the service "tesk", topic "system", and
// says how it was answered: "accepted", "busy", "refused", "no answer" (not within `timeoutMs`)
// or "no conversation" (no such service).
std::string DdeExecute(const std::string& command, DWORD timeoutMs);

// The lines of a log that another process is still writing; a last line without its line end is
// left out, since it is still being written.
std::vector<std::string> ReadLogLines(const std::string& path);

// Polls the log until `done` accepts its lines or `timeoutMs` passed; returns the last lines read.
// Generous time-outs cost nothing when things work, since the wait ends as soon as they do.
std::vector<std::string>
WaitForLog(const std::string& path,
           const std::function<bool(const std::vector<std::string>&)>& done, DWORD timeoutMs);

// The lines that start with `prefix`.
std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines,
                                           const std::string& prefix);

// Watches the desktop for a message box (dialog class "#32770") of one process, reads its caption
// and text, and presses its OK button.
class CMessageBoxWatcher {
public:
    explicit CMessageBoxWatcher(DWORD processId);
    ~CMessageBoxWatcher();

    // Stops watching; returns once the watcher has ended.
    void Stop();

    bool Seen() const { return seen_; }
    std::string Caption() const { return caption_; }
    std::string Text() const { return text_; }

private:
    void Watch();

    DWORD processId_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> seen_{false};
    std::string caption_;
    std::string text_;
    std::thread thread_;
};
