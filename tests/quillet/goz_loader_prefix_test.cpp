// Truncated files: every prefix of a valid file loads without a crash, a hang or a leak, with the
// result the reading rules give. Each prefix is written from a fresh buffer.
#include "extra/quillet/goz_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/scene_file/scene_file.h"
#include "tests/loader/goz_fixture.h"

namespace {

class GoZLoaderPrefixTest : public GoZLoaderTest {
protected:
    // Loads every prefix of file, each written from a fresh buffer, then the whole file again.
    void LoadEveryPrefix(const GoZTestFile& file) {
        const std::vector<std::uint8_t>& whole = file.Bytes();
        hqhost::Scene* complete = nullptr;
        ASSERT_EQ(LoadBytes(whole, complete, "whole.GoZ"), ResultOk);
        const std::string built = hqhost::DumpSceneText(*complete);
        const std::string untouched = hqhost::DumpSceneText(session.host.NewScene());

        for (std::size_t size = 0; size < whole.size(); ++size) {
            SCOPED_TRACE(::testing::Message() << size << " of " << whole.size() << " bytes");
            const std::vector<std::uint8_t> prefix(whole.begin(),
                                                   whole.begin() + std::ptrdiff_t(size));
            hqhost::Scene* scene = nullptr;
            const hqresult result = LoadBytes(prefix, scene, "prefix.GoZ");
            // Shorter than the header: no GoZ file. Otherwise the end block is cut off, so the
            // reading stops before it and nothing reaches the scene.
            EXPECT_EQ(result, size < 32 ? ResultFailed : ResultOk);
            EXPECT_EQ(hqhost::DumpSceneText(*scene), untouched);
            if (HasFailure()) {
                return;
            }
        }

        // The same bytes again after all the truncated ones: the loader carries nothing over.
        hqhost::Scene* again = nullptr;
        ASSERT_EQ(LoadBytes(whole, again, "again.GoZ"), ResultOk);
        EXPECT_EQ(hqhost::DumpSceneText(*again), built);
    }
};

TEST_F(GoZLoaderPrefixTest, EveryPrefixLoadsWhatTheReadingRulesGive) {
    const std::string diffuse = session.File("diffuse.png", {1});
    const std::string normal = session.File("normal.png", {2});
    const std::string displace = session.File("displace.png", {3});
    LoadEveryPrefix(EveryBlockKindFile("Prefix", diffuse, normal, displace));
}

// Colours, a mask and groups among the other blocks: a cut anywhere, also inside their values,
// builds nothing of them.
TEST_F(GoZLoaderPrefixTest, EveryPrefixOfAFileWithColoursMaskAndGroupsLoadsNothing) {
    GoZTestFile file;
    file.Header().Points(GridPoints()).Colours({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {0, 0, 0}});
    file.Polygons({{0, 1, 2, 3}, {1, 4, 5, -1}}).Masks({0, 1, 2, 3, 4, 5}).Groups({9, 65504});
    LoadEveryPrefix(file.End());
}

} // namespace
