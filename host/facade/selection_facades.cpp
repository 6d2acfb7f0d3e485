#include "host/facade/context_facade.h"

#include "host/facade/dispatch.h"
#include "host/facade/host_core.h"
#include "host/facade/item_facade.h"
#include "host/facade/scene_facade.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_selection_interfaces.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_set>

namespace hqhost {

namespace {

constexpr std::uint32_t kItemType = 0x4954454Du; // "ITEM"
constexpr std::uint32_t kVMapType = 0x564D4150u; // "VMAP"

// A selection entry as the host hands it out: an opaque record owned by the host.
struct SelectionPacket {
    std::uint32_t type = 0;
    SceneFacade* scene = nullptr;
    int item = Scene::kNone;
    PickedMap map;
};

// IHqSelectionService over the selection of the host's current scene. Selection types: "item"
// and "vmap".
class SelectionServiceFacade : public FacedObject<1> {
public:
    explicit SelectionServiceFacade(HostCore& core);

    [[nodiscard]] hqresult LookupType(const char* name, std::uint32_t* type) {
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
    [[nodiscard]] hqresult Count(std::uint32_t type, std::uint32_t* count) {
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
    [[nodiscard]] hqresult ByIndex(std::uint32_t type, std::uint32_t index, void** packet) {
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
    [[nodiscard]] hqresult Translation(std::uint32_t type, void** translation);

    // The packet of a type behind a pointer, null when it is none of this service's.
    const SelectionPacket* Packet(const void* pointer, std::uint32_t type) {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto* packet = static_cast<const SelectionPacket*>(pointer);
        return known_.count(pointer) && packet->type == type ? packet : nullptr;
    }

private:
    std::mutex mutex_;
    std::deque<SelectionPacket> packets_;
    std::unordered_set<const void*> known_;
};

// IHqItemPacketTranslation or IHqVMapPacketTranslation, for the packets of one type; a packet
// of the other type answers ResultFailed.
class PacketTranslationFacade : public FacedObject<1> {
public:
    PacketTranslationFacade(HostCore& core, SelectionServiceFacade& service, std::uint32_t type);

    [[nodiscard]] hqresult Item(void* packet, void** item) {
        if (!Cleared(item)) {
            return ResultFailed;
        }
        const SelectionPacket* found = service_.Packet(packet, kItemType);
        if (!found) {
            return ResultFailed;
        }
        *item = Core().HandOut(found->scene->Item(found->item));
        return ResultOk;
    }
    [[nodiscard]] hqresult MapType(void* packet, std::uint32_t* type) {
        if (!type) {
            return ResultFailed;
        }
        const SelectionPacket* found = service_.Packet(packet, kVMapType);
        if (!found) {
            return ResultFailed;
        }
        *type = found->map.type;
        return ResultOk;
    }
    [[nodiscard]] hqresult MapName(void* packet, const char** name) {
        if (!Cleared(name)) {
            return ResultFailed;
        }
        const SelectionPacket* found = service_.Packet(packet, kVMapType);
        if (!found) {
            return ResultFailed;
        }
        *name = found->map.name.c_str();
        return ResultOk;
    }

private:
    SelectionServiceFacade& service_;
};

const vt_IHqSelectionService kServiceTable = {
    kFaceUnknown,
    HQ_HOST_OP(SelectionServiceFacade, "SelectionService.LookupType", LookupType),
    HQ_HOST_OP(SelectionServiceFacade, "SelectionService.Count", Count),
    HQ_HOST_OP(SelectionServiceFacade, "SelectionService.ByIndex", ByIndex),
    HQ_HOST_OP(SelectionServiceFacade, "SelectionService.Translation", Translation),
};

const vt_IHqItemPacketTranslation kItemTable = {
    kFaceUnknown,
    HQ_HOST_OP(PacketTranslationFacade, "ItemPacketTranslation.Item", Item),
};

const FaceSpec kItemFaces[] = {{&IID_IHqItemPacketTranslation, &kItemTable}};

const vt_IHqVMapPacketTranslation kVMapTable = {
    kFaceUnknown,
    HQ_HOST_OP(PacketTranslationFacade, "VMapPacketTranslation.MapType", MapType),
    HQ_HOST_OP(PacketTranslationFacade, "VMapPacketTranslation.MapName", MapName),
};

const FaceSpec kVMapFaces[] = {{&IID_IHqVMapPacketTranslation, &kVMapTable}};

} // namespace

SelectionServiceFacade::SelectionServiceFacade(HostCore& core)
    : FacedObject(core, "SelectionService", true, {{&IID_IHqSelectionService, &kServiceTable}}) {}

hqresult SelectionServiceFacade::Translation(std::uint32_t type, void** translation) {
    if (!Cleared(translation)) {
        return ResultFailed;
    }
    if (type != kItemType && type != kVMapType) {
        return ResultNotFound;
    }
    *translation = Core().HandOut(Core().Make<PacketTranslationFacade>(*this, type));
    return ResultOk;
}

PacketTranslationFacade::PacketTranslationFacade(HostCore& core, SelectionServiceFacade& service,
                                                 std::uint32_t type)
    : FacedObject(core, type == kItemType ? "ItemPacketTranslation" : "VMapPacketTranslation",
                  false, type == kItemType ? kItemFaces : kVMapFaces),
      service_(service) {}

HostObject& MakeSelectionService(HostCore& core) {
    return core.Make<SelectionServiceFacade>();
}

} // namespace hqhost
