/*
 * Answers a plug-in's scene requests by turning type codes, identities and names into indexes of
 * the Scene model and handing out facades for them. Item requests end in HandOutItem, which takes
 * the facade from the cache behind Item, so an index keeps one facade until ForgetItemsFrom drops
 * its slot. Readers, writers and graphs are made anew for each request. ItemIndex goes the other
 * way, from a plug-in's pointer to an index.
 */
#include "host/facade/scene_facade.h"

#include "host/facade/channel_facades.h"
#include "host/facade/dispatch.h"
#include "host/facade/graph_facades.h"
#include "host/facade/host_core.h"
#include "host/facade/item_facade.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_scene_interfaces.h"

namespace hqhost {

namespace {

const vt_IHqScene kTable = {
    kFaceUnknown,
    HQ_HOST_OP(SceneFacade, "Scene.ItemCount", ItemCount),
    HQ_HOST_OP(SceneFacade, "Scene.ItemByIndex", ItemByIndex),
    HQ_HOST_OP(SceneFacade, "Scene.ItemOfType", ItemOfType),
    HQ_HOST_OP(SceneFacade, "Scene.CreateItem", CreateItem),
    HQ_HOST_OP(SceneFacade, "Scene.ItemByIdent", ItemByIdent),
    HQ_HOST_OP(SceneFacade, "Scene.ChannelReader", ChannelReader),
    HQ_HOST_OP(SceneFacade, "Scene.ChannelWriter", ChannelWriter),
    HQ_HOST_OP(SceneFacade, "Scene.GraphByName", GraphByName),
};

// Both values are negative, so no type index can equal them, and a test for less than zero rejects
// both at once where one definite type is needed.
constexpr int kAllTypes = -1;
constexpr int kUnknownType = -2;

// The type index for a type code: kAllTypes for code 0, kUnknownType for an unknown code.
int TypeOfCode(const Scene& scene, std::uint32_t code) {
    if (code == 0) {
        return kAllTypes;
    }
    int type = scene.Types().FindByCode(code);
    return type < 0 ? kUnknownType : type;
}

} // namespace

SceneFacade::SceneFacade(HostCore& core, Scene& scene)
    : FacedObject(core, "Scene", true, {{&IID_IHqScene, &kTable}}), scene_(scene) {}

// The slot is tested and filled under one lock, so two threads asking for the same item get the
// same facade. The index must be one the scene has; HandOutItem turns kNone away before calling
// this.
ItemFacade& SceneFacade::Item(int item) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The scene may have gained items since the last call, for example through CreateItem. Growing
    // keeps the filled slots and adds empty ones.
    if (items_.size() < scene_.ItemCount()) {
        items_.resize(scene_.ItemCount(), nullptr);
    }
    ItemFacade*& slot = items_[std::size_t(item)];
    if (!slot) {
        slot = &Core().Make<ItemFacade>(*this, item);
    }
    return *slot;
}

// Drops cached pointers only and destroys no facade. With 5 slots and a count of 3, slots 3 and 4
// go, so an item made later at index 3 gets a facade of its own instead of the old one.
void SceneFacade::ForgetItemsFrom(std::size_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (items_.size() > count) {
        items_.resize(count);
    }
}

hqresult SceneFacade::HandOutItem(int item, void** out, hqresult missing) {
    if (!Cleared(out)) {
        return ResultFailed;
    }
    // missing lets the caller choose the answer for an item not found: ItemByIndex passes
    // ResultOutOfBounds, the other requests leave the default.
    if (item == Scene::kNone) {
        return missing;
    }
    *out = Core().HandOut(Item(item));
    return ResultOk;
}

int SceneFacade::ItemIndex(const void* pointer) const {
    ItemFacade* item = Core().ResolveAs<ItemFacade>(pointer);
    // An item of another scene is rejected too, as its index would name an unrelated item in this
    // one.
    if (!item || &item->SceneOf() != this) {
        return Scene::kNone;
    }
    return item->Index();
}

hqresult SceneFacade::ItemCount(std::uint32_t type, std::uint32_t* count) {
    if (!count) {
        return ResultFailed;
    }
    int index = TypeOfCode(scene_, type);
    // An unknown code fails and leaves count unwritten, whereas a known type without items is not
    // an error.
    if (index == kUnknownType) {
        return ResultNotFound;
    }
    *count = std::uint32_t(index == kAllTypes ? scene_.ItemCount() : scene_.CountOfType(index));
    return ResultOk;
}

hqresult SceneFacade::ItemByIndex(std::uint32_t type, std::uint32_t index, void** item) {
    if (!Cleared(item)) {
        return ResultFailed;
    }
    int typeIndex = TypeOfCode(scene_, type);
    if (typeIndex == kUnknownType) {
        return ResultNotFound;
    }
    // For a definite type, index counts within that type; for code 0 it is the scene index itself.
    // With 5 items, index 4 is found and index 5 becomes kNone, answered as ResultOutOfBounds.
    int found = typeIndex != kAllTypes       ? scene_.NthOfType(typeIndex, index)
                : index < scene_.ItemCount() ? int(index)
                                             : Scene::kNone;
    return HandOutItem(found, item, ResultOutOfBounds);
}

hqresult SceneFacade::ItemOfType(std::uint32_t type, void** item) {
    if (!Cleared(item)) {
        return ResultFailed;
    }
    int typeIndex = TypeOfCode(scene_, type);
    // Code 0 is refused here as well, since it stands for all types and not for one.
    if (typeIndex < 0) {
        return ResultNotFound;
    }
    // Noted before the search, so the recorded call shows the type even when the scene has no such
    // item.
    Detail(scene_.Types().Type(typeIndex).name);
    return HandOutItem(scene_.NthOfType(typeIndex, 0), item);
}

hqresult SceneFacade::CreateItem(std::uint32_t type, void** item) {
    if (!Cleared(item)) {
        return ResultFailed;
    }
    int typeIndex = TypeOfCode(scene_, type);
    if (typeIndex < 0) {
        return ResultNotFound;
    }
    int made = scene_.CreateItem(typeIndex);
    Detail(scene_.At(made).Ident());
    return HandOutItem(made, item);
}

hqresult SceneFacade::ItemByIdent(const char* ident, void** item) {
    if (!Cleared(item)) {
        return ResultFailed;
    }
    return HandOutItem(ident ? scene_.FindIdent(ident) : Scene::kNone, item);
}

hqresult SceneFacade::ChannelReader(const char* action, double, void** reader) {
    if (!Cleared(reader)) {
        return ResultFailed;
    }
    // Without an action the reader gets kEvaluated in place of an action index. An action that is
    // named must exist, or the request fails before a reader is made.
    int actionIndex = ChannelReadFacade::kEvaluated;
    if (action) {
        actionIndex = scene_.FindAction(action);
        if (actionIndex == Scene::kNone) {
            return ResultNotFound;
        }
    }
    Detail(action ? action : "(evaluated)");
    *reader = Core().HandOut(Core().Make<ChannelReadFacade>(*this, actionIndex));
    return ResultOk;
}

hqresult SceneFacade::ChannelWriter(const char* action, double, void** writer) {
    if (!Cleared(writer)) {
        return ResultFailed;
    }
    // Unlike a reader, a writer needs a named action; null has no fallback here.
    if (!action) {
        return ResultNotFound;
    }
    Detail(action);
    *writer = Core().HandOut(Core().Make<ChannelWriteFacade>(*this, scene_.Action(action)));
    return ResultOk;
}

hqresult SceneFacade::GraphByName(const char* name, void** graph) {
    if (!Cleared(graph)) {
        return ResultFailed;
    }
    if (!name) {
        return ResultNotFound;
    }
    Detail(name);
    std::string graphName(name);
    int index = scene_.FindGraph(graphName);
    // With the noShadeLoc switch on, a graph of that name is reported as not found even if the
    // scene has it; other names are unaffected.
    if (index == Scene::kNone || (Core().switches.noShadeLoc && graphName == "shadeLoc")) {
        return ResultNotFound;
    }
    *graph = Core().HandOut(Core().Make<SceneGraphFacade>(*this, index));
    return ResultOk;
}

} // namespace hqhost
