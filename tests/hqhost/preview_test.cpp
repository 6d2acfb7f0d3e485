#include "host/preview/mesh_preview.h"
#include "host/preview/mesh_renderer.h"
#include "host/preview/preview_camera.h"
#include "host/preview/preview_geometry.h"
#include "host/preview/preview_image.h"
#include "host/preview/triangle_rasteriser.h"

#include "host/model/four_cc.h"
#include "host/model/scene.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include "stb/stb_image.h"
#include "tests/io/file_size_limit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace hqhost {

// Failures print colours as numbers.
void PrintTo(Rgb c, std::ostream* os) {
    *os << "rgb(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

namespace {

namespace fs = std::filesystem;

// A cube of side 2 around centre, scaled by scale; its six faces are quads.
PreviewGeometry Cube(double scale = 1.0, double cx = 0, double cy = 0, double cz = 0) {
    // The bits of a point's number pick its signs: bit 0 for x, bit 1 for y, bit 2 for z. With the
    // defaults point 5 (binary 101) is (1, -1, 1), and point 7 is the corner where x, y and z are
    // all highest.
    PreviewGeometry g;
    for (int i = 0; i < 8; ++i) {
        g.AddPoint(cx + scale * ((i & 1) ? 1 : -1), cy + scale * ((i & 2) ? 1 : -1),
                   cz + scale * ((i & 4) ? 1 : -1));
    }
    // Each face lists its corners counter-clockwise as seen from outside, so the normals by the
    // right-hand rule point outwards. Keep the order of the faces too: the colour tests expect
    // polygon 0 to be -z and polygon 1 to be +z, and a polygon added after these is number 6.
    g.AddPolygon({0, 2, 3, 1}); // -z
    g.AddPolygon({4, 5, 7, 6}); // +z
    g.AddPolygon({0, 1, 5, 4}); // -y
    g.AddPolygon({2, 6, 7, 3}); // +y
    g.AddPolygon({0, 4, 6, 2}); // -x
    g.AddPolygon({1, 3, 7, 5}); // +x
    return g;
}

// count quads of a flat grid in the xz plane, columns to a row.
PreviewGeometry Grid(std::size_t count, std::uint32_t columns = 50) {
    PreviewGeometry g;
    // Rounded up, so that a last row that is only partly filled still has points: 51 quads at 50
    // to a row need (51 + 49) / 50 = 2 rows.
    const std::uint32_t rows = std::uint32_t((count + columns - 1) / columns);
    for (std::uint32_t row = 0; row <= rows; ++row) {
        for (std::uint32_t column = 0; column <= columns; ++column) {
            g.AddPoint(column, 0, row);
        }
    }
    for (std::size_t quad = 0; quad < count; ++quad) {
        const std::uint32_t row = std::uint32_t(quad / columns);
        const std::uint32_t column = std::uint32_t(quad % columns);
        // A row of quads has one more point than it has quads, so the step from row to row is
        // columns + 1. With 50 columns, quad 51 is row 1, column 1: a is 52 and its corners are
        // 52, 53, 104 and 103.
        const std::uint32_t a = row * (columns + 1) + column;
        g.AddPolygon({a, a + 1, a + columns + 2, a + columns + 1});
    }
    return g;
}

// The camera that RenderPreview fits to every point of geometry (all of them used by polygons).
PreviewCamera FittedCamera(const PreviewGeometry& g, int size) {
    PreviewCamera camera;
    Vec3 low = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    Vec3 high = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (std::size_t p = 0; p < g.PointCount(); ++p) {
        const Vec3 v =
            camera.ToView({g.positions[p * 3], g.positions[p * 3 + 1], g.positions[p * 3 + 2]});
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], v[k]);
            high[k] = std::max(high[k], v[k]);
        }
    }
    EXPECT_TRUE(camera.Fit(low, high, size, size));
    return camera;
}

Rgb PixelAt(const PreviewImage& image, const PreviewCamera& camera, double x, double y, double z) {
    const RasterVertex v = camera.ToPicture(camera.ToView({x, y, z}));
    return image.At(int(std::floor(v.x)), int(std::floor(v.y)));
}

// Tells a filled face from background and outline without naming its shade, so the tests that use
// it hold whatever the light makes of a face.
bool IsSurface(Rgb c) {
    return c != kPreviewBackground && c != kPreviewWire;
}

// Counts exact matches; a pixel that differs by one step in one channel is not counted.
std::size_t CountPixels(const PreviewImage& image, Rgb colour) {
    std::size_t n = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            n += image.At(x, y) == colour ? 1 : 0;
        }
    }
    return n;
}

// Renders a square picture and reports an error as a failed expectation, which does not stop the
// test: the image comes back even then. The counts are copied out if the caller passes a place for
// them.
PreviewImage Render(const PreviewGeometry& g, int size, RenderStats* statsOut = nullptr) {
    PreviewImage image(size, size);
    RenderStats stats;
    const std::string error = RenderPreview(g, image, stats);
    EXPECT_EQ(error, "");
    if (statsOut != nullptr) {
        *statsOut = stats;
    }
    return image;
}

// A fresh folder per test, removed afterwards.
class PreviewFileTest : public testing::Test {
protected:
    // Names the folder after the running test plus a counter that all tests of the process share,
    // so that two set-ups in one process do not meet in the same folder.
    void SetUp() override {
        static std::atomic<int> serial{0};
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::temp_directory_path() /
                  ("hq-preview-" + std::string(info->name()) + "-" + std::to_string(++serial));
        for (char& c : name_ = folder_.filename().string()) {
            if (c == '/') {
                c = '_';
            }
        }
        folder_ = folder_.parent_path() / name_;
        // The counter starts again with each process, so an earlier run that was cut short may
        // have left a folder of the same name. The tests that count files need it empty.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not turn a passed test into a failed one.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    std::string PathOf(const std::string& leaf) const { return (folder_ / leaf).string(); }

    // A file that is missing or cannot be opened gives an empty vector rather than an error.
    // Callers therefore assert a size before they index into the bytes.
    static std::vector<std::uint8_t> ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder_;
    std::string name_;
};

// Makes one number of a colour, distinct for each, so that it can be a key in a std::set: (64, 64,
// 255) becomes 0x4040FF.
std::uint32_t Packed(Rgb colour) {
    return std::uint32_t(colour.r) << 16 | std::uint32_t(colour.g) << 8 | colour.b;
}

// Reads a number stored most significant byte first, as PNG does: the bytes 0, 0, 2, 0 give 512.
// Each byte is widened to unsigned before the shift, since a byte of 128 or more shifted by 24
// would not fit a signed int. The caller makes sure that four bytes follow from at.
std::uint32_t BigEndian32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) |
           (std::uint32_t(b[at + 2]) << 8) | std::uint32_t(b[at + 3]);
}

// A scene with one mesh item named name, holding a cube unless empty.
Scene& AddMesh(Scene& scene, const std::string& name, bool withPolygons,
               const Transform& transform = Transform()) {
    // The points are added in either case; withPolygons decides about the faces alone. A mesh
    // without them thus still has eight points, which is what the errors about missing polygons
    // are tested with. The cube itself is the default one, and size and place come from transform.
    const int item = scene.CreateItem("mesh");
    scene.SetName(item, name);
    scene.SetTransform(item, transform);
    Mesh& mesh = *scene.At(item).GetMesh();
    const PreviewGeometry cube = Cube();
    for (std::size_t p = 0; p < cube.PointCount(); ++p) {
        mesh.AddPoint(&cube.positions[p * 3]);
    }
    if (withPolygons) {
        for (std::size_t q = 0; q < cube.PolygonCount(); ++q) {
            mesh.AddPolygon(Code4("FACE"), &cube.corners[cube.polygonStarts[q]], 4);
        }
    }
    return scene;
}

// The parameter is the side of the picture in pixels.
class PreviewSizeTest : public PreviewFileTest, public testing::WithParamInterface<int> {};

TEST_P(PreviewSizeTest, WritesAnRgbPngOfTheRequestedSize) {
    const std::string path = PathOf("cube.png");
    PreviewOptions options;
    options.size = GetParam();
    const PreviewResult result = WritePreview(Cube(), path, options);
    ASSERT_TRUE(result.Ok()) << result.error;

    const std::vector<std::uint8_t> png = ReadBytes(path);
    // The 33 bytes are the 8 of the signature and the 25 of the IHDR chunk: 4 for its length, 4
    // for its type, 13 of data and 4 of checksum. The fixed positions read below all lie within
    // them.
    ASSERT_GE(png.size(), 33u);
    const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(signature, signature + 8, png.begin()));
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    // The data of IHDR begins at byte 16 with the width, then the height at 20, the bit depth at
    // 24 and the colour type at 25.
    EXPECT_EQ(BigEndian32(png, 16), std::uint32_t(GetParam()));
    EXPECT_EQ(BigEndian32(png, 20), std::uint32_t(GetParam()));
    EXPECT_EQ(png[24], 8) << "bit depth";
    EXPECT_EQ(png[25], 2) << "colour type: RGB";
}

// Includes the smallest size allowed; the sizes just past both ends of the range are error cases
// of PreviewErrorTest.
INSTANTIATE_TEST_SUITE_P(Sizes, PreviewSizeTest,
                         testing::Values(kPreviewMinSize, 17, 100, kPreviewDefaultSize, 1000));

// The number is written out rather than taken from kPreviewDefaultSize, so a change of that
// constant shows up here.
TEST_F(PreviewFileTest, DefaultSizeIs512) {
    const std::string path = PathOf("cube.png");
    ASSERT_EQ(WritePreview(Cube(), path).error, "");
    const std::vector<std::uint8_t> png = ReadBytes(path);
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(BigEndian32(png, 16), 512u);
    EXPECT_EQ(BigEndian32(png, 20), 512u);
}

// Goes the whole way from a scene to a file and back through an independent PNG decoder, so it
// also covers the pixel data that the header checks above leave out.
TEST_F(PreviewFileTest, DecodedPictureShowsTheSceneMeshCentredOnTheBackground) {
    const std::string path = PathOf("cube.png");
    PreviewOptions options;
    options.size = 200;
    Scene scene;
    scene.AddDefaultItems();
    AddMesh(scene, "cube", true);
    ASSERT_EQ(WritePreview(scene, path, options).error, "");
    const std::vector<std::uint8_t> png = ReadBytes(path);
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(png.data(), int(png.size()), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(width, 200);
    ASSERT_EQ(height, 200);
    auto at = [&](int x, int y) {
        const stbi_uc* p = pixels + (y * width + x) * 3;
        return Rgb{p[0], p[1], p[2]};
    };
    EXPECT_NE(at(100, 100), kPreviewBackground);
    // The box starts inside out and grows with each pixel that is not background. If no pixel were
    // drawn, right - left would be -201 and the check of the extent below would fail. That check
    // asks for 176 of 200 pixels, four fewer than the nine tenths (180), to leave room for
    // rounding.
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (at(x, y) != kPreviewBackground) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    }
    stbi_image_free(pixels);
    // Fitted: the larger extent takes nine tenths of the frame, a margin stays all round, and
    // the mesh sits in the middle.
    EXPECT_GE(std::max(right - left, bottom - top) + 1, 176);
    EXPECT_GT(left, 0);
    EXPECT_GT(top, 0);
    EXPECT_LT(right, width - 1);
    EXPECT_LT(bottom, height - 1);
    // A box in the exact middle has left + right equal to width - 1, such as 10 + 189 = 199. The
    // sum may be off by 2, which is a shift of one pixel.
    EXPECT_LE(std::abs((left + right) - (width - 1)), 2);
    EXPECT_LE(std::abs((top + bottom) - (height - 1)), 2);
}

// The second byte tells the files apart: it is 'P' in a PNG signature and 'n' in the older text.
TEST_F(PreviewFileTest, OverwritesAnEarlierPicture) {
    const std::string path = PathOf("cube.png");
    { std::ofstream(path) << "an older file that is much longer than nothing"; }
    ASSERT_EQ(WritePreview(Cube(), path).error, "");
    const std::vector<std::uint8_t> png = ReadBytes(path);
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
}

// One way for WritePreview to fail, with the whole message expected. In expected, "<out>" stands
// for the output path and "<dir>" for the folder that holds it, since both are known only when the
// test runs.
struct ErrorCase {
    const char* name;
    int meshes;        // mesh items in the scene
    bool withPolygons; // whether they hold polygons
    int size;
    const char* output; // relative to the test's folder; "<folder>" for the folder itself
    const char* expected;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class PreviewErrorTest : public PreviewFileTest, public testing::WithParamInterface<ErrorCase> {};

// Builds the scene the case describes, fills the real paths into the expected message and compares
// it in full, then looks at what is left on disk.
TEST_P(PreviewErrorTest, FailsWithAClearMessageAndWritesNothing) {
    const ErrorCase& c = GetParam();
    Scene scene;
    scene.AddDefaultItems();
    for (int i = 0; i < c.meshes; ++i) {
        AddMesh(scene, "bust" + std::to_string(i), c.withPolygons);
    }
    const std::string output =
        std::string(c.output) == "<folder>" ? folder_.string() : PathOf(c.output);
    PreviewOptions options;
    options.size = c.size;
    options.source = "bust.GoZ";

    const PreviewResult result = WritePreview(scene, output, options);

    EXPECT_FALSE(result.Ok());
    std::string expected = c.expected;
    for (const auto& [mark, text] : {std::pair<std::string, std::string>{"<out>", output},
                                     {"<dir>", fs::path(output).parent_path().string()}}) {
        // Replaces the first occurrence of each mark, so a message may hold a mark once. For
        // "missing/out.png" the first becomes the full path of that file and the second the path
        // of the folder "missing".
        const std::size_t at = expected.find(mark);
        if (at != std::string::npos) {
            expected.replace(at, mark.size(), text);
        }
    }
    EXPECT_EQ(result.error, expected);
    // Matters most for the case whose output is the folder itself: it must still be there as a
    // folder.
    EXPECT_TRUE(fs::is_directory(folder_));
    // Counts entries of every kind at any depth, so a temporary file under another name or a newly
    // made subfolder fails the test as well.
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 0u) << "a failed preview left a file behind";
}

// The limits are constants in the sizes but plain numbers in the messages, so changing a limit
// means changing these texts. The size cases hold a mesh with polygons, which leaves the size as
// the one thing wrong. The names become part of the test names and so must be distinct and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewErrorTest,
    testing::Values(
        ErrorCase{"EmptyScene", 0, false, 64, "out.png",
                  "\"bust.GoZ\": there is nothing to draw: the scene holds no mesh item"},
        ErrorCase{"MeshWithoutPolygons", 1, false, 64, "out.png",
                  "\"bust.GoZ\": there is nothing to draw: the mesh \"bust0\" has no polygons"},
        ErrorCase{"MeshesWithoutPolygons", 3, false, 64, "out.png",
                  "\"bust.GoZ\": there is nothing to draw: none of the 3 mesh items has polygons"},
        ErrorCase{"SizeBelowRange", 1, true, kPreviewMinSize - 1, "out.png",
                  "the picture size 15 is out of range: it must be from 16 to 8192 pixels"},
        ErrorCase{"SizeAboveRange", 1, true, kPreviewMaxSize + 1, "out.png",
                  "the picture size 8193 is out of range: it must be from 16 to 8192 pixels"},
        ErrorCase{"SizeZero", 1, true, 0, "out.png",
                  "the picture size 0 is out of range: it must be from 16 to 8192 pixels"},
        ErrorCase{"SizeNegative", 1, true, -512, "out.png",
                  "the picture size -512 is out of range: it must be from 16 to 8192 pixels"},
        ErrorCase{"OutputIsAFolder", 1, true, 64, "<folder>",
                  "\"<out>\": cannot be written: it is a folder"},
        ErrorCase{"OutputFolderMissing", 1, true, 64, "missing/out.png",
                  "\"<out>\": cannot be written: the folder \"<dir>\" does not exist"}),
    [](const testing::TestParamInfo<ErrorCase>& param) { return std::string(param.param.name); });

// The default items include no mesh, so the preview fails before there is a picture; the 7 bytes
// are those of "keep me".
TEST_F(PreviewFileTest, EarlierPictureSurvivesAPreviewThatCannotDraw) {
    const std::string path = PathOf("bust.png");
    { std::ofstream(path) << "keep me"; }
    Scene scene;
    scene.AddDefaultItems();
    EXPECT_FALSE(WritePreview(scene, path).Ok());
    EXPECT_EQ(ReadBytes(path).size(), 7u);
}

// A disk that fills up while the picture is written: the earlier picture stays, and nothing else
// is left.
TEST_F(PreviewFileTest, AFullDiskIsAFailureAndTheEarlierPictureStays) {
    const std::string path = PathOf("bust.png");
    { std::ofstream(path) << "keep me"; }
    PreviewOptions options;
    // Large enough that its PNG passes the limit.
    options.size = 1024;
    // Declared outside the block so that the outcome outlives limit, which covers the write and is
    // gone before the checks below.
    PreviewResult result;
    {
        FileSizeLimit limit;
        // Where the limit cannot be set up, the write would succeed and the test would prove
        // nothing, so it is skipped.
        if (!limit.Active()) {
            GTEST_SKIP() << limit.Reason();
        }
        result = WritePreview(Cube(), path, options);
    }
    EXPECT_EQ(result.error, "\"" + path + "\": writing the picture failed; the disk may be full");
    EXPECT_EQ(ReadBytes(path).size(), 7u);
    // One entry is the earlier picture; a partly written file left beside it would make two.
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u) << "a failed preview left a file behind";
}

TEST_F(PreviewFileTest, APictureReplacesTheEarlierOne) {
    const std::string path = PathOf("bust.png");
    { std::ofstream(path) << "keep me"; }
    ASSERT_TRUE(WritePreview(Cube(), path).Ok());
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes[1], 'P');
}

// The cube has polygons 0 to 5 and points 0 to 7, so the added polygon is number 6 and its corner
// 9 lies past the end. The message opens with the source given in the options, not with the output
// path.
TEST_F(PreviewFileTest, GeometryWithAPointOutOfRangeIsRefused) {
    PreviewGeometry g = Cube();
    g.AddPolygon({0, 1, 9});
    PreviewOptions options;
    options.source = "made.GoZ";
    const PreviewResult result = WritePreview(g, PathOf("out.png"), options);
    EXPECT_EQ(result.error, "\"made.GoZ\": the mesh cannot be drawn: polygon 6 refers to point "
                            "9, but there are only 8 points");
    EXPECT_FALSE(fs::exists(PathOf("out.png")));
}

// polygonStarts holds where each polygon begins in corners, plus a closing entry: n polygons need
// n + 1 entries, from 0 up to the number of corners. These lists break that rule in different
// ways, or keep it with no polygon at all.
TEST(PreviewGeometryTest, MalformedPolygonListsAreRefusedBeforeTheyAreRead) {
    struct Case {
        std::vector<std::size_t> starts;
        std::size_t corners;
        const char* expected;
    };
    // In the first list polygon 1 runs from 3 to 100 and polygon 2 from 100 back to 6, so the
    // fault is found at polygon 2, although 100 is already past the 6 corners. In the second,
    // polygon 1 runs from 3 back to 2. The next two miss the last corner total and the first 0.
    const Case cases[] = {
        {{0, 3, 100, 6}, 6, "polygon 2 ends before it starts"},
        {{0, 3, 2, 6}, 6, "polygon 1 ends before it starts"},
        {{0, 3}, 6, "the polygon starts do not cover the corners"},
        {{1, 6}, 6, "the polygon starts do not cover the corners"},
        {{}, 0, "the polygon starts do not cover the corners"},
        {{0}, 0, "it has no polygons"},
    };
    for (const Case& c : cases) {
        PreviewGeometry g = Cube();
        g.polygonStarts = c.starts;
        // Every corner is point 0, which exists, so a complaint can come from the starts alone.
        g.corners.assign(c.corners, 0);
        EXPECT_EQ(CheckGeometry(g), c.expected) << "starts of " << c.starts.size();
    }
    PreviewGeometry ragged = Cube();
    // Leaves 23 numbers for eight points, the last one short of its z.
    ragged.positions.pop_back();
    EXPECT_EQ(CheckGeometry(ragged), "the point positions are not three numbers per point");
    EXPECT_EQ(CheckGeometry(Cube()), "");
}

TEST(PreviewSceneTest, MeshesAreDrawnWhereTheirWorldTransformsPutThem) {
    // A quarter turn about y, doubled in size, moved along x: exact in binary, so the gathered
    // points equal the ones made here.
    Transform turned;
    // Read in rows of three, the matrix gives x' = 2z, y' = 2y and z' = -2x; position is then
    // added. Point 1 of the cube, (1, -1, -1), goes to (4, -2, -2).
    turned.matrix = {0, 0, 2, 0, 2, 0, -2, 0, 0};
    turned.position = {6, 0, 0};
    Scene scene;
    scene.AddDefaultItems();
    AddMesh(scene, "still", true);
    AddMesh(scene, "turned", true, turned);

    // Builds by hand what gathering should give: the first cube as it is, followed by the second
    // with its points moved.
    PreviewGeometry expected = Cube();
    const PreviewGeometry moved = Cube();
    for (std::size_t p = 0; p < moved.PointCount(); ++p) {
        const double* q = &moved.positions[p * 3];
        expected.AddPoint(2 * q[2] + 6, 2 * q[1], -2 * q[0]);
    }
    for (std::size_t q = 0; q < moved.PolygonCount(); ++q) {
        std::vector<std::uint32_t> corners(moved.corners.begin() + long(moved.polygonStarts[q]),
                                           moved.corners.begin() +
                                               long(moved.polygonStarts[q + 1]));
        for (std::uint32_t& c : corners) {
            // The second cube's points follow the eight of the first in the joint list, so its
            // corner 0 becomes 8.
            c += 8;
        }
        expected.AddPolygon(corners.data(), corners.size());
    }

    PreviewGeometry gathered;
    ASSERT_EQ(GatherSceneGeometry(scene, gathered), "");
    EXPECT_EQ(gathered.positions, expected.positions);
    EXPECT_EQ(gathered.corners, expected.corners);
    EXPECT_EQ(gathered.polygonStarts, expected.polygonStarts);
    EXPECT_EQ(Render(gathered, 96).rgb, Render(expected, 96).rgb);
}

// Eight points and not sixteen show that the points of the mesh without polygons are dropped too,
// not just passed over when drawing.
TEST(PreviewSceneTest, MeshesWithoutPolygonsBesideOneWithPolygonsAreLeftOut) {
    Scene scene;
    AddMesh(scene, "points only", false);
    AddMesh(scene, "cube", true);
    PreviewGeometry gathered;
    ASSERT_EQ(GatherSceneGeometry(scene, gathered), "");
    EXPECT_EQ(gathered.PointCount(), 8u);
    EXPECT_EQ(gathered.PolygonCount(), 6u);
}

TEST(PreviewRenderTest, VisibleFacesOfACubeGetOneShadeEach) {
    const PreviewImage image = Render(Cube(), 128);
    std::set<std::tuple<int, int, int>> shades;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (IsSurface(image.At(x, y))) {
                const Rgb c = image.At(x, y);
                shades.insert({c.r, c.g, c.b});
            }
        }
    }
    // Top, front and right are seen from a three-quarter view; flat shading gives each one
    // colour, and the light from the upper left tells them apart.
    EXPECT_EQ(shades.size(), 3u);
}

// Looks up single pixels through the same camera that the renderer fits, so the sizes of the image
// and of FittedCamera must agree.
TEST(PreviewRenderTest, HiddenEdgesStayHiddenAndVisibleOnesAreDrawn) {
    const PreviewGeometry cube = Cube();
    const int size = 256;
    const PreviewImage image = Render(cube, size);
    const PreviewCamera camera = FittedCamera(cube, size);
    // The corner nearest the viewer joins three visible edges; the far corner and the middles
    // of the edges that meet there lie behind the front faces.
    EXPECT_EQ(PixelAt(image, camera, 1, 1, 1), kPreviewWire);
    EXPECT_EQ(PixelAt(image, camera, 1, 1, 0), kPreviewWire);
    EXPECT_EQ(PixelAt(image, camera, 0, 1, 1), kPreviewWire);
    // These positions are the far corner and one point on each of its three edges, slightly off
    // the middle at -0.2. They show a face's colour because nearer faces cover the edges; an
    // outline drawn without regard to depth would show there.
    EXPECT_PRED1(IsSurface, PixelAt(image, camera, -1, -1, -1));
    EXPECT_PRED1(IsSurface, PixelAt(image, camera, -1, -1, -0.2));
    EXPECT_PRED1(IsSurface, PixelAt(image, camera, -0.2, -1, -1));
    EXPECT_PRED1(IsSurface, PixelAt(image, camera, -1, -0.2, -1));
}

struct WireCase {
    std::size_t polygons;
    bool wireframe;
};

class PreviewWireframeTest : public testing::TestWithParam<WireCase> {};

// Compares both what the renderer reports and what is in the picture, so the flag cannot drift
// from the pixels.
TEST_P(PreviewWireframeTest, OutlinesAreDrawnOnlyForSmallMeshes) {
    RenderStats stats;
    const PreviewImage image = Render(Grid(GetParam().polygons), 256, &stats);
    EXPECT_EQ(stats.polygons, GetParam().polygons);
    EXPECT_EQ(stats.wireframe, GetParam().wireframe);
    EXPECT_EQ(CountPixels(image, kPreviewWire) > 0, GetParam().wireframe);
}

// The limit itself is already too many: one polygon fewer is outlined, exactly that many is not.
INSTANTIATE_TEST_SUITE_P(Limit, PreviewWireframeTest,
                         testing::Values(WireCase{1, true},
                                         WireCase{kWireframePolygonLimit - 1, true},
                                         WireCase{kWireframePolygonLimit, false},
                                         WireCase{5000, false}));

class PreviewFitTest : public testing::TestWithParam<std::tuple<double, double>> {};

// The reference is a cube of side 2 at the origin. The allowance of 512 pixels is about 3 percent
// of the 16384 in the picture.
TEST_P(PreviewFitTest, PictureDoesNotDependOnTheMeshSizeOrPlace) {
    const auto [scale, offset] = GetParam();
    const PreviewImage reference = Render(Cube(), 128);
    const PreviewImage moved = Render(Cube(scale, offset, -offset, offset / 2), 128);
    std::size_t differing = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            differing += reference.At(x, y) != moved.At(x, y) ? 1 : 0;
        }
    }
    // Rounding may move an edge by a pixel here and there, never more.
    EXPECT_LE(differing, 128u * 4) << "scale " << scale << ", offset " << offset;
}

// The extremes are chosen by their squares: those of 1e-30 and 1e30 lie outside the range of a
// float but well within that of a double. In the case of 1e4 the mesh is small beside its distance
// from the origin.
INSTANTIATE_TEST_SUITE_P(ScalesAndPlaces, PreviewFitTest,
                         testing::Values(std::make_tuple(1e-30, 0.0), std::make_tuple(1e-3, 5e-3),
                                         std::make_tuple(1e3, -4e3), std::make_tuple(1.0, 1e4),
                                         std::make_tuple(1e30, 1e30)));

class PreviewDartTest : public testing::TestWithParam<int> {};

// Splitting the quad into triangles that all start at its first corner works from the point or the
// notch. From a tip, such a split would cover the notch, so each corner takes its turn as the
// first.
TEST_P(PreviewDartTest, ConcaveQuadsAreFilledInsideTheirOutlineOnly) {
    // An arrowhead in the xy plane: tips at (0, 2) and (0, -2), a point at (2, 0) and the notch
    // at (0.5, 0), listed starting at a different corner each time.
    const double points[4][2] = {{2, 0}, {0, 2}, {0.5, 0}, {0, -2}};
    PreviewGeometry g;
    for (int i = 0; i < 4; ++i) {
        // The shift goes round the outline and keeps its direction: with 1 the list is (0, 2),
        // (0.5, 0), (0, -2), (2, 0).
        const double* p = points[(i + GetParam()) % 4];
        g.AddPoint(p[0], p[1], 0);
    }
    g.AddPolygon({0, 1, 2, 3});
    const int size = 128;
    const PreviewImage image = Render(g, size);
    const PreviewCamera camera = FittedCamera(g, size);
    // This position lies on the line from the point to the notch, the one diagonal inside the
    // outline. It must have a face's colour and not the wire's, since a cut made for filling is no
    // edge of the polygon. The next two lie in the arms.
    EXPECT_PRED1(IsSurface, PixelAt(image, camera, 1.2, 0, 0));
    EXPECT_PRED1(IsSurface, PixelAt(image, camera, 0.3, 1.2, 0));
    EXPECT_PRED1(IsSurface, PixelAt(image, camera, 0.3, -1.2, 0));
    // Between the two tips but left of the notch at 0.5, so outside the outline.
    EXPECT_EQ(PixelAt(image, camera, 0.15, 0, 0), kPreviewBackground);
}

INSTANTIATE_TEST_SUITE_P(EachStart, PreviewDartTest, testing::Values(0, 1, 2, 3));

// Points 8 and 9 have a coordinate that is not finite, and one polygon uses each. With the line of
// two corners that makes three polygons skipped beside the six of the cube.
TEST(PreviewRenderTest, PolygonsAtUndefinedPositionsAreLeftOutAndTheRestDrawn) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    PreviewGeometry g = Cube();
    g.AddPoint(nan, 0, 0);
    g.AddPoint(0, inf, 0);
    g.AddPolygon({0, 1, 8});
    g.AddPolygon({2, 9, 3});
    g.AddPolygon({4, 5}); // a line has no area
    RenderStats stats;
    const PreviewImage image = Render(g, 96, &stats);
    EXPECT_EQ(stats.polygons, 6u);
    EXPECT_EQ(stats.skipped, 3u);
    // The same picture as the plain cube's also means that the two undefined points have no
    // influence on how the camera is fitted.
    EXPECT_EQ(image.rgb, Render(Cube(), 96).rgb);
}

// Geometry that is well formed but has nothing to show, with the message RenderPreview should
// return for it; positions holds three numbers per point.
struct NothingCase {
    const char* name;
    std::vector<double> positions;
    std::vector<std::vector<std::uint32_t>> polygons;
    const char* expected;
};

void PrintTo(const NothingCase& c, std::ostream* os) {
    *os << c.name;
}

class PreviewNothingTest : public testing::TestWithParam<NothingCase> {};

TEST_P(PreviewNothingTest, GeometryWithoutAreaIsReportedNotDrawnBlank) {
    PreviewGeometry g;
    g.positions = GetParam().positions;
    for (const auto& polygon : GetParam().polygons) {
        g.AddPolygon(polygon.data(), polygon.size());
    }
    // Makes sure that the lists themselves are valid, so the error below comes from the drawing
    // step and not from the earlier check.
    ASSERT_EQ(CheckGeometry(g), "");
    PreviewImage image(64, 64);
    RenderStats stats;
    EXPECT_EQ(RenderPreview(g, image, stats), GetParam().expected);
}

const double kNan = std::numeric_limits<double>::quiet_NaN();

// The cases fail for different reasons: points with no extent at all, points with length but no
// area, and polygons of which none has three corners at defined positions. In the last, one
// polygon has two corners and the other uses the point with an undefined x.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewNothingTest,
    testing::Values(
        NothingCase{"AllPointsInOnePlace",
                    {1, 2, 3, 1, 2, 3, 1, 2, 3},
                    {{0, 1, 2}},
                    "the polygons have no area to draw: their points lie on one line of sight or "
                    "span too small or too large a range"},
        NothingCase{"PointsOnALine",
                    {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3},
                    {{0, 1, 2, 3}},
                    "the polygons have no area to draw: their points lie on one line"},
        NothingCase{"OnlyLinesAndUndefinedPoints",
                    {0, 0, 0, 1, 0, 0, kNan, 1, 0},
                    {{0, 1}, {0, 1, 2}},
                    "none of the 2 polygons can be drawn: each has fewer than three points or a "
                    "point at an infinite or undefined position"}),
    [](const testing::TestParamInfo<NothingCase>& param) { return std::string(param.param.name); });

// The parameter says whether the nearer triangle is drawn first.
class RasteriserOrderTest : public testing::TestWithParam<bool> {};

TEST_P(RasteriserOrderTest, NearerTriangleWinsWhicheverIsDrawnFirst) {
    PreviewImage image(32, 32);
    const RasterVertex nearer[3] = {{2, 2, 0.8f}, {30, 4, 0.8f}, {4, 30, 0.8f}};
    const RasterVertex farther[3] = {{1, 1, 0.2f}, {31, 1, 0.9f}, {1, 31, 0.2f}};
    const Rgb red{200, 0, 0}, blue{0, 0, 200};
    if (GetParam()) {
        EXPECT_GT(FillTriangle(image, nearer, red, 0), 0u);
        (void)FillTriangle(image, farther, blue, 0);
    } else {
        EXPECT_GT(FillTriangle(image, farther, blue, 0), 0u);
        (void)FillTriangle(image, nearer, red, 0);
    }
    // Near the left corner the red triangle is in front; near the top right the blue one's
    // depth rises past it.
    EXPECT_EQ(image.At(5, 5), red);
    EXPECT_EQ(image.At(27, 3), blue);
    EXPECT_EQ(image.At(31, 31), kPreviewBackground);
}

INSTANTIATE_TEST_SUITE_P(BothOrders, RasteriserOrderTest, testing::Bool());

TEST(RasteriserTest, TrianglesOutsideThePictureOrWithoutAreaDrawNothing) {
    PreviewImage image(16, 16);
    const RasterVertex outside[3] = {{-40, -40, 0}, {-20, -40, 0}, {-40, -20, 0}};
    const RasterVertex flat[3] = {{1, 1, 0}, {8, 8, 0}, {15, 15, 0}};
    const RasterVertex huge[3] = {{-1e9, -1e9, 0}, {1e9, -1e9, 0}, {0, 1e9, 0}};
    EXPECT_EQ(FillTriangle(image, outside, kPreviewSurface, 0), 0u);
    EXPECT_EQ(FillTriangle(image, flat, kPreviewSurface, 0), 0u);
    EXPECT_EQ(FillTriangle(image, huge, kPreviewSurface, 0), 256u);
}

TEST(RasteriserTest, WireFollowsOnlyTheMarkedEdges) {
    PreviewImage image(32, 32);
    const RasterVertex triangle[3] = {{0, 0, 0}, {32, 0, 0}, {0, 32, 0}};
    (void)FillTriangle(image, triangle, kPreviewSurface, kRasterEdge01);
    EXPECT_EQ(image.At(10, 0), kPreviewWire);    // along the top, the marked edge
    EXPECT_EQ(image.At(0, 10), kPreviewSurface); // along the left, not marked
    EXPECT_EQ(image.At(10, 10), kPreviewSurface);
}

// The pixels of the shaded cube of 96 pixels as the preview drew them before meshes had
// colours: a mesh without polypaint must keep this picture exactly.
constexpr std::uint64_t kShadedCubePixels = 0x83152c1f8d89c503ull;

std::uint64_t Fnv1a(const std::vector<Rgb>& pixels) {
    std::uint64_t hash = 1469598103934665603ull;
    for (const Rgb& pixel : pixels) {
        for (std::uint8_t b : {pixel.r, pixel.g, pixel.b}) {
            hash ^= b;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

// Any change in the fit, the light or the filling that alters a single channel of a pixel is
// expected to change the hash. The failure shows two numbers and not where the pictures differ.
TEST(PreviewColours, AMeshWithoutColoursKeepsItsShadedPicture) {
    PreviewImage image(96, 96);
    RenderStats stats;
    ASSERT_EQ(RenderPreview(Cube(), image, stats), "");
    EXPECT_EQ(Fnv1a(image.rgb), kShadedCubePixels);
}

// The cube of AddMesh with every point painted, or its faces in polygroups.
void Paint(Scene& scene, const float rgba[4]) {
    // Takes the last item of the scene, so this must be called right after the AddMesh it is meant
    // for, before another item is added. Group relies on the same.
    Mesh& mesh = *scene.At(int(scene.ItemCount()) - 1).GetMesh();
    const std::size_t map = mesh.AddMap(Code4("RGBA"), "Polypaint", 4);
    for (std::size_t p = 0; p < mesh.PointCount(); ++p) {
        mesh.Map(map).SetPointValue(p, rgba);
    }
}

// Entry i is the group of polygon i, and a null entry leaves that polygon without a tag. The list
// may be shorter than the mesh has polygons but not longer.
void Group(Scene& scene, const std::vector<const char*>& groups) {
    Mesh& mesh = *scene.At(int(scene.ItemCount()) - 1).GetMesh();
    for (std::size_t polygon = 0; polygon < groups.size(); ++polygon) {
        if (groups[polygon] != nullptr) {
            mesh.SetPolygonTag(polygon, Code4("PART"), std::string_view(groups[polygon]));
        }
    }
}

TEST_F(PreviewFileTest, ShadeAndAMeshWithoutPaintGiveTheSamePictureAsBefore) {
    PreviewOptions options;
    options.size = 96;
    Scene plain;
    AddMesh(plain, "cube", true);
    Scene painted;
    AddMesh(painted, "cube", true);
    const float red[4] = {1, 0, 0, 1};
    Paint(painted, red);

    const std::string reference = PathOf("reference.png");
    // The reference is drawn from bare geometry, with no scene and no colours. The cases must
    // match it byte for byte as PNG files, which also needs the encoder to give the same bytes for
    // the same pixels.
    ASSERT_EQ(WritePreview(Cube(), reference, options).error, "");
    const struct {
        const char* what;
        const Scene& scene;
        PreviewColouring colouring;
    } cases[] = {{"no paint", plain, PreviewColouring::Polypaint},
                 {"no paint, shade", plain, PreviewColouring::Shade},
                 {"no groups", plain, PreviewColouring::Groups},
                 {"paint, shade", painted, PreviewColouring::Shade}};
    for (const auto& c : cases) {
        options.colouring = c.colouring;
        const std::string path = PathOf("picture.png");
        const PreviewResult result = WritePreview(c.scene, path, options);
        ASSERT_EQ(result.error, "") << c.what;
        // An empty colouredBy means that the picture is plainly shaded, even where the options
        // asked for paint or groups and the mesh had none.
        EXPECT_EQ(result.colouredBy, "") << c.what;
        EXPECT_EQ(ReadBytes(path), ReadBytes(reference)) << c.what;
    }
}

TEST(PreviewColours, PolypaintColoursEachPolygonByTheMeanOfItsPoints) {
    Scene scene;
    AddMesh(scene, "cube", true);
    Mesh& mesh = *scene.At(0).GetMesh();
    // An RGBA map of another name is taken when there is no "Polypaint"; a point without a value
    // counts as white.
    const std::size_t map = mesh.AddMap(Code4("RGBA"), "Colour", 4);
    const float blue[4] = {0, 0, 1, 1};
    // Stops before point 7, the one left without a value. It belongs to the faces +z, +y and +x.
    for (std::size_t p = 0; p < 7; ++p) {
        mesh.Map(map).SetPointValue(p, blue);
    }
    PreviewGeometry geometry;
    ASSERT_EQ(GatherSceneGeometry(scene, geometry), "");
    EXPECT_EQ(geometry.colouredBy, "polypaint");
    ASSERT_EQ(geometry.colours.size(), 6u);
    EXPECT_EQ(geometry.colours[0], (Rgb{0, 0, 255})) << "face -z, points 0 2 3 1";
    // Of the four corners three are blue and one counts as white, so red and green are (0 + 0 + 1
    // + 0) / 4 = 0.25, which is 63.75 of 255 and rounds to 64. Blue is 1 at all four and stays
    // 255.
    EXPECT_EQ(geometry.colours[1], (Rgb{64, 64, 255})) << "face +z holds point 7, unpainted";

    PreviewImage image(96, 96);
    RenderStats stats;
    ASSERT_EQ(RenderPreview(geometry, image, stats), "");
    const Rgb centre = image.At(48, 48);
    // Compares channels instead of naming a colour, because the light changes the shade. Without
    // shading, a face that holds point 7 would differ by 255 - 64 = 191.
    EXPECT_GT(int(centre.b), int(centre.r) + 60) << "the picture is blue";
}

TEST(PreviewColours, EveryPolygroupHasAColourOfItsOwnTheSameOnEveryRun) {
    Scene scene;
    AddMesh(scene, "cube", true);
    // Covers a group used twice, a name that is not a number, a polygon with no tag and the value
    // that stands for no group.
    Group(scene, {"3", "12", "3", "part", nullptr, "65504"});
    PreviewGeometry geometry;
    ASSERT_EQ(GatherSceneGeometry(scene, geometry, PreviewColouring::Groups), "");
    EXPECT_EQ(geometry.colouredBy, "polygroups");
    ASSERT_EQ(geometry.colours.size(), 6u);
    EXPECT_EQ(geometry.colours[0], geometry.colours[2]);
    EXPECT_EQ(geometry.colours[4], kPreviewSurface) << "a polygon without the tag";
    EXPECT_EQ(geometry.colours[5], kPreviewSurface) << "group 65504 is no group";
    // Three groups and the plain surface colour make four different entries; two groups of one
    // colour, or a group that looks ungrouped, would make fewer.
    const std::set<std::uint32_t> distinct = {Packed(geometry.colours[0]),
                                              Packed(geometry.colours[1]),
                                              Packed(geometry.colours[3]), Packed(kPreviewSurface)};
    EXPECT_EQ(distinct.size(), 4u);

    // The colours follow the set of groups, not the order the polygons name them in.
    Scene reordered;
    AddMesh(reordered, "cube", true);
    Group(reordered, {"65504", "part", "12", "3", nullptr, "3"});
    PreviewGeometry again;
    ASSERT_EQ(GatherSceneGeometry(reordered, again, PreviewColouring::Groups), "");
    // Matches the polygons by group: "3" is polygon 3 here and 0 before, "12" is 2 and 1, and
    // "part" is 1 and 3. The groups are met in the opposite order this time, so colours handed out
    // on first meeting would not match.
    EXPECT_EQ(again.colours[3], geometry.colours[0]);
    EXPECT_EQ(again.colours[2], geometry.colours[1]);
    EXPECT_EQ(again.colours[1], geometry.colours[3]);
    EXPECT_EQ(again.colours[0], kPreviewSurface);
}

TEST(PreviewColours, GroupsTakeTheColoursInOrderNumbersByValueFirstThenTexts) {
    Scene numbered;
    AddMesh(numbered, "cube", true);
    Group(numbered, {"0", "1", "2", "3", "4", "5"});
    PreviewGeometry sequence;
    ASSERT_EQ(GatherSceneGeometry(numbered, sequence, PreviewColouring::Groups), "");
    Scene named;
    AddMesh(named, "cube", true);
    Group(named, {"part", "12", "7", "a", "007", "3"});
    PreviewGeometry geometry;
    ASSERT_EQ(GatherSceneGeometry(named, geometry, PreviewColouring::Groups), "");
    // "3" < "007" < "7" < "12" (by value, equal values as bytes), then "a" < "part".
    ASSERT_EQ(geometry.colours.size(), 6u);
    EXPECT_EQ(geometry.colours[5], sequence.colours[0]);
    EXPECT_EQ(geometry.colours[4], sequence.colours[1]);
    EXPECT_EQ(geometry.colours[2], sequence.colours[2]);
    EXPECT_EQ(geometry.colours[1], sequence.colours[3]);
    EXPECT_EQ(geometry.colours[3], sequence.colours[4]);
    EXPECT_EQ(geometry.colours[0], sequence.colours[5]);
}

// Guards against a short palette that repeats: each of the 5000 quads is a group of its own, named
// by its number.
TEST(PreviewColours, ThousandsOfGroupsGetThousandsOfColours) {
    Scene scene;
    const int item = scene.CreateItem("mesh");
    Mesh& mesh = *scene.At(item).GetMesh();
    const PreviewGeometry grid = Grid(5000);
    for (std::size_t p = 0; p < grid.PointCount(); ++p) {
        mesh.AddPoint(&grid.positions[p * 3]);
    }
    for (std::size_t q = 0; q < grid.PolygonCount(); ++q) {
        mesh.AddPolygon(Code4("FACE"), &grid.corners[grid.polygonStarts[q]], 4);
        // Polygons are numbered in the order they are added, so q is the one just made. The text
        // is a temporary that lasts until the call returns.
        mesh.SetPolygonTag(q, Code4("PART"), std::string_view(std::to_string(q)));
    }
    PreviewGeometry geometry;
    ASSERT_EQ(GatherSceneGeometry(scene, geometry, PreviewColouring::Groups), "");
    std::set<std::uint32_t> distinct;
    for (Rgb colour : geometry.colours) {
        distinct.insert(Packed(colour));
    }
    EXPECT_EQ(distinct.size(), 5000u);
    // The surface colour marks polygons in no group, so no group may be given it.
    EXPECT_EQ(distinct.count(Packed(kPreviewSurface)), 0u);
}

} // namespace
} // namespace hqhost
