/*
 * Turns the reader's events into JSON values and checks such values as the scene is built from
 * them. ValueGatherer keeps one flat stack of finished parts and folds its tail into an object or
 * array at each end event, handing a value to Take once no container is open. The checking
 * functions receive a value with its Place, a link to the containing place, and either return the
 * converted result or throw through Fail. The text of a place is put together only when a message
 * needs it.
 */
#include "host/scene_file/values.h"

#include "common/io/counted.h"
#include "host/model/four_cc.h"
#include "host/scene_file/text_writer.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace hqhost::scene_file {

namespace {

// The three numbers JSON lacks, as the scene file writes them.
std::optional<double> NumberJsonLacks(std::string_view text) {
    // The match is exact, so "nan" or "+Infinity" gives nullopt and Number refuses it.
    if (text == "NaN") {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (text == "Infinity") {
        return std::numeric_limits<double>::infinity();
    }
    if (text == "-Infinity") {
        return -std::numeric_limits<double>::infinity();
    }
    return std::nullopt;
}

// True for keys that Place::Text can write after a dot. An empty key or one such as "2d" is
// written in brackets and quotes instead.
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

// A number as the file's text writes it.
std::string NumberText(SceneValue value) {
    // A number from 0 up to the signed maximum is both unsigned and integer, and larger ones are
    // only unsigned, so this test comes first and the next one is left with the negative numbers.
    if (value.IsUnsigned()) {
        return std::to_string(value.Unsigned());
    }
    if (value.IsInteger()) {
        return std::to_string(value.Integer());
    }
    return JsonNumber(value.Number());
}

} // namespace

// Runs before every value but acts only on the outermost one: Into is asked once, and all nested
// parts then use the allocator it gave, since a value's parts must stay in one pool.
void ValueGatherer::Begin() {
    if (!gathering_) {
        gathering_ = true;
        allocator_ = &Into();
    }
}

// Inside an open container the finished value just stays on the stack for its parent. With none
// open, the state is reset and the value taken off the stack before Take runs, so Take finds the
// gatherer ready for the next value.
void ValueGatherer::Ended() {
    if (opened_.empty()) {
        gathering_ = false;
        JsonValue value(std::move(values_.back()));
        values_.pop_back();
        Take(std::move(value));
    }
}

void ValueGatherer::OnString(std::string_view text) {
    Begin();
    Text(text);
    Ended();
}

void ValueGatherer::OnStartObject() {
    // Opens is asked only outside a gathered value. When it returns true nothing is pushed, so the
    // matching end arrives with gathering_ still false and goes to Close.
    if (gathering_ || !Opens(true)) {
        Begin();
        opened_.push_back(values_.size());
    }
}

void ValueGatherer::OnKey(std::string_view key) {
    // A gathered key goes on the stack without Ended, because it is only half of a member; its
    // value follows it directly.
    if (gathering_) {
        Text(key);
    } else {
        Named(key);
    }
}

void ValueGatherer::OnEndObject() {
    if (!gathering_) {
        Close();
        return;
    }
    const std::size_t start = opened_.back();
    opened_.pop_back();
    JsonValue object(rapidjson::kObjectType);
    // For {"a": 1, "b": 2} the stack from start holds "a", 1, "b", 2, so k steps by two. AddMember
    // moves each pair out and leaves nulls, which the resize drops before the whole object takes
    // their place.
    for (std::size_t k = start; k < values_.size(); k += 2) {
        object.AddMember(values_[k], values_[k + 1], *allocator_);
    }
    values_.resize(start);
    values_.push_back(std::move(object));
    Ended();
}

void ValueGatherer::OnStartArray() {
    if (gathering_ || !Opens(false)) {
        Begin();
        opened_.push_back(values_.size());
    }
}

void ValueGatherer::OnEndArray() {
    if (!gathering_) {
        Close();
        return;
    }
    const std::size_t start = opened_.back();
    opened_.pop_back();
    JsonValue array(rapidjson::kArrayType);
    // The element count is known here, so the array gets its storage in one step; a pool allocator
    // does not reuse the blocks that growing would leave behind.
    array.Reserve(rapidjson::SizeType(values_.size() - start), *allocator_);
    for (std::size_t k = start; k < values_.size(); ++k) {
        array.PushBack(values_[k], *allocator_);
    }
    values_.resize(start);
    values_.push_back(std::move(array));
    Ended();
}

// A single static object, because places keep a pointer to their container. Its null container_
// ends the recursion in Text.
const Place& Place::Top() {
    static const Place top;
    return top;
}

std::string Place::Text() const {
    if (container_ == nullptr) {
        return std::string();
    }
    // The container's text comes first, so `items[3].mesh` grows from "" to "items", "items[3]"
    // and "items[3].mesh". The first key gets no dot.
    std::string text = container_->Text();
    if (!keyed_) {
        return text + "[" + std::to_string(index_) + "]";
    }
    if (SimpleKey(key_)) {
        return text.empty() ? std::string(key_) : text + "." + std::string(key_);
    }
    return text + "[" + QuotedText(key_) + "]";
}

std::string QuotedText(std::string_view text) {
    return JsonQuoted(text);
}

// Never returns, which is why callers such as Whole and Number may end with it instead of a
// return.
void Fail(const Place& place, const std::string& problem) {
    const std::string text = place.Text();
    throw SceneFileError(text.empty() ? problem : text + ": " + problem);
}

std::string Describe(SceneValue value) {
    if (value.IsObject()) {
        return "an object";
    }
    if (value.IsArray()) {
        return "an array";
    }
    if (value.IsString()) {
        std::string text(value.Text());
        // The cut counts bytes and may split a UTF-8 sequence; QuotedText then writes U+FFFD for
        // the broken end.
        if (text.size() > 40) {
            text = text.substr(0, 40) + "...";
        }
        return QuotedText(text);
    }
    if (value.IsBool()) {
        return value.Bool() ? "true" : "false";
    }
    if (value.IsNumber()) {
        return NumberText(value);
    }
    // Reached by a JSON null and also by an empty SceneValue, so a missing member is reported as
    // null too.
    return "null";
}

void RequireObject(SceneValue value, const Place& place) {
    if (!value.IsObject()) {
        Fail(place, "expected an object, got " + Describe(value));
    }
}

void RequireArray(SceneValue value, const Place& place) {
    if (!value.IsArray()) {
        Fail(place, "expected an array, got " + Describe(value));
    }
}

// The names are views of literals, so that checking the keys of each polygon and corner of a mesh
// measures no name.
void RequireObject(SceneValue value, const Place& place,
                   std::initializer_list<std::string_view> known) {
    RequireObject(value, place);
    for (std::size_t m = 0; m < value.Size(); ++m) {
        RequireKnown(value.KeyAt(m), place, known);
    }
}

void RequireKnown(std::string_view key, const Place& place,
                  std::initializer_list<std::string_view> known) {
    for (std::string_view name : known) {
        if (key == name) {
            return;
        }
    }
    // The list of expected names is put together only after the search has failed, so accepted
    // keys cost no allocation.
    std::string list;
    for (std::string_view name : known) {
        list += std::string(list.empty() ? "" : ", ") + std::string(name);
    }
    Fail(place, "unknown key " + QuotedText(key) + " (expected " + list + ")");
}

// The returned view points into the value's own storage and must not outlive it.
std::string_view String(SceneValue value, const Place& place) {
    if (!value.IsString()) {
        Fail(place, "expected a text, got " + Describe(value));
    }
    return value.Text();
}

std::uint32_t Code(SceneValue value, const Place& place) {
    std::uint32_t code = 0;
    // The type is tested first, since Text may be called only on a string.
    if (!value.IsString() || !Code4FromText(std::string(value.Text()), code)) {
        Fail(place, "expected a four-character code such as \"FACE\", got " + Describe(value));
    }
    return code;
}

std::uint32_t Code(std::string_view key, const Place& place) {
    std::uint32_t code = 0;
    if (!Code4FromText(std::string(key), code)) {
        Fail(place, "a code has four characters, such as \"MATR\"; got " + QuotedText(key));
    }
    return code;
}

// Negative numbers are refused, and so is 3.0, which is held as a double.
std::uint64_t Whole(SceneValue value, const Place& place, const char* what) {
    if (value.IsUnsigned()) {
        return value.Unsigned();
    }
    Fail(place,
         std::string("expected ") + what + " (a whole number from 0), got " + Describe(value));
}

std::size_t Index(SceneValue value, const Place& place, std::size_t count, const char* kind,
                  const char* holder) {
    // The usual case first, without the texts of a message.
    if (value.IsUnsigned() && value.Unsigned() < count) {
        return std::size_t(value.Unsigned());
    }
    // Reached only when the index is going to be refused. Whole reports anything that is not a
    // whole number from 0; the check after it reports one that is too large. With a count of 0
    // every index fails.
    std::string what = (kind[0] == 'i' ? "an " : "a ") + std::string(kind) + " index";
    std::uint64_t index = Whole(value, place, what.c_str());
    if (index >= count) {
        Fail(place, std::string(kind) + " " + std::to_string(index) + " does not exist, " + holder +
                        " " + Counted(count, kind, (std::string(kind) + "s").c_str()));
    }
    return std::size_t(index);
}

// Reports failure by its result rather than by throwing, and leaves out unchanged then.
bool Int32(SceneValue value, std::int32_t& out) {
    if (!value.IsInteger() || value.Integer() < std::numeric_limits<std::int32_t>::min() ||
        value.Integer() > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    out = std::int32_t(value.Integer());
    return true;
}

double Number(SceneValue value, const Place& place) {
    if (value.IsNumber()) {
        return value.Number();
    }
    if (value.IsString()) {
        if (const std::optional<double> number = NumberJsonLacks(value.Text())) {
            return *number;
        }
    }
    Fail(place,
         "expected a number, \"NaN\", \"Infinity\" or \"-Infinity\", got " + Describe(value));
}

float Float(SceneValue value, const Place& place) {
    double number = Number(value, place);
    // Doubles below FLT_MAX plus half its last step round to FLT_MAX; larger ones would be
    // infinite as floats, and the conversion itself is undefined.
    const double limit = double(FLT_MAX) + std::ldexp(1.0, 103);
    // FLT_MAX is 2^128 - 2^104, so the limit is 2^128 - 2^103. A value exactly there is a tie that
    // rounds to infinity, hence >=. NaN and the infinities pass, as float can hold them.
    if (std::isfinite(number) && std::fabs(number) >= limit) {
        Fail(place, Describe(value) + " is too large for a 32-bit float");
    }
    return float(number);
}

// out must have room for dimension floats. The size is checked before anything is written, but a
// bad element throws after the earlier ones have been stored.
void Floats(SceneValue value, const Place& place, std::size_t dimension, float* out) {
    RequireArray(value, place);
    if (value.Size() != dimension) {
        Fail(place, "expected " + Counted(dimension, "value", "values") + " (the dimension), got " +
                        std::to_string(value.Size()));
    }
    for (std::size_t i = 0; i < dimension; ++i) {
        out[i] = Float(value[i], At(place, i));
    }
}

} // namespace hqhost::scene_file
