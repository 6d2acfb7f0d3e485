#pragma once

#include "host/facade/host_object.h"
#include "host/model/mesh.h"

#include "common/object/hq_result.h"

#include <cstddef>
#include <cstdint>

namespace hqhost {

class SceneFacade;

// IHqMesh over the mesh of a "mesh" item; each accessor it makes is a new object with its own
// current element. It is also the IHqMeshFilter that yields that mesh.
class MeshFacade : public FacedObject<2> {
public:
    MeshFacade(HostCore& core, SceneFacade& scene, int item);

    // The number of the elements that Count counts.
    template <std::size_t (Mesh::*Count)() const>
    [[nodiscard]] hqresult CountOf(std::uint32_t* count) {
        return GiveOut(count, (mesh_.*Count)());
    }
    // A new accessor, labelled with the item's identity.
    template <class Accessor> [[nodiscard]] hqresult NewAccessor(void** accessor);
    [[nodiscard]] hqresult FilterMesh(void** mesh);

private:
    SceneFacade& scene_;
    int item_;
    Mesh& mesh_;
};

} // namespace hqhost
