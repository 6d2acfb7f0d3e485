#pragma once

#include "host/facade/host_object.h"

namespace hqhost {

// The identifier service, made once by the context.
HostObject& MakeIdentifierService(HostCore& core);

} // namespace hqhost
