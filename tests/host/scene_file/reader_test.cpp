#include "host/scene_file/reader.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace hqhost::scene_file {
namespace {

using LibraryJson = nlohmann::ordered_json;

// The value of a text, gathered whole by the reader, with the memory of its parts.
struct JsonDocument : JsonValue {
    std::unique_ptr<JsonAllocator> allocator;
};

// A listener that reads nothing as it comes: the reader gathers the whole text into one value.
class Gatherer : public JsonListener {
public:
    explicit Gatherer(JsonAllocator& allocator) : allocator_(allocator) {}
    JsonValue& Gathered() { return gathered_; }

private:
    bool Opens(bool) override { return false; }
    void Named(std::string_view) override {}
    void Close() override {}
    JsonAllocator& Into() override { return allocator_; }
    void Take(JsonValue value) override { gathered_ = std::move(value); }

    JsonAllocator& allocator_;
    JsonValue gathered_;
};

JsonDocument Read(std::string_view text) {
    JsonDocument document;
    document.allocator = std::make_unique<JsonAllocator>();
    Gatherer gatherer(*document.allocator);
    ReadJson(
        [&text](char* buffer, std::size_t size) {
            const std::size_t taken = std::min(size, text.size());
            std::memcpy(buffer, text.data(), taken);
            text.remove_prefix(taken);
            return taken;
        },
        text.size(), nullptr, gatherer);
    static_cast<JsonValue&>(document) = std::move(gatherer.Gathered());
    return document;
}

// The document as the other JSON library's value, number kinds included.
LibraryJson ToJson(const JsonValue& value) {
    if (value.IsObject()) {
        LibraryJson out = LibraryJson::object();
        for (const auto& member : value.GetObject()) {
            out.get_ref<LibraryJson::object_t&>().emplace_back(
                std::string(member.name.GetString(), member.name.GetStringLength()),
                ToJson(member.value));
        }
        return out;
    }
    if (value.IsArray()) {
        LibraryJson out = LibraryJson::array();
        for (const JsonValue& element : value.GetArray()) {
            out.push_back(ToJson(element));
        }
        return out;
    }
    if (value.IsString()) {
        return std::string(value.GetString(), value.GetStringLength());
    }
    if (value.IsBool()) {
        return value.GetBool();
    }
    if (value.IsUint64()) {
        return value.GetUint64();
    }
    if (value.IsInt64()) {
        return value.GetInt64();
    }
    if (value.IsDouble()) {
        return value.GetDouble();
    }
    return nullptr;
}

// Every kind of value, written the ways JSON allows, gives the value another library reads, of the
// same kind: whole numbers beyond 64 bits become doubles, "-0" the whole number 0, a number too
// close to zero a zero, texts with escapes and UTF-8 come back byte for byte.
TEST(SceneFileReader, ReadsWhatAnotherLibraryReadsAsItDoes) {
    const char* const documents[] = {
        R"({})",
        R"([])",
        R"(17)",
        "\xEF\xBB\xBF[1]",
        R"({"b": 1, "a": 2, "c": {"z": [], "y": {}}})",
        R"([0, -0, 1, -1, 18446744073709551615, 18446744073709551616, -9223372036854775808,
            -9223372036854775809, 0.5, -0.0, 1e-300, 1E5, -1.5e-3, 2.5E+2, 1e-400, -1e-400])",
        R"([true, false, null, "", "12345678", "123456789", "dimension"])",
        R"({"unicode": "\u00e9\ud83d\ude00 é😀", "escaped": "a\"b\\c\/\b\f\n\r\t\u0000"})",
        " \t\r\n[ [ [ ] , { } ] , { \"k\" : [ { \"k\" : \"same key, other object\" } ] } ] \n",
    };
    for (const char* text : documents) {
        const LibraryJson expected = LibraryJson::parse(text);
        const LibraryJson read = ToJson(Read(text));
        EXPECT_EQ(read, expected) << text;
        EXPECT_EQ(read.dump(), expected.dump()) << "kinds and member order of " << text;
    }
}

// A number is read to the double nearest its decimal value, bit for bit, whatever its length: the
// cases lie on either side of where short ways of reading end (digits of 2^53, a power of 22),
// need the rounding done right over many digits, or are the sign of a zero.
TEST(SceneFileReader, ReadsEveryNumberToTheNearestDouble) {
    const char* const numbers[] = {
        "0.0",
        "-0.0",
        "-0e-5",
        "-0.0e+10",
        "0.1",
        "-0.003921569",
        "1e22",
        "1e23",
        "1e-23",
        "9007199254740993.0",
        "900719925474099.3e1",
        "-9007199254740993e-22",
        "2.2250738585072011e-308",
        "2.2250738585072014e-308",
        "4.9406564584124654e-324",
        "2.4703282292062328e-324",
        "1.7976931348623157e308",
        "1.00000000000000011102230246251565404236316680908203125",
        "1.00000000000000011102230246251565404236316680908203124",
        "805992857864703.248846250e-167",
        "2.81543270267976450920e-289",
        "12345678901234567890.5",
    };
    for (const char* text : numbers) {
        const JsonDocument document = Read(std::string("[") + text + "]");
        ASSERT_TRUE(document[0].IsDouble()) << text;
        const double read = document[0].GetDouble();
        double expected = 0;
        std::from_chars(text, text + std::strlen(text), expected);
        EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0)
            << text << ": read " << read << ", expected " << expected;
    }
}

// The text comes in pieces of a megabyte; numbers cut by the end of a piece, at every place in
// them, are read whole.
TEST(SceneFileReader, NumbersCutBetweenPiecesAreReadWhole) {
    const std::string digits = "-1.2345678901234567890123456789";
    const auto number = [&digits](std::size_t k) {
        // Each number a digit shorter than the one before, for a few, moves the cuts along.
        return digits.substr(0, digits.size() - k % 5) + "e-7";
    };
    std::string text = "[";
    const std::size_t count = (3 << 20) / (digits.size() + 4) + 7;
    for (std::size_t k = 0; k < count; ++k) {
        text += (k == 0 ? "" : ",") + number(k);
    }
    text += "]";
    const JsonDocument document = Read(text);
    ASSERT_EQ(document.Size(), count);
    for (std::size_t k = 0; k < count; ++k) {
        const std::string one = number(k);
        double expected = 0;
        std::from_chars(one.data(), one.data() + one.size(), expected);
        ASSERT_EQ(document[rapidjson::SizeType(k)].GetDouble(), expected) << k;
    }
}

// The line and column of an error count the lines of the pieces read before the one it is in:
// after many short lines, and on a line that started pieces before.
TEST(SceneFileReader, AnErrorPastTheFirstPieceNamesItsLineAndColumn) {
    const std::size_t lines = (3 << 20) / 3;
    std::string shortLines = "[\n";
    for (std::size_t k = 0; k < lines; ++k) {
        shortLines += "1,\n";
    }
    const std::size_t blanks = 3 << 20;
    const struct {
        std::string text;
        std::string place;
    } cases[] = {
        {shortLines + " x]", "line " + std::to_string(lines + 2) + ", column 2"},
        {"[1,\n" + std::string(blanks, ' ') + "x]", "line 2, column " + std::to_string(blanks + 1)},
    };
    for (const auto& c : cases) {
        try {
            Read(c.text);
            ADD_FAILURE() << "read";
        } catch (const SceneFileError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "not valid JSON: parse error at " + c.place + ": invalid value");
        }
    }
}

TEST(SceneFileReader, NestingAsDeepAsTheTextGoesDoesNotExhaustTheStack) {
    const std::size_t depth = 200000;
    const JsonDocument document = Read(std::string(depth, '[') + std::string(depth, ']'));
    const JsonValue* value = &document;
    std::size_t levels = 1;
    while (value->Size() == 1) {
        value = &(*value)[0];
        ++levels;
    }
    EXPECT_EQ(levels, depth);
}

// The same key twice in one object is refused wherever it appears: among a few keys, among many,
// after keys in increasing order, after a nested object, and written in two ways.
TEST(SceneFileReader, RefusesAnObjectWithAKeyTwice) {
    std::string many = "{";
    for (int k = 0; k < 40; ++k) {
        many += "\"" + std::to_string(k) + "\": 0, ";
    }
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {R"({"a": 1, "a": 2})", "the key \"a\" appears twice in one object"},
        {R"({"a": {"b": 1, "c": {"b": 2}, "b": 3}})", "the key \"b\" appears twice in one object"},
        {R"({"a": 1, "b": {"c": 1, "d": 2}, "b": 3})", "the key \"b\" appears twice in one object"},
        {many + R"("17": 1})", "the key \"17\" appears twice in one object"},
        {many + R"("x": 1, "y": 2, "x": 3})", "the key \"x\" appears twice in one object"},
        {R"({"a": 1, "\u0061": 2})", "the key \"a\" appears twice in one object"},
        {R"({"a long key, past eight bytes": 1, "a long key, past eight bytes": 2})",
         "the key \"a long key, past eight bytes\" appears twice in one object"},
    };
    for (const auto& c : cases) {
        try {
            Read(c.text);
            ADD_FAILURE() << "read: " << c.text;
        } catch (const SceneFileError& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.text;
        }
    }
    EXPECT_NO_THROW(Read(many + R"("40": 1, "400": 2, "5x": 3})"));
    EXPECT_NO_THROW(Read(R"({"b": {"a": 1}, "a": {"b": 2}})"));
}

// What another JSON library refuses is refused too, with the line and column where reading
// stopped.
TEST(SceneFileReader, RefusesWhatIsNotJsonWithItsLineAndColumn) {
    const std::string texts[] = {
        R"({"a": [)",
        R"({"a": 1} x)",
        R"([1e400])",
        R"([-1e400])",
        R"([1000e306])",
        "",
        " \n ",
        R"([01])",
        R"([1.])",
        R"([.5])",
        R"([+1])",
        R"([1e])",
        R"(["\x"])",
        R"(["\ud800"])",
        R"(["\udc00"])",
        R"(["\ud800\u0041"])",
        "[\"\x01\"]",
        "[\"\xE9\"]",
        "[\"\xC0\xAF\"]",
        "[\"\xED\xA0\x80\"]",
        "[\"\xF4\x90\x80\x80\"]",
        "[\"\xE2\x82\"]",
        R"([tru])",
        R"({"a" 1})",
        R"({"a": 1,})",
        R"([1,])",
        R"({1: 2})",
        "\xEF\xBB[1]",
        std::string("[1\0]", 4),
        std::string("[\"a\0\"]", 6),
    };
    for (const std::string& text : texts) {
        EXPECT_FALSE(LibraryJson::accept(text)) << text;
        try {
            Read(text);
            ADD_FAILURE() << "read: " << text;
        } catch (const SceneFileError& error) {
            EXPECT_EQ(std::string(error.what()).rfind("not valid JSON: parse error at line ", 0),
                      0u)
                << text << " gave: " << error.what();
        }
    }
    // Another library takes the NUL after a text for its end; JSON text holds none.
    const struct {
        std::string text;
        const char* message;
    } placed[] = {
        {std::string("[1]\0", 4), "line 1, column 4: a NUL byte, which JSON text cannot hold"},
        {R"({"items": [)", "line 1, column 12: the text ends before its value does"},
        {"", "line 1, column 1: the text holds no value"},
        {"{\n  \"a\": tru\n}", "line 2, column 11: invalid value"},
        {"[1,\n 2]\n x",
         "line 3, column 2: the document root must not be followed by other values"},
        {"[1e400]", "line 1, column 7: number too big to be stored in double"},
        {"[1000e306]", "line 1, column 10: the number 1000e306 is too large for a double"},
    };
    for (const auto& c : placed) {
        try {
            Read(c.text);
            ADD_FAILURE() << "read: " << c.text;
        } catch (const SceneFileError& error) {
            EXPECT_EQ(std::string(error.what()),
                      std::string("not valid JSON: parse error at ") + c.message);
        }
    }
}

} // namespace
} // namespace hqhost::scene_file
