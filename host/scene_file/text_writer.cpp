#include "host/scene_file/text_writer.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

namespace hqhost::scene_file {

namespace {

// Where a line of the text form is broken: containers that fit in this many columns stay on one
// line.
constexpr std::size_t kLineWidth = 100;

constexpr std::size_t kCachedNumbers = 8192;

constexpr std::size_t kNone = std::string_view::npos;

// What the output's thread answers for a piece taken; else the errno its failure left.
constexpr int kTaken = -1;

// Printable ASCII without quote or backslash is written as it stands, which is what the library
// writes for it.
constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x7F; ++c) {
        plain[std::size_t(c)] = c != '"' && c != '\\';
    }
    return plain;
}();

// The characters of a one-line form that end a value or start a string or container.
constexpr std::array<bool, 256> kMark = [] {
    std::array<bool, 256> mark{};
    for (char c : std::string_view("\"{}[],")) {
        mark[static_cast<unsigned char>(c)] = true;
    }
    return mark;
}();

bool Plain(std::string_view text) {
    for (char c : text) {
        if (!kPlain[static_cast<unsigned char>(c)]) {
            return false;
        }
    }
    return true;
}

std::size_t Room(std::size_t indent, std::size_t used) {
    return kLineWidth > indent + used ? kLineWidth - indent - used : 0;
}

// The end of the quoted text that starts at at in a one-line form.
std::size_t SkipString(std::string_view text, std::size_t at) {
    for (std::size_t i = at + 1;; ++i) {
        if (text[i] == '"') {
            return i + 1;
        }
        i += text[i] == '\\';
    }
}

// The end of the value that starts at at in a one-line form, or kNone when it is a container the
// text does not close yet.
std::size_t SkipValue(std::string_view text, std::size_t at) {
    std::size_t depth = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
        if (!kMark[static_cast<unsigned char>(text[i])]) {
            continue;
        }
        switch (text[i]) {
        case '"':
            i = SkipString(text, i) - 1;
            if (depth == 0) {
                return i + 1;
            }
            break;
        case '{':
        case '[':
            ++depth;
            break;
        case '}':
        case ']':
            if (depth == 0) {
                return i;
            }
            if (--depth == 0) {
                return i + 1;
            }
            break;
        case ',':
            if (depth == 0) {
                return i;
            }
            break;
        }
    }
    return depth == 0 ? text.size() : kNone;
}

} // namespace

std::string JsonQuoted(std::string_view text) {
    if (Plain(text)) {
        return '"' + std::string(text) + '"';
    }
    // The library escapes control characters and replaces bytes that are not UTF-8.
    return nlohmann::json(std::string(text))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string JsonNumber(double value) {
    char text[64];
    return std::string(text, nlohmann::detail::to_chars(text, text + sizeof text, value));
}

void JsonTextWriter::Key(std::string_view key) {
    Member(true);
    const std::size_t start = Target().Size();
    Quote(key);
    Target().Append(": ");
    used_ = Target().Size() - start;
    comma_ = false;
    Decide();
}

void JsonTextWriter::Open(char bracket) {
    Member(false);
    // A container that starts where none waits begins line_ afresh: what was on it is written out.
    if (!Pending()) {
        line_.Clear();
        lineStart_ = 0;
        room_ = Room(2 * open_.size(), used_);
        starts_.clear();
        startsKnown_ = true;
    }
    line_.Append(bracket);
    open_.push_back(bracket);
    comma_ = false;
    Decide();
}

void JsonTextWriter::End() {
    const char close = open_.back() == '{' ? '}' : ']';
    open_.pop_back();
    comma_ = true;
    if (open_.size() < broken_) {
        broken_ = open_.size();
        out_.Append('\n');
        out_.Fill(2 * broken_, ' ');
        out_.Append(close);
        return;
    }
    line_.Append(close);
    if (open_.size() == broken_) {
        // The last member ends where one more would have started after its separator.
        starts_.push_back(std::uint32_t(line_.Size() - lineStart_ + 1));
        PutValue(line_.View().substr(lineStart_), 2 * broken_, room_,
                 startsKnown_ ? &starts_ : nullptr);
    }
    Decide();
}

void JsonTextWriter::Quote(std::string_view text) {
    TextBuffer& target = Target();
    if (Plain(text)) {
        char* quoted = target.Extend(text.size() + 2);
        quoted[0] = '"';
        std::memcpy(quoted + 1, text.data(), text.size());
        quoted[text.size() + 1] = '"';
    } else {
        target.Append(JsonQuoted(text));
    }
}

// The outermost waiting container does not fit on its line: it opens over several lines, its
// whole members are written under their own decisions, and an unfinished last one waits in its
// place, breaking in turn when it is already too long.
void JsonTextWriter::Break() {
    const std::vector<std::uint32_t>* starts = startsKnown_ ? &starts_ : nullptr;
    startsKnown_ = false;
    do {
        const std::string_view text = line_.View().substr(lineStart_);
        ++broken_;
        out_.Append(text[0]);
        out_.Append('\n');
        const std::size_t unfinished =
            PutMembers(text.substr(1), text[0] == '{', 2 * broken_, starts);
        starts = nullptr;
        if (unfinished == kNone) {
            return;
        }
        lineStart_ += 1 + unfinished;
        room_ = Room(2 * broken_, used_);
    } while (line_.Size() - lineStart_ > room_);
}

// Writes the members of a broken container, each on its lines at indent, from their one-line form
// (text runs from after the opening bracket to before the closing one, or to where the text so far
// ends), found by reading it or, but for the last, by where they start on the container's text when
// that is known; answers where a last member that is an unfinished container starts, else kNone.
std::size_t JsonTextWriter::PutMembers(std::string_view text, bool object, std::size_t indent,
                                       const std::vector<std::uint32_t>* starts) {
    for (std::size_t at = 0, member = 1; at < text.size(); ++member) {
        if (at != 0) {
            at += 2;
            out_.Append(",\n");
        }
        out_.Fill(indent, ' ');
        used_ = 0;
        if (object) {
            const std::size_t value = SkipString(text, at) + 2;
            out_.Append(text.substr(at, value - at));
            used_ = value - at;
            at = value;
            if (at == text.size()) {
                break;
            }
        }
        const std::size_t end =
            starts && member < starts->size() ? (*starts)[member] - 3 : SkipValue(text, at);
        if (end == kNone) {
            return at;
        }
        PutValue(text.substr(at, end - at), indent, Room(indent, used_), nullptr);
        at = end;
    }
    return kNone;
}

// Writes a whole value from its one-line form: as it stands when it fits in room or is no
// container, else broken.
void JsonTextWriter::PutValue(std::string_view text, std::size_t indent, std::size_t room,
                              const std::vector<std::uint32_t>* starts) {
    if (text.size() <= room || (text[0] != '{' && text[0] != '[')) {
        out_.Append(text);
        return;
    }
    out_.Append(text[0]);
    out_.Append('\n');
    PutMembers(text.substr(1, text.size() - 2), text[0] == '{', indent + 2, starts);
    out_.Append('\n');
    out_.Fill(indent, ' ');
    out_.Append(text.back());
}

template <typename Format>
void JsonTextWriter::Number(std::vector<CachedNumber>& cache, std::uint64_t bits, Format format) {
    if (cache.empty()) {
        // A NaN's bits mark a free entry: only finite numbers come here.
        CachedNumber free{};
        free.bits = ~std::uint64_t(0);
        cache.assign(kCachedNumbers, free);
    }
    CachedNumber& cached = cache[std::size_t((bits * 0x9E3779B97F4A7C15u) >> 51)];
    if (cached.bits != bits) {
        char text[64];
        const std::size_t size = std::size_t(format(text) - text);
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

void JsonTextWriter::Double(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // The library's own shortest form, so that a dump reads as the library writes it ("-0.0",
    // "1e+39"); at most 24 characters, and the longest are not kept.
    Number(doubles_, bits,
           [value](char* text) { return nlohmann::detail::to_chars(text, text + 64, value); });
}

void JsonTextWriter::Float(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Number(floats_, bits, [value](char* text) {
        const std::to_chars_result end = std::to_chars(text, text + 64, value);
        double shortest = double(value);
        std::from_chars(text, end.ptr, shortest);
        return nlohmann::detail::to_chars(text, text + 64, shortest);
    });
}

// The output takes a piece while the writer makes the next: writing to a file costs the kernel
// about a fifth of the time the text takes to make. Without a thread to be had the piece is
// handed over when the next one is. A piece not taken brings back its errno, which the caller's
// message reads as if the writing had been its own.
void JsonTextWriter::Flush() {
    Wait();
    if (!failed_ && out_.Size() != 0) {
        std::swap(handed_, out_);
        taken_ = std::async(std::launch::async | std::launch::deferred, [this] {
            return output_(context_, handed_.View().data(), handed_.Size()) ? kTaken : errno;
        });
    }
    out_.Clear();
}

void JsonTextWriter::Wait() {
    if (taken_.valid()) {
        const int error = taken_.get();
        if (error != kTaken) {
            failed_ = true;
            errno = error;
        }
    }
}

bool JsonTextWriter::Finish() {
    out_.Append('\n');
    Flush();
    Wait();
    return !failed_;
}

} // namespace hqhost::scene_file
