#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace hqhost {

enum class ChannelKind { Integer, Float, String, Object };

// A channel value as stored: nothing (not written), an integer, a float or a text. Object
// channels hold nothing here; their object is the item's mesh or triangle group.
using ChannelValue = std::variant<std::monostate, std::int32_t, double, std::string>;

struct ChannelDecl {
    std::string name;
    ChannelKind kind = ChannelKind::Integer;
    ChannelValue defaultValue;
};

struct ItemType {
    std::string name;
    int parent = -1;                   // index of the parent type, -1 for a root type
    std::uint32_t code = 0;            // the code that the scene service hands out, never 0
    std::vector<ChannelDecl> channels; // the parent's channels first, then the type's own

    // The index of a channel by name, -1 when the type has none of that name.
    int FindChannel(std::string_view channelName) const;
};

// The item types of the host with their parent types and channels. Types are only ever added,
// so indices and codes stay valid.
class ItemTypes {
public:
    // The types every scene of the stand-in knows.
    static const ItemTypes& Standard();

    // Adds a type below parentName (empty: a root type) with its own channels; the answer is the
    // new type's index. An existing name or an unknown parent is a caller's bug.
    int Add(std::string_view name, std::string_view parentName, std::vector<ChannelDecl> own);

    std::size_t Count() const { return types_.size(); }
    const ItemType& Type(int index) const { return types_[std::size_t(index)]; }

    int Find(std::string_view name) const;             // -1 when unknown
    int FindByCode(std::uint32_t code) const;          // -1 when unknown
    std::uint32_t CodeOf(std::string_view name) const; // 0 when unknown

    // The type test: true for the type itself and for each of its subtypes.
    bool IsA(int type, int base) const;

private:
    std::vector<ItemType> types_;
    std::unordered_map<std::string, int> byName_;
};

} // namespace hqhost
