#include "host/facade/selection_facades.h"

#include "host/facade/dispatch.h"
#include "host/facade/host_core.h"
#include "host/facade/item_facade.h"
#include "host/facade/scene_facade.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_selection_interfaces.h"

#include <string>

namespace hqhost {

namespace {

const vt_IHqSelectionService kServiceTable = {
    kFaceUnknown,
    HQ_HOST_OP(SelectionServiceFacade, "SelectionService.LookupType", LookupType),
    HQ_HOST_OP(SelectionServiceFacade, "SelectionService.Count", Count),
    HQ_HOST_OP(SelectionServiceFacade, "SelectionService.ByIndex", ByIndex),
    HQ_HOST_OP(SelectionServiceFacade, "SelectionService.Translation", Translation),
};

const FaceSpec kSelectionServiceFaces[] = {{&IID_IHqSelectionService, &kServiceTable}};

const vt_IHqItemPacketTranslation kItemTable = {
    kFaceUnknown,
    HQ_HOST_OP(ItemPacketTranslationFacade, "ItemPacketTranslation.Item", Item),
};

const FaceSpec kItemPacketTranslationFaces[] = {{&IID_IHqItemPacketTranslation, &kItemTable}};

const vt_IHqVMapPacketTranslation kVMapTable = {
    kFaceUnknown,
    HQ_HOST_OP(VMapPacketTranslationFacade, "VMapPacketTranslation.MapType", MapType),
    HQ_HOST_OP(VMapPacketTranslationFacade, "VMapPacketTranslation.MapName", MapName),
};

const FaceSpec kVMapPacketTranslationFaces[] = {{&IID_IHqVMapPacketTranslation, &kVMapTable}};

} // namespace

SelectionServiceFacade::SelectionServiceFacade(HostCore& core)
    : FacedObject(core, "SelectionService", true, kSelectionServiceFaces) {}

hqresult SelectionServiceFacade::LookupType(const char* name, std::uint32_t* type) {
    if (!Cleared(type)) {
        return ResultFailed;
    }
    std::string text = name ? name : "";
    if (text == "item") {
        *type = kItemType;
    } else if (text == "vmap") {
        *type = kVMapType;
    } else {
        return ResultNotFound;
    }
    return ResultOk;
}

hqresult SelectionServiceFacade::Count(std::uint32_t type, std::uint32_t* count) {
    if (!Cleared(count)) {
        return ResultFailed;
    }
    if (type != kItemType && type != kVMapType) {
        return ResultNotFound;
    }
    const Scene* scene = Core().CurrentScene();
    if (scene) {
        *count = std::uint32_t(type == kItemType ? scene->GetSelection().items.size()
                                                 : scene->GetSelection().vmaps.size());
    }
    return ResultOk;
}

hqresult SelectionServiceFacade::ByIndex(std::uint32_t type, std::uint32_t index, void** packet) {
    if (!Cleared(packet)) {
        return ResultFailed;
    }
    if (type != kItemType && type != kVMapType) {
        return ResultNotFound;
    }
    Scene* scene = Core().CurrentScene();
    if (!scene) {
        return ResultOutOfBounds;
    }
    const Selection& selection = scene->GetSelection();
    SelectionPacket made;
    made.type = type;
    made.scene = &Core().FacadeOf(*scene);
    if (type == kItemType) {
        if (index >= selection.items.size()) {
            return ResultOutOfBounds;
        }
        made.item = selection.items[index];
    } else {
        if (index >= selection.vmaps.size()) {
            return ResultOutOfBounds;
        }
        made.map = selection.vmaps[index];
    }
    std::lock_guard<std::mutex> lock(mutex_);
    packets_.push_back(std::move(made));
    known_.insert(&packets_.back());
    *packet = &packets_.back();
    return ResultOk;
}

hqresult SelectionServiceFacade::Translation(std::uint32_t type, void** translation) {
    if (!Cleared(translation)) {
        return ResultFailed;
    }
    if (type == kItemType) {
        *translation = Core().HandOut(Core().Make<ItemPacketTranslationFacade>(*this));
    } else if (type == kVMapType) {
        *translation = Core().HandOut(Core().Make<VMapPacketTranslationFacade>(*this));
    } else {
        return ResultNotFound;
    }
    return ResultOk;
}

const SelectionPacket* SelectionServiceFacade::Packet(const void* pointer) {
    std::lock_guard<std::mutex> lock(mutex_);
    return known_.count(pointer) ? static_cast<const SelectionPacket*>(pointer) : nullptr;
}

ItemPacketTranslationFacade::ItemPacketTranslationFacade(HostCore& core,
                                                         SelectionServiceFacade& service)
    : FacedObject(core, "ItemPacketTranslation", false, kItemPacketTranslationFaces),
      service_(service) {}

hqresult ItemPacketTranslationFacade::Item(void* packet, void** item) {
    if (!Cleared(item)) {
        return ResultFailed;
    }
    const SelectionPacket* found = service_.Packet(packet);
    if (!found || found->type != SelectionServiceFacade::kItemType) {
        return ResultFailed;
    }
    *item = Core().HandOut(found->scene->Item(found->item));
    return ResultOk;
}

VMapPacketTranslationFacade::VMapPacketTranslationFacade(HostCore& core,
                                                         SelectionServiceFacade& service)
    : FacedObject(core, "VMapPacketTranslation", false, kVMapPacketTranslationFaces),
      service_(service) {}

hqresult VMapPacketTranslationFacade::MapType(void* packet, std::uint32_t* type) {
    if (!type) {
        return ResultFailed;
    }
    const SelectionPacket* found = service_.Packet(packet);
    if (!found || found->type != SelectionServiceFacade::kVMapType) {
        return ResultFailed;
    }
    *type = found->map.type;
    return ResultOk;
}

hqresult VMapPacketTranslationFacade::MapName(void* packet, const char** name) {
    if (!Cleared(name)) {
        return ResultFailed;
    }
    const SelectionPacket* found = service_.Packet(packet);
    if (!found || found->type != SelectionServiceFacade::kVMapType) {
        return ResultFailed;
    }
    *name = found->map.name.c_str();
    return ResultOk;
}

} // namespace hqhost
