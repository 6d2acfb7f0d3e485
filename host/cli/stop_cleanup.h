#pragma once

namespace hqhost {

// When the user stops the program (Ctrl-C or a termination request; on Windows also Ctrl-Break
// and closing the console), the new files it has not yet put in place are removed before it
// ends, so that each folder it was writing into holds what it held before. The program then ends
// as the request would have ended it: by the same signal, with its default action.
//
// Called once, first thing in main, before any thread starts: on a POSIX system the requests are
// blocked in every thread and taken by one thread of its own, where removing files is safe at
// any moment. A request the program was started to ignore (nohup, a background job) stays
// ignored. Never in a plug-in: only the program decides how it ends.
void RemoveNewFilesWhenStopped();

} // namespace hqhost
