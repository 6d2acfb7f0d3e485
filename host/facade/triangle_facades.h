#pragma once

#include "host/facade/host_object.h"

#include <cstdint>

namespace hqhost {

class SceneFacade;
struct TriangleSurface;

// IHqTriangleGroup over the surfaces of a "triSurf" item.
class TriangleGroupFacade : public FacedObject<1> {
public:
    TriangleGroupFacade(HostCore& core, SceneFacade& scene, int item);

    [[nodiscard]] hqresult Count(std::uint32_t* count);
    [[nodiscard]] hqresult ByIndex(std::uint32_t index, void** surface);

private:
    SceneFacade& scene_;
    int item_;
};

// IHqTriangleSurface: one surface of a triangle group.
class TriangleSurfaceFacade : public FacedObject<1> {
public:
    TriangleSurfaceFacade(HostCore& core, SceneFacade& scene, int item, std::uint32_t surface);

    [[nodiscard]] hqresult PointCount(std::uint32_t* count);
    [[nodiscard]] hqresult TriangleCount(std::uint32_t* count);
    [[nodiscard]] hqresult Triangle(std::uint32_t index, std::uint32_t* corners);
    [[nodiscard]] hqresult FeatureCount(std::uint32_t* count);
    [[nodiscard]] hqresult FeatureByIndex(std::uint32_t index, std::uint32_t* type,
                                          const char** name, std::uint32_t* dimension,
                                          const float** values);

private:
    const TriangleSurface& Surface() const;

    SceneFacade& scene_;
    int item_;
    std::uint32_t surface_;
};

} // namespace hqhost
