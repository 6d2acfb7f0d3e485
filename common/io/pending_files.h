#pragma once

#include <mutex>
#include <string>

// The new files of this program that have a name but are not yet in place of their targets, so
// that a program ended by the user (Ctrl-C, a termination request, its console closed) can remove
// them on its way out and leave each folder as it was. A file is made, given its name, put in
// place or removed while Hold() is held, and noted with Add and Remove under that same hold; so
// RemoveAll, which takes the hold for good, finds every such file made and none half-made.
//
// Nothing here reacts to a signal: the program's main part decides when RemoveAll runs (a
// plug-in has its own table, which only its own files ever enter).
class CHqPendingFiles {
public:
    [[nodiscard]] static std::unique_lock<std::mutex> Hold();
    // Called with Hold() held. A table of a few names: enough for the files one program writes
    // at a time.
    static void Add(const std::string& name);
    static void Remove(const std::string& name);
    // Removes every noted file and keeps the hold until the program ends, so that no new file is
    // made after it: for the last thing a program does before it stops. Not for a signal
    // handler (it locks and allocates); a thread that waits for the signal may call it.
    static void RemoveAll();
};
