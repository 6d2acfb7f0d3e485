#pragma once

#include "host/facade/host_object.h"

namespace hqhost {

// The log service, made once by the context.
HostObject& MakeLogService(HostCore& core);

} // namespace hqhost
