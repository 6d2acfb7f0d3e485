#include "host/model/scene.h"

#include <algorithm>
#include <cstdio>

namespace hqhost {

namespace {

// The kinds but Object name the value's alternatives after monostate, in their order.
bool KindMatches(ChannelKind kind, const ChannelValue& value) {
    return kind != ChannelKind::Object && value.index() == std::size_t(kind) + 1;
}

template <class List> bool InRange(int index, const List& list) {
    return index >= 0 && std::size_t(index) < list.size();
}

template <class T, class Test> void EraseIf(std::vector<T>& values, Test test) {
    values.erase(std::remove_if(values.begin(), values.end(), test), values.end());
}

int IndexOf(const std::vector<std::string>& names, std::string_view name) {
    auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? Scene::kNone : int(found - names.begin());
}

int Interned(std::vector<std::string>& names, std::string_view name) {
    int existing = IndexOf(names, name);
    if (existing != Scene::kNone) {
        return existing;
    }
    names.emplace_back(name);
    return int(names.size()) - 1;
}

// The value written in action, or null when there is none.
const ChannelValue* WrittenValue(const Item& item, int action, int channel) {
    for (const ActionValues& a : item.Written()) {
        if (a.action == action) {
            const ChannelValue& value = a.values[std::size_t(channel)];
            return std::holds_alternative<std::monostate>(value) ? nullptr : &value;
        }
    }
    return nullptr;
}

} // namespace

Scene::Scene(const ItemTypes& types, bool withShadeLoc)
    : types_(&types), identCounters_(types.Count(), 0), actions_{"setup", "edit"} {
    if (withShadeLoc) {
        AddGraph("shadeLoc");
    }
}

void Scene::AddDefaultItems() {
    int render = CreateItem("polyRender");
    SetName(render, "Render");
    int shader = CreateItem("defaultShader");
    SetName(shader, "Default Shader");
    (void)SetParent(shader, render); // two new items: a shader always goes under a render item
}

int Scene::CreateItem(int type) {
    if (type < 0 || std::size_t(type) >= types_->Count()) {
        return kNone;
    }
    // Types may have been added to the table since this scene was made, so the counters catch up
    // first.
    if (identCounters_.size() < types_->Count()) {
        identCounters_.resize(types_->Count(), 0);
    }
    auto item = std::make_unique<Item>();
    item->type_ = type;
    const std::string& typeName = types_->Type(type).name;
    // Identity texts are the type name and a per-type counter; skip any a caller has taken.
    do {
        char number[16];
        // Three digits are a minimum: the first mesh is mesh000, and counter 1000 gives mesh1000.
        // The counter also advances for a text that is taken, so if another item was renamed to
        // mesh001, the second mesh becomes mesh002.
        std::snprintf(number, sizeof number, "%03u", identCounters_[std::size_t(type)]++);
        item->ident_ = typeName + number;
    } while (byIdent_.count(item->ident_));
    item->locator_ = types_->IsA(type, types_->Find("locator"));
    // The exact type name decides here, not IsA, so a subtype of mesh gets no geometry of its own.
    if (typeName == "mesh") {
        item->mesh_ = std::make_unique<Mesh>();
    } else if (typeName == "triSurf") {
        item->surface_ = std::make_unique<TriangleGroup>();
    }
    int index = int(items_.size());
    // The map entry is made while item still owns the object; after the push the pointer is empty.
    byIdent_.emplace(item->ident_, index);
    items_.push_back(std::move(item));
    return index;
}

std::size_t Scene::RemoveItemsSince(const SceneMark& mark) {
    const std::size_t kept = std::min(mark.items, items_.size());
    const std::size_t removed = items_.size() - kept;
    if (removed == 0) {
        return 0;
    }
    const auto isRemoved = [kept](int item) { return item >= 0 && std::size_t(item) >= kept; };
    for (std::size_t i = kept; i < items_.size(); ++i) {
        byIdent_.erase(items_[i]->ident_);
    }
    items_.resize(kept);
    for (const std::unique_ptr<Item>& item : items_) {
        EraseIf(item->children_, isRemoved);
        // A graph whose links all went to removed items is left as if never linked.
        EraseIf(item->links_, [&](const std::pair<int, std::vector<int>>& links) {
            const std::vector<int>& to = links.second;
            return !to.empty() && std::all_of(to.begin(), to.end(), isRemoved);
        });
        for (auto& links : item->links_) {
            EraseIf(links.second, isRemoved);
        }
        for (int* link : {&item->parent_, &item->source_}) {
            if (isRemoved(*link)) {
                *link = kNone;
            }
        }
    }
    EraseIf(channelLinks_, [&](const ChannelLink& link) {
        return isRemoved(link.fromItem) || isRemoved(link.toItem);
    });
    EraseIf(selection_.items, isRemoved);
    // Counters of types added since the mark start again from 0.
    for (std::size_t type = 0; type < identCounters_.size(); ++type) {
        identCounters_[type] = type < mark.identCounters.size() ? mark.identCounters[type] : 0;
    }
    return removed;
}

int Scene::FindIdent(std::string_view ident) const {
    auto it = byIdent_.find(std::string(ident));
    return it == byIdent_.end() ? kNone : it->second;
}

bool Scene::SetIdent(int item, std::string_view ident) {
    int holder = FindIdent(ident);
    if (holder == item) {
        return true;
    }
    // An identity held by another item is refused, which keeps each text in byIdent_ tied to one
    // item.
    if (holder != kNone || !Valid(item)) {
        return false;
    }
    // The old text is the map's key, so it must be erased before it is overwritten; from then on
    // it is free for others.
    byIdent_.erase(At(item).ident_);
    At(item).ident_ = std::string(ident);
    byIdent_.emplace(At(item).ident_, item);
    return true;
}

std::size_t Scene::CountOfType(int type) const {
    return std::size_t(std::count_if(items_.begin(), items_.end(), [&](const auto& item) {
        return types_->IsA(item->type_, type);
    }));
}

int Scene::NthOfType(int type, std::size_t n) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // n counts from 0 and goes down only on items that pass the type test. For mesh,
        // polyRender, mesh and n = 1, item 0 lowers n to 0, item 1 leaves it alone and item 2 is
        // the answer.
        if (types_->IsA(items_[i]->type_, type) && n-- == 0) {
            return int(i);
        }
    }
    return kNone;
}

bool Scene::SetParent(int child, int parent, std::size_t position) {
    if (!Valid(child) || (parent != kNone && !Valid(parent))) {
        return false;
    }
    for (int up = parent; up != kNone; up = At(up).parent_) {
        if (up == child) {
            return false;
        }
    }
    Item& c = At(child);
    std::vector<int>* siblings = parent == kNone ? nullptr : &At(parent).children_;
    std::size_t size = siblings ? siblings->size() : 0;
    // A move within the same parent counts positions without the moving item.
    if (siblings && c.parent_ == parent) {
        --size;
    }
    if (position != kAppend && position > size) {
        return false;
    }
    if (c.parent_ != kNone) {
        std::vector<int>& old = At(c.parent_).children_;
        old.erase(std::find(old.begin(), old.end(), child));
    }
    c.parent_ = parent;
    if (siblings) {
        const std::size_t at = position == kAppend ? siblings->size() : position;
        siblings->insert(siblings->begin() + std::ptrdiff_t(at), child);
    }
    return true;
}

void Scene::SetTag(int item, std::uint32_t code, std::string_view text) {
    auto& tags = At(item).tags_;
    auto tag = FindKey(tags, code);
    if (tag == tags.end()) {
        tags.emplace_back(code, std::string(text));
    } else {
        tag->second = std::string(text);
    }
}

bool Scene::RemoveTag(int item, std::uint32_t code) {
    auto& tags = At(item).tags_;
    auto tag = FindKey(tags, code);
    if (tag == tags.end()) {
        return false;
    }
    tags.erase(tag);
    return true;
}

int Scene::FindGraph(std::string_view name) const {
    return IndexOf(graphs_, name);
}

int Scene::AddGraph(std::string_view name) {
    return Interned(graphs_, name);
}

bool Scene::AddLink(int graph, int from, int to) {
    if (!InRange(graph, graphs_) || !Valid(from) || !Valid(to)) {
        return false;
    }
    auto& graphs = At(from).links_;
    auto links = FindKey(graphs, graph);
    if (links == graphs.end()) {
        graphs.push_back({graph, {to}});
    } else {
        links->second.push_back(to);
    }
    return true;
}

bool Scene::DeleteLink(int graph, int from, int to) {
    if (!Valid(from)) {
        return false;
    }
    auto& graphs = At(from).links_;
    auto links = FindKey(graphs, graph);
    if (links == graphs.end()) {
        return false;
    }
    auto link = std::find(links->second.begin(), links->second.end(), to);
    if (link == links->second.end()) {
        return false;
    }
    links->second.erase(link);
    return true;
}

std::vector<int> Scene::ReverseLinks(int graph, int item) const {
    std::vector<int> sources;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const std::vector<int>& links = items_[i]->Links(graph);
        sources.insert(sources.end(), std::size_t(std::count(links.begin(), links.end(), item)),
                       int(i));
    }
    return sources;
}

bool Scene::AddChannelLink(const ChannelLink& link) {
    if (!InRange(link.graph, graphs_) || !Valid(link.fromItem) || !Valid(link.toItem) ||
        !InRange(link.fromChannel, TypeOf(link.fromItem).channels) ||
        !InRange(link.toChannel, TypeOf(link.toItem).channels)) {
        return false;
    }
    channelLinks_.push_back(link);
    return true;
}

int Scene::FindAction(std::string_view name) const {
    return IndexOf(actions_, name);
}

int Scene::Action(std::string_view name) {
    return Interned(actions_, name);
}

bool Scene::Write(int item, int action, int channel, ChannelValue value) {
    if (!Valid(item) || !InRange(action, actions_) || !InRange(channel, TypeOf(item).channels) ||
        !KindMatches(TypeOf(item).channels[std::size_t(channel)].kind, value)) {
        return false;
    }
    Item& it = At(item);
    auto values = std::find_if(it.written_.begin(), it.written_.end(),
                               [action](const ActionValues& a) { return a.action == action; });
    if (values == it.written_.end()) {
        it.written_.push_back({action, std::vector<ChannelValue>(TypeOf(item).channels.size())});
        values = it.written_.end() - 1;
    }
    values->values[std::size_t(channel)] = std::move(value);
    return true;
}

ChannelValue Scene::Read(int item, int action, int channel) const {
    if (!Valid(item) || !InRange(channel, TypeOf(item).channels)) {
        return std::monostate();
    }
    for (int from : {action, 0}) {
        if (const ChannelValue* value = WrittenValue(At(item), from, channel)) {
            return *value;
        }
    }
    return TypeOf(item).channels[std::size_t(channel)].defaultValue;
}

bool Scene::WriteSetup(int item, std::string_view channel, ChannelValue value) {
    // A channel the type lacks is -1, which Write refuses.
    return Valid(item) && Write(item, 0, TypeOf(item).FindChannel(channel), std::move(value));
}

bool Scene::SetImage(int layer, int clip) {
    int graph = FindGraph("shadeLoc");
    if (graph == kNone || !Valid(layer) || !Valid(clip)) {
        return false;
    }
    int image = Image(layer);
    if (image == kNone) {
        return AddLink(graph, layer, clip);
    }
    std::vector<int>& links = FindKey(At(layer).links_, graph)->second;
    *std::find(links.begin(), links.end(), image) = clip;
    return true;
}

// Takes away the link that Image finds first; the clip itself stays in the scene, and a further
// still becomes the layer's image.
bool Scene::RemoveImage(int layer) {
    int clip = Image(layer);
    return clip != kNone && DeleteLink(FindGraph("shadeLoc"), layer, clip);
}

int Scene::Image(int layer) const {
    int graph = FindGraph("shadeLoc");
    if (graph == kNone || !Valid(layer)) {
        return kNone;
    }
    int still = types_->Find("videoStill");
    const std::vector<int>& links = At(layer).Links(graph);
    auto image = std::find_if(links.begin(), links.end(), [&](int t) { return IsA(t, still); });
    return image == links.end() ? kNone : *image;
}

// The new clip belongs to no layer until SetImage links it.
int Scene::CreateImageClip(std::string_view fileName) {
    int clip = CreateItem("videoStill");
    if (clip != kNone) {
        (void)WriteSetup(clip, "filename", std::string(fileName)); // every still has a file name
    }
    return clip;
}

} // namespace hqhost
