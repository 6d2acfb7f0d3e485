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

hqresult ChannelFacade::Resolve(void* item, std::uint32_t channel, const std::string& shown,
                                int& index, const ChannelDecl*& decl) {
    index = scene_.ItemIndex(item);
    if (index == Scene::kNone) {
        return ResultNoInterface;
    }
    const Item& model = scene_.Model().At(index);
    const auto& channels = scene_.Model().Types().Type(model.Type()).channels;
    if (channel >= channels.size()) {
        return ResultOutOfBounds;
    }
    decl = &channels[channel];
    Detail(model.Ident() + "." + decl->name + shown);
    return ResultOk;
}

hqresult ChannelFacade::Object(void* item, std::uint32_t channel, void** object) {
    if (!Cleared(object)) {
        return ResultFailed;
    }
    int index = Scene::kNone;
    const ChannelDecl* decl = nullptr;
    if (hqresult code = Resolve(item, channel, "", index, decl); HqFailed(code)) {
        return code;
    }
    if (decl->kind != ChannelKind::Object) {
        return ResultFailed;
    }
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
    SetLabel(action == kEvaluated ? "evaluated" : scene.Model().ActionName(action));
}

hqresult ChannelReadFacade::Read(void* item, std::uint32_t channel, ChannelKind kind,
                                 ChannelValue& value) {
    int index = Scene::kNone;
    const ChannelDecl* decl = nullptr;
    if (hqresult code = Resolve(item, channel, "", index, decl); HqFailed(code)) {
        return code;
    }
    if (decl->kind != kind) {
        return ResultFailed;
    }
    value = action_ == kEvaluated ? scene_.Model().Evaluate(index, int(channel))
                                  : scene_.Model().Read(index, action_, int(channel));
    return ResultOk;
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

ChannelWriteFacade::ChannelWriteFacade(HostCore& core, SceneFacade& scene, int action)
    : ChannelFacade(core, "ChannelWrite", {{&IID_IHqChannelWrite, &kWriteTable}}, scene, action) {
    SetLabel(scene.Model().ActionName(action));
}

hqresult ChannelWriteFacade::Write(void* item, std::uint32_t channel, ChannelValue value,
                                   const std::string& shown) {
    int index = Scene::kNone;
    const ChannelDecl* decl = nullptr;
    if (hqresult code = Resolve(item, channel, " = " + shown, index, decl); HqFailed(code)) {
        return code;
    }
    return scene_.Model().Write(index, action_, int(channel), std::move(value)) ? ResultOk
                                                                                : ResultFailed;
}

hqresult ChannelWriteFacade::Double(void* item, std::uint32_t channel, double value) {
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.17g", value);
    return Write(item, channel, value, shown);
}

hqresult ChannelWriteFacade::String(void* item, std::uint32_t channel, const char* value) {
    if (!value) {
        return ResultFailed;
    }
    return Write(item, channel, std::string(value), Quoted(std::string(value)));
}

} // namespace hqhost
