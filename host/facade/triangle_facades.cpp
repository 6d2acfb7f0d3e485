/*
 * Gives the plug-in read access to the triangle surfaces of a scene item: a group facade counts
 * the surfaces and makes a facade for one of them, which then answers for points, triangles and
 * features. Both facades keep the scene and indexes instead of pointers to the data, so each call
 * looks the surface up anew in the model. Feature names and values are handed out as pointers into
 * that model data, not as copies.
 */
#include "host/facade/triangle_facades.h"

#include "host/facade/dispatch.h"
#include "host/facade/host_core.h"
#include "host/facade/scene_facade.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_mesh_interfaces.h"

namespace hqhost {

namespace {

// IHqTriangleSurface: one surface of a triangle group.
class TriangleSurfaceFacade : public FacedObject<1> {
public:
    TriangleSurfaceFacade(HostCore& core, SceneFacade& scene, int item, std::uint32_t surface);

    [[nodiscard]] hqresult PointCount(std::uint32_t* count) {
        return GiveOut(count, Surface().pointCount);
    }
    [[nodiscard]] hqresult TriangleCount(std::uint32_t* count) {
        return GiveOut(count, Surface().TriangleCount());
    }
    // The caller provides room for three corner numbers in corners; nothing is written to it when
    // the index is refused.
    [[nodiscard]] hqresult Triangle(std::uint32_t index, std::uint32_t* corners) {
        if (!corners) {
            return ResultFailed;
        }
        const TriangleSurface& surface = Surface();
        if (index >= surface.TriangleCount()) {
            return ResultOutOfBounds;
        }
        for (int i = 0; i < 3; ++i) {
            // The corners lie flat, three to a triangle: triangle 2 is read from entries 6, 7 and
            // 8.
            corners[i] = surface.triangles[std::size_t(index) * 3 + std::size_t(i)];
        }
        return ResultOk;
    }
    [[nodiscard]] hqresult FeatureCount(std::uint32_t* count) {
        return GiveOut(count, Surface().features.size());
    }
    [[nodiscard]] hqresult FeatureByIndex(std::uint32_t index, std::uint32_t* type,
                                          const char** name, std::uint32_t* dimension,
                                          const float** values) {
        const TriangleSurface& surface = Surface();
        // Checked before any output is written, so a bad index leaves all four as they were.
        if (index >= surface.features.size()) {
            return ResultOutOfBounds;
        }
        const TriangleFeature& feature = surface.features[index];
        GiveIfAsked(type, feature.type);
        GiveIfAsked(name, feature.name.c_str());
        GiveIfAsked(dimension, feature.dimension);
        // The values, like the name above, stay in the scene's own storage; the pointers hold only
        // while that feature is unchanged.
        GiveIfAsked(values, feature.values.data());
        return ResultOk;
    }

private:
    const TriangleSurface& Surface() const {
        // Nothing is checked here: the item must still have its surface data, with more than
        // surface_ entries. ByIndex checked this when it made the facade.
        return scene_.Model().At(item_).Surface()->surfaces[surface_];
    }

    SceneFacade& scene_;
    int item_;
    std::uint32_t surface_;
};

const vt_IHqTriangleGroup kGroupTable = {
    kFaceUnknown,
    HQ_HOST_OP(TriangleGroupFacade, "TriangleGroup.Count", Count),
    HQ_HOST_OP(TriangleGroupFacade, "TriangleGroup.ByIndex", ByIndex),
};

const vt_IHqTriangleSurface kSurfaceTable = {
    kFaceUnknown,
    HQ_HOST_OP(TriangleSurfaceFacade, "TriangleSurface.PointCount", PointCount),
    HQ_HOST_OP(TriangleSurfaceFacade, "TriangleSurface.TriangleCount", TriangleCount),
    HQ_HOST_OP(TriangleSurfaceFacade, "TriangleSurface.Triangle", Triangle),
    HQ_HOST_OP(TriangleSurfaceFacade, "TriangleSurface.FeatureCount", FeatureCount),
    HQ_HOST_OP(TriangleSurfaceFacade, "TriangleSurface.FeatureByIndex", FeatureByIndex),
};

} // namespace

// The item must be one that has surface data, since Count and ByIndex dereference Surface()
// without a test.
TriangleGroupFacade::TriangleGroupFacade(HostCore& core, SceneFacade& scene, int item)
    : FacedObject(core, "TriangleGroup", false, {{&IID_IHqTriangleGroup, &kGroupTable}}),
      scene_(scene), item_(item) {
    SetLabel(scene.Model().At(item).Ident());
}

hqresult TriangleGroupFacade::ByIndex(std::uint32_t index, void** surface) {
    if (!Cleared(surface)) {
        return ResultFailed;
    }
    // The surface facade relies on this test, as it does not check its surface number again.
    if (index >= scene_.Model().At(item_).Surface()->surfaces.size()) {
        return ResultOutOfBounds;
    }
    *surface = Core().HandOut(Core().Make<TriangleSurfaceFacade>(scene_, item_, index));
    return ResultOk;
}

TriangleSurfaceFacade::TriangleSurfaceFacade(HostCore& core, SceneFacade& scene, int item,
                                             std::uint32_t surface)
    : FacedObject(core, "TriangleSurface", false, {{&IID_IHqTriangleSurface, &kSurfaceTable}}),
      scene_(scene), item_(item), surface_(surface) {
    // The label joins the item's identity and the surface number, so surface 2 ends in "/2".
    SetLabel(scene.Model().At(item).Ident() + "/" + std::to_string(surface));
}

} // namespace hqhost
