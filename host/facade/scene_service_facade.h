#pragma once

#include "host/facade/host_object.h"

#include <cstdint>

namespace hqhost {

// IHqSceneService: type codes by name, image clips for files, sources of mesh instances.
class SceneServiceFacade : public FacedObject<1> {
public:
    explicit SceneServiceFacade(HostCore& core);

    [[nodiscard]] hqresult LookupType(const char* name, std::uint32_t* type);
    [[nodiscard]] hqresult TypeName(std::uint32_t type, const char** name);
    // A file that cannot be opened for reading gives ResultNotFound; it is opened where the
    // application's file lookup says, and the clip's "filename" holds fileName. The switch
    // imageClipFailure makes every request answer its code.
    [[nodiscard]] hqresult ImageClip(void* scene, const char* fileName, std::int32_t flags,
                                     void** clip);
    [[nodiscard]] hqresult InstanceSource(void* instance, void** source);
};

} // namespace hqhost
