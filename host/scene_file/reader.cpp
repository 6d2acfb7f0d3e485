#include "host/scene_file/reader.h"

#include "host/scene_file/text_writer.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace hqhost::scene_file {

namespace {

bool IsNumberByte(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// The text as the library's reader takes it: a piece at a time from the source, with a NUL after
// the bytes held, which the reader takes for the end. The digits at the end of a piece move to the
// front of the next, so that a number the reader has just read lies whole before the position.
class PieceStream {
public:
    using Ch = char;

    PieceStream(const TextSource& source, SceneFileProgress* progress)
        : source_(source), progress_(progress), buffer_(kPiece + 1) {
        Fill(0);
        if (end_ - cur_ >= 3 && std::memcmp(cur_, "\xEF\xBB\xBF", 3) == 0) {
            cur_ += 3;
        }
    }

    char Peek() const { return *cur_; }
    char Take() {
        const char c = *cur_;
        if (cur_ + 1 < end_) {
            ++cur_;
        } else {
            Next();
        }
        return c;
    }
    std::size_t Tell() const { return std::size_t(base_ + std::uint64_t(cur_ - buffer_.data())); }

    // Only a reader that writes into its text calls these.
    char* PutBegin() { return nullptr; }
    void Put(char) {}
    void Flush() {}
    std::size_t PutEnd(char*) { return 0; }

    // Passes blanks, tabs and line breaks in a loop of its own, where the reader's own would take
    // them one call at a time: every line of a scene file is indented.
    void SkipSpace() {
        while (true) {
            while (cur_ != end_ &&
                   (*cur_ == ' ' || *cur_ == '\n' || *cur_ == '\r' || *cur_ == '\t')) {
                ++cur_;
            }
            if (cur_ != end_ || finished_) {
                return;
            }
            Refill();
        }
    }

    // The number that ends where the stream stands: no byte of a number comes before one.
    std::string_view NumberBefore() const {
        const char* start = cur_;
        while (start != buffer_.data() && IsNumberByte(start[-1])) {
            --start;
        }
        return std::string_view(start, std::size_t(cur_ - start));
    }

    // Every byte of the text is read; a NUL byte inside the text ends it for the reader too.
    bool AtEnd() const { return cur_ == end_ && finished_; }

    // "line 3, column 14" of where the stream stands, both from 1.
    std::string Place() const {
        std::uint64_t line = lines_ + 1;
        std::uint64_t lineStart = lineStart_;
        for (const char* p = buffer_.data(); p != cur_; ++p) {
            if (*p == '\n') {
                ++line;
                lineStart = base_ + std::uint64_t(p - buffer_.data()) + 1;
            }
        }
        return "line " + std::to_string(line) + ", column " +
               std::to_string(Tell() - lineStart + 1);
    }

private:
    static constexpr std::size_t kPiece = std::size_t(1) << 20;

    void Next() {
        if (cur_ != end_) {
            ++cur_;
        }
        if (cur_ == end_ && !finished_) {
            Refill();
        }
    }

    void Refill() {
        const std::size_t held = std::size_t(end_ - buffer_.data());
        std::size_t carried = 0;
        while (carried < held && IsNumberByte(end_[-1 - std::ptrdiff_t(carried)])) {
            ++carried;
        }
        const std::size_t gone = held - carried;
        lines_ += std::uint64_t(std::count(buffer_.data(), buffer_.data() + gone, '\n'));
        for (std::size_t k = gone; k != 0; --k) {
            if (buffer_[k - 1] == '\n') {
                lineStart_ = base_ + k;
                break;
            }
        }
        std::memmove(buffer_.data(), buffer_.data() + gone, carried);
        base_ += gone;
        // A number longer than half a piece (thousands of digits) gets the room it needs.
        if (carried > kPiece / 2) {
            buffer_.resize(2 * buffer_.size());
        }
        Fill(carried);
    }

    void Fill(std::size_t carried) {
        const std::size_t room = buffer_.size() - 1 - carried;
        std::size_t got = 0;
        while (got < room) {
            const std::size_t more = source_(buffer_.data() + carried + got, room - got);
            if (more == 0) {
                finished_ = true;
                break;
            }
            got += more;
        }
        if (progress_ && got != 0) {
            progress_->Advance(got);
        }
        cur_ = buffer_.data() + carried;
        end_ = cur_ + got;
        *end_ = '\0';
    }

    const TextSource& source_;
    SceneFileProgress* progress_;
    std::vector<char> buffer_;
    char* cur_ = nullptr;
    char* end_ = nullptr;
    std::uint64_t base_ = 0;      // the text's bytes before the buffer
    std::uint64_t lines_ = 0;     // line breaks before the buffer
    std::uint64_t lineStart_ = 0; // where the line of the buffer's first byte starts
    bool finished_ = false;
};

[[noreturn]] void NotJson(const PieceStream& stream, const std::string& problem) {
    throw SceneFileError("not valid JSON: parse error at " + stream.Place() + ": " + problem);
}

// Found by the library's reader through the stream's type, in place of its own.
void SkipWhitespace(PieceStream& stream) {
    stream.SkipSpace();
}

// A number the double cannot hold is refused when it is too large and read as a zero of its sign
// when it is too close to zero, as strtod does: the power of ten of its first digit that is not
// zero decides.
bool TooCloseToZero(std::string_view text) {
    const std::size_t e = std::min(text.find_first_of("eE"), text.size());
    const std::size_t point = std::min(text.find('.'), e);
    const std::size_t first = text.find_first_of("123456789");
    const long long power =
        static_cast<long long>(point) - static_cast<long long>(first) - (first < point ? 1 : 0);
    long long exponent = 0;
    for (std::size_t k = e + 1; k < text.size(); ++k) {
        if (text[k] >= '0' && text[k] <= '9' && exponent < 1000000000) {
            exponent = exponent * 10 + (text[k] - '0');
        }
    }
    return power + (e + 1 < text.size() && text[e + 1] == '-' ? -exponent : exponent) < 0;
}

// Gathers the reader's events into values for the listener. Numbers with a fraction or an exponent
// are read again from their text, exactly: the library's own conversion rounds some long ones
// wrongly. Keys are checked against the others of their object: a listener that kept one of two
// equal keys would drop the other's value unseen.
class EventFeed {
public:
    EventFeed(JsonListener& listener, const PieceStream& stream)
        : listener_(listener), stream_(stream) {}

    bool Null() { return Add(JsonValue()); }
    bool Bool(bool value) { return Add(JsonValue(value)); }
    bool Int(int value) { return Add(JsonValue(std::int64_t(value))); }
    bool Uint(unsigned value) { return Add(JsonValue(std::uint64_t(value))); }
    bool Int64(std::int64_t value) { return Add(JsonValue(value)); }
    bool Uint64(std::uint64_t value) { return Add(JsonValue(value)); }
    // The library's own reading is left unused, so that the compiler drops its making: telling a
    // number too close to zero by it made every number slower to read.
    bool Double(double) {
        const std::string_view text = stream_.NumberBefore();
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc::result_out_of_range && TooCloseToZero(text)) {
            value = text.front() == '-' ? -0.0 : 0.0;
        } else if (error != std::errc() || end != text.data() + text.size()) {
            NotJson(stream_, "the number " + std::string(text) + " is too large for a double");
        }
        return Add(JsonValue(value));
    }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; }
    bool String(const char* text, rapidjson::SizeType size, bool) {
        CheckText(text, size);
        Begin();
        values_.emplace_back(text, size, *allocator_);
        return Ended();
    }
    bool StartObject() {
        frames_.push_back({keys_.size(), 0, 0, true, nullptr});
        return Start(true);
    }
    bool Key(const char* text, rapidjson::SizeType size, bool) {
        CheckText(text, size);
        CheckKey(std::string_view(text, size));
        if (gathering_) {
            values_.emplace_back(text, size, *allocator_);
        } else {
            listener_.Named(std::string_view(text, size));
        }
        return true;
    }
    bool EndObject(rapidjson::SizeType) {
        keys_.resize(frames_.back().start);
        frames_.pop_back();
        return End(true);
    }
    bool StartArray() { return Start(false); }
    bool EndArray(rapidjson::SizeType) { return End(false); }

private:
    void Begin() {
        if (!gathering_) {
            gathering_ = true;
            allocator_ = &listener_.Into();
        }
    }
    bool Ended() {
        if (opened_.empty()) {
            gathering_ = false;
            JsonValue value(std::move(values_.back()));
            values_.pop_back();
            listener_.Take(std::move(value));
        }
        return true;
    }
    bool Add(JsonValue value) {
        Begin();
        values_.push_back(std::move(value));
        return Ended();
    }
    bool Start(bool object) {
        if (gathering_ || !listener_.Opens(object)) {
            Begin();
            opened_.push_back(values_.size());
        }
        return true;
    }
    bool End(bool object) {
        if (!gathering_) {
            listener_.Close();
            return true;
        }
        const std::size_t start = opened_.back();
        opened_.pop_back();
        JsonValue value(object ? rapidjson::kObjectType : rapidjson::kArrayType);
        if (object) {
            for (std::size_t k = start; k < values_.size(); k += 2) {
                value.AddMember(values_[k], values_[k + 1], *allocator_);
            }
        } else {
            value.Reserve(rapidjson::SizeType(values_.size() - start), *allocator_);
            for (std::size_t k = start; k < values_.size(); ++k) {
                value.PushBack(values_[k], *allocator_);
            }
        }
        values_.resize(start);
        values_.push_back(std::move(value));
        return Ended();
    }

    // Up to this many members, a new key is compared with those before it; beyond, they are
    // looked up in a table, which a map of a million point values needs.
    static constexpr std::size_t kScanned = 16;

    struct Frame {
        std::size_t start; // of the object's keys in keys_
        std::size_t last;  // of its last key
        std::size_t count;
        bool ordered; // every key so far came after the one before it
        std::unique_ptr<std::unordered_set<std::string>> table;
    };

    // A \u escape of half a surrogate pair comes out of the library as the three bytes of a
    // surrogate, which no UTF-8 text holds.
    void CheckText(const char* text, std::size_t size) const {
        for (std::size_t k = 0; k + 1 < size; ++k) {
            if (static_cast<unsigned char>(text[k]) == 0xED &&
                static_cast<unsigned char>(text[k + 1]) >= 0xA0) {
                NotJson(stream_, "a text holds half of a surrogate pair");
            }
        }
    }

    // Keys that come in increasing order (shorter first, then byte by byte: the order of the
    // point keys a scene file holds) cannot repeat one another, and need no look-up.
    void CheckKey(std::string_view key) {
        Frame& frame = frames_.back();
        if (frame.ordered && frame.count != 0) {
            const std::string_view last(keys_.data() + frame.last + sizeof(std::uint32_t),
                                        keys_.size() - frame.last - sizeof(std::uint32_t));
            frame.ordered = last.size() != key.size() ? last.size() < key.size() : last < key;
        }
        if (!frame.ordered && !frame.table && frame.count >= kScanned) {
            frame.table = std::make_unique<std::unordered_set<std::string>>();
        }
        bool twice = false;
        for (std::size_t at = frame.start; !frame.ordered && at < keys_.size();) {
            std::uint32_t size = 0;
            std::memcpy(&size, keys_.data() + at, sizeof size);
            const std::string_view listed(keys_.data() + at + sizeof size, size);
            twice = twice || (!frame.table && listed == key);
            if (frame.table) {
                frame.table->emplace(listed);
            }
            at += sizeof size + size;
        }
        if (frame.table) {
            keys_.resize(frame.start);
            twice = !frame.table->emplace(key).second;
        }
        if (twice) {
            throw SceneFileError("the key " + JsonQuoted(key) + " appears twice in one object");
        }
        ++frame.count;
        if (!frame.table) {
            frame.last = keys_.size();
            const auto size = std::uint32_t(key.size());
            keys_.append(reinterpret_cast<const char*>(&size), sizeof size);
            keys_.append(key);
        }
    }

    JsonListener& listener_;
    const PieceStream& stream_;
    JsonAllocator* allocator_ = nullptr;
    bool gathering_ = false;
    // The values of the open arrays and objects being gathered (an object's as key, value, key,
    // value), and where each starts.
    std::vector<JsonValue> values_;
    std::vector<std::size_t> opened_;
    std::vector<Frame> frames_;
    // The keys of the open objects, each as its size and its bytes.
    std::string keys_;
};

} // namespace

void ReadJson(const TextSource& source, std::uint64_t size, SceneFileProgress* progress,
              JsonListener& listener) {
    if (progress) {
        progress->Start(size);
    }
    PieceStream stream(source, progress);
    EventFeed feed(listener, stream);
    rapidjson::Reader reader;
    // Iterative: no depth of nesting can exhaust the stack.
    const rapidjson::ParseResult result =
        reader.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(stream,
                                                                                             feed);
    if (!result.IsError() && stream.AtEnd()) {
        return;
    }
    if (!stream.AtEnd() && stream.Peek() == '\0') {
        NotJson(stream, "a NUL byte, which JSON text cannot hold");
    }
    if (result.Code() == rapidjson::kParseErrorDocumentEmpty) {
        NotJson(stream, "the text holds no value");
    }
    if (stream.AtEnd()) {
        NotJson(stream, "the text ends before its value does");
    }
    // The library's message in the words of ours: "Invalid value." becomes "invalid value".
    std::string problem = rapidjson::GetParseError_En(result.Code());
    problem.pop_back();
    problem[0] = char(problem[0] - 'A' + 'a');
    NotJson(stream, problem);
}

} // namespace hqhost::scene_file
