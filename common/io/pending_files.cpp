#include "common/io/pending_files.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// A fixed table with nothing to build or destroy, so that it is there from the program's start
// to its very end (a thread may end the program while main returns), and a plug-in that is
// unloaded leaves no memory of it behind. Eight names are more than the outputs of one command
// (an OBJ and its MTL are two); a name that does not fit is not noted, and its file would be
// left by a program that is stopped.
constexpr int kSlots = 8;
constexpr std::size_t kLongestName = 4095;

std::mutex tableMutex;
char names[kSlots][kLongestName + 1];

} // namespace

std::unique_lock<std::mutex> CHqPendingFiles::Hold() {
    return std::unique_lock<std::mutex>(tableMutex);
}

void CHqPendingFiles::Add(const std::string& name) {
    if (name.empty() || name.size() > kLongestName) {
        return;
    }
    for (char* slot : names) {
        if (slot[0] == '\0') {
            std::memcpy(slot, name.c_str(), name.size() + 1);
            return;
        }
    }
}

void CHqPendingFiles::Remove(const std::string& name) {
    for (char* slot : names) {
        if (slot[0] != '\0' && name == slot) {
            slot[0] = '\0';
            return;
        }
    }
}

void CHqPendingFiles::RemoveAll() {
    tableMutex.lock(); // never unlocked: the program ends next
    for (char* slot : names) {
        if (slot[0] == '\0') {
            continue;
        }
#ifdef _WIN32
        // A file still open is removed when the ending program's handles close.
        (void)DeleteFileA(slot);
#else
        (void)::unlink(slot);
#endif
        slot[0] = '\0';
    }
}
