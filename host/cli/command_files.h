#pragma once

#include <string>

namespace hqhost {

// Checks shared by the commands, each throwing CommandError with the file named.

// The file exists, is not a folder and can be opened for reading.
void CheckInputFile(const std::string& path);
// The output can be written: it is not a folder, its folder exists and takes a new file, and an
// earlier file of its name may be replaced. Every command checks its outputs so before it reads
// anything, so that a mistyped folder fails at once and with the same words everywhere.
void CheckOutputFile(const std::string& path);
// Throws UsageError unless path ends with the extension (in any case of letters): an output
// file of another kind is a mistake on the command line. kind names what is written ("a GoZ
// file").
void RequireOutputKind(const std::string& path, const char* extension, const char* kind);
// True when path ends with the extension, in any case of letters (".GoZ", ".goz").
bool HasExtension(const std::string& path, const std::string& extension);
// The size of a file in bytes, or -1 when it cannot be measured.
long long FileSize(const std::string& path);

} // namespace hqhost
