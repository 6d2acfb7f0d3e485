/*
 * Holds ReadSceneJson against the JSON library's own parser: accepted text must give the same
 * document, while repeated keys and malformed text must end in a SceneFileError. Both tests walk a
 * table of texts, so a new case needs only a new row.
 */
#include "host/scene_json_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace hqhost {
namespace {

// The reader must give the very document the library's own reader gives, members in file order.
TEST(SceneJsonReader, GivesTheLibrarysDocumentWithMembersInFileOrder) {
    const char* const documents[] = {
        R"({})",
        R"([])",
        R"(17)",
        R"("text")",
        R"({"b": 1, "a": 2, "c": {"z": [], "y": {}}})",
        R"([1, -2, 18446744073709551615, 0.5, -0.0, 1e-300, true, false, null])",
        R"({"points": {"0": [0.25, 0.75], "1": [1, 0]}, "polygons": [{"point": 3}]})",
        R"([[[]], [{}], {"k": [{"k": "same key, other object"}]}])",
        R"({"unicode": "\u00e9\ud83d\ude00", "escaped": "a\"b\\c\n"})",
    };
    for (const char* text : documents) {
        const SceneJson read = ReadSceneJson(text);
        const SceneJson expected = SceneJson::parse(text);
        EXPECT_EQ(read, expected) << text;
        // The text is compared as well as the value because it shows what equality can hide: -0.0
        // equals 0.0 as a number but is written differently.
        EXPECT_EQ(read.dump(), expected.dump()) << "member order of " << text;
    }
}

TEST(SceneJsonReader, RefusesEqualKeysAndTextThatIsNotJson) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Only keys of the same object clash: in the second case the "b" inside "c" is allowed, and
    // the later outer "b" is the repeat. The third text is seven characters long, so its error
    // falls at column 8, where the input ends. 1e400 is beyond the range of a double.
    const Case cases[] = {
        {R"({"a": 1, "a": 2})", "the key \"a\" appears twice in one object"},
        {R"({"a": {"b": 1, "c": {"b": 2}, "b": 3}})", "the key \"b\" appears twice in one object"},
        {R"({"a": [)", "not valid JSON: parse error at line 1, column 8"},
        {R"({"a": 1} x)", "not valid JSON: parse error"},
        {R"([1e400])", "not valid JSON"},
        {"", "not valid JSON"},
    };
    for (const Case& c : cases) {
        try {
            ReadSceneJson(c.text);
            ADD_FAILURE() << "read: " << c.text;
        } catch (const SceneFileError& error) {
            // Searching backwards from position 0 can match only at the start, so the expected
            // message may be just the beginning of the real one.
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u)
                << c.text << " gave: " << error.what();
        }
    }
}

} // namespace
} // namespace hqhost
