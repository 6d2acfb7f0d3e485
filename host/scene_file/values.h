#pragma once

#include "host/model/scene.h"
#include "host/scene_file/reader.h"
#include "host/scene_file/scene_file.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Reading the values of a scene file with errors that name their place: the pieces the builder
// is made of. Internal to the scene file's sources.
namespace hqhost::scene_file {

// A value gathered from the reader's events: every value a 16-byte record, the members of an
// object in file order.
using JsonValue = rapidjson::Value;
using JsonAllocator = rapidjson::MemoryPoolAllocator<>;

// Gathers the events of each value into a JsonValue, however deeply nested. A listener made on it
// may read some objects and arrays as they come instead: it says so in Opens, hears their keys in
// Named and their ends in Close, and takes each value gathered within them in Take.
class ValueGatherer : public JsonEvents {
public:
    explicit ValueGatherer(JsonAllocator& allocator) : allocator_(&allocator) {}

    // The last value taken, when Take is not replaced.
    JsonValue& Gathered() { return gathered_; }

    void OnNull() override { Add(JsonValue()); }
    void OnBool(bool value) override { Add(JsonValue(value)); }
    void OnUnsigned(std::uint64_t value) override { Add(JsonValue(value)); }
    void OnInteger(std::int64_t value) override { Add(JsonValue(value)); }
    void OnDouble(double value) override { Add(JsonValue(value)); }
    void OnString(std::string_view text) override;
    void OnStartObject() override;
    void OnKey(std::string_view key) override;
    void OnEndObject() override;
    void OnStartArray() override;
    void OnEndArray() override;

protected:
    // An object or array starts where no value is being gathered: true when it is read as it
    // comes.
    virtual bool Opens(bool /*object*/) { return false; }
    virtual void Named(std::string_view /*key*/) {}
    virtual void Close() {}
    // Where the parts of a value that starts go.
    virtual JsonAllocator& Into() { return *allocator_; }
    virtual void Take(JsonValue value) { gathered_ = std::move(value); }

private:
    void Begin();
    void Ended();
    void Add(JsonValue value) {
        Begin();
        values_.push_back(std::move(value));
        Ended();
    }
    void Text(std::string_view text) {
        values_.emplace_back(text.data(), rapidjson::SizeType(text.size()), *allocator_);
    }

    JsonAllocator* allocator_;
    bool gathering_ = false;
    // The values of the open arrays and objects (an object's as key, value, key, value), and
    // where each open one starts.
    std::vector<JsonValue> values_;
    std::vector<std::size_t> opened_;
    JsonValue gathered_;
};

// One value of a scene file, or none, as Find gives for a key that is not there (it
// converts to false); a small view that is copied freely while the value lives.
class SceneValue {
public:
    SceneValue() = default;
    explicit SceneValue(const JsonValue& value) : value_(&value) {}

    explicit operator bool() const { return value_ != nullptr; }
    bool IsNull() const { return value_ && value_->IsNull(); }
    bool IsBool() const { return value_ && value_->IsBool(); }
    bool IsString() const { return value_ && value_->IsString(); }
    bool IsArray() const { return value_ && value_->IsArray(); }
    bool IsObject() const { return value_ && value_->IsObject(); }
    bool IsNumber() const { return value_ && value_->IsNumber(); }
    // A number without fraction or exponent that fits 64 bits is whole: Unsigned when it is from 0
    // to 2^64 - 1, Integer when it fits the signed range; any other number is a double.
    bool IsUnsigned() const { return value_ && value_->IsUint64(); }
    bool IsInteger() const { return value_ && value_->IsInt64(); }
    bool IsDouble() const { return value_ && value_->IsDouble(); }

    bool Bool() const { return value_->GetBool(); }
    std::int64_t Integer() const { return value_->GetInt64(); }
    std::uint64_t Unsigned() const { return value_->GetUint64(); }
    // Any number as a double.
    double Number() const { return value_->GetDouble(); }
    std::string_view Text() const {
        return std::string_view(value_->GetString(), value_->GetStringLength());
    }

    // Elements of an array, members of an object.
    std::size_t Size() const { return IsArray() ? value_->Size() : value_->MemberCount(); }
    SceneValue operator[](std::size_t element) const {
        return SceneValue((*value_)[rapidjson::SizeType(element)]);
    }
    std::string_view KeyAt(std::size_t member) const {
        const JsonValue& key = (value_->MemberBegin() + std::ptrdiff_t(member))->name;
        return std::string_view(key.GetString(), key.GetStringLength());
    }
    SceneValue ValueAt(std::size_t member) const {
        return SceneValue((value_->MemberBegin() + std::ptrdiff_t(member))->value);
    }
    // The member of an object with this key; none when there is none.
    SceneValue Find(std::string_view key) const {
        if (IsObject()) {
            for (const auto& member : value_->GetObject()) {
                if (member.name.GetStringLength() == key.size() &&
                    std::memcmp(member.name.GetString(), key.data(), key.size()) == 0) {
                    return SceneValue(member.value);
                }
            }
        }
        return SceneValue();
    }

private:
    const JsonValue* value_ = nullptr;
};

// The members of an object in order, for a range-for: each has its Key and Value.
class SceneMembers {
public:
    struct Member {
        SceneValue object;
        std::size_t index;
        std::string_view Key() const { return object.KeyAt(index); }
        SceneValue Value() const { return object.ValueAt(index); }
    };
    class Iterator {
    public:
        Iterator(SceneValue object, std::size_t index) : object_(object), index_(index) {}
        Member operator*() const { return {object_, index_}; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return index_ != other.index_; }

    private:
        SceneValue object_;
        std::size_t index_;
    };

    explicit SceneMembers(SceneValue object) : object_(object) {}
    Iterator begin() const { return Iterator(object_, 0); }
    Iterator end() const { return Iterator(object_, object_.IsObject() ? object_.Size() : 0); }

private:
    SceneValue object_;
};

inline SceneMembers Members(SceneValue object) {
    return SceneMembers(object);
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

inline Place Key(const Place& place, std::string_view key) {
    return Place(place, key);
}
inline Place At(const Place& place, std::size_t index) {
    return Place(place, index);
}

// A text as the file's text writes it (with U+FFFD for bytes that are not UTF-8).
std::string QuotedText(std::string_view text);

[[noreturn]] void Fail(const Place& place, const std::string& problem);

// A short description of a value for messages.
std::string Describe(SceneValue value);

inline SceneValue Find(SceneValue object, std::string_view key) {
    return object.Find(key);
}
void RequireObject(SceneValue value, const Place& place);
void RequireArray(SceneValue value, const Place& place);
// An object whose keys all are among known.
void RequireObject(SceneValue value, const Place& place,
                   std::initializer_list<std::string_view> known);
// A key of the object at place that must be among known.
void RequireKnown(std::string_view key, const Place& place,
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
