// Writing OBJ with its MTL: what is written reads back the same, the MTL is written only for
// materials, and a file that cannot be written is an error that leaves nothing behind.

#include "host/obj/obj_reader.h"
#include "host/obj/obj_writer.h"

#include "tests/io/file_size_limit.h"
#include "tests/io/temp_files.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

template <std::size_t N>
void ExpectClose(const std::vector<std::array<double, N>>& read,
                 const std::vector<std::array<double, N>>& written) {
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        for (std::size_t k = 0; k < N; ++k) {
            EXPECT_NEAR(read[i][k], written[i][k], 1e-15 * std::fabs(written[i][k]) + 1e-300)
                << i << "." << k;
            EXPECT_EQ(std::signbit(read[i][k]), std::signbit(written[i][k])) << i << "." << k;
        }
    }
}

hqhost::ObjModel Sample() {
    hqhost::ObjModel model;
    model.name = "Sample";
    model.points = {{0.1, -0.0, 1e-7}, {1.0, 2.5, -3.0}, {0.0, 1.0, 0.0}, {1.0, 1.0, 1.0}};
    model.uvs = {{0.25, 0.75}, {0.5, 0.5}, {1.0, 0.0}};
    hqhost::ObjMaterial material;
    material.name = "Skin";
    material.diffuseMap = "/maps/skin.png";
    material.normalMap = "/maps/skin_n.png";
    material.displacementMap = "/maps/skin_d.png";
    material.displacementMin = -0.5;
    material.displacementMax = 0.5;
    model.materials = {material};
    model.faces = {{{0, 1, 2}, {0, 1, 2}, 0}, {{0, 2, 3}, {}, 0}, {{1, 2, 3, 0}, {2, 1, 0, 1}, -1}};
    return model;
}

TEST(ObjWriter, WhatIsWrittenReadsBackTheSame) {
    TempFolder folder;
    const std::string path = folder.Path("sample.obj");
    const hqhost::ObjModel model = Sample();
    hqhost::WriteObjFile(path, model);

    const hqhost::ObjModel read = hqhost::ReadObjFile(path);
    EXPECT_EQ(read.name, model.name);
    // tinyobjloader's own number parser may miss the nearest double by one unit in the last
    // place (0.75 reads as 0.7500000000000001), far below what a GoZ file's floats hold.
    ExpectClose(read.points, model.points);
    ExpectClose(read.uvs, model.uvs);
    ASSERT_EQ(read.faces.size(), model.faces.size());
    for (std::size_t f = 0; f < model.faces.size(); ++f) {
        EXPECT_EQ(read.faces[f].points, model.faces[f].points) << f;
        EXPECT_EQ(read.faces[f].uvs, model.faces[f].uvs) << f;
    }
    EXPECT_EQ(read.faces[0].material, 0);
    ASSERT_EQ(read.materials.size(), 1u);
    EXPECT_EQ(read.materials[0].diffuseMap, "/maps/skin.png");
    EXPECT_EQ(read.materials[0].normalMap, "/maps/skin_n.png");
    EXPECT_EQ(read.materials[0].displacementMap, "/maps/skin_d.png");
    EXPECT_EQ(read.materials[0].displacementMin, -0.5);
    EXPECT_EQ(read.materials[0].displacementMax, 0.5);
}

TEST(ObjWriter, AModelWithoutMaterialsGetsNoMtl) {
    TempFolder folder;
    hqhost::ObjModel model = Sample();
    model.materials.clear();
    for (hqhost::ObjFace& face : model.faces) {
        face.material = -1;
    }
    const std::string path = folder.Path("plain.obj");
    hqhost::WriteObjFile(path, model);
    EXPECT_FALSE(ReadFileBytes(path).empty());
    EXPECT_TRUE(ReadFileBytes(hqhost::MtlPathFor(path)).empty());
}

// The MTL names an image under its own folder by a relative name, so the two can move together,
// and any other image by its absolute name.
TEST(ObjWriter, TheMtlNamesImagesUnderItsFolderRelatively) {
    TempFolder folder;
    hqhost::ObjModel model = Sample();
    const std::string inside = (folder.Folder() / "maps" / "skin.png").generic_string();
    const std::string outside =
        (folder.Folder().parent_path() / "elsewhere" / "n.png").lexically_normal().generic_string();
    model.materials[0].diffuseMap = inside;
    model.materials[0].normalMap = outside;
    model.materials[0].displacementMap = "C:/maps/skin_d.png";
    const std::string path = folder.Path("sample.obj");
    hqhost::WriteObjFile(path, model);
    const std::vector<std::uint8_t> bytes = ReadFileBytes(hqhost::MtlPathFor(path));
    const std::string mtl(bytes.begin(), bytes.end());
    EXPECT_NE(mtl.find("map_Kd maps/skin.png\n"), std::string::npos) << mtl;
    EXPECT_NE(mtl.find("norm " + outside + "\n"), std::string::npos) << mtl;
    EXPECT_NE(mtl.find(" C:/maps/skin_d.png\n"), std::string::npos) << mtl;
    const hqhost::ObjModel read = hqhost::ReadObjFile(path);
    EXPECT_EQ(read.materials[0].diffuseMap, inside);
    EXPECT_EQ(read.materials[0].displacementMap, "C:/maps/skin_d.png");
}

TEST(ObjWriter, ColoursAndGroupsReadBackTheSame) {
    TempFolder folder;
    hqhost::ObjModel model = Sample();
    model.colors = {{1, 0, 0}, {0, 0.5, 0}, {0, 0, 1}, {0.25, 1, 0.75}};
    model.groups = {"7", "Ear"};
    model.faces[0].group = 1;
    model.faces[1].group = -1;
    model.faces[2].group = 0;
    const std::string path = folder.Path("painted.obj");
    hqhost::WriteObjFile(path, model);
    const hqhost::ObjModel read = hqhost::ReadObjFile(path);
    EXPECT_EQ(read.colors, model.colors);
    EXPECT_EQ(read.groups, (std::vector<std::string>{"Ear", "7"}));
    std::vector<std::string> groups;
    for (const hqhost::ObjFace& face : read.faces) {
        groups.push_back(face.group < 0 ? "" : read.groups[std::size_t(face.group)]);
    }
    EXPECT_EQ(groups, (std::vector<std::string>{"Ear", "", "7"}));
}

// Faces in no group before any group's get no "g" line, those after one a "g" of no name, so
// that the reader puts them in none again.
TEST(ObjWriter, FacesInNoGroupAreWrittenInNone) {
    TempFolder folder;
    hqhost::ObjModel model = Sample();
    model.materials.clear();
    model.groups = {"Ear"};
    model.faces.push_back(model.faces[0]);
    const int groups[] = {-1, 0, -1, 0};
    for (std::size_t f = 0; f < model.faces.size(); ++f) {
        model.faces[f].material = -1;
        model.faces[f].group = groups[f];
    }
    const std::string path = folder.Path("groups.obj");
    hqhost::WriteObjFile(path, model);
    const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("vt 1 0\nf 1/1 2/2 3/3\ng Ear\nf 1 3 4\ng\nf 2/3 3/2 4/1 1/2\ng Ear\nf "),
              std::string::npos)
        << text;
    const hqhost::ObjModel read = hqhost::ReadObjFile(path);
    ASSERT_EQ(read.faces.size(), 4u);
    for (std::size_t f = 0; f < read.faces.size(); ++f) {
        EXPECT_EQ(read.faces[f].group, groups[f]) << f;
    }
}

// The points, UVs and faces written are counted, so that a command can show the share done.
TEST(ObjWriter, CountsTheElementsWritten) {
    TempFolder folder;
    hqhost::ObjModel model = Sample();
    for (int p = 0; p < 100000; ++p) {
        model.points.push_back({p * 0.5, 1.0, 2.0});
    }
    const std::uint64_t elements = model.points.size() + model.uvs.size() + model.faces.size();
    std::vector<std::uint64_t> totals;
    std::uint64_t written = 0;
    std::size_t runs = 0;
    const hqhost::ObjProgress progress{[&](std::uint64_t total) { totals.push_back(total); },
                                       [&](std::uint64_t count) {
                                           written += count;
                                           ++runs;
                                       }};
    hqhost::WriteObjFile(folder.Path("counted.obj"), model, &progress);
    EXPECT_EQ(totals, (std::vector<std::uint64_t>{elements}));
    EXPECT_EQ(written, elements);
    EXPECT_GT(runs, 1u) << "a large model is counted as it goes";
}

// A device that takes no bytes fails the write, and the message says why.
TEST(ObjWriter, AFailedWriteNamesItsCause) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full on this system";
    }
    hqhost::ObjModel model = Sample();
    model.materials.clear();
    for (hqhost::ObjFace& face : model.faces) {
        face.material = -1;
    }
    try {
        hqhost::WriteObjFile("/dev/full", model);
        ADD_FAILURE() << "/dev/full took the file";
    } catch (const hqhost::ObjError& error) {
        EXPECT_THAT(error.what(), ::testing::StartsWith("\"/dev/full\": writing the file failed (" +
                                                        std::string(std::strerror(ENOSPC)) + ")"));
    }
}

// The files go in place of earlier ones only when whole: a disk that fills up half-way leaves
// both earlier files as they were, and nothing else.
TEST(ObjWriter, AWriteThatFailsHalfWayKeepsTheEarlierFiles) {
    TempFolder folder;
    const std::string path = folder.Write("big.obj", TextBytes("earlier obj"));
    folder.Write("big.mtl", TextBytes("earlier mtl"));
    hqhost::ObjModel model = Sample();
    for (int p = 0; p < 100000; ++p) {
        model.points.push_back({p * 0.1, p * 0.2, p * 0.3});
    }
    {
        FileSizeLimit limit;
        if (!limit.Active()) {
            GTEST_SKIP() << limit.Reason();
        }
        EXPECT_THROW(hqhost::WriteObjFile(path, model), hqhost::ObjError);
    }
    EXPECT_EQ(ReadFileBytes(path), TextBytes("earlier obj"));
    EXPECT_EQ(ReadFileBytes(hqhost::MtlPathFor(path)), TextBytes("earlier mtl"));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"big.mtl", "big.obj"}));
}

TEST(ObjWriter, AnUnwritablePathIsAnErrorAndLeavesNothing) {
    TempFolder folder;
    const std::string cases[] = {folder.Path("missing/sample.obj"), folder.Path("")};
    for (const std::string& path : cases) {
        EXPECT_THROW(hqhost::WriteObjFile(path, Sample()), hqhost::ObjError) << path;
        EXPECT_TRUE(ReadFileBytes(hqhost::MtlPathFor(path)).empty()) << path;
    }
}

} // namespace
