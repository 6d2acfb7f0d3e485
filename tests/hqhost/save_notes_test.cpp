// The notes of save and convert: what a GoZ file cannot hold of the scene is named with its count,
// and nothing is noted when the file holds all of it.

#include "tests/hqhost/cli_running.h"
#include "tests/io/temp_files.h"

#include "host/cli/goz_inspector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct NoteCase {
    const char* name;
    const char* command;
    // The scene: an OBJ (with m.mtl beside it) or a scene file, by the extension of its name.
    const char* input;
    std::string text;
    // Every note on the output, in order.
    std::vector<std::string> notes;
    // The group of every polygon in the saved file; empty: not checked.
    std::vector<std::uint16_t> groups;
};

constexpr char kMtl[] = "newmtl Skin\nnewmtl Cloth\n";

// Two quads and a triangle over five points; the faces' groups and materials vary by case.
std::string Faces(const char* first, const char* second, const char* third) {
    return std::string("mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 2 1 0\n") +
           first + "f 1 2 3 4\n" + second + "f 2 5 6 3\n" + third + "f 1 3 4\n";
}

// The groups of the polygons as the file stores them.
std::vector<std::uint16_t> SavedGroups(const std::string& file) {
    const std::vector<std::uint8_t> bytes = ReadFileBytes(file);
    for (const hqhost::GoZBlockInfo& block : hqhost::InspectGoZ(bytes).blocks) {
        if (block.identifier == 40001) {
            std::vector<std::uint16_t> groups(block.count);
            std::memcpy(groups.data(), bytes.data() + block.offset + 16, 2 * groups.size());
            return groups;
        }
    }
    return {};
}

std::vector<std::string> NotesOn(const std::string& err, const std::string& output) {
    const std::string prefix = "hqhost: note: \"" + output + "\": ";
    std::vector<std::string> notes;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            notes.push_back(line.substr(prefix.size()));
        }
    }
    return notes;
}

TEST(HqhostSaveNotes, WhatTheFileCannotHoldIsNamedWithItsCount) {
    const std::string eleven = [] {
        std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
        for (const char* name : {"k", "j", "i", "h", "g", "f", "e", "d", "c", "b", "a"}) {
            obj += std::string("g ") + name + "\nf 1 2 3\n";
        }
        return obj;
    }();
    // Ten material names and the loader's own, which is no loss.
    const std::string tenMaterials = [] {
        std::string polygons;
        for (int i = 0; i < 10; ++i) {
            polygons += R"({ "type": "FACE", "vertices": [0, 1, 2], "tags": { "MATR": "m)" +
                        std::to_string(i) + "\" } }, ";
        }
        return R"({ "items": [ { "index": 0, "type": "mesh", "mesh": {
  "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "polygons": [ )" +
               polygons +
               R"({ "type": "FACE", "vertices": [0, 2, 1], "tags": { "MATR": "Default" } } ] } } ],
  "selection": { "items": [0] } })";
    }();
    const NoteCase cases[] = {
        {"only some faces have UVs",
         "save",
         "uv.obj",
         "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
         "f 1/1 2/2 3/3 4/4\nf 2 5 3\nf 1 2 3\n",
         {"UVs left out: 1 of 3 polygons have none, and a GoZ file holds UVs for every polygon or "
          "for none"},
         {}},
        // Taken: 7 and 65504 (the triangle in none); "arms" and "legs" take 0 and 1.
        {"group names, a polygon in none",
         "save",
         "groups.obj",
         Faces("g legs\n", "g 7\n", "g\n") + "g arms\nf 4 3 6\n",
         {"2 group names become polygroup numbers, as a GoZ file holds numbers only: \"arms\" -> "
          "0, \"legs\" -> 1"},
         {1, 7, 65504, 0}},
        {"colours outside 0..1",
         "save",
         "colours.obj",
         "v 0 0 0 2 0.5 -1\nv 1 0 0 0 0 0\nv 0 1 0 1 1 1.5\nf 1 2 3\n",
         {"3 colour components on 2 points outside 0..1 clamped to it (not a number as 0), as a "
          "GoZ file holds levels 0 to 255"},
         {}},
        {"material names",
         "convert",
         "materials.obj",
         Faces("usemtl Skin\n", "usemtl Cloth\n", "usemtl Skin\n"),
         {"2 material names left out, as a GoZ file holds none (a load tags every polygon "
          "\"Default\"): \"Cloth\", \"Skin\""},
         {}},
        {"more group names than the note lists",
         "save",
         "eleven.obj",
         eleven,
         {"11 group names become polygroup numbers, as a GoZ file holds numbers only: \"a\" -> 0, "
          "\"b\" -> 1, \"c\" -> 2, \"d\" -> 3, \"e\" -> 4, \"f\" -> 5, \"g\" -> 6, \"h\" -> 7, "
          "and 3 more"},
         {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"more material names than the note lists",
         "save",
         "materials.json",
         tenMaterials,
         {"10 material names left out, as a GoZ file holds none (a load tags every polygon "
          "\"Default\"): \"m0\", \"m1\", \"m2\", \"m3\", \"m4\", \"m5\", \"m6\", \"m7\", and 2 "
          "more"},
         {}},
        // A scene file: a NaN is clamped as well, and the fourth (alpha) value is not saved.
        {"colours of a scene file",
         "save",
         "scene.json",
         R"({ "items": [ { "index": 0, "type": "mesh", "mesh": {
  "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0]],
  "polygons": [ { "type": "FACE", "vertices": [0, 1, 2], "tags": { "PART": "65504" } },
                { "type": "FACE", "vertices": [0, 2, 1] } ],
  "maps": [ { "type": "RGBA", "name": "Polypaint", "dimension": 4,
              "points": { "0": ["NaN", 0.5, 0.5, 7], "2": [0, 1, 0, -3] } } ] } } ],
  "selection": { "items": [0] } })",
         {"1 group name becomes a polygroup number, as a GoZ file holds numbers only: \"65504\" "
          "-> 65504, no group",
          "1 colour component on 1 point outside 0..1 clamped to it (not a number as 0), as a GoZ "
          "file holds levels 0 to 255"},
         {65504, 65504}},
        {"nothing lost",
         "save",
         "whole.obj",
         "mtllib m.mtl\nv 0 0 0 1 0 0.5\nv 1 0 0 0 1 0\nv 0 1 0 0 0 1\nvt 0 0\nvt 1 0\nvt 0 1\n"
         "g 3\nf 1/1 2/2 3/3\ng 65535\nf 1/1 3/3 2/2\n",
         {},
         {3, 65535}},
    };
    for (const NoteCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.Write("m.mtl", TextBytes(kMtl));
        const std::string input = folder.Write(c.input, TextBytes(c.text));
        const std::string output = folder.Path("out.GoZ");
        CliRun run = RunCli({c.command, input, output, "-q"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(NotesOn(run.err, output), c.notes) << run.err;
        if (!c.groups.empty()) {
            EXPECT_EQ(SavedGroups(output), c.groups);
        }
    }
}

} // namespace
