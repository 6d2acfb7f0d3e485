// hqhost preview: a picture of a bundled example of the size asked for, with the mesh visible
// against the background, and clear failures for files that give no picture.

#include "tests/hqhost/cli_running.h"
#include "tests/io/temp_files.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include "stb/stb_image.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

using ::testing::HasSubstr;

TEST(HqhostPreview, ABundledExampleGivesAPictureOfTheSizeAskedFor) {
    TempFolder folder;
    const std::string png = folder.Path("cube.png");
    CliRun run = RunCli({"preview", Example("cube.GoZ"), png, "--size", "96"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("96 x 96 picture"));

    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    EXPECT_EQ(width, 96);
    EXPECT_EQ(height, 96);
    // The corner is background; the centre is mesh, and the mesh shows more than one shade.
    auto at = [&](int x, int y) {
        const unsigned char* p = pixels + 3 * (y * width + x);
        return std::make_tuple(p[0], p[1], p[2]);
    };
    EXPECT_NE(at(width / 2, height / 2), at(0, 0));
    std::set<std::tuple<unsigned char, unsigned char, unsigned char>> colours;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            colours.insert(at(x, y));
        }
    }
    EXPECT_GE(colours.size(), 3u);
    stbi_image_free(pixels);
}

TEST(HqhostPreview, FilesThatGiveNoPictureFailWithTheProblem) {
    TempFolder folder;
    std::vector<std::uint8_t> truncated = ReadFileBytes(Example("cube.GoZ"));
    truncated.resize(200);
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* message;
    } cases[] = {
        {{"preview", folder.Path("missing.GoZ"), folder.Path("a.png")}, 1, "no such file"},
        {{"preview", folder.Write("empty.GoZ", {}), folder.Path("a.png")}, 1, "not a GoZ file"},
        {{"preview", folder.Write("truncated.GoZ", truncated), folder.Path("a.png")},
         1,
         "the load made no mesh item: offset 165: polygons block 20001 is 112 bytes long"},
        {{"preview", Example("cube.GoZ"), folder.Path("no/a.png")}, 1, "does not exist"},
        {{"preview", Example("cube.GoZ"), folder.Path("a.png"), "--size", "3"}, 2, "size"},
        {{"preview", Example("cube.GoZ"), folder.Path("a.png"), "--color", "rainbow"}, 2, "color"},
        {{"preview", Example("cube.GoZ"), folder.Path("a.jpg")}, 2, "PNG picture"},
    };
    for (const auto& c : cases) {
        CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.status, c.status) << ::testing::PrintToString(c.arguments);
        EXPECT_THAT(run.err, HasSubstr(c.message)) << run.err;
        EXPECT_TRUE(ReadFileBytes(folder.Path("a.png")).empty());
    }
}

// The cube has no polypaint and no polygroups: every colouring gives its shaded picture, and
// asking for groups says that there are none.
TEST(HqhostPreview, TheColouringsOfAMeshWithoutColoursGiveItsShadedPicture) {
    TempFolder folder;
    const std::string shaded = folder.Path("shade.png");
    ASSERT_EQ(RunCli({"preview", Example("cube.GoZ"), shaded, "--color", "shade"}).status, 0);
    for (const char* colouring : {"auto", "groups"}) {
        const std::string png = folder.Path(std::string(colouring) + ".png");
        CliRun run = RunCli({"preview", Example("cube.GoZ"), png, "--color", colouring});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_THAT(run.out, ::testing::Not(HasSubstr("coloured by")));
        EXPECT_EQ(ReadFileBytes(png), ReadFileBytes(shaded)) << colouring;
        if (std::string(colouring) == "groups") {
            EXPECT_THAT(run.err, HasSubstr("the mesh has no polygroups"));
        }
    }
}

// The wedge of another exporter has polypaint, and its polygons are all in no group (65504):
// the default picture shows the paint, shade and groups the one colour.
TEST(HqhostPreview, AMeshWithPolypaintIsDrawnInItsColours) {
    TempFolder folder;
    const struct {
        const char* colouring;
        const char* coloured; // in the report; empty: not coloured
    } cases[] = {{"auto", "coloured by polypaint"}, {"shade", ""}, {"groups", ""}};
    for (const auto& c : cases) {
        const std::string png = folder.Path(std::string(c.colouring) + ".png");
        CliRun run = RunCli({"preview", ForeignGoZ(), png, "--color", c.colouring});
        ASSERT_EQ(run.status, 0) << run.err;
        if (*c.coloured != '\0') {
            EXPECT_THAT(run.out, HasSubstr(c.coloured)) << c.colouring;
        } else {
            EXPECT_THAT(run.out, ::testing::Not(HasSubstr("coloured by"))) << c.colouring;
        }
    }
    EXPECT_NE(ReadFileBytes(folder.Path("auto.png")), ReadFileBytes(folder.Path("shade.png")));
    EXPECT_EQ(ReadFileBytes(folder.Path("groups.png")), ReadFileBytes(folder.Path("shade.png")));
}

} // namespace
