#pragma once

#include "host/scene_file.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Reading the values of a scene file with errors that name their place: the pieces the builder
// is made of. Internal to the scene file's sources.
namespace hqhost::scene_file {

using Json = SceneJson;

// A map's values are stored per point as dimension floats; a bound keeps a file from asking for
// a map of absurd width.
constexpr std::uint32_t kMaxMapDimension = 64;

// A channel value as the dump writes it.
Json ChannelValueJson(const ChannelValue& value);

// A scalar as the file's text writes it (texts with U+FFFD for bytes that are not UTF-8).
std::string ScalarText(const Json& value);

[[noreturn]] void Fail(const std::string& place, const std::string& problem);

// The place of a member: `items[0].mesh`, or `tags["CUE "]` for a key that is not a plain word.
std::string Key(const std::string& place, const std::string& key);
// The place of an element: `points[7]`.
std::string At(const std::string& place, std::size_t index);

// A short description of a value for messages.
std::string Describe(const Json& value);
// "1 point", "4 points".
std::string Count(std::size_t count, const char* what);

const Json* Find(const Json& object, const char* key);
void RequireObject(const Json& value, const std::string& place);
void RequireArray(const Json& value, const std::string& place);
// An object whose keys all are among known.
void RequireObject(const Json& value, const std::string& place,
                   std::initializer_list<const char*> known);

const std::string& String(const Json& value, const std::string& place);
std::uint32_t Code(const Json& value, const std::string& place);
// A code given as a key, as a tag's.
std::uint32_t Code(const std::string& key, const std::string& place);

// A whole number from 0 (any size the file gives, saturated); what names it in messages.
std::uint64_t Whole(const Json& value, const std::string& place, const char* what);
// An index below count of one kind of element: "point 12 does not exist, the mesh has 4
// points".
std::size_t Index(const Json& value, const std::string& place, std::size_t count, const char* kind,
                  const char* holder);
// A whole number that fits 32 bits with sign.
[[nodiscard]] bool Int32(const Json& value, std::int32_t& out);

double Number(const Json& value, const std::string& place);
float Float(const Json& value, const std::string& place);
std::vector<float> Floats(const Json& value, const std::string& place, std::size_t dimension);

} // namespace hqhost::scene_file
