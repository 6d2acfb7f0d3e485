#pragma once

#include "common/object/hq_result.h"

#include <string>

namespace hqhost {

// Answers the plug-in must cope with, switched on by a test. Each takes effect at the next
// facade call that it concerns.
struct HostSwitches {
    // The context does not offer the thread service.
    bool noThreadService = false;
    // What the thread service's yes/no test answers.
    bool threadTestAnswer = true;
    // A log subsystem that the log service does not have (e.g. "io-status"); empty: none missing.
    std::string missingLogSubsystem;
    // Monitors made from now on refuse every step.
    bool monitorRefusesSteps = false;
    // When not 0, the scene service makes no image clip and answers this code
    // (ResultNotFound or ResultImageUnavailable).
    hqresult imageClipFailure = 0;
    // Scenes answer that they have no graph "shadeLoc".
    bool noShadeLoc = false;
    // The message service answers "buffer too small" to this many text requests before it
    // answers normally.
    int messageTooSmall = 0;
};

} // namespace hqhost
