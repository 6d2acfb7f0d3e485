/*
 * Declares the group facade through which the surfaces of one scene item are counted and handed
 * out; it refers to the scene, which must outlive it, and finds the item by index.
 */
#pragma once

#include "host/facade/host_object.h"
#include "host/facade/scene_facade.h"

#include <cstdint>

namespace hqhost {

// IHqTriangleGroup over the surfaces of a "triSurf" item.
class TriangleGroupFacade : public FacedObject<1> {
public:
    TriangleGroupFacade(HostCore& core, SceneFacade& scene, int item);

    [[nodiscard]] hqresult Count(std::uint32_t* count) {
        return GiveOut(count, scene_.Model().At(item_).Surface()->surfaces.size());
    }
    [[nodiscard]] hqresult ByIndex(std::uint32_t index, void** surface);

private:
    SceneFacade& scene_;
    int item_;
};

} // namespace hqhost
