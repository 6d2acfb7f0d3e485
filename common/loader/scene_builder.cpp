/*
 * Binds a host scene and works on its items through one current item, which naming, channel
 * writes, parenting and linking act on. Items found or created enter a list through RegisterItem,
 * and SelectItem then binds the item and notes whether it is the render item, the scene item or a
 * group. FindSpecialItem uses such notes to answer later calls at once. The constructor needs the
 * type codes and the scene before it asks for the render item, since that search uses both. Host
 * failures in the operations go to Fail, which drops the bindings and raises.
 */
#include "common/loader/scene_builder.h"

#include <cassert>
#include <cstring>

#include "common/object/global_cache.h"
#include "common/object/hq_four_cc.h"
#include "common/object/hq_interface_ids.h"

namespace {

// The type names whose codes the builder looks up once, in the order of its type slots.
const char* const kTypeNames[] = {"scene",         "render",       "polyRender",
                                  "defaultShader", "mask",         "shaderFolder",
                                  "environment",   "textureLayer", "txtrLocator"};

// The tag text that marks the environment shader folder.
constexpr char kEnvironmentTag[] = "envShaders";

} // namespace

CHqSceneBuilder::CHqSceneBuilder(void* sceneObject) {
    // Only the count is checked here: the names must also stand in the order of TypeSlot, or a
    // code would land in another type's slot without any error.
    static_assert(sizeof kTypeNames / sizeof kTypeNames[0] == kTypeCount, "one name per slot");
    sceneService = static_cast<vt_IHqSceneService**>(HqLookupService(IID_IHqSceneService));
    if (sceneService == nullptr) {
        // Sets the status without raising, so the constructor finishes and its caller has to read
        // Status.
        status = ResultNotBound;
        return;
    }
    for (int slot = 0; slot < kTypeCount; ++slot) {
        std::uint32_t code = 0;
        const hqresult found = (*sceneService)->LookupType(sceneService, kTypeNames[slot], &code);
        // A name the host does not know leaves the code 0; any other failure is the host's own.
        if (found == ResultNotFound) {
            code = 0;
        } else if (HqFailed(found)) {
            Fail(found);
        }
        typeCodes[slot] = code;
    }
    // The scene comes first because both writers are asked of it. When one of the three fails, all
    // are cleared, so that no partial binding to the scene remains.
    if (!scene.Set(sceneObject) || HqFailed(scene.ChannelWriter("setup", 0.0, setupChannels)) ||
        HqFailed(scene.ChannelWriter("edit", 0.0, editChannels))) {
        status = ResultNotBound;
        scene.Clear();
        setupChannels.Clear();
        editChannels.Clear();
        return;
    }
    // No item is current yet, so the render item stays current afterwards and the child search
    // below runs on it.
    FindSpecialItem(kRenderItem);

    std::uint32_t children = 0;
    hqresult result = item.ChildCount(&children);
    if (HqFailed(result)) {
        Fail(result);
    }
    for (std::uint32_t position = 0; position < children; ++position) {
        CHqUser_Item child;
        result = item.ChildByIndex(position, child);
        if (HqFailed(result)) {
            Fail(result);
        }
        // The first match counts: with the children mask, mask, defaultShader the position is 2.
        // Without a match it stays 0.
        if (IsA(child.Raw(), typeCodes[kTypeDefaultShader])) {
            defaultShaderPosition = position;
            break;
        }
    }
}

CHqSceneBuilder::~CHqSceneBuilder() = default;

void CHqSceneBuilder::Fail(hqresult code) {
    assert(HqFailed(code) && "Fail records failures only");
    // The status is set before the raise because HqRaise does not return; callers rely on that and
    // go on after Fail as if the checked condition held.
    status = code;
    scene.Clear();
    item.Clear();
    setupChannels.Clear();
    editChannels.Clear();
    mesh.Clear();
    HqRaise(code);
}

std::uint32_t CHqSceneBuilder::LookupType(const char* name) {
    std::uint32_t code = 0;
    const hqresult result = (*sceneService)->LookupType(sceneService, name, &code);
    if (HqFailed(result)) {
        Fail(result);
    }
    return code;
}

bool CHqSceneBuilder::IsA(void* hostItem, std::uint32_t code) {
    if (hostItem == nullptr || code == 0) {
        return false;
    }
    auto typed = static_cast<vt_IHqItem**>(hostItem);
    const hqresult result = (*typed)->TestType(typed, code);
    if (HqFailed(result)) {
        Fail(result);
    }
    return result == ResultOk;
}

std::uint32_t CHqSceneBuilder::CreateItem(std::uint32_t code) {
    CHqUser_Item made;
    const hqresult result = scene.CreateItem(code, made);
    if (HqFailed(result)) {
        Fail(result);
    }
    return RegisterItem(made.Raw());
}

bool CHqSceneBuilder::FindItemOfType(std::uint32_t code, CHqUser_Item& found) {
    // Code 0 would ask for any item at all; a type the host does not know has none.
    if (code == 0) {
        return false;
    }
    const hqresult result = scene.ItemOfType(code, found);
    // ResultNotFound is itself a failure code, so it has to be told apart before the general test,
    // which would raise it.
    if (result == ResultNotFound) {
        return false;
    }
    if (HqFailed(result)) {
        Fail(result);
    }
    return true;
}

// The binding is tested and not currentIndex, which starts at 0 and so looks like a valid index
// before an item is chosen.
void CHqSceneBuilder::RequireCurrentItem() {
    if (!item.Test()) {
        Fail(ResultNotFound);
    }
}

std::uint32_t CHqSceneBuilder::RegisterItem(void* hostItem) {
    // The index is the list's length before the append: with three items registered the next gets
    // 3. An item registered twice has two indices.
    const std::uint32_t index = Append(items, hostItem);
    SelectItem(index);
    return index;
}

void CHqSceneBuilder::SelectItem(std::uint32_t index) {
    CheckIndex(index, items.size());
    void* chosen = items[index];
    if (!item.Set(chosen)) {
        Fail(ResultNoInterface);
    }
    (void)itemTags.Set(chosen); // optional: an item without string tags gets none written
    currentIndex = index;
    if (IsA(chosen, typeCodes[kTypeRender])) {
        renderItemKnown = true;
        renderItemIndex = index;
    } else if (IsA(chosen, typeCodes[kTypeScene])) {
        sceneItemKnown = true;
        sceneItemIndex = index;
    }
    // Selecting a mask or environment item also changes the current group, so returning to an
    // earlier mask makes it the group again.
    if (IsA(chosen, typeCodes[kTypeMask]) || IsA(chosen, typeCodes[kTypeEnvironment])) {
        groupKnown = true;
        groupIndex = index;
    }
}

std::uint32_t CHqSceneBuilder::FindSpecialItem(int kind) {
    if (kind == kCurrentGroup) {
        if (!groupKnown) {
            Fail(ResultNotFound);
        }
        return groupIndex;
    }
    bool* known = nullptr;
    std::uint32_t* index = nullptr;
    switch (kind) {
    case kSceneItem:
        known = &sceneItemKnown;
        index = &sceneItemIndex;
        break;
    case kRenderItem:
        known = &renderItemKnown;
        index = &renderItemIndex;
        break;
    case kEnvironmentFolder:
        known = &envFolderKnown;
        index = &envFolderIndex;
        break;
    default:
        return kNoItem;
    }
    if (*known) {
        return *index;
    }

    const bool hadCurrent = item.Test();
    const std::uint32_t previous = currentIndex;
    if (kind == kSceneItem) {
        CHqUser_Item found;
        if (FindItemOfType(typeCodes[kTypeScene], found)) {
            sceneItemIndex = RegisterItem(found.Raw());
            sceneItemKnown = true;
        } else {
            CreateItem(typeCodes[kTypeScene]);
        }
    } else if (kind == kRenderItem) {
        CHqUser_Item render;
        CHqUser_Item polyRender;
        // An existing polyRender is taken only when the scene also has an item of type render; if
        // either search finds nothing, a new polyRender is made.
        if (FindItemOfType(typeCodes[kTypeRender], render) &&
            FindItemOfType(typeCodes[kTypePolyRender], polyRender)) {
            renderItemIndex = RegisterItem(polyRender.Raw());
            renderItemKnown = true;
        } else {
            CreateItem(typeCodes[kTypePolyRender]);
        }
    } else {
        // A failed count would make a second folder beside the one the scene has, so it fails
        // the build like any other host failure.
        std::uint32_t folders = 0;
        const std::uint32_t folderCode = typeCodes[kTypeShaderFolder];
        if (folderCode != 0) {
            const hqresult counted = scene.ItemCount(folderCode, &folders);
            if (HqFailed(counted)) {
                Fail(counted);
            }
        }
        // The scan ends at the first folder with the matching tag. Folders passed over are not
        // registered and so get no index.
        for (std::uint32_t n = 0; n < folders && !envFolderKnown; ++n) {
            CHqUser_Item folder;
            hqresult result = scene.ItemByIndex(folderCode, n, folder);
            if (HqFailed(result)) {
                Fail(result);
            }
            CHqUser_StringTag tags;
            const char* text = nullptr;
            if (!tags.Set(folder.Raw())) {
                continue;
            }
            result = tags.GetTag(kItemTagEnvironment, &text);
            if (result == ResultNotFound) {
                continue;
            }
            if (HqFailed(result)) {
                Fail(result);
            }
            if (text != nullptr && std::strcmp(text, kEnvironmentTag) == 0) {
                envFolderIndex = RegisterItem(folder.Raw());
                envFolderKnown = true;
            }
        }
        if (!envFolderKnown) {
            envFolderIndex = CreateItem(folderCode);
            envFolderKnown = true;
            // itemTags belongs to the new folder at this point, since CreateItem has made it
            // current. The tag has to be written before the earlier item is selected again below.
            const hqresult tagged = itemTags.SetTag(kItemTagEnvironment, kEnvironmentTag);
            if (HqFailed(tagged)) {
                Fail(tagged);
            }
        }
    }
    if (hadCurrent) {
        SelectItem(previous);
    }
    // After CreateItem for a scene or render item, the flag is set only by SelectItem, when the
    // host's type test agrees. With a type code of 0 that test is false, so the search fails here.
    if (!*known) {
        Fail(ResultNotFound);
    }
    return *index;
}

void CHqSceneBuilder::ParentItem(std::uint32_t parentIndex, std::uint32_t position) {
    RequireCurrentItem();
    CheckIndex(parentIndex, items.size());
    const hqresult result = item.SetParent(items[parentIndex], position);
    if (HqFailed(result)) {
        Fail(result);
    }
}

void CHqSceneBuilder::NameItem(const char* name) {
    RequireCurrentItem();
    const hqresult result = item.SetName(name);
    if (HqFailed(result)) {
        Fail(result);
    }
}

// Raises when there is no current item or the lookup fails, so the setters can use the answer and
// item.Raw() without testing either.
std::uint32_t CHqSceneBuilder::ChannelOf(const char* name) {
    RequireCurrentItem();
    std::uint32_t channel = kHqNoChannel;
    const hqresult result = item.ChannelLookup(name, &channel);
    if (HqFailed(result)) {
        Fail(result);
    }
    return channel;
}

void CHqSceneBuilder::SetFloatChannel(const char* name, double value) {
    const std::uint32_t channel = ChannelOf(name);
    if (HqFailed(setupChannels.Double(item.Raw(), channel, value))) {
        Fail(ResultFailed);
    }
}

void CHqSceneBuilder::SetStringChannel(const char* name, const char* text) {
    const std::uint32_t channel = ChannelOf(name);
    if (HqFailed(setupChannels.String(item.Raw(), channel, text))) {
        Fail(ResultFailed);
    }
}

void CHqSceneBuilder::SetIntChannel(const char* name, std::int32_t value) {
    const std::uint32_t channel = ChannelOf(name);
    if (HqFailed(setupChannels.Integer(item.Raw(), channel, value))) {
        Fail(ResultFailed);
    }
}

void CHqSceneBuilder::BindItemGraph(const char* graphName, CHqUser_ItemGraph& graph) {
    void* found = nullptr;
    // A call that succeeds but hands back null counts as a missing graph too, so Take gets a real
    // pointer.
    if (HqFailed(scene.Call(&vt_IHqScene::GraphByName, graphName, &found)) || found == nullptr) {
        Fail(ResultFailed);
    }
    if (!graph.Take(found)) {
        Fail(ResultNoInterface);
    }
}

void CHqSceneBuilder::LinkToItem(const char* graphName, std::uint32_t index) {
    RequireCurrentItem();
    CHqUser_ItemGraph graph;
    BindItemGraph(graphName, graph);
    // Checked after the graph is bound, so with both a missing graph and a bad index the graph's
    // failure is the one raised.
    CheckIndex(index, items.size());
    const hqresult result = graph.AddLink(item.Raw(), items[index]);
    if (HqFailed(result)) {
        Fail(result);
    }
}
