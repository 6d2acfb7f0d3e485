#include "host/scene_document.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace hqhost::scene_file {
namespace {

// The document as the JSON library's value, number kinds included.
SceneJson ToJson(SceneValue value) {
    switch (value.GetType()) {
    case SceneValue::Type::Object: {
        SceneJson out = SceneJson::object();
        for (const auto& member : Members(value)) {
            out.get_ref<SceneJson::object_t&>().emplace_back(std::string(member.Key()),
                                                             ToJson(member.Value()));
        }
        return out;
    }
    case SceneValue::Type::Array: {
        SceneJson out = SceneJson::array();
        for (std::size_t k = 0; k < value.Size(); ++k) {
            out.push_back(ToJson(value[k]));
        }
        return out;
    }
    case SceneValue::Type::String:
        return std::string(value.Text());
    case SceneValue::Type::Bool:
        return value.Bool();
    case SceneValue::Type::Integer:
        return value.Integer();
    case SceneValue::Type::Unsigned:
        return value.Unsigned();
    case SceneValue::Type::Double:
        return value.Number();
    default:
        return nullptr;
    }
}

// Every kind of value, written the ways the library reads, gives the library's value of the same
// kind: whole numbers beyond 64 bits become doubles, "-0" the whole number 0, texts of up to and
// over eight bytes (kept inside their record or beside it) come back byte for byte.
TEST(SceneDocument, ReadsWhatTheLibraryReadsAsTheLibraryDoes) {
    const char* const documents[] = {
        R"({})",
        R"([])",
        R"(17)",
        "\xEF\xBB\xBF[1]",
        R"({"b": 1, "a": 2, "c": {"z": [], "y": {}}})",
        R"([0, -0, 1, -1, 18446744073709551615, 18446744073709551616, -9223372036854775808,
            -9223372036854775809, 0.5, -0.0, 1e-300, 1E5, -1.5e-3, 2.5E+2, 1e-400])",
        R"([true, false, null, "", "12345678", "123456789", "dimension"])",
        R"({"unicode": "\u00e9\ud83d\ude00 é😀", "escaped": "a\"b\\c\/\b\f\n\r\t\u0000"})",
        " \t\r\n[ [ [ ] , { } ] , { \"k\" : [ { \"k\" : \"same key, other object\" } ] } ] \n",
    };
    for (const char* text : documents) {
        const SceneDocument document = SceneDocument::Parse(text);
        const SceneJson expected = SceneJson::parse(text);
        const SceneJson read = ToJson(document.Root());
        EXPECT_EQ(read, expected) << text;
        EXPECT_EQ(read.dump(), expected.dump()) << "kinds and member order of " << text;
    }
}

// Numbers of few digits and a small power of ten are read by a short way; each case here lies on
// one side of where it ends (digits of 2^53, a power of 22) or needs the rounding done right,
// and must give the library's double bit for bit.
TEST(SceneDocument, ReadsEveryNumberToTheLibrarysDouble) {
    const char* const numbers[] = {
        "0.0",
        "-0.0",
        "0.1",
        "-0.003921569",
        "0.0009765625",
        "1e22",
        "1e23",
        "1e-22",
        "1e-23",
        "9007199254740992.0",
        "9007199254740993.0",
        "900719925474099.3e1",
        "-9007199254740993e-22",
        "123.456e-3",
        "4.35e+20",
        "2.2250738585072014e-308",
        "1.7976931348623157e308",
        "0.30000000000000004",
        "1.00000000000000011102230246251565404236316680908203125",
        "7.0e-10",
        "1E+2",
        "12345678901234567890.5",
    };
    for (const char* text : numbers) {
        const SceneDocument document = SceneDocument::Parse(std::string("[") + text + "]");
        const double read = document.Root()[0].Number();
        const double expected = SceneJson::parse(text).get<double>();
        EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0)
            << text << ": read " << read << ", the library reads " << expected;
    }
}

TEST(SceneDocument, NestingAsDeepAsTheTextGoesDoesNotExhaustTheStack) {
    const std::size_t depth = 200000;
    const SceneDocument document =
        SceneDocument::Parse(std::string(depth, '[') + std::string(depth, ']'));
    SceneValue value = document.Root();
    std::size_t levels = 1;
    while (value.Size() == 1) {
        value = value[0];
        ++levels;
    }
    EXPECT_EQ(levels, depth);
}

// The same key twice in one object is refused wherever it appears: among a few keys, among many,
// after keys in increasing order, and written in two ways.
TEST(SceneDocument, RefusesAnObjectWithAKeyTwice) {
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
        {many + R"("17": 1})", "the key \"17\" appears twice in one object"},
        {many + R"("x": 1, "y": 2, "x": 3})", "the key \"x\" appears twice in one object"},
        {R"({"a": 1, "\u0061": 2})", "the key \"a\" appears twice in one object"},
        {R"({"a long key, past eight bytes": 1, "a long key, past eight bytes": 2})",
         "the key \"a long key, past eight bytes\" appears twice in one object"},
    };
    for (const auto& c : cases) {
        try {
            SceneDocument::Parse(c.text);
            ADD_FAILURE() << "read: " << c.text;
        } catch (const SceneFileError& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.text;
        }
    }
    EXPECT_NO_THROW(SceneDocument::Parse(many + R"("40": 1, "400": 2, "5x": 3})"));
}

// What the JSON library refuses is refused with the library's own message and place.
TEST(SceneDocument, RefusesWhatTheLibraryRefusesWithItsMessage) {
    const char* const texts[] = {
        R"({"a": [)",
        R"({"a": 1} x)",
        R"([1e400])",
        R"([-1e400])",
        "",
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
    };
    for (const char* text : texts) {
        std::string expected;
        try {
            const SceneJson read = SceneJson::parse(text);
            ADD_FAILURE() << "the library reads " << text;
            continue;
        } catch (const SceneJson::exception& error) {
            expected = error.what();
            expected = expected.substr(expected.find("] ") + 2);
        }
        try {
            SceneDocument::Parse(text);
            ADD_FAILURE() << "read: " << text;
        } catch (const SceneFileError& error) {
            EXPECT_EQ(std::string(error.what()), "not valid JSON: " + expected) << text;
        }
    }
}

} // namespace
} // namespace hqhost::scene_file
