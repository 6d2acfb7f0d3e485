#pragma once

#include "host/cli/commands.h"

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace hqhost {

struct GoZReceiveOptions {
    std::string module;
    // The folder that stands for the GoZ public folder; empty for the Windows root.
    std::string root;
    // Where the scene file goes: empty for none, "-" for standard output.
    std::string json;
};
// Loads every subtool that ZBrush's object list names into one scene and reports which arrived;
// exit status 0 only when all did.
int RunGoZReceive(const GoZReceiveOptions& options, CommandStreams& streams);

struct GoZSendOptions {
    std::string module;
    std::string scene;
    std::string root;
    // The mesh items to send, by name; empty for all.
    std::vector<std::string> items;
    bool noStart = false;
};
// Saves mesh items of a scene file as GoZ files for ZBrush, lists them and starts ZBrush's
// receiver.
int RunGoZSend(const GoZSendOptions& options, CommandStreams& streams);

// The command "goz" with its two commands, receive and send, added to the program's command
// line.
class GoZCommand {
public:
    explicit GoZCommand(CLI::App& app);
    // The command line holds the addresses of the options inside.
    GoZCommand(const GoZCommand&) = delete;
    GoZCommand& operator=(const GoZCommand&) = delete;

    // Whether the command line chose it.
    bool Chosen() const;
    // "goz receive" or "goz send", as messages name the command.
    std::string Name() const;
    int Run(CommandStreams& streams) const;

private:
    CLI::App* goz_ = nullptr;
    CLI::App* receive_ = nullptr;
    CLI::App* send_ = nullptr;
    GoZReceiveOptions receiveOptions_;
    GoZSendOptions sendOptions_;
};

} // namespace hqhost
