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

const vt_IHqChannelRead kReadTable = {
    kFaceUnknown,
    HQ_HOST_OP(ChannelReadFacade, "ChannelRead.Integer", Integer),
    HQ_HOST_OP(ChannelReadFacade, "ChannelRead.Double", Double),
    HQ_HOST_OP(ChannelReadFacade, "ChannelRead.String", String),
    HQ_HOST_OP(ChannelReadFacade, "ChannelRead.Object", Object),
};

const FaceSpec kChannelReadFaces[] = {{&IID_IHqChannelRead, &kReadTable}};

const vt_IHqChannelWrite kWriteTable = {
    kFaceUnknown,
    HQ_HOST_OP(ChannelWriteFacade, "ChannelWrite.Integer", Integer),
    HQ_HOST_OP(ChannelWriteFacade, "ChannelWrite.Double", Double),
    HQ_HOST_OP(ChannelWriteFacade, "ChannelWrite.String", String),
    HQ_HOST_OP(ChannelWriteFacade, "ChannelWrite.ValueObject", ValueObject),
};

const FaceSpec kChannelWriteFaces[] = {{&IID_IHqChannelWrite, &kWriteTable}};

// The checks shared by reads and writes: an item of this scene and a channel it has.
hqresult ResolveChannel(SceneFacade& scene, void* item, std::uint32_t channel, int& index,
                        const ChannelDecl*& decl) {
    index = scene.ItemIndex(item);
    if (index == Scene::kNone) {
        return ResultNoInterface;
    }
    const auto& channels = scene.Model().Types().Type(scene.Model().At(index).Type()).channels;
    if (channel >= channels.size()) {
        return ResultOutOfBounds;
    }
    decl = &channels[channel];
    return ResultOk;
}

// The object of an object channel, as the reader and the writer both hand it out, with the
// item and channel in caller's call record.
hqresult HandOutChannelObject(HostObject& caller, SceneFacade& scene, void* item,
                              std::uint32_t channel, void** object) {
    if (!Cleared(object)) {
        return ResultFailed;
    }
    int index = Scene::kNone;
    const ChannelDecl* decl = nullptr;
    hqresult code = ResolveChannel(scene, item, channel, index, decl);
    if (HqFailed(code)) {
        return code;
    }
    caller.Detail(scene.Model().At(index).Ident() + "." + decl->name);
    return ChannelObject(scene, index, channel, object);
}

std::string ShowDouble(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

} // namespace

hqresult ChannelObject(SceneFacade& scene, int item, std::uint32_t channel, void** object) {
    Item& model = scene.Model().At(item);
    const auto& decl = scene.Model().Types().Type(model.Type()).channels[channel];
    if (decl.kind != ChannelKind::Object) {
        return ResultFailed;
    }
    HostCore& core = scene.Core();
    if (model.GetMesh()) {
        *object = core.HandOut(core.Make<MeshFacade>(scene, item));
        return ResultOk;
    }
    if (model.Surface()) {
        *object = core.HandOut(core.Make<TriangleGroupFacade>(scene, item));
        return ResultOk;
    }
    return ResultNotFound;
}

ChannelReadFacade::ChannelReadFacade(HostCore& core, SceneFacade& scene, int action, double time)
    : FacedObject(core, "ChannelRead", false, kChannelReadFaces), scene_(scene), action_(action),
      time_(time) {
    SetLabel(action == kEvaluated ? "evaluated" : scene.Model().ActionName(action));
}

hqresult ChannelReadFacade::Read(void* item, std::uint32_t channel, ChannelKind kind,
                                 ChannelValue& value) {
    int index = Scene::kNone;
    const ChannelDecl* decl = nullptr;
    hqresult code = ResolveChannel(scene_, item, channel, index, decl);
    if (HqFailed(code)) {
        return code;
    }
    Detail(scene_.Model().At(index).Ident() + "." + decl->name);
    if (decl->kind != kind) {
        return ResultFailed;
    }
    value = action_ == kEvaluated ? scene_.Model().Evaluate(index, int(channel))
                                  : scene_.Model().Read(index, action_, int(channel));
    return ResultOk;
}

template <class T>
hqresult ChannelReadFacade::ReadAs(void* item, std::uint32_t channel, ChannelKind kind, T* value) {
    ChannelValue read;
    hqresult code = Read(item, channel, kind, read);
    if (HqSucceeded(code) && value) {
        *value = std::get<T>(read);
    }
    return code;
}

hqresult ChannelReadFacade::Integer(void* item, std::uint32_t channel, std::int32_t* value) {
    return ReadAs(item, channel, ChannelKind::Integer, value);
}

hqresult ChannelReadFacade::Double(void* item, std::uint32_t channel, double* value) {
    return ReadAs(item, channel, ChannelKind::Float, value);
}

hqresult ChannelReadFacade::String(void* item, std::uint32_t channel, const char** value) {
    ChannelValue read;
    hqresult code = Read(item, channel, ChannelKind::String, read);
    if (HqSucceeded(code) && value) {
        text_ = std::get<std::string>(read);
        *value = text_.c_str();
    }
    return code;
}

hqresult ChannelReadFacade::Object(void* item, std::uint32_t channel, void** object) {
    return HandOutChannelObject(*this, scene_, item, channel, object);
}

ChannelWriteFacade::ChannelWriteFacade(HostCore& core, SceneFacade& scene, int action, double time)
    : FacedObject(core, "ChannelWrite", false, kChannelWriteFaces), scene_(scene), action_(action),
      time_(time) {
    SetLabel(scene.Model().ActionName(action));
}

hqresult ChannelWriteFacade::Write(void* item, std::uint32_t channel, ChannelValue value,
                                   const std::string& shown) {
    int index = Scene::kNone;
    const ChannelDecl* decl = nullptr;
    hqresult code = ResolveChannel(scene_, item, channel, index, decl);
    if (HqFailed(code)) {
        return code;
    }
    Detail(scene_.Model().At(index).Ident() + "." + decl->name + " = " + shown);
    return scene_.Model().Write(index, action_, int(channel), std::move(value)) ? ResultOk
                                                                                : ResultFailed;
}

hqresult ChannelWriteFacade::Integer(void* item, std::uint32_t channel, std::int32_t value) {
    return Write(item, channel, value, std::to_string(value));
}

hqresult ChannelWriteFacade::Double(void* item, std::uint32_t channel, double value) {
    return Write(item, channel, value, ShowDouble(value));
}

hqresult ChannelWriteFacade::String(void* item, std::uint32_t channel, const char* value) {
    if (!value) {
        return ResultFailed;
    }
    return Write(item, channel, std::string(value), Quoted(std::string(value)));
}

hqresult ChannelWriteFacade::ValueObject(void* item, std::uint32_t channel, void** object) {
    return HandOutChannelObject(*this, scene_, item, channel, object);
}

} // namespace hqhost
