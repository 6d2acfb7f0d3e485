/*
 * Binds method tables of the host to typed C++ calls. Each CHqLoc_ class pairs a table type with
 * the id that InterfaceId reports, and the CHqUser_ class derived from it turns table entries into
 * methods that return the call's result code.
 */
#pragma once

#include <cstdint>

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_selection_interfaces.h"
#include "common/object/localize.h"

// Wrappers of the packet translations of the selection.

class CHqLoc_ItemPacketTranslation : public CHqLocalize<vt_IHqItemPacketTranslation**> {
public:
    const HqGuid* InterfaceId() const override { return &IID_IHqItemPacketTranslation; }
};

class CHqUser_ItemPacketTranslation : public CHqLoc_ItemPacketTranslation {
public:
    // The translated object arrives in item as a wrapper, through CallNew; test the code before
    // using item.
    [[nodiscard]] hqresult Item(void* packet, CHqLocalizedObject& item) const {
        return CallNew(item, &vt_IHqItemPacketTranslation::Item, packet);
    }
};

class CHqLoc_VMapPacketTranslation : public CHqLocalize<vt_IHqVMapPacketTranslation**> {
public:
    const HqGuid* InterfaceId() const override { return &IID_IHqVMapPacketTranslation; }
};

class CHqUser_VMapPacketTranslation : public CHqLoc_VMapPacketTranslation {
public:
    [[nodiscard]] hqresult MapType(void* packet, std::uint32_t* type) const {
        return Call(&vt_IHqVMapPacketTranslation::MapType, packet, type);
    }
    [[nodiscard]] hqresult MapName(void* packet, const char** name) const {
        return Call(&vt_IHqVMapPacketTranslation::MapName, packet, name);
    }
};
