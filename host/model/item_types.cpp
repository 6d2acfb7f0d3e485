/*
 * Builds the table of item types once and answers lookups by name, by code and by ancestry. A
 * type's index is its position in the table, and its code is computed from that index, so a code
 * can be turned back into an index by arithmetic alone. Add copies the parent's channels into the
 * new type, which is why a parent has to be registered before its subtypes.
 */
#include "host/model/item_types.h"

#include <algorithm>
#include <cassert>
#include <iterator>

namespace hqhost {

namespace {

// Codes are spaced and offset so that a code is never mistaken for a type index.
constexpr std::uint32_t kFirstTypeCode = 0x00710000;
constexpr std::uint32_t kTypeCodeStride = 0x101;

ChannelDecl Int(const char* name, std::int32_t value) {
    return {name, ChannelKind::Integer, value};
}
ChannelDecl Float(const char* name, double value) {
    return {name, ChannelKind::Float, value};
}
ChannelDecl Text(const char* name) {
    return {name, ChannelKind::String, std::string()};
}
ChannelDecl Object(const char* name) {
    return {name, ChannelKind::Object, std::monostate()};
}

// The order matters twice: parents come before their subtypes, and the position of each call fixes
// the type's index and code.
ItemTypes MakeStandard() {
    ItemTypes t;
    t.Add("scene", "", {});
    t.Add("locator", "", {});
    t.Add("mesh", "locator", {Object("mesh")});
    t.Add("meshInst", "locator", {});
    t.Add("triSurf", "locator", {Object("surf")});
    t.Add("txtrLocator", "locator", {Text("uvMap"), Int("projType", 0)});
    t.Add("render", "", {});
    t.Add("polyRender", "render", {});
    t.Add("textureLayer", "", {Int("enable", 1), Text("effect")});
    t.Add("mask", "textureLayer", {Text("ptag")});
    t.Add("advancedMaterial", "textureLayer", {Float("displace", 0.0)});
    t.Add("imageMap", "textureLayer", {Float("min", 0.0), Float("max", 1.0)});
    t.Add("defaultShader", "textureLayer", {});
    t.Add("shaderFolder", "", {});
    t.Add("environment", "", {});
    t.Add("videoStill", "", {Text("filename")});
    return t;
}

} // namespace

int ItemType::FindChannel(std::string_view channelName) const {
    auto found = std::find_if(channels.begin(), channels.end(), [&](const ChannelDecl& channel) {
        return channel.name == channelName;
    });
    return found == channels.end() ? -1 : int(found - channels.begin());
}

const ItemTypes& ItemTypes::Standard() {
    // Initialised on first use; the language makes this safe when several threads arrive at once.
    static const ItemTypes standard = MakeStandard();
    return standard;
}

int ItemTypes::Add(std::string_view name, std::string_view parentName,
                   std::vector<ChannelDecl> own) {
    assert(Find(name) < 0);
    ItemType type;
    type.name = std::string(name);
    if (!parentName.empty()) {
        type.parent = Find(parentName);
        assert(type.parent >= 0);
        // Inherited channels keep the parent's indices, and own channels follow. For "imageMap",
        // "enable" and "effect" are 0 and 1 as in "textureLayer", then "min" is 2 and "max" is 3.
        type.channels = types_[std::size_t(type.parent)].channels;
    }
    std::move(own.begin(), own.end(), std::back_inserter(type.channels));
    // Uses the size before the push, which is the new type's index: "mesh" at index 2 gets
    // 0x00710202.
    type.code = kFirstTypeCode + std::uint32_t(types_.size()) * kTypeCodeStride;
    int index = int(types_.size());
    byName_.emplace(type.name, index);
    types_.push_back(std::move(type));
    return index;
}

int ItemTypes::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? -1 : it->second;
}

int ItemTypes::FindByCode(std::uint32_t code) const {
    // The lower bound is tested first because the unsigned subtraction would wrap for smaller
    // codes. A code between two strides, such as 0x00710102, leaves a remainder and is refused.
    if (code < kFirstTypeCode || (code - kFirstTypeCode) % kTypeCodeStride != 0) {
        return -1;
    }
    std::uint32_t index = (code - kFirstTypeCode) / kTypeCodeStride;
    return index < types_.size() ? int(index) : -1;
}

std::uint32_t ItemTypes::CodeOf(std::string_view name) const {
    int index = Find(name);
    return index < 0 ? 0 : types_[std::size_t(index)].code;
}

bool ItemTypes::IsA(int type, int base) const {
    // Climbs from type towards its root and ends at parent -1, so a negative or out-of-range type
    // gives false.
    for (int t = type; t >= 0 && std::size_t(t) < types_.size();
         t = types_[std::size_t(t)].parent) {
        if (t == base) {
            return true;
        }
    }
    return false;
}

} // namespace hqhost
