#pragma once

#include <string>
#include <vector>

// What one run of the hqhost commands gave.
struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs hqhost in this process with the arguments (the program name is added); commands that load
// the module get --module with the module under test. errIsTerminal as the program would see it;
// a terminal then shows the progress of every command, however short.
CliRun RunCli(std::vector<std::string> arguments, bool errIsTerminal = false);

// A file of the bundled examples.
std::string Example(const std::string& name);
// The module under test.
std::string ModulePath();
// A GoZ file that another exporter wrote: a wedge with polypaint, a mask and polygroups.
std::string ForeignGoZ();
