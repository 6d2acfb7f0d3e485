#include "host/facade/context_facade.h"

#include "host/facade/dispatch.h"
#include "host/facade/host_core.h"
#include "host/facade/item_facade.h"
#include "host/facade/scene_facade.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_service_interfaces.h"

#include <fstream>
#include <string>

namespace hqhost {

namespace {

// IHqSceneService: type codes by name, image clips for files, sources of mesh instances.
class SceneServiceFacade : public FacedObject<1> {
public:
    explicit SceneServiceFacade(HostCore& core);

    [[nodiscard]] hqresult LookupType(const char* name, std::uint32_t* type) {
        if (!Cleared(type)) {
            return ResultFailed;
        }
        if (!name) {
            return ResultNotFound;
        }
        Detail(name);
        std::uint32_t code = Core().App().Types().CodeOf(name);
        if (code == 0) {
            return ResultNotFound;
        }
        *type = code;
        return ResultOk;
    }
    [[nodiscard]] hqresult TypeName(std::uint32_t type, const char** name) {
        if (!Cleared(name)) {
            return ResultFailed;
        }
        int index = Core().App().Types().FindByCode(type);
        if (index < 0) {
            return ResultNotFound;
        }
        *name = Core().App().Types().Type(index).name.c_str();
        return ResultOk;
    }
    // A file that cannot be opened for reading gives ResultNotFound; it is opened where the
    // application's file lookup says, and the clip's "filename" holds fileName. The switch
    // imageClipFailure makes every request answer its code.
    [[nodiscard]] hqresult ImageClip(void* scene, const char* fileName, std::int32_t, void** clip) {
        if (!Cleared(clip)) {
            return ResultFailed;
        }
        SceneFacade* facade = Core().ResolveAs<SceneFacade>(scene);
        if (!facade) {
            return ResultNoInterface;
        }
        if (!fileName) {
            return ResultNotFound;
        }
        Detail(fileName);
        if (Core().switches.imageClipFailure != 0) {
            return Core().switches.imageClipFailure;
        }
        // The clip keeps the name as given, so that a save writes back what the file said.
        if (!std::ifstream(Core().App().FileToOpen(fileName), std::ios::binary).is_open()) {
            return ResultNotFound;
        }
        int made = facade->Model().CreateImageClip(fileName);
        *clip = Core().HandOut(facade->Item(made));
        return ResultOk;
    }
    [[nodiscard]] hqresult InstanceSource(void* instance, void** source) {
        if (!Cleared(source)) {
            return ResultFailed;
        }
        ItemFacade* item = Core().ResolveAs<ItemFacade>(instance);
        if (!item) {
            return ResultNoInterface;
        }
        return item->SceneOf().HandOutItem(item->Model().Source(), source);
    }
};

const vt_IHqSceneService kTable = {
    kFaceUnknown,
    HQ_HOST_OP(SceneServiceFacade, "SceneService.LookupType", LookupType),
    HQ_HOST_OP(SceneServiceFacade, "SceneService.TypeName", TypeName),
    HQ_HOST_OP(SceneServiceFacade, "SceneService.ImageClip", ImageClip),
    HQ_HOST_OP(SceneServiceFacade, "SceneService.InstanceSource", InstanceSource),
};

} // namespace

SceneServiceFacade::SceneServiceFacade(HostCore& core)
    : FacedObject(core, "SceneService", true, {{&IID_IHqSceneService, &kTable}}) {}

HostObject& MakeSceneService(HostCore& core) {
    return core.Make<SceneServiceFacade>();
}

} // namespace hqhost
