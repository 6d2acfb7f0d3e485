#pragma once

#include "host/facade/host_object.h"

namespace hqhost {

// The scene service, made once by the context.
HostObject& MakeSceneService(HostCore& core);

} // namespace hqhost
