/*
 * Runs the command line's receive on a worker thread, which fills status_, out_ and err_ and posts
 * a message as its last act; the owner reads the results only after Finish has joined the thread.
 */
#include "host/tesk/receive_job.h"

#include "host/cli/cli_app.h"

#include <sstream>

namespace hqhost {

ReceiveJob::~ReceiveJob() {
    if (thread_.joinable()) {
        // Destroying a std::thread that is still joinable would terminate the process.
        thread_.join();
    }
}

void ReceiveJob::Start(std::vector<std::string> arguments, HWND window, UINT doneMessage) {
    arguments.insert(arguments.begin(), "hqhost");
    thread_ = std::thread([this, arguments, window, doneMessage] {
        // argv points into the lambda's own copy of the arguments, which outlives the call.
        std::vector<const char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(argument.c_str());
        }
        std::ostringstream out;
        std::ostringstream err;
        status_ = RunHqhost(int(argv.size()), argv.data(), out, err, false);
        out_ = out.str();
        err_ = err.str();
        PostMessageA(window, doneMessage, 0, 0);
    });
}

int ReceiveJob::Finish(std::string& out, std::string& err) {
    if (thread_.joinable()) {
        // The join also makes Running() false, so another Start may follow.
        thread_.join();
    }
    out = std::move(out_);
    err = std::move(err_);
    return status_;
}

} // namespace hqhost
