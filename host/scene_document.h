#pragma once

#include "host/scene_file.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hqhost::scene_file {

class SceneDocument;

// The record of one value in a SceneDocument. A value copies its record whole: made field by
// field on the stack, it stalled every copy of the value that read it back as a block.
struct SceneNode {
    std::uint8_t type;
    // A text of at most 8 bytes is held in bits itself.
    bool inlineText;
    // Elements, members or the bytes of a text.
    std::uint32_t size;
    // A number's bits, the first element or member, or a long text's place in text_.
    std::uint64_t bits;
};

// One value of a SceneDocument; a small view that is copied freely while the document lives. A
// value made by default, or given by Find for a key that is not there, is missing: it converts
// to false and is of no type.
class SceneValue {
public:
    enum class Type : std::uint8_t {
        Missing,
        Null,
        Bool,
        Integer,
        Unsigned,
        Double,
        String,
        Array,
        Object
    };

    SceneValue() = default;

    explicit operator bool() const { return type() != Type::Missing; }
    Type GetType() const { return type(); }
    bool IsNull() const { return type() == Type::Null; }
    bool IsBool() const { return type() == Type::Bool; }
    bool IsString() const { return type() == Type::String; }
    bool IsArray() const { return type() == Type::Array; }
    bool IsObject() const { return type() == Type::Object; }
    bool IsNumber() const {
        return type() == Type::Integer || type() == Type::Unsigned || type() == Type::Double;
    }

    bool Bool() const { return record_.bits != 0; }
    // A number without fraction or exponent is Unsigned when it is at least 0 and fits 64 bits,
    // Integer when it is negative and fits; any other number is a Double, as the JSON library
    // reads them.
    std::int64_t Integer() const { return std::int64_t(record_.bits); }
    std::uint64_t Unsigned() const { return record_.bits; }
    // Any number as a double.
    double Number() const;
    std::string_view Text() const;

    // Elements of an array, members of an object.
    std::size_t Size() const { return record_.size; }
    SceneValue operator[](std::size_t element) const;
    std::string_view KeyAt(std::size_t member) const;
    SceneValue ValueAt(std::size_t member) const;
    // The member of an object with this key; missing when there is none.
    SceneValue Find(std::string_view key) const;

private:
    friend class SceneDocument;
    SceneValue(const SceneDocument* document, std::size_t node);

    Type type() const { return Type(record_.type); }

    const SceneDocument* document_ = nullptr;
    std::size_t node_ = 0;
    SceneNode record_{std::uint8_t(Type::Missing), false, 0, 0};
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

// A JSON document in the form the scene builder reads: every value a 16-byte record, the
// elements of an array and the members of an object side by side, short texts inside their
// record and longer ones in one buffer. The 252 MB file of a million quads with UVs becomes about
// 0.35 GB here against about 1.5 GB as the library's document, and a save from it takes 2.2 s
// instead of 12 (measured with hqhost save, which builds the scene from it twice).
class SceneDocument {
public:
    // Parses JSON text. Keys equal within one object are refused; so is everything the JSON
    // library refuses, with the library's message and place (the text is read by the library
    // again for it, which keeps the messages of the two readers the same).
    static SceneDocument Parse(std::string_view text);
    // The document of a JSON value.
    static SceneDocument FromJson(const SceneJson& value);

    SceneValue Root() const { return SceneValue(this, count_ - 1); }

private:
    friend class SceneValue;
    friend class DocumentWriter;

    using Node = SceneNode;

    // Records are kept in blocks that never move, so that the document grows without copying
    // what it holds (and without the old and the new copy side by side while it does).
    static constexpr std::size_t kBlockBits = 16;
    static constexpr std::size_t kBlock = std::size_t(1) << kBlockBits;

    const Node& At(std::size_t node) const {
        return blocks_[node >> kBlockBits][node & (kBlock - 1)];
    }
    void Append(const Node* nodes, std::size_t count);
    std::string_view TextOf(const Node& node) const {
        if (node.inlineText) {
            return std::string_view(reinterpret_cast<const char*>(&node.bits), node.size);
        }
        return std::string_view(text_).substr(std::size_t(node.bits), node.size);
    }

    std::vector<std::unique_ptr<Node[]>> blocks_;
    std::size_t count_ = 0;
    std::string text_;
};

// The accessors are inline: the builder calls them for every value of a mesh.

inline SceneValue::SceneValue(const SceneDocument* document, std::size_t node)
    : document_(document), node_(node) {
    record_ = document->At(node);
}

// The text of the document's own record: a short text lies inside it, and the value's copy
// lives no longer than the value.
inline std::string_view SceneValue::Text() const {
    return document_->TextOf(document_->At(node_));
}

inline SceneValue SceneValue::operator[](std::size_t element) const {
    return SceneValue(document_, std::size_t(record_.bits) + element);
}

inline std::string_view SceneValue::KeyAt(std::size_t member) const {
    return document_->TextOf(document_->At(std::size_t(record_.bits) + 2 * member));
}

inline SceneValue SceneValue::ValueAt(std::size_t member) const {
    return SceneValue(document_, std::size_t(record_.bits) + 2 * member + 1);
}

} // namespace hqhost::scene_file
