#pragma once

#include "host/facade/host_object.h"
#include "host/model/item_types.h"

#include <cstdint>
#include <string>

namespace hqhost {

class SceneFacade;

// IHqChannelRead of one action of a scene, or of the evaluated values (kEvaluated). A value of
// another kind than the channel's answers ResultFailed, an index the item lacks
// ResultOutOfBounds, and an item of another scene ResultNoInterface.
class ChannelReadFacade : public FacedObject<1> {
public:
    static constexpr int kEvaluated = -1;

    ChannelReadFacade(HostCore& core, SceneFacade& scene, int action, double time);

    [[nodiscard]] hqresult Integer(void* item, std::uint32_t channel, std::int32_t* value);
    [[nodiscard]] hqresult Double(void* item, std::uint32_t channel, double* value);
    [[nodiscard]] hqresult String(void* item, std::uint32_t channel, const char** value);
    [[nodiscard]] hqresult Object(void* item, std::uint32_t channel, void** object);

    SceneFacade& SceneOf() const { return scene_; }
    int Action() const { return action_; }
    // The time the reader was made for; the stand-in's channels do not animate, so every time
    // reads the same values.
    double Time() const { return time_; }

private:
    [[nodiscard]] hqresult Read(void* item, std::uint32_t channel, ChannelKind kind,
                                ChannelValue& value);
    // Read, and the value as a T into value when there is one to give.
    template <class T>
    [[nodiscard]] hqresult ReadAs(void* item, std::uint32_t channel, ChannelKind kind, T* value);

    SceneFacade& scene_;
    int action_;
    double time_;
    std::string text_;
};

// IHqChannelWrite of one action of a scene. Writes are recorded with the item, the channel and
// the value when call recording is on, so a test can check their order.
class ChannelWriteFacade : public FacedObject<1> {
public:
    ChannelWriteFacade(HostCore& core, SceneFacade& scene, int action, double time);

    [[nodiscard]] hqresult Integer(void* item, std::uint32_t channel, std::int32_t value);
    [[nodiscard]] hqresult Double(void* item, std::uint32_t channel, double value);
    [[nodiscard]] hqresult String(void* item, std::uint32_t channel, const char* value);
    [[nodiscard]] hqresult ValueObject(void* item, std::uint32_t channel, void** object);

    int Action() const { return action_; }
    // The time the writer was made for; every time writes the same, unanimated value.
    double Time() const { return time_; }

private:
    [[nodiscard]] hqresult Write(void* item, std::uint32_t channel, ChannelValue value,
                                 const std::string& shown);

    SceneFacade& scene_;
    int action_;
    double time_;
};

// The object of an object channel ("mesh" or "surf") of item, handed out with one reference.
[[nodiscard]] hqresult ChannelObject(SceneFacade& scene, int item, std::uint32_t channel,
                                     void** object);

} // namespace hqhost
