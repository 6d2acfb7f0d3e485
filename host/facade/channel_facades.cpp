/*
 * Gives callers access to the channels of scene items, for reading or for writing under one
 * action. Each call goes through Resolve, which turns the item pointer and channel number into a
 * model index and checks the channel's kind; only then is the model read or written. Object access
 * is shared by readers and writers through the base class. Results go back as codes, with values
 * in out parameters.
 */
#include "host/facade/channel_facades.h"

#include "host/facade/dispatch.h"
#include "host/facade/host_core.h"
#include "host/facade/mesh_facades.h"
#include "host/facade/scene_facade.h"
#include "host/facade/triangle_facades.h"

#include "common/io/quoted.h"
#include "common/object/hq_channel_interfaces.h"
#include "common/object/hq_interface_ids.h"

#include <cstdio>

namespace hqhost {

namespace {

// The entries are matched to the table's slots by position, so their order must follow the
// declaration of vt_IHqChannelRead.
const vt_IHqChannelRead kReadTable = {
    kFaceUnknown,
    HQ_HOST_OP(ChannelReadFacade, "ChannelRead.Integer", Integer),
    HQ_HOST_OP(ChannelReadFacade, "ChannelRead.Double", Double),
    HQ_HOST_OP(ChannelReadFacade, "ChannelRead.String", String),
    HQ_HOST_OP(ChannelReadFacade, "ChannelRead.Object", Object),
};

// The last slot is served by the same inherited Object method that the read table uses.
const vt_IHqChannelWrite kWriteTable = {
    kFaceUnknown,
    HQ_HOST_OP(ChannelWriteFacade, "ChannelWrite.Integer", Integer),
    HQ_HOST_OP(ChannelWriteFacade, "ChannelWrite.Double", Double),
    HQ_HOST_OP(ChannelWriteFacade, "ChannelWrite.String", String),
    HQ_HOST_OP(ChannelWriteFacade, "ChannelWrite.ValueObject", Object),
};

} // namespace

ChannelFacade::ChannelFacade(HostCore& core, const char* kind, const FaceSpec (&faces)[1],
                             SceneFacade& scene, int action)
    : FacedObject(core, kind, false, faces), scene_(scene), action_(action) {}

// Returns a different code for each failure: an item the scene does not know, a channel number
// past the type's list, or a channel of another kind. The index is meant for use only after
// ResultOk.
hqresult ChannelFacade::Resolve(void* item, std::uint32_t channel, ChannelKind kind,
                                const std::string& shown, int& index) {
    index = scene_.ItemIndex(item);
    if (index == Scene::kNone) {
        return ResultNoInterface;
    }
    const Item& model = scene_.Model().At(index);
    const auto& channels = scene_.Model().Types().Type(model.Type()).channels;
    if (channel >= channels.size()) {
        return ResultOutOfBounds;
    }
    // Set before the kind is compared, so a call refused for the wrong kind still names its
    // channel. Writing 2 to channel "size" of item "mesh001" gives "mesh001.size = 2".
    Detail(model.Ident() + "." + channels[channel].name + shown);
    return channels[channel].kind == kind ? ResultOk : ResultFailed;
}

hqresult ChannelFacade::Object(void* item, std::uint32_t channel, void** object) {
    if (!Cleared(object)) {
        return ResultFailed;
    }
    int index = Scene::kNone;
    if (hqresult code = Resolve(item, channel, ChannelKind::Object, "", index); HqFailed(code)) {
        return code;
    }
    // The channel only has to be of Object kind; what is handed out depends on the item. Its mesh
    // comes first, then its triangle surfaces, and an item with neither gives ResultNotFound.
    const Item& model = scene_.Model().At(index);
    if (model.GetMesh()) {
        *object = Core().HandOut(Core().Make<MeshFacade>(scene_, index));
        return ResultOk;
    }
    if (model.Surface()) {
        *object = Core().HandOut(Core().Make<TriangleGroupFacade>(scene_, index));
        return ResultOk;
    }
    return ResultNotFound;
}

ChannelReadFacade::ChannelReadFacade(HostCore& core, SceneFacade& scene, int action)
    : ChannelFacade(core, "ChannelRead", {{&IID_IHqChannelRead, &kReadTable}}, scene, action) {
    // kEvaluated stands for no single action, so it gets a fixed label instead of a name looked up
    // in the model.
    SetLabel(action == kEvaluated ? "evaluated" : scene.Model().ActionName(action));
}

hqresult ChannelReadFacade::Read(void* item, std::uint32_t channel, ChannelKind kind,
                                 ChannelValue& value) {
    int index = Scene::kNone;
    if (hqresult code = Resolve(item, channel, kind, "", index); HqFailed(code)) {
        return code;
    }
    // The same marker picks the source here: the evaluated value, or what the reader's one action
    // gives. On a failure above, value is left untouched.
    value = action_ == kEvaluated ? scene_.Model().Evaluate(index, int(channel))
                                  : scene_.Model().Read(index, action_, int(channel));
    return ResultOk;
}

hqresult ChannelReadFacade::String(void* item, std::uint32_t channel, const char** value) {
    // The text is kept here, valid until the next call on this reader, as the interface allows.
    hqresult code = ReadAs(item, channel, ChannelKind::String, &text_);
    // A null value pointer is tolerated, and after a failure the caller's pointer keeps what it
    // held.
    if (HqSucceeded(code) && value) {
        *value = text_.c_str();
    }
    return code;
}

ChannelWriteFacade::ChannelWriteFacade(HostCore& core, SceneFacade& scene, int action)
    : ChannelFacade(core, "ChannelWrite", {{&IID_IHqChannelWrite, &kWriteTable}}, scene, action) {
    SetLabel(scene.Model().ActionName(action));
}

// The shown text serves only the call's detail; the model receives value itself. A refusal by the
// model becomes ResultFailed.
hqresult ChannelWriteFacade::Write(void* item, std::uint32_t channel, ChannelKind kind,
                                   ChannelValue value, const std::string& shown) {
    int index = Scene::kNone;
    if (hqresult code = Resolve(item, channel, kind, " = " + shown, index); HqFailed(code)) {
        return code;
    }
    return scene_.Model().Write(index, action_, int(channel), std::move(value)) ? ResultOk
                                                                                : ResultFailed;
}

hqresult ChannelWriteFacade::Double(void* item, std::uint32_t channel, double value) {
    char shown[32];
    // Seventeen significant digits identify a double exactly, so 0.1 shows as 0.10000000000000001.
    // The longest results, such as -2.2250738585072014e-308, take 24 characters and fit the
    // buffer.
    std::snprintf(shown, sizeof shown, "%.17g", value);
    return Write(item, channel, ChannelKind::Float, value, shown);
}

hqresult ChannelWriteFacade::String(void* item, std::uint32_t channel, const char* value) {
    // Tested before anything else because a std::string cannot be built from a null pointer; an
    // empty text is accepted.
    if (!value) {
        return ResultFailed;
    }
    return Write(item, channel, ChannelKind::String, std::string(value),
                 Quoted(std::string(value)));
}

} // namespace hqhost
