/*
 * Pins the constants and small helpers of the GoZ format to literal values, so that a change to
 * the stored layout shows up as a failing number. Single facts are checked in plain tests. Rules
 * with many edge cases run from tables, where each row has a name for the test and the expected
 * answer. Helpers that can refuse their input write to an output argument, which a test fills with
 * a marker first to see that a refusal leaves it alone. Float results whose sign or NaN pattern
 * matters are compared as bits.
 */
#include "extra/quillet/goz_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "tests/support/case_name.h"

namespace {

// Comparing floats with == would accept -0.0 for 0.0 and would reject a NaN against itself.
// Copying the bytes gives the exact pattern without breaking the aliasing rules.
std::uint32_t Bits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST(GoZFormatTest, HeaderTextFillsTheFileHeader) {
    // With its closing NUL the text takes 32 bytes.
    EXPECT_EQ(std::strlen(kGoZHeaderText), 31u);
    EXPECT_EQ(std::string(kGoZHeaderText, 4), "GoZb");
    EXPECT_TRUE(GoZHasMagic(kGoZHeaderText));
}

struct MagicCase {
    const char* name;
    // The fifth byte lies outside the comparison: the Magic row puts an X there instead of a NUL
    // and must still match.
    char bytes[5];
    bool magic;
};

class GoZMagicTest : public ::testing::TestWithParam<MagicCase> {};

TEST_P(GoZMagicTest, ComparesTheFirstFourBytesAsText) {
    EXPECT_EQ(GoZHasMagic(GetParam().bytes), GetParam().magic);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, GoZMagicTest,
    ::testing::Values(MagicCase{"Magic", {'G', 'o', 'Z', 'b', 'X'}, true},
                      MagicCase{"OtherFourthLetter", {'G', 'o', 'Z', 'a', 0}, false},
                      MagicCase{"NulFourthByte", {'G', 'o', 'Z', 0, 'b'}, false},
                      MagicCase{"LowerCase", {'g', 'o', 'z', 'b', 0}, false},
                      MagicCase{"Empty", {0, 'o', 'Z', 'b', 0}, false}),
    CaseName());

TEST(GoZFormatTest, BlockIdentifiersAreAsStored) {
    EXPECT_EQ(kGoZEndBlock, 0x00000000u);
    EXPECT_EQ(kGoZObjectNameBlock, 0x00000001u);
    EXPECT_EQ(kGoZMaterialNameBlock, 0x00000002u);
    // In decimal the larger identifiers are 10001, 20001, 25001, 45001, 50001 and 55001. The
    // loader tests write the texture blocks in that form.
    EXPECT_EQ(kGoZPointsBlock, 0x00002711u);
    EXPECT_EQ(kGoZPolygonsBlock, 0x00004E21u);
    EXPECT_EQ(kGoZUvsBlock, 0x000061A9u);
    EXPECT_EQ(kGoZDiffuseMapBlock, 0x0000AFC9u);
    EXPECT_EQ(kGoZNormalMapBlock, 0x0000C351u);
    EXPECT_EQ(kGoZDisplacementMapBlock, 0x0000D6D9u);
}

TEST(GoZFormatTest, BlockLengthsAreExact) {
    // Each length includes 16 fixed bytes. A point adds 12, so three give 16 + 36 = 52; a polygon
    // adds 16 and its UVs add 32. Text adds its characters and a NUL: 16 + 3 + 1 = 20.
    EXPECT_EQ(GoZPointsBlockLength(3), 52u);
    EXPECT_EQ(GoZPointsBlockLength(0), 16u);
    EXPECT_EQ(GoZPolygonsBlockLength(1), 32u);
    EXPECT_EQ(GoZUvsBlockLength(1), 48u);
    EXPECT_EQ(GoZTextBlockLength(3), 20u);
    EXPECT_EQ(GoZTextBlockLength(0), 17u);
}

TEST(GoZFormatTest, LengthsBeyond32BitsDoNotFit) {
    // The quotient is 357913939 points, giving 4294967284 bytes, which still fits. One more point
    // gives exactly 2^32, which would wrap to 0 if the length were computed in 32 bits.
    EXPECT_TRUE(GoZFitsBlockLength(GoZPointsBlockLength((0xFFFFFFFFu - 16) / 12)));
    EXPECT_FALSE(GoZFitsBlockLength(GoZPointsBlockLength((0xFFFFFFFFu - 16) / 12 + 1)));
    // 0x08000000 polygons at 32 bytes are 2^32 bytes before the fixed 16 are added, so a wrapped
    // length would look like a tiny valid block.
    EXPECT_FALSE(GoZFitsBlockLength(GoZUvsBlockLength(0x08000000u)));
}

struct PayloadCase {
    const char* name;
    std::uint32_t length;
    bool valid;
    std::uint32_t payload;
};

class GoZPayloadSizeTest : public ::testing::TestWithParam<PayloadCase> {};

TEST_P(GoZPayloadSizeTest, IsTheLengthWithoutTheHeader) {
    // The rejected rows expect this value back, because a length below 16 must not be turned into
    // a huge unsigned payload.
    std::uint32_t payload = 12345;
    EXPECT_EQ(GoZPayloadSize(GetParam().length, payload), GetParam().valid);
    EXPECT_EQ(payload, GetParam().payload);
}

INSTANTIATE_TEST_SUITE_P(Lengths, GoZPayloadSizeTest,
                         ::testing::Values(PayloadCase{"HeaderOnly", 16, true, 0},
                                           PayloadCase{"Text", 20, true, 4},
                                           PayloadCase{"Largest", 0xFFFFFFFFu, true, 0xFFFFFFEFu},
                                           PayloadCase{"BelowTheHeader", 15, false, 12345},
                                           PayloadCase{"Zero", 0, false, 12345}),
                         CaseName());

TEST(GoZFormatTest, PayloadTextEndsAtTheFirstNul) {
    EXPECT_EQ(GoZPayloadText("abc\0xyz", 7), "abc");
    // Without a NUL inside the given size, the size ends the text.
    EXPECT_EQ(GoZPayloadText("abcd", 4), "abcd");
    EXPECT_EQ(GoZPayloadText("\0abc", 4), "");
    EXPECT_EQ(GoZPayloadText("", 0), "");
    // A null pointer is valid input as long as the size is zero.
    EXPECT_EQ(GoZPayloadText(nullptr, 0), "");
}

// The sign is flipped on the bits, so it holds for zeros, infinities and NaN alike.
struct FlipCase {
    const char* name;
    std::uint32_t in;
    std::uint32_t out;
};

class GoZFlipSignTest : public ::testing::TestWithParam<FlipCase> {};

TEST_P(GoZFlipSignTest, FlipsTheSignBitOnly) {
    float value;
    // The value is built from its bits because a NaN with a chosen payload has no plain float
    // literal.
    std::memcpy(&value, &GetParam().in, sizeof value);
    EXPECT_EQ(Bits(GoZFlipSign(value)), GetParam().out);
    EXPECT_EQ(Bits(GoZFlipSign(GoZFlipSign(value))), GetParam().in);
}

INSTANTIATE_TEST_SUITE_P(Values, GoZFlipSignTest,
                         ::testing::Values(FlipCase{"Zero", 0x00000000u, 0x80000000u},
                                           FlipCase{"NegativeZero", 0x80000000u, 0x00000000u},
                                           FlipCase{"One", 0x3F800000u, 0xBF800000u},
                                           FlipCase{"Infinity", 0x7F800000u, 0xFF800000u},
                                           FlipCase{"NaN", 0x7FC00001u, 0xFFC00001u}),
                         CaseName());

TEST(GoZFormatTest, PointsTurnBetweenHostAndFileAxes) {
    const GoZPoint stored = GoZConvertPoint({0.0f, 1.0f, -2.0f});
    // Compared as bits because x must keep its sign: a negated zero would still pass a float
    // comparison. The signs of y and z do change.
    EXPECT_EQ(Bits(stored.x), Bits(0.0f));
    EXPECT_EQ(stored.y, -1.0f);
    EXPECT_EQ(stored.z, 2.0f);
    // The same function serves both directions, since negating y and z twice restores them.
    const GoZPoint host = GoZConvertPoint(stored);
    EXPECT_EQ(host.y, 1.0f);
    EXPECT_EQ(host.z, -2.0f);
}

TEST(GoZFormatTest, VIsMirroredIn32BitArithmetic) {
    EXPECT_EQ(GoZMirrorV(0.75f), 0.25f);
    EXPECT_EQ(GoZMirrorV(0.0f), 1.0f);
    EXPECT_EQ(GoZMirrorV(1.0f), 0.0f);
    static_assert(std::is_same<decltype(GoZMirrorV(0.0f)), float>::value, "v stays a float");
    // The float nearest to 1 - 1e-8 is 1 itself, whereas a result kept in 64 bits would stay below
    // it.
    EXPECT_EQ(GoZMirrorV(1e-8f), 1.0f);
    // Values outside 0 to 1 are mirrored without clamping.
    EXPECT_EQ(GoZMirrorV(-0.5f), 1.5f);
    EXPECT_EQ(kGoZFillerU, 0.0f);
    EXPECT_EQ(kGoZFillerV, GoZMirrorV(0.0f));
}

// A stored strength read as a range and written again is the same strength, for every float;
// a range off centre keeps its half width.
TEST(GoZFormatTest, DisplacementRulesAreInverses) {
    EXPECT_EQ(GoZDisplacementMin(0.5), -0.5);
    EXPECT_EQ(GoZDisplacementMax(0.5), 0.5);
    EXPECT_EQ(GoZDisplacementStrength(-0.5, 0.5), 0.5f);
    EXPECT_EQ(GoZDisplacementStrength(-0.25, 0.25), 0.25f);
    // The strength is half of max minus min, here (3 - 0) / 2. A reversed range therefore gives a
    // negative strength, as the next line shows.
    EXPECT_EQ(GoZDisplacementStrength(0.0, 3.0), 1.5f);
    EXPECT_EQ(GoZDisplacementStrength(0.5, -0.5), -0.5f);
    // The largest float shows that the width is taken in 64 bits: in 32 it would overflow.
    for (float s : {0.5f, 0.3f, -1.25f, 1e-30f, std::numeric_limits<float>::max(),
                    std::numeric_limits<float>::denorm_min()}) {
        // Doubling and halving a widened float is exact in 64 bits, even for the smallest
        // denormal, so plain equality is right here.
        EXPECT_EQ(GoZDisplacementStrength(GoZDisplacementMin(s), GoZDisplacementMax(s)), s) << s;
    }
}

// The group id a polygon tag stands for: only the decimal form the loader writes is a number, so
// that two different texts never share an id.
struct GroupIdCase {
    const char* name;
    const char* text;
    bool number;
    std::uint16_t id;
};

class GoZGroupIdTest : public ::testing::TestWithParam<GroupIdCase> {};

TEST_P(GoZGroupIdTest, OnlyTheLoadersDecimalFormIsANumber) {
    std::uint16_t id = 7777;
    EXPECT_EQ(GoZGroupId(GetParam().text, id), GetParam().number);
    // A rejected text must leave the marker in place; the zero in those rows of the table is not
    // compared.
    EXPECT_EQ(id, GetParam().number ? GetParam().id : 7777);
}

// 65535 is the largest 16-bit id. 65536 cut to 16 bits would become 0 and collide with the text
// "0", just as "007" would collide with "7". The twenty-digit row exceeds even 64 bits, so an
// accumulator that wraps would be caught.
INSTANTIATE_TEST_SUITE_P(
    Tags, GoZGroupIdTest,
    ::testing::Values(
        GroupIdCase{"Zero", "0", true, 0}, GroupIdCase{"Twelve", "12", true, 12},
        GroupIdCase{"NoGroup", "65504", true, 65504}, GroupIdCase{"Largest", "65535", true, 65535},
        GroupIdCase{"OneTooLarge", "65536", false, 0},
        GroupIdCase{"FarTooLarge", "99999999999999999999", false, 0},
        GroupIdCase{"LeadingZero", "007", false, 0}, GroupIdCase{"TwoZeros", "00", false, 0},
        GroupIdCase{"Empty", "", false, 0}, GroupIdCase{"Signed", "+1", false, 0},
        GroupIdCase{"Negative", "-1", false, 0}, GroupIdCase{"Blank", " 1", false, 0},
        GroupIdCase{"Trailing", "1a", false, 0}, GroupIdCase{"Name", "Head", false, 0}),
    CaseName());

} // namespace
