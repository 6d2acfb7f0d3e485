// The whole scene of a small file that has every block kind, compared in full with its golden
// JSON dump (data/loader/every_block_kind.json).
#include "extra/quillet/goz_loader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "host/scene_file/scene_file.h"
#include "tests/loader/goz_fixture.h"

namespace {

const std::string kGoldenPath = std::string(HQ_LOADER_DATA) + "/every_block_kind.json";

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Puts $FILES/ in place of folder at the start of every text channel value of the scene (the
// image clips' file names).
void NameTheFolder(hqhost::Scene& scene, const std::string& folder) {
    for (int item = 0; item < int(scene.ItemCount()); ++item) {
        const std::vector<hqhost::ActionValues> written = scene.At(item).Written();
        for (const hqhost::ActionValues& action : written) {
            for (std::size_t channel = 0; channel < action.values.size(); ++channel) {
                const auto* text = std::get_if<std::string>(&action.values[channel]);
                if (text && text->rfind(folder, 0) == 0) {
                    ASSERT_TRUE(scene.Write(item, action.action, int(channel),
                                            "$FILES/" + text->substr(folder.size())));
                }
            }
        }
    }
}

// Header, names, points in two blocks around an unknown block, a quad and a triangle, their UVs
// (shared points with equal and with different UVs), the three texture blocks and the end block.
GoZTestFile EveryBlockKind(const std::string& diffuse, const std::string& normal,
                           const std::string& displace) {
    GoZTestFile file;
    file.Header()
        .Text(1, "Wedge")
        .Text(2, "Skin")
        .Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}})
        .Payload(5001, "a block the loader skips")
        .Points({{0, 1, -0.5f}, {2, 0.5f, 0.25f}})
        .Polygons({{0, 1, 2, 3}, {1, 4, 2, -1}})
        .Uvs({{0.0f, 0.0f},
              {0.5f, 0.0f},
              {0.5f, 0.5f},
              {0.0f, 0.5f},
              {0.5f, 0.0f},
              {1.0f, 0.25f},
              {0.75f, 0.5f},
              {0.0f, 0.0f}})
        .Text(45001, diffuse)
        .Text(50001, normal)
        .Text(55001, displace, 0.5f)
        .End();
    return file;
}

class GoZLoaderGoldenTest : public GoZLoaderTest {};

TEST_F(GoZLoaderGoldenTest, FileWithEveryBlockKindGivesTheGoldenScene) {
    const std::string diffuse = session.File("diffuse.png", {1});
    const std::string normal = session.File("normal.png", {2});
    const std::string displace = session.File("displace.png", {3});
    hqhost::Scene* scene = nullptr;
    ASSERT_EQ(Load(EveryBlockKind(diffuse, normal, displace), scene), ResultOk);

    // The texture files lie in the test's own folder; the golden file names it $FILES.
    NameTheFolder(*scene, session.files.Path(""));
    const std::string dump = hqhost::DumpSceneText(*scene, &session.host.App().Logs());

    if (std::getenv("HQ_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(kGoldenPath, std::ios::binary) << dump;
        GTEST_SKIP() << "wrote " << kGoldenPath;
    }
    const std::string golden = ReadText(kGoldenPath);
    ASSERT_FALSE(golden.empty()) << "cannot read " << kGoldenPath;
    EXPECT_EQ(dump, golden);
}

} // namespace
