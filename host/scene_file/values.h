#pragma once

#include "host/scene_file/reader.h"
#include "host/scene_file/scene_file.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Reading the values of a scene file with errors that name their place: the pieces the builder
// is made of. Internal to the scene file's sources.
namespace hqhost::scene_file {

inline std::string_view Text(const JsonValue& text) {
    return std::string_view(text.GetString(), text.GetStringLength());
}

// The member of an object with this key; null when there is none, or value is no object.
inline const JsonValue* Find(const JsonValue& object, std::string_view key) {
    if (object.IsObject()) {
        for (const auto& member : object.GetObject()) {
            if (Text(member.name) == key) {
                return &member.value;
            }
        }
    }
    return nullptr;
}
inline JsonValue* Find(JsonValue& object, std::string_view key) {
    return const_cast<JsonValue*>(Find(static_cast<const JsonValue&>(object), key));
}

// A map's values are stored per point as dimension floats; a bound keeps a file from asking for
// a map of absurd width.
constexpr std::uint32_t kMaxMapDimension = 64;

// The place of a value in the file: `items[0].mesh.points[7]`, or `tags["CUE "]` for a key
// that is not a plain word. It is kept as a link to its container's place and written out only
// for a message, since making the text of every place cost more than the whole build. A place
// refers to its container's place and to its key: both must outlive it, so places are made from
// named places (or the top), not from temporaries.
class Place {
public:
    // The top of the file, whose text is empty.
    static const Place& Top();

    Place(const Place& container, std::string_view key)
        : container_(&container), key_(key), index_(0), keyed_(true) {}
    Place(const Place& container, std::size_t index)
        : container_(&container), index_(index), keyed_(false) {}

    std::string Text() const;

private:
    Place() = default;

    const Place* container_ = nullptr;
    std::string_view key_;
    std::size_t index_ = 0;
    bool keyed_ = false;
};

[[noreturn]] void Fail(const Place& place, const std::string& problem);

// A short description of a value for messages.
std::string Describe(const JsonValue& value);

void RequireObject(const JsonValue& value, const Place& place);
void RequireArray(const JsonValue& value, const Place& place);
// An object whose keys all are among known.
void RequireObject(const JsonValue& value, const Place& place,
                   std::initializer_list<std::string_view> known);
// A key of the object at place that must be among known.
void RequireKnown(std::string_view key, const Place& place,
                  std::initializer_list<std::string_view> known);
// An object that has every key of needed; problem says what it needs.
void RequireKeys(const JsonValue& object, const Place& place,
                 std::initializer_list<std::string_view> needed, const char* problem);
// An array of size elements; problem is the message before the size found.
void RequireSize(const JsonValue& value, const Place& place, std::size_t size, const char* problem);

// Each element of an array with its place.
template <class Each> void EachElement(const JsonValue& array, const Place& place, Each each) {
    RequireArray(array, place);
    std::size_t k = 0;
    for (const JsonValue& element : array.GetArray()) {
        each(element, Place(place, k++));
    }
}

// Each member of an object: its key, its value and its place.
template <class Each> void EachMember(const JsonValue& object, const Place& place, Each each) {
    RequireObject(object, place);
    for (const auto& member : object.GetObject()) {
        const std::string_view key = Text(member.name);
        each(key, member.value, Place(place, key));
    }
}

std::string_view String(const JsonValue& value, const Place& place);
std::uint32_t Code(const JsonValue& value, const Place& place);
// A code given as a key, as a tag's.
std::uint32_t Code(std::string_view key, const Place& place);
// The tags of an item or a polygon: codes as keys, texts as values; set takes each.
template <class Set> void Tags(const JsonValue& tags, const Place& place, Set set) {
    EachMember(tags, place, [&](std::string_view key, const JsonValue& text, const Place& at) {
        const std::uint32_t code = Code(key, at);
        set(code, String(text, at));
    });
}

// A whole number from 0 (any size the file gives, saturated); what names it in messages.
std::uint64_t Whole(const JsonValue& value, const Place& place, const char* what);
// An index below count of one kind of element: "point 12 does not exist, the mesh has 4
// points".
std::size_t Index(const JsonValue& value, const Place& place, std::size_t count, const char* kind,
                  const char* holder);
// A whole number that fits 32 bits with sign.
[[nodiscard]] bool Int32(const JsonValue& value, std::int32_t& out);
// The dimension of a map or a feature, at most kMaxMapDimension.
std::uint32_t Dimension(const JsonValue& value, const Place& place);

double Number(const JsonValue& value, const Place& place);
// An array of three numbers; problem is the message before another size.
void Numbers3(const JsonValue& value, const Place& place, const char* problem, double* out);
// An array of exactly dimension numbers, as floats into out.
void Floats(const JsonValue& value, const Place& place, std::size_t dimension, float* out);

} // namespace hqhost::scene_file
