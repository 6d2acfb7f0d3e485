/*
 * Turns the parsed JSON of a scene file into checked C++ values. A reading function takes a value
 * with its Place and either gives back what it read or ends in Fail, which throws a SceneFileError
 * that begins with the written-out place; Int32 alone reports a misfit by its result. The larger
 * checks rest on the smaller ones: Index and Dimension on Whole, Numbers3 and Floats on Number.
 * Message texts are built once a check has failed, so correct input does not pay for them.
 */
#include "host/scene_file/values.h"

#include "common/io/counted.h"
#include "host/model/four_cc.h"
#include "host/scene_file/text_writer.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace hqhost::scene_file {

namespace {

// Decides whether Place::Text may write a key after a dot. The ranges are plain ASCII, so the
// result does not depend on the locale; an empty key, one that starts with a digit or one with a
// space, such as "CUE ", goes in brackets and quotes instead.
bool SimpleKey(std::string_view key) {
    if (key.empty() || (key[0] >= '0' && key[0] <= '9')) {
        return false;
    }
    for (char c : key) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_')) {
            return false;
        }
    }
    return true;
}

} // namespace

// The static object lives until the program ends, so any place can link to it. Its null container
// is what stops the recursion in Text.
const Place& Place::Top() {
    static const Place top;
    return top;
}

// Builds the text from the outermost container inwards by recursion: the top gives "", then
// "items", "items[0]" and "items[0].mesh".
std::string Place::Text() const {
    if (container_ == nullptr) {
        return std::string();
    }
    std::string text = container_->Text();
    if (!keyed_) {
        return text + "[" + std::to_string(index_) + "]";
    }
    if (SimpleKey(key_)) {
        // Directly below the top there is nothing to separate, so the key stands without a dot.
        return text.empty() ? std::string(key_) : text + "." + std::string(key_);
    }
    return text + "[" + JsonQuoted(key_) + "]";
}

// Does not return, as its declaration promises; that is why functions with a result can end in a
// call to it without a return statement.
void Fail(const Place& place, const std::string& problem) {
    const std::string text = place.Text();
    throw SceneFileError(text.empty() ? problem : text + ": " + problem);
}

std::string Describe(const JsonValue& value) {
    if (value.IsObject()) {
        return "an object";
    }
    if (value.IsArray()) {
        return "an array";
    }
    if (value.IsString()) {
        std::string text(Text(value));
        // The cut counts bytes and may fall inside a UTF-8 sequence. JsonQuoted then writes U+FFFD
        // for the broken rest, so the message stays valid text.
        if (text.size() > 40) {
            text = text.substr(0, 40) + "...";
        }
        return JsonQuoted(text);
    }
    if (value.IsBool()) {
        return value.GetBool() ? "true" : "false";
    }
    // Unsigned comes first because values above the signed 64-bit maximum pass only this test; the
    // signed test below is then left with the negative whole numbers.
    if (value.IsUint64()) {
        return std::to_string(value.GetUint64());
    }
    if (value.IsInt64()) {
        return std::to_string(value.GetInt64());
    }
    if (value.IsNumber()) {
        return JsonNumber(value.GetDouble());
    }
    return "null";
}

void RequireObject(const JsonValue& value, const Place& place) {
    if (!value.IsObject()) {
        Fail(place, "expected an object, got " + Describe(value));
    }
}

void RequireArray(const JsonValue& value, const Place& place) {
    if (!value.IsArray()) {
        Fail(place, "expected an array, got " + Describe(value));
    }
}

// The names are views of literals, so that checking the keys of each polygon and corner of a mesh
// measures no name.
void RequireObject(const JsonValue& value, const Place& place,
                   std::initializer_list<std::string_view> known) {
    // Must come before GetObject, which RapidJSON allows only on an object.
    RequireObject(value, place);
    for (const auto& member : value.GetObject()) {
        RequireKnown(Text(member.name), place, known);
    }
}

void RequireKnown(std::string_view key, const Place& place,
                  std::initializer_list<std::string_view> known) {
    for (std::string_view name : known) {
        if (key == name) {
            return;
        }
    }
    std::string list;
    for (std::string_view name : known) {
        list += std::string(list.empty() ? "" : ", ") + std::string(name);
    }
    Fail(place, "unknown key " + JsonQuoted(key) + " (expected " + list + ")");
}

// Makes no type check of its own: Find gives null for a value that is no object, so that case
// fails with the same problem text. A member whose value is null counts as present.
void RequireKeys(const JsonValue& object, const Place& place,
                 std::initializer_list<std::string_view> needed, const char* problem) {
    for (std::string_view key : needed) {
        if (!Find(object, key)) {
            Fail(place, problem);
        }
    }
}

void RequireSize(const JsonValue& value, const Place& place, std::size_t size,
                 const char* problem) {
    RequireArray(value, place);
    if (value.Size() != size) {
        // The size is joined straight to problem, so that text has to bring its own trailing
        // space.
        Fail(place, problem + std::to_string(value.Size()));
    }
}

// The view points into the JSON value's own characters and is good only as long as that value
// keeps them.
std::string_view String(const JsonValue& value, const Place& place) {
    if (!value.IsString()) {
        Fail(place, "expected a text, got " + Describe(value));
    }
    return Text(value);
}

std::uint32_t Code(const JsonValue& value, const Place& place) {
    std::uint32_t code = 0;
    // The type test has to stay on the left, since Text may only be called on a string.
    if (!value.IsString() || !Code4FromText(std::string(Text(value)), code)) {
        Fail(place, "expected a four-character code such as \"FACE\", got " + Describe(value));
    }
    return code;
}

std::uint32_t Code(std::string_view key, const Place& place) {
    std::uint32_t code = 0;
    if (!Code4FromText(std::string(key), code)) {
        Fail(place, "a code has four characters, such as \"MATR\"; got " + JsonQuoted(key));
    }
    return code;
}

// Negative numbers and numbers held as doubles are refused too, not rounded or converted.
std::uint64_t Whole(const JsonValue& value, const Place& place, const char* what) {
    if (value.IsUint64()) {
        return value.GetUint64();
    }
    Fail(place,
         std::string("expected ") + what + " (a whole number from 0), got " + Describe(value));
}

std::size_t Index(const JsonValue& value, const Place& place, std::size_t count, const char* kind,
                  const char* holder) {
    // The usual case first, without the texts of a message.
    if (value.IsUint64() && value.GetUint64() < count) {
        return std::size_t(value.GetUint64());
    }
    // The article follows the first letter: "item" gives "an item index", "point" gives "a point
    // index".
    std::string what = (kind[0] == 'i' ? "an " : "a ") + std::string(kind) + " index";
    // Throws for anything but a whole number, so the message below is reached only by an index of
    // count or more. With a count of 0 that is every index.
    std::uint64_t index = Whole(value, place, what.c_str());
    Fail(place, std::string(kind) + " " + std::to_string(index) + " does not exist, " + holder +
                    " " + Counted(count, kind, (std::string(kind) + "s").c_str()));
}

// Leaves out untouched when it returns false, and throws nothing, so the caller chooses the
// message.
bool Int32(const JsonValue& value, std::int32_t& out) {
    if (!value.IsInt64() || value.GetInt64() < std::numeric_limits<std::int32_t>::min() ||
        value.GetInt64() > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    out = std::int32_t(value.GetInt64());
    return true;
}

std::uint32_t Dimension(const JsonValue& value, const Place& place) {
    std::uint64_t dimension = Whole(value, place, "a dimension");
    // Compared while still 64 bits wide: narrowed first, 4294967297 would become 1 and pass. A
    // dimension of 0 is accepted here.
    if (dimension > kMaxMapDimension) {
        Fail(place, "dimension " + std::to_string(dimension) + " is more than the " +
                        std::to_string(kMaxMapDimension) + " allowed");
    }
    return std::uint32_t(dimension);
}

// The three numbers JSON lacks are texts, as the scene file writes them.
double Number(const JsonValue& value, const Place& place) {
    if (value.IsNumber()) {
        // Whole numbers are converted as well; beyond 2^53 they may be rounded to the nearest
        // double.
        return value.GetDouble();
    }
    if (value.IsString()) {
        const std::string_view text = Text(value);
        if (text == "NaN") {
            return std::numeric_limits<double>::quiet_NaN();
        }
        if (text == "Infinity" || text == "-Infinity") {
            return text[0] == '-' ? -std::numeric_limits<double>::infinity()
                                  : std::numeric_limits<double>::infinity();
        }
    }
    Fail(place,
         "expected a number, \"NaN\", \"Infinity\" or \"-Infinity\", got " + Describe(value));
}

// The caller provides room for three doubles. They are stored as they are read, so after a failure
// at the second element the first has already been written.
void Numbers3(const JsonValue& value, const Place& place, const char* problem, double* out) {
    RequireSize(value, place, 3, problem);
    for (rapidjson::SizeType k = 0; k < 3; ++k) {
        out[k] = Number(value[k], Place(place, std::size_t(k)));
    }
}

void Floats(const JsonValue& value, const Place& place, std::size_t dimension, float* out) {
    RequireArray(value, place);
    if (value.Size() != dimension) {
        Fail(place, "expected " + Counted(dimension, "value", "values") + " (the dimension), got " +
                        std::to_string(value.Size()));
    }
    // Doubles below FLT_MAX plus half its last step round to FLT_MAX; larger ones would be
    // infinite as floats, and the conversion itself is undefined.
    const double limit = double(FLT_MAX) + std::ldexp(1.0, 103);
    for (rapidjson::SizeType i = 0; i < dimension; ++i) {
        const Place at(place, std::size_t(i));
        const double number = Number(value[i], at);
        // NaN and the infinities skip the limit because a float can hold them. The comparison
        // includes the limit itself, as a tie there rounds to infinity: 3.4028235e38 passes and
        // becomes FLT_MAX, while 1e39 fails.
        if (std::isfinite(number) && std::fabs(number) >= limit) {
            Fail(at, Describe(value[i]) + " is too large for a 32-bit float");
        }
        out[i] = float(number);
    }
}

} // namespace hqhost::scene_file
