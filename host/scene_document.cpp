#include "host/scene_document.h"

#include "host/scene_json_reader.h"

#include <charconv>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <unordered_set>

namespace hqhost::scene_file {

using Type = SceneValue::Type;

double SceneValue::Number() const {
    switch (type()) {
    case Type::Integer:
        return double(Integer());
    case Type::Unsigned:
        return double(record_.bits);
    default: {
        double value = 0;
        std::memcpy(&value, &record_.bits, sizeof value);
        return value;
    }
    }
}

SceneValue SceneValue::Find(std::string_view key) const {
    if (type() == Type::Object) {
        for (std::size_t m = 0; m < record_.size; ++m) {
            if (KeyAt(m) == key) {
                return ValueAt(m);
            }
        }
    }
    return SceneValue();
}

// Builds a document from values in the order of the text. The elements or members of an open
// container wait at the end of a list of their own; when it closes they move to the document
// side by side, so that each container is one range of records.
class DocumentWriter {
public:
    explicit DocumentWriter(SceneDocument& document) : document_(document) {}

    void Scalar(Type type, std::uint64_t bits) {
        SceneDocument::Node& node = pending_.emplace_back();
        node.type = std::uint8_t(type);
        node.bits = bits;
    }

    void String(std::string_view text) { TextNode(text, pending_.emplace_back()); }

    // A key of the open object; an object with the same key twice is refused, since a reader
    // that kept one of the two would drop the other's value unseen.
    void Key(std::string_view text) {
        Frame& frame = frames_.back();
        const std::size_t members = (pending_.size() - frame.start) / 2;
        // Keys that come in increasing order (shorter first, then byte by byte: the order of
        // the point keys a dump writes) cannot repeat one another, and need no look-up.
        if (frame.ordered && members != 0 &&
            !Increasing(TextOf(pending_[pending_.size() - 2]), text)) {
            frame.ordered = false;
        }
        if (!frame.ordered && members < kScanned) {
            for (std::size_t k = frame.start; k < pending_.size(); k += 2) {
                if (TextOf(pending_[k]) == text) {
                    Twice(text);
                }
            }
        } else if (!frame.ordered) {
            if (!frame.keys) {
                frame.keys = std::make_unique<std::unordered_set<std::string_view>>();
                for (std::size_t k = frame.start; k < pending_.size(); k += 2) {
                    frame.keys->insert(Keep(TextOf(pending_[k])));
                }
            }
            if (!frame.keys->insert(Keep(text)).second) {
                Twice(text);
            }
        }
        TextNode(text, pending_.emplace_back());
    }

    void Open(Type type) { frames_.push_back({type, pending_.size(), true, nullptr}); }

    void Close() {
        Frame& frame = frames_.back();
        const std::size_t count = pending_.size() - frame.start;
        if (count / (frame.type == Type::Object ? 2 : 1) >
            std::numeric_limits<std::uint32_t>::max()) {
            throw SceneFileError("a container holds more than 4294967295 values");
        }
        SceneDocument::Node node{std::uint8_t(frame.type), false,
                                 std::uint32_t(frame.type == Type::Object ? count / 2 : count),
                                 std::uint64_t(document_.count_)};
        document_.Append(pending_.data() + frame.start, count);
        pending_.resize(frame.start);
        frames_.pop_back();
        pending_.push_back(node);
    }

    bool InObject() const { return !frames_.empty() && frames_.back().type == Type::Object; }
    bool Open() const { return !frames_.empty(); }

    // The root goes last.
    void Finish() {
        document_.Append(&pending_.back(), 1);
        pending_.clear();
    }

private:
    // Up to this many members, a new key is compared with those before it; beyond, they are
    // looked up in a table, which a map of a million point values needs.
    static constexpr std::size_t kScanned = 16;

    struct Frame {
        Type type;
        std::size_t start;
        bool ordered; // every key so far came after the one before it
        std::unique_ptr<std::unordered_set<std::string_view>> keys;
    };

    // Records are filled where they lie, field by field: one made on the stack and copied in
    // stalled every value of a mesh.
    void TextNode(std::string_view text, SceneDocument::Node& node) {
        if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
            throw SceneFileError("a text is longer than 4294967295 bytes");
        }
        node.type = std::uint8_t(Type::String);
        node.inlineText = text.size() <= sizeof(std::uint64_t);
        node.size = std::uint32_t(text.size());
        node.bits = 0;
        if (node.inlineText) {
            if (!text.empty()) {
                std::memcpy(&node.bits, text.data(), text.size());
            }
        } else {
            node.bits = document_.text_.size();
            document_.text_.append(text);
        }
    }

    std::string_view TextOf(const SceneDocument::Node& node) const {
        if (node.inlineText) {
            return std::string_view(reinterpret_cast<const char*>(&node.bits), node.size);
        }
        return std::string_view(document_.text_).substr(std::size_t(node.bits), node.size);
    }

    static bool Increasing(std::string_view before, std::string_view after) {
        return before.size() != after.size() ? before.size() < after.size() : before < after;
    }

    // A copy of a key that stays where it is while the document grows.
    std::string_view Keep(std::string_view text) { return keys_.emplace_back(text); }

    [[noreturn]] static void Twice(std::string_view key) {
        throw SceneFileError(
            "the key " +
            SceneJson(std::string(key)).dump(-1, ' ', false, SceneJson::error_handler_t::replace) +
            " appears twice in one object");
    }

    SceneDocument& document_;
    std::vector<SceneDocument::Node> pending_;
    std::vector<Frame> frames_;
    std::deque<std::string> keys_;
};

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads the JSON the library reads, as far as it is sure to read it as the library does; false
// at anything else, so that the library reads the text again and says what it finds there.
class Parser {
public:
    Parser(std::string_view text, DocumentWriter& out)
        : p_(text.data()), end_(text.data() + text.size()), out_(out) {}

    [[nodiscard]] bool Run() {
        // The library skips a byte order mark.
        if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) {
            p_ += 3;
        }
        if (!Value()) {
            return false;
        }
        // Containers are followed by the list of open ones, not by recursion, so that no depth
        // of nesting can exhaust the stack.
        while (true) {
            if (opened_) {
                opened_ = false;
                if (out_.InObject() && !Member()) {
                    return false;
                }
                if (!Value()) {
                    return false;
                }
                continue;
            }
            if (!out_.Open()) {
                break;
            }
            Space();
            if (p_ == end_) {
                return false;
            }
            const char c = *p_++;
            const bool object = out_.InObject();
            if (c == (object ? '}' : ']')) {
                out_.Close();
                continue;
            }
            if (c != ',') {
                return false;
            }
            if (object && !Member()) {
                return false;
            }
            if (!Value()) {
                return false;
            }
        }
        Space();
        if (p_ != end_) {
            return false;
        }
        out_.Finish();
        return true;
    }

private:
    void Space() {
        while (p_ != end_ && IsSpace(*p_)) {
            ++p_;
        }
    }

    // A key and its colon.
    bool Member() {
        Space();
        if (p_ == end_ || *p_ != '"') {
            return false;
        }
        ++p_;
        std::string_view key;
        if (!Text(key)) {
            return false;
        }
        out_.Key(key);
        Space();
        if (p_ == end_ || *p_ != ':') {
            return false;
        }
        ++p_;
        return true;
    }

    // One value; a container is opened (opened_ says that its first element or member comes
    // next), an empty one closed at once.
    bool Value() {
        Space();
        if (p_ == end_) {
            return false;
        }
        const char c = *p_;
        if (c == '{' || c == '[') {
            ++p_;
            out_.Open(c == '{' ? Type::Object : Type::Array);
            Space();
            if (p_ != end_ && *p_ == (c == '{' ? '}' : ']')) {
                ++p_;
                out_.Close();
                return true;
            }
            opened_ = true;
            return true;
        }
        if (c == '"') {
            ++p_;
            std::string_view text;
            if (!Text(text)) {
                return false;
            }
            out_.String(text);
            return true;
        }
        if (Word("true")) {
            out_.Scalar(Type::Bool, 1);
            return true;
        }
        if (Word("false")) {
            out_.Scalar(Type::Bool, 0);
            return true;
        }
        if (Word("null")) {
            out_.Scalar(Type::Null, 0);
            return true;
        }
        return NumberValue();
    }

    bool Word(const char* word) {
        const std::size_t size = std::strlen(word);
        if (std::size_t(end_ - p_) < size || std::memcmp(p_, word, size) != 0) {
            return false;
        }
        p_ += size;
        return true;
    }

    bool NumberValue() {
        const char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) {
            ++p_;
        }
        if (p_ == end_ || !IsDigit(*p_)) {
            return false;
        }
        if (*p_ == '0') {
            ++p_;
        } else {
            while (p_ != end_ && IsDigit(*p_)) {
                ++p_;
            }
        }
        bool whole = true;
        if (p_ != end_ && *p_ == '.') {
            whole = false;
            ++p_;
            if (p_ == end_ || !IsDigit(*p_)) {
                return false;
            }
            while (p_ != end_ && IsDigit(*p_)) {
                ++p_;
            }
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            whole = false;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) {
                ++p_;
            }
            if (p_ == end_ || !IsDigit(*p_)) {
                return false;
            }
            while (p_ != end_ && IsDigit(*p_)) {
                ++p_;
            }
        }
        if (whole) {
            std::uint64_t magnitude = 0;
            const char* digits = start + (negative ? 1 : 0);
            auto [end, error] = std::from_chars(digits, p_, magnitude);
            if (error == std::errc() && end == p_) {
                if (!negative) {
                    out_.Scalar(Type::Unsigned, magnitude);
                    return true;
                }
                if (magnitude <= std::uint64_t(1) << 63) {
                    out_.Scalar(Type::Integer, std::uint64_t(0) - magnitude);
                    return true;
                }
            }
            // A whole number too large for 64 bits is read as a double, as the library does.
        }
        double value = 0;
        if (!ExactDecimal(start, p_, value)) {
            auto [end, error] = std::from_chars(start, p_, value);
            // A number out of the double's range is for the library to judge (it refuses one
            // too large and takes one too small as zero).
            if (error != std::errc() || end != p_) {
                return false;
            }
        }
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        out_.Scalar(Type::Double, bits);
        return true;
    }

    // A number whose digits make a whole number of at most 2^53 and whose power of ten is at
    // most 22 either way is one exact double divided or multiplied by another, which rounds
    // once, as the full conversion does; it is three times as fast. The text is a valid number.
    static bool ExactDecimal(const char* p, const char* end, double& value) {
        static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        constexpr std::uint64_t kExact = std::uint64_t(1) << 53;
        const bool negative = *p == '-';
        if (negative) {
            ++p;
        }
        std::uint64_t digits = 0;
        int power = 0;
        bool fraction = false;
        for (; p != end && *p != 'e' && *p != 'E'; ++p) {
            if (*p == '.') {
                fraction = true;
                continue;
            }
            digits = digits * 10 + std::uint64_t(*p - '0');
            if (digits > kExact) {
                return false;
            }
            power -= fraction ? 1 : 0;
        }
        if (p != end) {
            ++p;
            const bool down = *p == '-';
            if (*p == '-' || *p == '+') {
                ++p;
            }
            if (end - p > 3) {
                return false;
            }
            int exponent = 0;
            for (; p != end; ++p) {
                exponent = exponent * 10 + (*p - '0');
            }
            power += down ? -exponent : exponent;
        }
        if (power < -22 || power > 22) {
            return false;
        }
        value = power < 0 ? double(digits) / kPowers[-power] : double(digits) * kPowers[power];
        if (negative) {
            value = -value;
        }
        return true;
    }

    // The text after an opening quote, up to and past its closing quote. A text without escapes
    // is handed over where it lies; others are decoded into buffer_.
    bool Text(std::string_view& text) {
        const char* start = p_;
        while (p_ != end_) {
            const auto byte = static_cast<unsigned char>(*p_);
            if (byte == '"') {
                text = std::string_view(start, std::size_t(p_ - start));
                ++p_;
                return true;
            }
            if (byte == '\\' || byte < 0x20 || byte >= 0x80) {
                break;
            }
            ++p_;
        }
        buffer_.assign(start, std::size_t(p_ - start));
        while (p_ != end_) {
            const auto byte = static_cast<unsigned char>(*p_);
            if (byte == '"') {
                ++p_;
                text = buffer_;
                return true;
            }
            if (byte < 0x20) {
                return false;
            }
            if (byte == '\\') {
                if (!Escape()) {
                    return false;
                }
            } else if (byte >= 0x80) {
                if (!Utf8()) {
                    return false;
                }
            } else {
                buffer_ += char(byte);
                ++p_;
            }
        }
        return false;
    }

    bool Hex4(unsigned& value) {
        if (end_ - p_ < 4) {
            return false;
        }
        value = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = *p_++;
            value <<= 4;
            if (c >= '0' && c <= '9') {
                value |= unsigned(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                value |= unsigned(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                value |= unsigned(c - 'A' + 10);
            } else {
                return false;
            }
        }
        return true;
    }

    bool Escape() {
        ++p_;
        if (p_ == end_) {
            return false;
        }
        const char c = *p_++;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            buffer_ += c;
            return true;
        case 'b':
            buffer_ += '\b';
            return true;
        case 'f':
            buffer_ += '\f';
            return true;
        case 'n':
            buffer_ += '\n';
            return true;
        case 'r':
            buffer_ += '\r';
            return true;
        case 't':
            buffer_ += '\t';
            return true;
        case 'u':
            break;
        default:
            return false;
        }
        unsigned code = 0;
        if (!Hex4(code)) {
            return false;
        }
        if (code >= 0xDC00 && code <= 0xDFFF) {
            return false;
        }
        if (code >= 0xD800 && code <= 0xDBFF) {
            unsigned low = 0;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') {
                return false;
            }
            p_ += 2;
            if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) {
                return false;
            }
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        if (code < 0x80) {
            buffer_ += char(code);
        } else if (code < 0x800) {
            buffer_ += char(0xC0 | (code >> 6));
            buffer_ += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            buffer_ += char(0xE0 | (code >> 12));
            buffer_ += char(0x80 | ((code >> 6) & 0x3F));
            buffer_ += char(0x80 | (code & 0x3F));
        } else {
            buffer_ += char(0xF0 | (code >> 18));
            buffer_ += char(0x80 | ((code >> 12) & 0x3F));
            buffer_ += char(0x80 | ((code >> 6) & 0x3F));
            buffer_ += char(0x80 | (code & 0x3F));
        }
        return true;
    }

    // One UTF-8 sequence of two to four bytes, well formed: no overlong form, no surrogate,
    // nothing beyond U+10FFFF.
    bool Utf8() {
        const auto first = static_cast<unsigned char>(*p_);
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (first >= 0xC2 && first <= 0xDF) {
            length = 2;
        } else if (first >= 0xE0 && first <= 0xEF) {
            length = 3;
            if (first == 0xE0) {
                low = 0xA0;
            }
            if (first == 0xED) {
                high = 0x9F;
            }
        } else if (first >= 0xF0 && first <= 0xF4) {
            length = 4;
            if (first == 0xF0) {
                low = 0x90;
            }
            if (first == 0xF4) {
                high = 0x8F;
            }
        } else {
            return false;
        }
        if (std::size_t(end_ - p_) < length) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto byte = static_cast<unsigned char>(p_[k]);
            const unsigned char from = k == 1 ? low : 0x80, to = k == 1 ? high : 0xBF;
            if (byte < from || byte > to) {
                return false;
            }
        }
        buffer_.append(p_, length);
        p_ += length;
        return true;
    }

    const char* p_;
    const char* end_;
    DocumentWriter& out_;
    bool opened_ = false;
    std::string buffer_;
};

void WriteJson(const SceneJson& value, DocumentWriter& out) {
    switch (value.type()) {
    case SceneJson::value_t::object:
        out.Open(Type::Object);
        for (const auto& member : value.items()) {
            out.Key(member.key());
            WriteJson(member.value(), out);
        }
        out.Close();
        return;
    case SceneJson::value_t::array:
        out.Open(Type::Array);
        for (const SceneJson& element : value) {
            WriteJson(element, out);
        }
        out.Close();
        return;
    case SceneJson::value_t::string:
        out.String(value.get_ref<const std::string&>());
        return;
    case SceneJson::value_t::boolean:
        out.Scalar(Type::Bool, value.get<bool>() ? 1 : 0);
        return;
    case SceneJson::value_t::number_integer:
        out.Scalar(Type::Integer, std::uint64_t(value.get<std::int64_t>()));
        return;
    case SceneJson::value_t::number_unsigned:
        out.Scalar(Type::Unsigned, value.get<std::uint64_t>());
        return;
    case SceneJson::value_t::number_float: {
        const double number = value.get<double>();
        std::uint64_t bits = 0;
        std::memcpy(&bits, &number, sizeof bits);
        out.Scalar(Type::Double, bits);
        return;
    }
    default:
        out.Scalar(Type::Null, 0);
        return;
    }
}

} // namespace

void SceneDocument::Append(const Node* nodes, std::size_t count) {
    // Most containers are a point, a polygon or a corner of a few values: copied here, they cost
    // no call of the library's copy, which was a twentieth of reading a mesh.
    const std::size_t used = count_ & (kBlock - 1);
    if (count <= 8 && used != 0 && count <= kBlock - used) {
        Node* to = blocks_.back().get() + used;
        for (std::size_t k = 0; k < count; ++k) {
            to[k] = nodes[k];
        }
        count_ += count;
        return;
    }
    while (count != 0) {
        const std::size_t offset = count_ & (kBlock - 1);
        if (offset == 0) {
            blocks_.push_back(std::unique_ptr<Node[]>(new Node[kBlock]));
        }
        const std::size_t taken = std::min(count, kBlock - offset);
        std::memcpy(blocks_.back().get() + offset, nodes, taken * sizeof(Node));
        nodes += taken;
        count -= taken;
        count_ += taken;
    }
}

namespace {

// Reads text with the library only to find what it refuses and its message, holding nothing:
// a file of hundreds of megabytes with a fault near its end must not become the library's
// document on the way to its error.
class Checker : public nlohmann::json_sax<SceneJson> {
public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& error) override {
        // The library's message without its "[json.exception.parse_error.101] " prefix.
        std::string what = error.what();
        const std::size_t end = what.find("] ");
        if (what.rfind("[json.exception.", 0) == 0 && end != std::string::npos) {
            what = what.substr(end + 2);
        }
        throw SceneFileError("not valid JSON: " + what);
    }
};

} // namespace

SceneDocument SceneDocument::Parse(std::string_view text) {
    {
        SceneDocument document;
        DocumentWriter writer(document);
        if (Parser(text, writer).Run()) {
            return document;
        }
    }
    // Keys twice were refused on the way, so what stopped the reader is the library's to say.
    Checker checker;
    try {
        SceneJson::sax_parse(text.begin(), text.end(), &checker);
    } catch (const nlohmann::json::exception& error) {
        throw SceneFileError(std::string("not valid JSON: ") + error.what());
    }
    // The library reads what this reader does not (a number too small for a double, taken as
    // zero): its document is made then.
    return FromJson(ReadSceneJson(text));
}

SceneDocument SceneDocument::FromJson(const SceneJson& value) {
    SceneDocument document;
    DocumentWriter writer(document);
    WriteJson(value, writer);
    writer.Finish();
    return document;
}

} // namespace hqhost::scene_file
