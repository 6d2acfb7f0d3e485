#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <future>
#include <string>
#include <string_view>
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
    // Room for count more characters at the end, for the caller to fill.
    char* Extend(std::size_t count) {
        if (size_ + count > text_.size()) {
            Grow(count);
        }
        size_ += count;
        return text_.data() + size_ - count;
    }
    void Append(std::string_view text) {
        if (!text.empty()) {
            std::memcpy(Extend(text.size()), text.data(), text.size());
        }
    }
    void Append(char c) { *Extend(1) = c; }
    void Fill(std::size_t count, char c) {
        if (count != 0) {
            std::memset(Extend(count), c, count);
        }
    }
    void Clear() { size_ = 0; }
    std::size_t Size() const { return size_; }
    std::string_view View() const { return std::string_view(text_.data(), size_); }

private:
    void Grow(std::size_t more) { text_.resize(2 * text_.size() + more + 256); }

    std::vector<char> text_;
    std::size_t size_ = 0;
};

// Writes JSON text from its values in order: two-space indentation, each array or object that
// fits in the line's 100 columns written on one line. Whether a container fits is known at the
// latest once its one-line form has passed the room left, so the writer holds at most that much of
// the text before it decides; the rest goes to the output as it comes, in pieces of about a
// megabyte, each handed over on a thread of its own while the next is made.
class JsonTextWriter {
public:
    // Receives the text in pieces, one at a time and in order; returns false when it could not
    // take a piece.
    using Output = bool (*)(void* context, const char* data, std::size_t size);

    JsonTextWriter(Output output, void* context) : output_(output), context_(context) {}

    // Keys come before their member's value; numbers given to Double and Float are finite.
    void BeginObject() { Open('{'); }
    void BeginArray() { Open('['); }
    void End();
    void Key(std::string_view key);
    void Null() { Scalar("null"); }
    void Bool(bool value) { Scalar(value ? "true" : "false"); }
    void Integer(std::int64_t value) { WholeNumber(value); }
    void Unsigned(std::uint64_t value) { WholeNumber(value); }
    void Double(double value);
    // A float as the double of its shortest decimal form: 0.1f is written 0.1, not
    // 0.10000000149011612, and reading that back as a float gives 0.1f again.
    void Float(float value);
    void String(std::string_view text) { Scalar(text, true); }

    // Ends the text with its line break and hands over what is left; false when any piece could
    // not be taken.
    [[nodiscard]] bool Finish();

private:
    // The writer hands the text over in pieces of about this size.
    static constexpr std::size_t kPiece = std::size_t(1) << 20;

    // The text of a recent number by its bits. A mesh repeats its numbers: a colour channel of
    // 8-bit origin has 256 values, a grid's coordinates and UVs a few thousand, and the library's
    // formatting of each costs more than the rest of its writing.
    struct CachedNumber {
        std::uint64_t bits;
        unsigned char size;
        char text[23];
    };

    bool Pending() const { return open_.size() > broken_; }
    TextBuffer& Target() { return Pending() ? line_ : out_; }
    void Open(char bracket);
    // Inline with what they call: they run for every value.
    void Scalar(std::string_view text, bool quoted = false) {
        Member(false);
        if (quoted) {
            Quote(text);
        } else {
            Target().Append(text);
        }
        comma_ = true;
        Decide();
    }
    // A key or an element of an array (a value after its key has neither): its separator, and a
    // line of its own in a broken container.
    void Member(bool key) {
        if (!key && !open_.empty() && open_.back() == '{') {
            return;
        }
        if (Pending()) {
            if (comma_) {
                line_.Append(", ");
            }
            if (open_.size() == broken_ + 1) {
                starts_.push_back(std::uint32_t(line_.Size() - lineStart_));
            }
            return;
        }
        if (comma_) {
            out_.Append(",\n");
        }
        out_.Fill(2 * open_.size(), ' ');
        used_ = 0;
    }
    void Quote(std::string_view text);
    // After each value: the waiting containers break once they pass their room, and the output
    // takes a piece once there is one.
    void Decide() {
        if (Pending()) {
            if (line_.Size() - lineStart_ > room_) {
                Break();
            }
        } else if (out_.Size() >= kPiece) {
            Flush();
        }
    }

    void Break();
    std::size_t PutMembers(std::string_view text, bool object, std::size_t indent,
                           const std::vector<std::uint32_t>* starts);
    void PutValue(std::string_view text, std::size_t indent, std::size_t room,
                  const std::vector<std::uint32_t>* starts);
    template <typename Whole> void WholeNumber(Whole value) {
        char text[24];
        Scalar(std::string_view(
            text, std::size_t(std::to_chars(text, text + sizeof text, value).ptr - text)));
    }
    template <typename Format>
    void Number(std::vector<CachedNumber>& cache, std::uint64_t bits, Format format);
    void Flush();
    void Wait();

    Output output_;
    void* context_;
    bool failed_ = false;
    TextBuffer out_;
    // The brackets of the open containers, outermost first; the first broken_ of them are laid
    // out over several lines, and the others wait on line_ in their one-line form.
    std::vector<char> open_;
    std::size_t broken_ = 0;
    bool comma_ = false;   // the next key or element follows a member of its container
    std::size_t used_ = 0; // columns of the current member's key on its line
    TextBuffer line_;
    std::size_t lineStart_ = 0; // where the outermost waiting container starts on line_
    std::size_t room_ = 0;      // the columns it may take
    // Where its members start on its one-line form, known while it has not broken.
    std::vector<std::uint32_t> starts_;
    bool startsKnown_ = false;
    std::vector<CachedNumber> doubles_, floats_; // made at the first number of each
    TextBuffer handed_;                          // the piece the output is taking
    std::future<int> taken_;
};

} // namespace hqhost::scene_file
