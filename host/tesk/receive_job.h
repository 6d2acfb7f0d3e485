#pragma once

#include <windows.h>

#include <string>
#include <thread>
#include <vector>

namespace hqhost {

// One Receive on a thread of its own, so that the window and the DDE service stay responsive while
// the subtools load: the same `hqhost goz receive` that the command line runs, with its report and
// its messages kept as text. When it has ended, the job posts `doneMessage` to `window`; the owner
// then calls Finish on its own thread.
class ReceiveJob {
public:
    ReceiveJob() = default;
    ~ReceiveJob();
    ReceiveJob(const ReceiveJob&) = delete;
    ReceiveJob& operator=(const ReceiveJob&) = delete;

    // The arguments after the program's name, such as {"goz", "receive", "--json", "a.json"}.
    void Start(std::vector<std::string> arguments, HWND window, UINT doneMessage);
    [[nodiscard]] bool Running() const { return thread_.joinable(); }
    // Waits for the job and gives its exit status; `out` and `err` get what it printed.
    int Finish(std::string& out, std::string& err);

private:
    std::thread thread_;
    int status_ = 0;
    std::string out_;
    std::string err_;
};

} // namespace hqhost
