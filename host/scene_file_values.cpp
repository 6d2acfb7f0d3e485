/*
 * Checks and converts single JSON values for the scene file builder, and forms the error messages.
 * A reader takes a value with the text of its place, and either returns the converted result or
 * ends in Fail, which throws SceneFileError; Int32 and SceneNumber instead report a mismatch to
 * their caller. Narrower readers rest on wider ones: Floats on Float, Float on Number, and Index
 * on Whole.
 */
#include "host/scene_file_values.h"

#include "host/model/four_cc.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace hqhost {

namespace scene_file {

// The replace handler matters because messages quote text from the file: the library's default
// handler would throw on bytes that are not UTF-8, hiding the error being reported.
std::string ScalarText(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

[[noreturn]] void Fail(const std::string& place, const std::string& problem) {
    throw SceneFileError(place.empty() ? problem : place + ": " + problem);
}

namespace {

// A leading digit makes a key not simple, so the key "0" is written as ["0"] and cannot be
// mistaken for the array position [0].
bool SimpleKey(const std::string& key) {
    if (key.empty() || (key[0] >= '0' && key[0] <= '9'))
        return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_'))
            return false;
    return true;
}

} // namespace

std::string Key(const std::string& place, const std::string& key) {
    if (SimpleKey(key))
        return place.empty() ? key : place + "." + key;
    return place + "[" + ScalarText(Json(key)) + "]";
}

std::string At(const std::string& place, std::size_t index) {
    return place + "[" + std::to_string(index) + "]";
}

// Containers are named by kind, not printed, which keeps messages short. Texts are cut after 40
// bytes; a cut through a multi-byte character leaves invalid UTF-8, which ScalarText replaces.
std::string Describe(const Json& value) {
    switch (value.type()) {
    case Json::value_t::object:
        return "an object";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::string: {
        std::string text = value.get<std::string>();
        if (text.size() > 40)
            text = text.substr(0, 40) + "...";
        return ScalarText(Json(text));
    }
    default:
        return ScalarText(value);
    }
}

std::string Count(std::size_t count, const char* what) {
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

// Returns a pointer into object, or null if the key is absent. A key present with the value null
// still gives a pointer, so it goes on to the type checks instead of counting as left out.
const Json* Find(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

void RequireObject(const Json& value, const std::string& place) {
    if (!value.is_object())
        Fail(place, "expected an object, got " + Describe(value));
}

void RequireArray(const Json& value, const std::string& place) {
    if (!value.is_array())
        Fail(place, "expected an array, got " + Describe(value));
}

// Refuses unknown keys, so a misspelled optional key is reported instead of ignored. Missing keys
// are not checked here; callers test for those they need.
void RequireObject(const Json& value, const std::string& place,
                   std::initializer_list<const char*> known) {
    RequireObject(value, place);
    for (const auto& member : value.items()) {
        bool found = false;
        for (const char* key : known)
            found = found || member.key() == key;
        if (found)
            continue;
        std::string list;
        for (const char* key : known)
            list += std::string(list.empty() ? "" : ", ") + key;
        Fail(place, "unknown key " + ScalarText(Json(member.key())) + " (expected " + list + ")");
    }
}

// The reference points into value, so it is good only while the document is alive and unchanged.
const std::string& String(const Json& value, const std::string& place) {
    if (!value.is_string())
        Fail(place, "expected a text, got " + Describe(value));
    return value.get_ref<const std::string&>();
}

std::uint32_t Code(const Json& value, const std::string& place) {
    std::uint32_t code = 0;
    if (!value.is_string() || !Code4FromText(value.get_ref<const std::string&>(), code))
        Fail(place, "expected a four-character code such as \"FACE\", got " + Describe(value));
    return code;
}

std::uint32_t Code(const std::string& key, const std::string& place) {
    std::uint32_t code = 0;
    if (!Code4FromText(key, code))
        Fail(place, "a code has four characters, such as \"MATR\"; got " + ScalarText(Json(key)));
    return code;
}

// Accepts both integer forms the library uses: its parser stores whole numbers from 0 as unsigned,
// while values made in code may be signed. A number written 3.0 is a float to the library and is
// refused, as is -1.
std::uint64_t Whole(const Json& value, const std::string& place, const char* what) {
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>();
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0)
        return std::uint64_t(value.get<std::int64_t>());
    Fail(place,
         std::string("expected ") + what + " (a whole number from 0), got " + Describe(value));
}

// With a count of 0 no index passes. kind also serves as the noun in both messages, with "an"
// chosen when it begins with i.
std::size_t Index(const Json& value, const std::string& place, std::size_t count, const char* kind,
                  const char* holder) {
    std::string what = (kind[0] == 'i' ? "an " : "a ") + std::string(kind) + " index";
    std::uint64_t index = Whole(value, place, what.c_str());
    if (index >= count)
        Fail(place, std::string(kind) + " " + std::to_string(index) + " does not exist, " + holder +
                        " " + Count(count, kind));
    return std::size_t(index);
}

bool Int32(const Json& value, std::int32_t& out) {
    // Unsigned values are tested first, as one above the signed 64-bit range would turn negative
    // when read as signed. So 2147483647 passes and 2147483648 fails. out is written only on
    // success.
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int32_t>::max()))
            return false;
    } else if (!value.is_number_integer() ||
               value.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
               value.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    out = std::int32_t(value.get<std::int64_t>());
    return true;
}

double Number(const Json& value, const std::string& place) {
    if (const std::optional<double> number = SceneNumber(value))
        return *number;
    Fail(place,
         "expected a number, \"NaN\", \"Infinity\" or \"-Infinity\", got " + Describe(value));
}

float Float(const Json& value, const std::string& place) {
    double number = Number(value, place);
    // Doubles below FLT_MAX plus half its last step round to FLT_MAX; larger ones would be
    // infinite as floats, and the conversion itself is undefined.
    const double limit = double(FLT_MAX) + std::ldexp(1.0, 103);
    // The limit itself is refused: it lies halfway between FLT_MAX and the next step, and such a
    // tie rounds to infinity. NaN and the infinities skip the test because they convert to float
    // as they are.
    if (std::isfinite(number) && std::fabs(number) >= limit)
        Fail(place, Describe(value) + " is too large for a 32-bit float");
    return float(number);
}

// The exact length is required because callers pass on the bare data pointer or join the arrays
// together, where a short one would go unnoticed.
std::vector<float> Floats(const Json& value, const std::string& place, std::size_t dimension) {
    RequireArray(value, place);
    if (value.size() != dimension)
        Fail(place, "expected " + Count(dimension, "value") + " (the dimension), got " +
                        std::to_string(value.size()));
    std::vector<float> out;
    out.reserve(dimension);
    for (std::size_t i = 0; i < value.size(); ++i)
        out.push_back(Float(value[i], At(place, i)));
    return out;
}

} // namespace scene_file

// JSON has no literals for these three values, so they travel as texts. The match is exact: "nan"
// or "+Infinity" gives no number, nor does a text such as "1.5".
std::optional<double> SceneNumber(const SceneJson& value) {
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text == "NaN")
            return std::numeric_limits<double>::quiet_NaN();
        if (text == "Infinity")
            return std::numeric_limits<double>::infinity();
        if (text == "-Infinity")
            return -std::numeric_limits<double>::infinity();
    }
    return std::nullopt;
}

} // namespace hqhost
