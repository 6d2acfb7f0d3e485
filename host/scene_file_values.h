#pragma once

#include "host/scene_document.h"
#include "host/scene_file.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Reading the values of a scene file with errors that name their place: the pieces the builder
// is made of. Internal to the scene file's sources.
namespace hqhost::scene_file {

using Json = SceneJson;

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

inline Place Key(const Place& place, std::string_view key) {
    return Place(place, key);
}
inline Place At(const Place& place, std::size_t index) {
    return Place(place, index);
}

// A channel value as the dump writes it.
Json ChannelValueJson(const ChannelValue& value);

// A scalar as the file's text writes it (texts with U+FFFD for bytes that are not UTF-8).
std::string ScalarText(const Json& value);
// A text as the file's text writes it.
std::string QuotedText(std::string_view text);

[[noreturn]] void Fail(const Place& place, const std::string& problem);

// A short description of a value for messages.
std::string Describe(SceneValue value);
// "1 point", "4 points".
std::string Count(std::size_t count, const char* what);

inline SceneValue Find(SceneValue object, std::string_view key) {
    return object.Find(key);
}
void RequireObject(SceneValue value, const Place& place);
void RequireArray(SceneValue value, const Place& place);
// An object whose keys all are among known.
void RequireObject(SceneValue value, const Place& place,
                   std::initializer_list<std::string_view> known);

std::string_view String(SceneValue value, const Place& place);
std::uint32_t Code(SceneValue value, const Place& place);
// A code given as a key, as a tag's.
std::uint32_t Code(std::string_view key, const Place& place);

// A whole number from 0 (any size the file gives, saturated); what names it in messages.
std::uint64_t Whole(SceneValue value, const Place& place, const char* what);
// An index below count of one kind of element: "point 12 does not exist, the mesh has 4
// points".
std::size_t Index(SceneValue value, const Place& place, std::size_t count, const char* kind,
                  const char* holder);
// A whole number that fits 32 bits with sign.
[[nodiscard]] bool Int32(SceneValue value, std::int32_t& out);

double Number(SceneValue value, const Place& place);
float Float(SceneValue value, const Place& place);
// An array of exactly dimension numbers, as floats into out.
void Floats(SceneValue value, const Place& place, std::size_t dimension, float* out);

} // namespace hqhost::scene_file
