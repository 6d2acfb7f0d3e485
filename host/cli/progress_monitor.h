#pragma once

namespace hqhost {

class HostSession;
class ProgressDisplay;

// A new IHqMonitor of the command-line host that shows the plug-in's progress on progress. It lives
// in the session's registry like every host object, so the leak report covers it too; the host
// holds one reference on it, and progress must outlive the session's use of it.
void* NewProgressMonitor(HostSession& session, ProgressDisplay& progress);

} // namespace hqhost
