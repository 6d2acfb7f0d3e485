#pragma once

#include "host/facade/host_object.h"
#include "host/model/scene.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <unordered_set>

namespace hqhost {

class SceneFacade;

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
    static constexpr std::uint32_t kItemType = 0x4954454Du; // "ITEM"
    static constexpr std::uint32_t kVMapType = 0x564D4150u; // "VMAP"

    explicit SelectionServiceFacade(HostCore& core);

    [[nodiscard]] hqresult LookupType(const char* name, std::uint32_t* type);
    [[nodiscard]] hqresult Count(std::uint32_t type, std::uint32_t* count);
    [[nodiscard]] hqresult ByIndex(std::uint32_t type, std::uint32_t index, void** packet);
    [[nodiscard]] hqresult Translation(std::uint32_t type, void** translation);

    // The packet behind a pointer, null when it is none of this service's.
    const SelectionPacket* Packet(const void* pointer);

private:
    std::mutex mutex_;
    std::deque<SelectionPacket> packets_;
    std::unordered_set<const void*> known_;
};

// IHqItemPacketTranslation.
class ItemPacketTranslationFacade : public FacedObject<1> {
public:
    ItemPacketTranslationFacade(HostCore& core, SelectionServiceFacade& service);

    [[nodiscard]] hqresult Item(void* packet, void** item);

private:
    SelectionServiceFacade& service_;
};

// IHqVMapPacketTranslation.
class VMapPacketTranslationFacade : public FacedObject<1> {
public:
    VMapPacketTranslationFacade(HostCore& core, SelectionServiceFacade& service);

    [[nodiscard]] hqresult MapType(void* packet, std::uint32_t* type);
    [[nodiscard]] hqresult MapName(void* packet, const char** name);

private:
    SelectionServiceFacade& service_;
};

} // namespace hqhost
