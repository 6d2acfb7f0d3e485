#pragma once

#include "host/facade/host_object.h"
#include "host/model/item_types.h"

#include <cstdint>
#include <string>

namespace hqhost {

class SceneFacade;

// What a channel reader and a writer share: one action of a scene, and the checks of an item
// and a channel. An item of another scene answers ResultNoInterface, an index the item lacks
// ResultOutOfBounds, a value of another kind than the channel's ResultFailed. The stand-in's
// channels do not animate: every time reads and writes the same values.
class ChannelFacade : public FacedObject<1> {
public:
    ChannelFacade(HostCore& core, const char* kind, const FaceSpec (&faces)[1], SceneFacade& scene,
                  int action);

    // Object and ValueObject: the object of an object channel ("mesh" or "surf"), handed out
    // with one reference.
    [[nodiscard]] hqresult Object(void* item, std::uint32_t channel, void** object);

    SceneFacade& SceneOf() const { return scene_; }

protected:
    // The item's index for a value of kind, with "item.channel" and then shown in the call
    // record.
    [[nodiscard]] hqresult Resolve(void* item, std::uint32_t channel, ChannelKind kind,
                                   const std::string& shown, int& index);

    SceneFacade& scene_;
    int action_;
};

// IHqChannelRead of one action of a scene, or of the evaluated values (kEvaluated).
class ChannelReadFacade : public ChannelFacade {
public:
    static constexpr int kEvaluated = -1;

    ChannelReadFacade(HostCore& core, SceneFacade& scene, int action);

    [[nodiscard]] hqresult Integer(void* item, std::uint32_t channel, std::int32_t* value) {
        return ReadAs(item, channel, ChannelKind::Integer, value);
    }
    [[nodiscard]] hqresult Double(void* item, std::uint32_t channel, double* value) {
        return ReadAs(item, channel, ChannelKind::Float, value);
    }
    [[nodiscard]] hqresult String(void* item, std::uint32_t channel, const char** value);

private:
    [[nodiscard]] hqresult Read(void* item, std::uint32_t channel, ChannelKind kind,
                                ChannelValue& value);
    // Read, and the value as a T into value when there is one to give.
    template <class T>
    [[nodiscard]] hqresult ReadAs(void* item, std::uint32_t channel, ChannelKind kind, T* value) {
        ChannelValue read;
        hqresult code = Read(item, channel, kind, read);
        if (HqSucceeded(code) && value) {
            *value = std::get<T>(read);
        }
        return code;
    }

    std::string text_;
};

// IHqChannelWrite of one action of a scene. Writes are recorded with the item, the channel and
// the value when call recording is on, so a test can check their order.
class ChannelWriteFacade : public ChannelFacade {
public:
    ChannelWriteFacade(HostCore& core, SceneFacade& scene, int action);

    [[nodiscard]] hqresult Integer(void* item, std::uint32_t channel, std::int32_t value) {
        return Write(item, channel, ChannelKind::Integer, value, std::to_string(value));
    }
    [[nodiscard]] hqresult Double(void* item, std::uint32_t channel, double value);
    [[nodiscard]] hqresult String(void* item, std::uint32_t channel, const char* value);

private:
    [[nodiscard]] hqresult Write(void* item, std::uint32_t channel, ChannelKind kind,
                                 ChannelValue value, const std::string& shown);
};

} // namespace hqhost
