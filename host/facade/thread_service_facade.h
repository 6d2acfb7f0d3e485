#pragma once

#include "host/facade/host_object.h"

namespace hqhost {

// The thread service, made once by the context.
HostObject& MakeThreadService(HostCore& core);

} // namespace hqhost
