#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hqhost::scene_file {

// A text as JSON writes it: in quotes, with escapes, and U+FFFD for each sequence that is not
// UTF-8, since JSON text cannot hold one.
std::string JsonQuoted(std::string_view text);

// A finite double in the shortest form that reads back as the same double ("-0.0", "1e+39").
std::string JsonNumber(double value);

// A growing text whose appends are inline: the writer appends a few bytes at a time, tens of
// millions of times for a large mesh.
class TextBuffer {
public:
    void Append(std::string_view text) {
        if (size_ + text.size() > text_.size()) {
            Grow(text.size());
        }
        if (!text.empty()) {
            std::memcpy(text_.data() + size_, text.data(), text.size());
        }
        size_ += text.size();
    }
    void Append(char c) {
        if (size_ + 1 > text_.size()) {
            Grow(1);
        }
        text_[size_++] = c;
    }
    void Fill(std::size_t count, char c) {
        if (size_ + count > text_.size()) {
            Grow(count);
        }
        std::memset(text_.data() + size_, c, count);
        size_ += count;
    }
    void Clear() { size_ = 0; }
    std::size_t Size() const { return size_; }
    std::string_view View() const { return std::string_view(text_.data(), size_); }
    void Swap(TextBuffer& other) {
        text_.swap(other.text_);
        std::swap(size_, other.size_);
    }

private:
    void Grow(std::size_t more) { text_.resize(2 * text_.size() + more + 256); }

    std::vector<char> text_;
    std::size_t size_ = 0;
};

// Writes JSON text from its values in order: two-space indentation, each array or object that
// fits in the line's 100 columns written on one line. Whether a container fits is known at the
// latest once its one-line form has passed the room left, so the writer holds at most that much of
// the text before it decides; the rest goes to the output as it comes, in pieces of about a
// megabyte.
class JsonTextWriter {
public:
    // Receives the text in pieces; returns false when it could not take a piece.
    using Output = bool (*)(void* context, const char* data, std::size_t size);

    JsonTextWriter(Output output, void* context) : output_(output), context_(context) {}

    // Keys come before their member's value; numbers given to Double are finite.
    void BeginObject() { Open('{'); }
    void BeginArray() { Open('['); }
    void End();
    void Key(std::string_view key);
    void Null() { Scalar("null"); }
    void Bool(bool value) { Scalar(value ? "true" : "false"); }
    void Integer(std::int64_t value);
    void Unsigned(std::uint64_t value);
    void Double(double value);
    void String(std::string_view text);

    // Ends the text with its line break and hands over what is left; false when any piece could
    // not be taken.
    [[nodiscard]] bool Finish();

private:
    enum class Kind : unsigned char { Open, End, Key, Scalar };
    struct Event {
        Kind kind;
        char bracket; // of Open
        // Of a key's or scalar's text in the one-line form, which is never much longer than a
        // line while it is kept.
        std::uint32_t offset, size;
    };
    // A container written over several lines.
    struct Frame {
        std::size_t indent;
        bool object;
        bool first;
    };
    // A container whose one-line form may still fit.
    struct Pending {
        bool object;
        bool first;
    };

    void Open(char bracket);
    void Scalar(std::string_view text);
    void Dispatch(Kind kind, char bracket, std::string_view text);
    void Direct(Kind kind, char bracket, std::string_view text);
    void Buffered(Kind kind, char bracket, std::string_view text);
    void Record(Kind kind, char bracket, std::size_t offset, std::size_t size);
    void Overflow();
    void Put(std::string_view text);
    void Put(char c);
    void Indent(std::size_t count);
    void Flush();

    // The text of recent doubles by their bits. A mesh repeats its numbers: a colour channel of
    // 8-bit origin has 256 values, a grid's coordinates and UVs a few thousand, and the library's
    // formatting of each costs more than the rest of its writing.
    struct CachedNumber {
        std::uint64_t bits;
        unsigned char size;
        char text[23];
    };
    static constexpr std::size_t kCachedNumbers = 8192;

    Output output_;
    void* context_;
    bool failed_ = false;
    TextBuffer out_;
    std::vector<Frame> frames_;
    std::size_t used_ = 0; // columns of the current member's key on its line

    // The outermost container not yet decided, and those inside it.
    std::vector<Pending> pending_;
    std::size_t pendingIndent_ = 0;
    std::size_t room_ = 0;
    char pendingBracket_ = 0;
    TextBuffer line_;
    std::vector<Event> events_;
    std::string scratch_;
    std::vector<CachedNumber> numbers_; // made at the first double
};

} // namespace hqhost::scene_file
