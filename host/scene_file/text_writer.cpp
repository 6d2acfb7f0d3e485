#include "host/scene_file/text_writer.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstring>

namespace hqhost::scene_file {

namespace {

// Where a line of the text form is broken: containers that fit in this many columns stay on one
// line.
constexpr std::size_t kLineWidth = 100;

// The writer hands the text over in pieces of about this size.
constexpr std::size_t kPiece = std::size_t(1) << 20;

// A text as JSON writes it. Printable ASCII without quote or backslash is written as it stands,
// which is what the library writes for it; everything else goes through the library, which
// escapes control characters and replaces bytes that are not UTF-8.
void Quote(std::string_view text, std::string& out) {
    bool plain = true;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        plain = plain && byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\';
    }
    if (plain) {
        out.resize(text.size() + 2);
        out.front() = '"';
        if (!text.empty()) {
            std::memcpy(&out[1], text.data(), text.size());
        }
        out.back() = '"';
        return;
    }
    out = nlohmann::json(std::string(text))
              .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

std::string JsonQuoted(std::string_view text) {
    std::string out;
    Quote(text, out);
    return out;
}

std::string JsonNumber(double value) {
    char text[64];
    return std::string(text, nlohmann::detail::to_chars(text, text + sizeof text, value));
}

void JsonTextWriter::Open(char bracket) {
    Dispatch(Kind::Open, bracket, std::string_view());
}

void JsonTextWriter::End() {
    Dispatch(Kind::End, 0, std::string_view());
}

void JsonTextWriter::Key(std::string_view key) {
    Quote(key, scratch_);
    Dispatch(Kind::Key, 0, scratch_);
}

void JsonTextWriter::Scalar(std::string_view text) {
    Dispatch(Kind::Scalar, 0, text);
}

void JsonTextWriter::Integer(std::int64_t value) {
    char text[24];
    Scalar(std::string_view(
        text, std::size_t(std::to_chars(text, text + sizeof text, value).ptr - text)));
}

void JsonTextWriter::Unsigned(std::uint64_t value) {
    char text[24];
    Scalar(std::string_view(
        text, std::size_t(std::to_chars(text, text + sizeof text, value).ptr - text)));
}

void JsonTextWriter::Double(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    if (numbers_.empty()) {
        // A NaN's bits mark a free entry: only finite numbers come here.
        CachedNumber free{};
        free.bits = ~std::uint64_t(0);
        numbers_.assign(kCachedNumbers, free);
    }
    CachedNumber& cached =
        numbers_[std::size_t((bits * 0x9E3779B97F4A7C15u) >> 51) & (kCachedNumbers - 1)];
    if (cached.bits != bits) {
        // The library's own shortest form, so that a dump reads as the library writes it ("-0.0",
        // "1e+39"); it is never longer than 22 characters.
        char text[64];
        char* end = nlohmann::detail::to_chars(text, text + sizeof text, value);
        const std::size_t size = std::size_t(end - text);
        if (size > sizeof cached.text) {
            Scalar(std::string_view(text, size));
            return;
        }
        cached.bits = bits;
        cached.size = static_cast<unsigned char>(size);
        std::memcpy(cached.text, text, size);
    }
    Scalar(std::string_view(cached.text, cached.size));
}

void JsonTextWriter::String(std::string_view text) {
    Quote(text, scratch_);
    Dispatch(Kind::Scalar, 0, scratch_);
}

void JsonTextWriter::Dispatch(Kind kind, char bracket, std::string_view text) {
    if (pending_.empty()) {
        Direct(kind, bracket, text);
    } else {
        Buffered(kind, bracket, text);
    }
}

void JsonTextWriter::Direct(Kind kind, char bracket, std::string_view text) {
    if (kind == Kind::End) {
        const Frame frame = frames_.back();
        frames_.pop_back();
        Put('\n');
        Indent(frame.indent);
        Put(frame.object ? '}' : ']');
        return;
    }
    if (kind == Kind::Key) {
        Frame& frame = frames_.back();
        if (!frame.first) {
            Put(",\n");
        }
        frame.first = false;
        Indent(frame.indent + 2);
        Put(text);
        Put(": ");
        used_ = text.size() + 2;
        return;
    }
    std::size_t indent = 0;
    if (!frames_.empty()) {
        Frame& frame = frames_.back();
        indent = frame.indent + 2;
        if (!frame.object) {
            if (!frame.first) {
                Put(",\n");
            }
            frame.first = false;
            Indent(indent);
            used_ = 0;
        }
    }
    if (kind == Kind::Scalar) {
        Put(text);
        if (out_.Size() >= kPiece) {
            Flush();
        }
        return;
    }
    pending_.push_back({bracket == '{', true});
    pendingIndent_ = indent;
    pendingBracket_ = bracket;
    room_ = kLineWidth > indent + used_ ? kLineWidth - indent - used_ : 0;
    line_.Clear();
    line_.Append(bracket);
    events_.clear();
    if (line_.Size() > room_) {
        Overflow();
    }
}

void JsonTextWriter::Buffered(Kind kind, char bracket, std::string_view text) {
    // Texts are kept once, in the one-line form; the events point into it for a replay.
    Pending& open = pending_.back();
    if (kind == Kind::End) {
        Record(kind, bracket, 0, 0);
        line_.Append(open.object ? '}' : ']');
        pending_.pop_back();
    } else if (kind == Kind::Key) {
        if (!open.first) {
            line_.Append(", ");
        }
        open.first = false;
        Record(kind, bracket, line_.Size(), text.size());
        line_.Append(text);
        line_.Append(": ");
    } else {
        if (!open.object) {
            if (!open.first) {
                line_.Append(", ");
            }
            open.first = false;
        }
        Record(kind, bracket, line_.Size(), text.size());
        if (kind == Kind::Scalar) {
            line_.Append(text);
        } else {
            line_.Append(bracket);
            pending_.push_back({bracket == '{', true});
        }
    }
    if (line_.Size() > room_) {
        Overflow();
    } else if (pending_.empty()) {
        Put(line_.View());
        if (out_.Size() >= kPiece) {
            Flush();
        }
    }
}

// The fields are stored one by one: an event made whole on the stack and copied is read back
// before its byte-sized stores have landed, which stalled every value of a mesh.
void JsonTextWriter::Record(Kind kind, char bracket, std::size_t offset, std::size_t size) {
    Event& event = events_.emplace_back();
    event.kind = kind;
    event.bracket = bracket;
    event.offset = std::uint32_t(offset);
    event.size = std::uint32_t(size);
}

// The outermost undecided container does not fit on its line: it opens over several lines, and
// what came inside it so far is written again under that decision.
void JsonTextWriter::Overflow() {
    std::vector<Event> events;
    events.swap(events_);
    TextBuffer text;
    text.Swap(line_);
    pending_.clear();
    Put(pendingBracket_);
    Put('\n');
    frames_.push_back({pendingIndent_, pendingBracket_ == '{', true});
    for (const Event& event : events) {
        Dispatch(event.kind, event.bracket, text.View().substr(event.offset, event.size));
    }
    // The larger buffers stay with the writer, so that the next container does not grow them
    // again from nothing.
    if (events.capacity() > events_.capacity()) {
        events.assign(events_.begin(), events_.end());
        events.swap(events_);
    }
    if (line_.Size() == 0) {
        line_.Swap(text);
    }
}

void JsonTextWriter::Put(std::string_view text) {
    out_.Append(text);
}

void JsonTextWriter::Put(char c) {
    out_.Append(c);
}

void JsonTextWriter::Indent(std::size_t count) {
    out_.Fill(count, ' ');
}

void JsonTextWriter::Flush() {
    if (!failed_ && out_.Size() != 0) {
        failed_ = !output_(context_, out_.View().data(), out_.Size());
    }
    out_.Clear();
}

bool JsonTextWriter::Finish() {
    Put('\n');
    Flush();
    return !failed_;
}

} // namespace hqhost::scene_file
