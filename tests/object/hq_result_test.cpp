/*
 * Pins the numeric result codes shared with the host and the helpers around them. One table of
 * bits, constant and name drives the conversion, naming and failure checks, while separate tests
 * cover codes without a name and the exception that carries a code.
 */
#include "common/object/hq_result.h"

#include <gtest/gtest.h>

namespace {

struct NamedCode {
    std::uint32_t bits;
    hqresult code;
    const char* name;
};

// The bits are written out again here, independent of the header, so changing a constant there
// breaks a test instead of silently altering what the host receives.
const NamedCode kNamedCodes[] = {
    {0x00000000u, ResultOk, "ResultOk"},
    {0x00000001u, ResultNoValue, "ResultNoValue"},
    {0x80000000u, ResultFailed, "ResultFailed"},
    {0x80000001u, ResultNotImplemented, "ResultNotImplemented"},
    {0x80000002u, ResultOutOfMemory, "ResultOutOfMemory"},
    {0x80000003u, ResultNotBound, "ResultNotBound"},
    {0x80000004u, ResultNoInterface, "ResultNoInterface"},
    {0x80000007u, ResultStepRefused, "ResultStepRefused"},
    {0x80000009u, ResultNoState, "ResultNoState"},
    {0x80000015u, ResultOutOfBounds, "ResultOutOfBounds"},
    {0x80000017u, ResultNotFound, "ResultNotFound"},
    {0x8000001Eu, ResultBufferTooSmall, "ResultBufferTooSmall"},
    {0x84000001u, ResultStreamError, "ResultStreamError"},
    {0x86000001u, ResultImageUnavailable, "ResultImageUnavailable"},
};

TEST(ResultCode, NamedConstantsHaveTheHostsBitPatterns) {
    for (const NamedCode& c : kNamedCodes) {
        EXPECT_EQ(std::uint32_t(c.code), c.bits) << c.name;
        // The conversion is checked in both directions, as codes arrive from the host as bits and
        // leave as hqresult.
        EXPECT_EQ(HqCode(c.bits), c.code) << c.name;
        EXPECT_EQ(ResultName(c.code), c.name);
    }
}

TEST(ResultCode, TopBitAloneDecidesFailure) {
    for (const NamedCode& c : kNamedCodes) {
        EXPECT_EQ(HqFailed(c.code), (c.bits & 0x80000000u) != 0) << c.name;
    }
    EXPECT_TRUE(HqSucceeded(ResultNoValue));
    // The largest value with the top bit clear still counts as success, and setting that bit turns
    // it into failure.
    EXPECT_FALSE(HqFailed(HqCode(0x7FFFFFFFu)));
    EXPECT_TRUE(HqFailed(HqCode(0xFFFFFFFFu)));
}

TEST(ResultCode, UnnamedCodeIsNamedInHexadecimal) {
    EXPECT_EQ(ResultName(HqCode(0x80000123u)), "0x80000123");
    // Small codes are padded to eight digits, so 2 becomes 0x00000002.
    EXPECT_EQ(ResultName(2), "0x00000002");
}

TEST(ResultException, CarriesTheCodeAsUnsignedBits) {
    try {
        HqRaise(ResultNotFound);
        // Reached only if HqRaise returns, which would otherwise let the test pass without
        // checking the exception.
        FAIL() << "HqRaise returned";
    } catch (const CHqResultException& e) {
        EXPECT_EQ(e.code, 0x80000017u);
        EXPECT_EQ(e.Result(), ResultNotFound);
    }
}

TEST(ResultException, CheckRaisesFailuresOnlyAndHandsSuccessesBack) {
    EXPECT_EQ(HqCheck(ResultOk), ResultOk);
    // ResultNoValue is 1, not 0, yet its top bit is clear. It must come back unchanged so the
    // caller can tell it from ResultOk.
    EXPECT_EQ(HqCheck(ResultNoValue), ResultNoValue);
    EXPECT_THROW(HqCheck(ResultStreamError), CHqResultException);
}

} // namespace
