#include "common/io/pending_files.h"

#include <algorithm>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

struct PendingTable {
    std::mutex mutex;
    std::vector<std::string> names;
};

// Made on first use and never destroyed, so that a thread that ends the program after main has
// returned still finds it.
PendingTable& Table() {
    static PendingTable* table = new PendingTable();
    return *table;
}

} // namespace

std::unique_lock<std::mutex> CHqPendingFiles::Hold() {
    return std::unique_lock<std::mutex>(Table().mutex);
}

void CHqPendingFiles::Add(const std::string& name) {
    Table().names.push_back(name);
}

void CHqPendingFiles::Remove(const std::string& name) {
    std::vector<std::string>& names = Table().names;
    const auto found = std::find(names.begin(), names.end(), name);
    if (found != names.end()) {
        names.erase(found);
    }
}

void CHqPendingFiles::RemoveAll() {
    PendingTable& table = Table();
    table.mutex.lock(); // never unlocked: the program ends next
    for (const std::string& name : table.names) {
#ifdef _WIN32
        // A file still open is removed when the ending program's handles close.
        (void)DeleteFileA(name.c_str());
#else
        (void)::unlink(name.c_str());
#endif
    }
    table.names.clear();
}
