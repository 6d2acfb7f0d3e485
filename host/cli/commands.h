#pragma once

#include <chrono>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace hqhost {

// Where a command writes: its report, its warnings and errors, and whether standard error is a
// terminal (then a command that runs longer than progressDelay shows there where it is).
struct CommandStreams {
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal = false;
    std::chrono::milliseconds progressDelay{1000};
};

// A command that cannot do what it was asked; the message names the file and the problem. The
// program prints it after its own name and exits with status 1.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A command line that names what the command cannot do (an output file of the wrong kind): the
// program prints the message and exits with status 2, as for options it cannot parse.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every command returns the program's exit status: 0 when it did what it was asked, 1 when it
// did not (or, for inspect, when the file has problems). Failures that end a command early are
// thrown as CommandError.

// The options of the commands, each command taking those it has.
struct CommandOptions {
    std::string module;
    // The file read: a GoZ file, or for save and convert also a scene file or an OBJ.
    std::string input;
    // The file written; for load and goz receive the scene file: empty for none, "-" for standard
    // output.
    std::string output;
    bool quiet = false;
    // Also what the module wrote to standard output.
    bool verbose = false;
    // The preview's width and height, and how it colours the mesh: by its polypaint when it has
    // one, else shaded grey ("auto"); always shaded grey ("shade"); a colour per polygroup
    // ("groups").
    int size = 512;
    std::string color = "auto";
    // The goz commands: the folder that stands for the GoZ public folder (empty for the Windows
    // root), the mesh items to send by name (empty for all), and whether to start no receiver.
    std::string root;
    std::vector<std::string> items;
    bool noStart = false;
};

// The module's servers with their classes and tags.
int RunInfo(const CommandOptions& options, CommandStreams& streams);
// Tests and loads a GoZ file through the module into a new scene and reports what it made.
int RunLoad(const CommandOptions& options, CommandStreams& streams);
// Builds a scene from a scene file (.json) or a Wavefront OBJ (.obj) and saves it through the
// module.
int RunSave(const CommandOptions& options, CommandStreams& streams);
// GoZ to OBJ (with its MTL) and OBJ to GoZ, through the module.
int RunConvert(const CommandOptions& options, CommandStreams& streams);
// Every block of a GoZ file and the problems found, read from the bytes without the module.
int RunInspect(const CommandOptions& options, CommandStreams& streams);
// A PNG picture of the mesh that loading a GoZ file through the module made.
int RunPreview(const CommandOptions& options, CommandStreams& streams);

// Loads every subtool that ZBrush's object list names into one scene and reports which arrived;
// exit status 0 only when all did.
int RunGoZReceive(const CommandOptions& options, CommandStreams& streams);
// Saves mesh items of a scene file as GoZ files for ZBrush, lists them and starts ZBrush's
// receiver.
int RunGoZSend(const CommandOptions& options, CommandStreams& streams);

} // namespace hqhost
