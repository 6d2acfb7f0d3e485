// A channel value's text is what a scene file holds for it, so a report that shows it says what
// a save would write: the sign of zero kept, the numbers JSON lacks as texts, texts escaped.

#include "host/model/channel_value_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(ChannelValueText, EachValueIsWrittenAsTheSceneFileHoldsIt) {
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        hqhost::ChannelValue value;
        const char* text;
    } cases[] = {
        {hqhost::ChannelValue(), "null"},
        {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.0, "1.0"},
        {0.1, "0.1"},
        {1e39, "1e+39"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
        {std::numeric_limits<double>::quiet_NaN(), "\"NaN\""},
        {infinity, "\"Infinity\""},
        {-infinity, "\"-Infinity\""},
        {std::string("NaN"), "\"NaN\""},
        {std::string("a \"b\"\\\n\x01"), "\"a \\\"b\\\"\\\\\\n\\u0001\""},
        {std::string("caf\xC3\xA9 \xFF"), "\"caf\xC3\xA9 \xEF\xBF\xBD\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hqhost::ChannelValueText(c.value), c.text) << c.text;
    }
}

} // namespace
