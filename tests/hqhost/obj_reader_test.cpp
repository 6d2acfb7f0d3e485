// Reading OBJ with its MTL: faces as written (those of more than four corners split), UVs per
// corner, colours and groups, the three map kinds with their names taken relative to the MTL's
// folder, warnings for what is left out, and errors naming file and line for what is unusable.

#include "host/obj/obj_reader.h"

#include "tests/io/temp_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

using ::testing::HasSubstr;

// The files this process holds open, where the system lists them (0 elsewhere). Under Wine the
// Linux folder lists Wine's own descriptors too, which come and go with its threads, so a Windows
// build counts nothing.
std::size_t OpenFiles() {
#ifdef _WIN32
    // With a constant here, the two counts compared at the end of
    // UnusableFilesAreErrorsNamingTheFile are equal on Windows, so that check says something on
    // other systems only.
    return 0;
#else
    std::error_code none;
    std::size_t count = 0;
    // Where the folder cannot be opened, the constructor sets the error code and gives an end
    // iterator, so the loop does not run and the count is 0. Where it can, the iterator's own
    // descriptor is listed with the rest: a single count is one too high, but the difference of
    // two counts is right.
    for (std::filesystem::directory_iterator it("/proc/self/fd", none), end; !none && it != end;
         it.increment(none)) {
        ++count;
    }
    return count;
#endif
}

TEST(ObjReader, ReadsTheExampleCubeWithItsMaterial) {
    // HQ_EXAMPLES_DIR has to be defined by the build. The map names below are compared as plain
    // strings, so it must be spelled the way the reader spells the MTL's folder.
    const std::string examples = HQ_EXAMPLES_DIR;
    hqhost::ObjModel model = hqhost::ReadObjFile(examples + "/cube.obj");
    EXPECT_EQ(model.name, "Cube");
    EXPECT_EQ(model.points.size(), 8u);
    // Points and UVs are counted apart, since a point on a seam of the unfolded cube has a
    // different UV in different faces. That is why a face holds two index lists and not one.
    EXPECT_EQ(model.uvs.size(), 14u);
    ASSERT_EQ(model.faces.size(), 6u);
    for (const hqhost::ObjFace& face : model.faces) {
        EXPECT_EQ(face.points.size(), 4u) << "quads stay quads";
        EXPECT_EQ(face.uvs.size(), 4u);
        EXPECT_EQ(face.material, 0);
    }
    ASSERT_EQ(model.materials.size(), 1u);
    const hqhost::ObjMaterial& cube = model.materials[0];
    EXPECT_EQ(cube.name, "Cube");
    EXPECT_EQ(cube.diffuseMap, examples + "/cube_diffuse.png");
    EXPECT_EQ(cube.normalMap, examples + "/cube_normal.png");
    EXPECT_EQ(cube.displacementMap, examples + "/cube_displace.png");
    EXPECT_EQ(cube.displacementMin, -0.5);
    EXPECT_EQ(cube.displacementMax, 0.5);
}

TEST(ObjReader, ABumpMapServesAsNormalMapWhenThereIsNoNorm) {
    TempFolder folder;
    // This material has map_Bump but no norm, so the normal map can come from nowhere else. The
    // image is not written, which is no error: the name is still kept.
    folder.Write("m.mtl", TextBytes("newmtl Skin\nmap_Bump maps/bump.png\n"));
    const std::string obj =
        folder.Write("m.obj", TextBytes("mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl Skin\n"
                                        "f 1 2 3\n"));
    hqhost::ObjModel model = hqhost::ReadObjFile(obj);
    ASSERT_EQ(model.materials.size(), 1u);
    EXPECT_THAT(model.materials[0].normalMap, HasSubstr("maps/bump.png"));
    // A face written without UVs has an empty list, not three entries that stand for none.
    EXPECT_EQ(model.faces[0].uvs.size(), 0u);
}

TEST(ObjReader, AFaceWithUvsOnSomeCornersOnlyLosesThemWithAWarning) {
    TempFolder folder;
    // Corners 1 and 2 have a UV and corner 3 has none. Two UVs could not be matched to three
    // points by position, so the reader drops both and keeps the face.
    const std::string obj = folder.Write(
        "m.obj", TextBytes("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nf 1/1 2/2 3\n"));
    std::vector<std::string> warnings;
    hqhost::ObjModel model = hqhost::ReadObjFile(obj, &warnings);
    ASSERT_EQ(model.faces.size(), 1u);
    EXPECT_TRUE(model.faces[0].uvs.empty());
    EXPECT_THAT(::testing::PrintToString(warnings), HasSubstr("some corners only"));
}

TEST(ObjReader, MtlWarningsNameTheMtlFileAndLine) {
    TempFolder folder;
    const std::string mtl = folder.Write("m.mtl", TextBytes("newmtl Glass\nTr 0.5\nd 0.25\n"));
    const std::string obj = folder.Write(
        "m.obj", TextBytes("mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl Glass\nf 1 2 3\n"));
    std::vector<std::string> warnings;
    const hqhost::ObjModel model = hqhost::ReadObjFile(obj, &warnings);
    ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
    // Searching backwards from position 0 can match at position 0 only, so this asks whether the
    // warning starts with the text: the quoted path of the MTL, then the line.
    EXPECT_EQ(warnings[0].rfind("\"" + mtl + "\": line 3: Both `d` and `Tr`", 0), 0u)
        << warnings[0];
    // The path at the start already says which file is meant, so the vaguer words must not stand
    // in the message as well.
    EXPECT_EQ(warnings[0].find("in .mtl"), std::string::npos) << warnings[0];
}

TEST(ObjReader, AMissingMtlIsAWarningNamingTheFile) {
    TempFolder folder;
    const std::string obj =
        folder.Write("m.obj", TextBytes("mtllib gone.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"));
    std::vector<std::string> warnings;
    hqhost::ObjModel model = hqhost::ReadObjFile(obj, &warnings);
    // Without its MTL the model loses its materials, not its geometry.
    EXPECT_EQ(model.faces.size(), 1u);
    ASSERT_FALSE(warnings.empty());
    // The path looked for is that of the OBJ holding the mtllib line, not that of the MTL it asks
    // for.
    EXPECT_THAT(warnings[0], HasSubstr("\"" + obj + "\""));
}

TEST(ObjReader, FacesOfMoreThanFourCornersBecomeTrianglesWithTheirUvs) {
    TempFolder folder;
    // The six corners form an L with a reflex corner at 1 1, and each UV is half its point. The
    // hexagon gives 6 - 2 = 4 triangles and the quad after it is kept, which makes 5 faces.
    const std::string obj =
        folder.Write("n.obj", TextBytes("v 0 0 0\nv 2 0 0\nv 2 1 0\nv 1 1 0\nv 1 2 0\nv 0 2 0\n"
                                        "vt 0 0\nvt 1 0\nvt 1 .5\nvt .5 .5\nvt .5 1\nvt 0 1\n"
                                        "g Left\nf 1/1 2/2 3/3 4/4 5/5 6/6\nf 1 2 3 4\n"));
    const hqhost::ObjModel model = hqhost::ReadObjFile(obj);
    EXPECT_EQ(model.splitFaces, 1u);
    EXPECT_EQ(model.splitTriangles, 4u);
    ASSERT_EQ(model.faces.size(), 5u);
    for (std::size_t f = 0; f < 4; ++f) {
        // The triangles take the place of the face they came from, so they are faces 0 to 3 and
        // the quad follows as face 4.
        const hqhost::ObjFace& triangle = model.faces[f];
        ASSERT_EQ(triangle.points.size(), 3u);
        // The face pairs point k with UV k on each corner, so after the split the two index lists
        // must still be equal. A UV left behind or put in another order would make them differ.
        EXPECT_EQ(triangle.uvs, triangle.points) << "each corner keeps its own UV";
        EXPECT_EQ(triangle.group, 0);
    }
    EXPECT_EQ(model.faces[4].points.size(), 4u) << "a quad stays a quad";
}

// What the stand-in reads past is named once per kind, with how many lines and the first one.
TEST(ObjReader, DroppedStatementsAreNamedInOneWarningEach) {
    TempFolder folder;
    const std::string obj = folder.Write(
        "w.obj", TextBytes("o Head\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nvn 0 0 1\ns 1\n"
                           "f 1//1 2//1 3//2\nl 1 2\no Hat\no Brim\ncurv 0 1 1 2\n"));
    std::vector<std::string> warnings;
    const hqhost::ObjModel model = hqhost::ReadObjFile(obj, &warnings);
    EXPECT_EQ(model.name, "Head");
    ASSERT_EQ(model.faces.size(), 1u);
    // In "1//1" the UV between the slashes is empty and the last number is a normal. The points
    // are read all the same and turned from counting from 1 to counting from 0.
    EXPECT_EQ(model.faces[0].points, (std::vector<int>{0, 1, 2}));
    // The warnings are joined into one text, so the checks below do not depend on their order. The
    // count of five makes sure that there is no further one.
    std::string all;
    for (const std::string& warning : warnings) {
        all += warning + "\n";
    }
    ASSERT_EQ(warnings.size(), 5u) << all;
    for (const char* expected :
         {"2 objects beyond the first (\"o Hat\" at line 10)",
          "2 normal (\"vn\") lines left out, "
          "the first at line 5",
          "1 smoothing group (\"s\") line left out, the first at line 7",
          "1 polyline (\"l\") line left out, the first at line 9",
          "1 unknown statement line left out, the first at line 12: \"curv 0 1 1 2\""}) {
        EXPECT_THAT(all, HasSubstr(expected));
    }
}

TEST(ObjReader, VertexColoursAndGroupsAreRead) {
    TempFolder folder;
    // Only the second point has no colour, and the name 12 is given twice with other groups
    // between, so that both the gap and the repeat are seen.
    const std::string obj = folder.Write(
        "c.obj", TextBytes("v 0 0 0 1 0 0\nv 1 0 0\nv 0 1 0 0 0 1\nv 1 1 0 0.5 0.5 0.5\n"
                           "g 12\nf 1 2 3\ng Ear\nf 2 4 3\ng\nf 1 2 4\ng 12\nf 1 3 4\n"));
    const hqhost::ObjModel model = hqhost::ReadObjFile(obj);
    // Once some points have a colour the list has an entry for each of the four, so that it can be
    // indexed like the points. NaN marks the one without, as zeros would mean black.
    ASSERT_EQ(model.colors.size(), 4u);
    EXPECT_EQ(model.colors[0], (std::array<double, 3>{1, 0, 0}));
    EXPECT_TRUE(std::isnan(model.colors[1][0])) << "a point of a line without a colour";
    EXPECT_EQ(model.colors[3], (std::array<double, 3>{0.5, 0.5, 0.5}));
    // Names are listed once, in the order they first appear. The second "g 12" finds the earlier
    // entry, so the faces get 0, 1, then -1 after the bare g, then 0 again.
    EXPECT_EQ(model.groups, (std::vector<std::string>{"12", "Ear"}));
    std::vector<int> groups;
    for (const hqhost::ObjFace& face : model.faces) {
        groups.push_back(face.group);
    }
    EXPECT_EQ(groups, (std::vector<int>{0, 1, -1, 0}));
    EXPECT_EQ(model.name, "12") << "the first group names a file without \"o\"";
}

// A negative index counts back from the points or UVs read before the face, each from its own
// kind; a face after more of them counts from there.
TEST(ObjReader, RelativeIndicesCountBackFromWhatWasReadBefore) {
    TempFolder folder;
    // At the first face 4 points and 3 UVs are read, so -4, -3, -1 give points 0, 1, 3 and -3, -2,
    // -1 give UVs 0, 1, 2. At the second there are 5 and 4: points -1, -5, -3 give 4, 0, 2 and UVs
    // -1, -4, -2 give 3, 0, 2. As the two counts differ, counting from the wrong kind would show.
    const std::string obj = folder.Write(
        "r.obj", TextBytes("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\n"
                           "f -4/-3 -3/-2 -1/-1\nv 2 0 0\nvt 2 0\nf -1/-1 -5/-4 -3/-2\n"));
    const hqhost::ObjModel model = hqhost::ReadObjFile(obj);
    ASSERT_EQ(model.faces.size(), 2u);
    EXPECT_EQ(model.faces[0].points, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(model.faces[0].uvs, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(model.faces[1].points, (std::vector<int>{4, 0, 2}));
    EXPECT_EQ(model.faces[1].uvs, (std::vector<int>{3, 0, 2}));
}

// A face is in the group of the last "g" before it that names one: faces before any "g", and
// after a "g" of no name, are in none. "default" is a name like any other, so that a group of
// that name comes back from the file the writer makes.
TEST(ObjReader, FacesWithoutANamedGroupAreInNone) {
    const struct {
        const char* what;
        // Some of these hold a face of their own, which puts group Ear to use before the nameless
        // g. The face under test is therefore the last one read, not the first.
        const char* statements; // before a face
        const char* group;      // "": none
    } cases[] = {
        {"no g before it", "", ""},
        {"a g without a name", "g Ear\nf 1 2 3\ng\n", ""},
        {"a g of blanks", "g Ear\nf 1 2 3\ng \t \n", ""},
        {"g default", "g default\n", "default"},
        {"a named group", "g\ng Ear Lobe\n", "Ear Lobe"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const std::string obj =
            folder.Write("g.obj", TextBytes(std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\n") +
                                            c.statements + "f 1 3 2\n"));
        const hqhost::ObjModel model = hqhost::ReadObjFile(obj);
        // This has to stop the test when there is no face, since back() on an empty vector is
        // undefined.
        ASSERT_FALSE(model.faces.empty()) << c.what;
        const int group = model.faces.back().group;
        // A negative group stands for none and must not be used as an index. With any other, at()
        // throws if it lies outside the list of names.
        EXPECT_EQ(group < 0 ? "" : model.groups.at(std::size_t(group)), c.group) << c.what;
    }
}

// The bytes read are counted against the file's size, so that a command can show the share done.
TEST(ObjReader, CountsTheBytesReadAgainstTheFileSize) {
    TempFolder folder;
    std::string text;
    // The lines come to about 2 MB, enough for the reader to report in more than one step. A much
    // shorter text could be read in one and would fail the last check.
    for (int p = 0; p < 120000; ++p) {
        text += "v " + std::to_string(p) + " 0.125 -3\n";
    }
    text += "f 1 2 3\n";
    const std::string obj = folder.Write("big.obj", TextBytes(text));
    std::vector<std::uint64_t> totals;
    std::uint64_t read = 0;
    std::size_t runs = 0;
    // The first callback gets the size of the whole, the second the bytes read since its last
    // call, not a running total, so the counts are added up here. Both write to the locals above,
    // which must outlive the read.
    const hqhost::ObjProgress progress{[&](std::uint64_t total) { totals.push_back(total); },
                                       [&](std::uint64_t count) {
                                           read += count;
                                           ++runs;
                                       }};
    const hqhost::ObjModel model = hqhost::ReadObjFile(obj, nullptr, &progress);
    EXPECT_EQ(model.points.size(), 120000u);
    // Comparing the whole list checks two things: that the size is announced once, and that it is
    // right.
    EXPECT_EQ(totals, (std::vector<std::uint64_t>{text.size()}));
    EXPECT_EQ(read, text.size());
    EXPECT_GT(runs, 1u) << "a file of more than a piece is counted as it goes";
}

// Image names are relative to the MTL file that gives them, which need not lie beside the OBJ;
// an image that is not there is a warning, not an error.
TEST(ObjReader, ImagesAreFoundFromTheirMtlsFolderAndAMissingOneIsAWarning) {
    TempFolder folder;
    std::filesystem::create_directories(folder.Folder() / "looks");
    // Three bytes that are no picture are enough: the reader looks whether the file is there and
    // does not decode it.
    folder.Write("looks/skin.png", TextBytes("png"));
    folder.Write("looks/m.mtl", TextBytes("newmtl Skin\nmap_Kd skin.png\nnorm gone.png\n"));
    const std::string obj = folder.Write(
        "m.obj",
        TextBytes("mtllib looks/m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl Skin\nf 1 2 3\n"));
    std::vector<std::string> warnings;
    const hqhost::ObjModel model = hqhost::ReadObjFile(obj, &warnings);
    ASSERT_EQ(model.materials.size(), 1u);
    // The reader gives paths with forward slashes and without "." or ".." steps, so the folder is
    // brought to the same form before the strings are compared.
    const std::string looks = (folder.Folder() / "looks").lexically_normal().generic_string();
    EXPECT_EQ(model.materials[0].diffuseMap, looks + "/skin.png");
    // The missing image keeps its full name in the material. Only the warning tells that the file
    // is not there.
    EXPECT_EQ(model.materials[0].normalMap, looks + "/gone.png");
    // Exactly one warning also shows that the image that does exist caused none.
    ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
    EXPECT_THAT(warnings[0], HasSubstr("m.mtl\": material \"Skin\": the image"));
    EXPECT_THAT(warnings[0], HasSubstr("gone.png\" does not exist"));
}

TEST(ObjReader, UnusableFilesAreErrorsNamingTheFile) {
    TempFolder folder;
    // Building the table writes the files, so the folder must be declared before it. Lines and
    // indices in the messages count from 1, as in the file: "f 1/3 1/1 1/2" with two UVs is
    // refused for UV 3. The file for the length limit is 65 MiB of zeros with no line end, one MiB
    // over.
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {folder.Path("missing.obj"), "no such file"},
        {folder.Path(""), "is a folder"},
        {folder.Write("empty.obj", {}), "holds no geometry"},
        {folder.Write("binary.obj", {0x47, 0x6F, 0x5A, 0x62, 0, 0, 0, 1}), "holds no geometry"},
        {folder.Write("long.obj",
                      std::vector<std::uint8_t>((std::size_t(64) << 20) + (1 << 20), 0)),
         "line 1 is longer than 64 MiB: not an OBJ file?"},
        {folder.Write("point.obj", TextBytes("v 0 0 0\nf 1 2 3\n")),
         "line 2: face 1 refers to point 2, but the file holds 1 point"},
        {folder.Write("uv.obj", TextBytes("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/1 3/2\n")),
         "line 5: face 1 refers to UV 2, but the file holds 1 UV"},
        {folder.Write("points.obj", TextBytes("v 0 0 0\nv 1 0 0\nf 1 2 3\n")),
         "line 3: face 1 refers to point 3, but the file holds 2 points"},
        {folder.Write("uvs.obj", TextBytes("v 0 0 0\nvt 0 0\nvt 1 0\nf 1/3 1/1 1/2\n")),
         "line 4: face 1 refers to UV 3, but the file holds 2 UVs"},
        {folder.Write("seven.obj", TextBytes("v 0 0 0 1 2 3 4 5\n")),
         "line 1: a point has at most seven numbers (x y z, a weight, or a colour r g b)"},
        {folder.Write("uv_four.obj", TextBytes("v 0 0 0\nvt 0 0 0 0\n")),
         "line 2: a UV has at most three numbers"},
        {folder.Write("uv_none.obj", TextBytes("v 0 0 0\nvt\n")),
         "line 2: a UV needs at least one number"},
        {folder.Write("uv_number.obj", TextBytes("vt 0 y\n")),
         "line 1: UV value \"y\" is not a number"},
        {folder.Write("number.obj", TextBytes("v 0 0 0\nv 1 x 0\n")),
         "line 2: coordinate \"x\" is not a number"},
        // The "+" a writer may put before a number is no sign of its own.
        {folder.Write("signs.obj", TextBytes("v 0 0 0\nv 1 +-1 0\n")),
         "line 2: coordinate \"+-1\" is not a number"},
        {folder.Write("short.obj", TextBytes("v 0 0\n")),
         "line 1: a point needs three coordinates, got 2"},
        {folder.Write("zero.obj", TextBytes("v 0 0 0\nf 0 1 1\n")),
         "line 2: a face's point index is a whole number other than 0, got \"0\""},
        {folder.Write("behind.obj", TextBytes("v 0 0 0\nf -1 -2 -1\n")),
         "line 2: a face refers to point -2 from the end, but only 1 were read before"},
        {folder.Write("uv_behind.obj",
                      TextBytes("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf -3/-1 -2/-1 -1/-2\n")),
         "line 5: a face refers to UV -2 from the end, but only 1 were read before"},
    };
    // Counted once the table is built, so that only the reads in the loop lie between this count
    // and the last one.
    const std::size_t open = OpenFiles();
    for (const auto& c : cases) {
        try {
            (void)hqhost::ReadObjFile(c.path);
            // This records a failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.path << " was read";
        } catch (const hqhost::ObjError& error) {
            // Only ObjError is caught. An exception of another type leaves the loop and fails the
            // test, so this also fixes the type that callers can rely on.
            EXPECT_THAT(error.what(), HasSubstr("\"" + c.path + "\"")) << c.path;
            EXPECT_THAT(error.what(), HasSubstr(c.message)) << c.path;
        }
    }
    // Checked after all the cases: a single refused read that kept its file open would raise the
    // count.
    EXPECT_EQ(OpenFiles(), open) << "a refused file is left open";
}

} // namespace
