#pragma once

#include "host/facade/host_object.h"

namespace hqhost {

// The selection service, made once by the context.
HostObject& MakeSelectionService(HostCore& core);

} // namespace hqhost
