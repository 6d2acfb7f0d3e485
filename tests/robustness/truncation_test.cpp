// A file with every block kind, cut at every offset and opened through the loaded module: below
// the 32-byte header it is no GoZ file; from there on the end block is missing, so the reading
// stops where the file does and nothing reaches the scene.
#include "tests/robustness/module_fixture.h"

#include "tests/loader/goz_test_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace robust {
namespace {

class TruncatedFileTest : public ModuleFixture {};

TEST_F(TruncatedFileTest, EveryCutOfAFileWithEveryBlockKindLoadsNothingAndLeaksNothing) {
    const std::string diffuse = folder.Write("diffuse.png", {1});
    const std::string normal = folder.Write("normal.png", {2});
    const std::string displace = folder.Write("displace.png", {3});
    const GoZTestFile file = EveryBlockKindFile("Cut", diffuse, normal, displace);
    const std::vector<std::uint8_t>& whole = file.Bytes();

    const LoadOutcome complete = LoadBytes(whole, "whole.GoZ");
    ASSERT_EQ(ResultName(complete.result), ResultName(ResultOk)) << complete.error;
    const SceneSummary built = Summarize(*complete.scene);
    ASSERT_EQ(
        built,
        SceneSummary().Masks(1).Meshes(1).ImageMaps(3).Clips(3).Points(6).Polygons(2).UvMaps(1));

    for (std::size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(::testing::Message() << "cut at " << size << " of " << whole.size());
        const std::vector<std::uint8_t> prefix(whole.begin(), whole.begin() + std::ptrdiff_t(size));
        const LoadOutcome cut = LoadBytes(prefix, "cut.GoZ");
        if (size < 32) {
            EXPECT_EQ(ResultName(cut.result), ResultName(ResultFailed));
            EXPECT_NE(cut.error.find("cut.GoZ"), std::string::npos) << cut.error;
        } else {
            EXPECT_EQ(ResultName(cut.result), ResultName(ResultOk)) << cut.error;
        }
        EXPECT_EQ(Summarize(*cut.scene), SceneSummary{});
        if (HasFailure()) {
            break;
        }
    }

    const LoadOutcome again = LoadBytes(whole, "again.GoZ");
    ASSERT_EQ(ResultName(again.result), ResultName(ResultOk));
    EXPECT_EQ(Summarize(*again.scene), built);
}

} // namespace
} // namespace robust
