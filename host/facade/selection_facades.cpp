/*
 * Lets the plug-in read the selection of the current scene through opaque packets. A type name
 * becomes a code, ByIndex copies one selected entry into a packet that the service stores, and
 * Translation makes a translator for packets of one type. The translator reads nothing from a
 * pointer until the service has confirmed it as a packet of the right type. Packets are only
 * added, so a pointer handed out stays good as long as the service itself.
 */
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

// Each code is four ASCII letters with the first in the highest byte: 0x49 'I', 0x54 'T', 0x45
// 'E', 0x4D 'M'.
constexpr std::uint32_t kItemType = 0x4954454Du; // "ITEM"
constexpr std::uint32_t kVMapType = 0x564D4150u; // "VMAP"

// The number of the selected entries of a type.
std::size_t SelectedCount(const Scene& scene, std::uint32_t type) {
    // Any code other than kItemType counts the vmaps, so callers rule out unknown types first.
    const Selection& selection = scene.GetSelection();
    return type == kItemType ? selection.items.size() : selection.vmaps.size();
}

// A selection entry as the host hands it out: an opaque record owned by the host.
struct SelectionPacket {
    // The type decides which of the last two fields is filled: item for kItemType, map for
    // kVMapType. The other keeps its default.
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
        // A std::string must not be built from a null pointer, so a null name is replaced by text
        // that matches neither type and ends in ResultNotFound.
        std::string text = name ? name : "";
        *type = text == "item" ? kItemType : text == "vmap" ? kVMapType : 0;
        return *type != 0 ? ResultOk : ResultNotFound;
    }
    [[nodiscard]] hqresult Count(std::uint32_t type, std::uint32_t* count) {
        if (!Cleared(count)) {
            return ResultFailed;
        }
        if (type != kItemType && type != kVMapType) {
            return ResultNotFound;
        }
        // Having no current scene is not an error here: the count stays as Cleared left it and the
        // call still succeeds. ByIndex answers ResultOutOfBounds in that case.
        if (const Scene* scene = Core().CurrentScene()) {
            *count = std::uint32_t(SelectedCount(*scene, type));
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
        SelectionPacket made;
        made.type = type;
        made.scene = &Core().FacadeOf(*scene);
        // With two selected entries, indexes 0 and 1 pass and 2 is refused. The test has to come
        // before the unchecked [] below.
        if (index >= SelectedCount(*scene, type)) {
            return ResultOutOfBounds;
        }
        if (type == kItemType) {
            made.item = scene->GetSelection().items[index];
        } else {
            // The map is copied, so later changes to the selection do not alter a packet already
            // handed out. An item packet stores only the item's index, which is turned into a
            // facade when the translator is asked.
            made.map = scene->GetSelection().vmaps[index];
        }
        std::lock_guard<std::mutex> lock(mutex_);
        // The entry is stored before its address is taken, because the plug-in gets the address of
        // the element in the deque and not that of the local.
        packets_.push_back(std::move(made));
        known_.insert(&packets_.back());
        *packet = &packets_.back();
        return ResultOk;
    }
    [[nodiscard]] hqresult Translation(std::uint32_t type, void** translation);

    // The packet of a type behind a pointer, null when it is none of this service's.
    const SelectionPacket* Packet(const void* pointer, std::uint32_t type) {
        // The lock covers the lookup only. The result may be read after it is released because
        // stored packets are neither changed nor removed.
        std::lock_guard<std::mutex> lock(mutex_);
        const auto* packet = static_cast<const SelectionPacket*>(pointer);
        // The address is looked up first, and only a known one is dereferenced for its type. A
        // foreign or null pointer is thus compared by value and never read through.
        return known_.count(pointer) && packet->type == type ? packet : nullptr;
    }

private:
    std::mutex mutex_;
    // A deque, because push_back leaves references to its existing elements valid; a vector could
    // move them when it grows and break every pointer in known_.
    std::deque<SelectionPacket> packets_;
    std::unordered_set<const void*> known_;
};

// IHqItemPacketTranslation or IHqVMapPacketTranslation, for the packets of one type; a packet
// of the other type answers ResultFailed.
class PacketTranslationFacade : public FacedObject<1> {
public:
    PacketTranslationFacade(HostCore& core, SelectionServiceFacade& service, std::uint32_t type);

    [[nodiscard]] hqresult Item(void* packet, void** item) {
        const SelectionPacket* found = Cleared(item) ? service_.Packet(packet, kItemType) : nullptr;
        if (!found) {
            return ResultFailed;
        }
        *item = Core().HandOut(found->scene->Item(found->item));
        return ResultOk;
    }
    [[nodiscard]] hqresult MapType(void* packet, std::uint32_t* type) {
        // Unlike Item and MapName, this does not clear the output first, so a refused packet
        // leaves *type untouched.
        const SelectionPacket* found = type ? service_.Packet(packet, kVMapType) : nullptr;
        if (!found) {
            return ResultFailed;
        }
        *type = found->map.type;
        return ResultOk;
    }
    [[nodiscard]] hqresult MapName(void* packet, const char** name) {
        // The text handed out belongs to the stored packet, so it outlives both this call and the
        // translator.
        const SelectionPacket* found = Cleared(name) ? service_.Packet(packet, kVMapType) : nullptr;
        if (!found) {
            return ResultFailed;
        }
        *name = found->map.name.c_str();
        return ResultOk;
    }

private:
    // A plain reference: the service owns the packets and must outlive this translator.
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

// The faces have names of their own because the constructor picks between them with ?:, which
// cannot take braced lists as operands.
const FaceSpec kItemFaces[] = {{&IID_IHqItemPacketTranslation, &kItemTable}};

const vt_IHqVMapPacketTranslation kVMapTable = {
    kFaceUnknown,
    HQ_HOST_OP(PacketTranslationFacade, "VMapPacketTranslation.MapType", MapType),
    HQ_HOST_OP(PacketTranslationFacade, "VMapPacketTranslation.MapName", MapName),
};

const FaceSpec kVMapFaces[] = {{&IID_IHqVMapPacketTranslation, &kVMapTable}};

} // namespace

// Defined after the table whose address it passes; the table in turn needs the complete class.
SelectionServiceFacade::SelectionServiceFacade(HostCore& core)
    : FacedObject(core, "SelectionService", true, {{&IID_IHqSelectionService, &kServiceTable}}) {}

// Each successful call makes a new translator. The body stands here because Make needs
// PacketTranslationFacade to be a complete type.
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

// Any type but kItemType would get the vmap faces; Translation has already refused unknown codes.
PacketTranslationFacade::PacketTranslationFacade(HostCore& core, SelectionServiceFacade& service,
                                                 std::uint32_t type)
    : FacedObject(core, type == kItemType ? "ItemPacketTranslation" : "VMapPacketTranslation",
                  false, type == kItemType ? kItemFaces : kVMapFaces),
      service_(service) {}

HostObject& MakeSelectionService(HostCore& core) {
    return core.Make<SelectionServiceFacade>();
}

} // namespace hqhost
