/*
 * Reads and writes item channels through host interfaces. A call names the item by raw interface
 * pointer and the channel by number, and goes through the matching slot of the method table.
 * Readers and writers come from CHqUser_Scene::ChannelReader and ChannelWriter, which take the
 * action and time, so neither is passed again here.
 */
#pragma once

#include <cstdint>

#include "common/object/hq_channel_interfaces.h"
#include "common/object/hq_interface_ids.h"
#include "common/object/localize.h"

// Wrappers of the channel reader and writer.

class CHqLoc_ChannelRead : public CHqLocalize<vt_IHqChannelRead**> {
public:
    const HqGuid* InterfaceId() const override { return &IID_IHqChannelRead; }
};

class CHqUser_ChannelRead : public CHqLoc_ChannelRead {
public:
    // The channel number is the one CHqUser_Item::ChannelLookup answers for a name. The value is
    // meant to be read only after a successful result.
    [[nodiscard]] hqresult Integer(void* item, std::uint32_t channel, std::int32_t* value) const {
        return Call(&vt_IHqChannelRead::Integer, item, channel, value);
    }
    [[nodiscard]] hqresult Double(void* item, std::uint32_t channel, double* value) const {
        return Call(&vt_IHqChannelRead::Double, item, channel, value);
    }
    // Hands on the pointer the host stores and copies no text here.
    [[nodiscard]] hqresult String(void* item, std::uint32_t channel, const char** value) const {
        return Call(&vt_IHqChannelRead::String, item, channel, value);
    }
    [[nodiscard]] hqresult Object(void* item, std::uint32_t channel,
                                  CHqLocalizedObject& object) const {
        return CallNew(object, &vt_IHqChannelRead::Object, item, channel);
    }
};

class CHqLoc_ChannelWrite : public CHqLocalize<vt_IHqChannelWrite**> {
public:
    const HqGuid* InterfaceId() const override { return &IID_IHqChannelWrite; }
};

class CHqUser_ChannelWrite : public CHqLoc_ChannelWrite {
public:
    [[nodiscard]] hqresult Integer(void* item, std::uint32_t channel, std::int32_t value) const {
        return Call(&vt_IHqChannelWrite::Integer, item, channel, value);
    }
    [[nodiscard]] hqresult Double(void* item, std::uint32_t channel, double value) const {
        return Call(&vt_IHqChannelWrite::Double, item, channel, value);
    }
    [[nodiscard]] hqresult String(void* item, std::uint32_t channel, const char* value) const {
        return Call(&vt_IHqChannelWrite::String, item, channel, value);
    }
    // Unlike the other writes this passes no value in: CallNew fills the wrapper with an object
    // that the host hands out.
    [[nodiscard]] hqresult ValueObject(void* item, std::uint32_t channel,
                                       CHqLocalizedObject& object) const {
        return CallNew(object, &vt_IHqChannelWrite::ValueObject, item, channel);
    }
};
