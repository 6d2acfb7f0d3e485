#pragma once

#include <utility>

// Calls one operation of a host interface through its method table, passing the interface
// pointer first: HqCall(item, &vt_IHqItem::Type, &type).
template <class VT, class R, class... P, class... A>
R HqCall(VT** object, R (*VT::*operation)(void*, P...), A&&... args) {
    return ((*object)->*operation)(object, std::forward<A>(args)...);
}
