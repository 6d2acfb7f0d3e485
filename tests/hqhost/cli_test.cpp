// The hqhost commands run in-process through the loaded quillet.hq: each command on the bundled
// examples, and on bad input (a missing file, a folder, an empty file, a file that is not GoZ, a
// truncated one, a broken OBJ, an unwritable output), with its exit status and message.

#include "tests/hqhost/cli_running.h"
#include "tests/io/child_process.h"
#include "tests/io/temp_files.h"

#include "host/cli/goz_inspector.h"
#include "host/host_session.h"
#include "host/obj/obj_reader.h"
#include "host/scene_file/scene_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Reads in binary mode, so that line ends come back as they were written and two dumps can be
// compared byte for byte. A file that cannot be opened gives an empty string.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The examples' triangle with a polygon that refers to a point the file lacks.
std::vector<std::uint8_t> TriangleWithBadIndex() {
    // The one polygon's corners start at offset 100, four bytes each, so corner 2 starts at 100 +
    // 2 * 4 = 108. Only its lowest byte is changed. The file keeps its length and its blocks stay
    // whole, so the bad reference is the one thing a reader can object to.
    std::vector<std::uint8_t> bytes = ReadFileBytes(Example("triangle.GoZ"));
    bytes[100 + 8] = 7; // third corner of polygon 0: point 7 of 3
    return bytes;
}

// A folder with a file's name.
std::string Folder(const TempFolder& folder, const std::string& name) {
    // A folder that is there already is no error, so a test may ask for the same name more than
    // once.
    std::filesystem::create_directory(folder.Path(name));
    return folder.Path(name);
}

// Looks for the words "did not let go" on standard error. It is an expectation and no assertion,
// so the calling test goes on after a failure, and the whole error text is printed with it.
void ExpectModuleLetGo(const CliRun& run) {
    EXPECT_THAT(run.err, Not(HasSubstr("did not let go"))) << run.err;
}

// The empty entry stands for the program without a command. RunCli gives no --module to an
// argument list that holds --help, so the help has to come without one.
TEST(HqhostHelp, EveryCommandHasHelpAndExitsWithZero) {
    for (const char* command : {"", "info", "load", "save", "convert", "inspect"}) {
        std::vector<std::string> arguments;
        if (*command != '\0') {
            arguments.push_back(command);
        }
        arguments.push_back("--help");
        CliRun run = RunCli(arguments);
        EXPECT_EQ(run.status, 0) << command;
        EXPECT_THAT(run.out, HasSubstr("Usage:")) << command;
    }
}

// Covers an empty command line, an unknown command, missing file names and an unknown option. The
// a.GoZ of the last case is never created: status 2 shows that the command line was turned down as
// such, where a missing file would give 1.
TEST(HqhostUsage, AWrongCommandLineExitsWithTwoAndSaysWhy) {
    const std::vector<std::vector<std::string>> cases = {
        {}, {"bogus"}, {"load"}, {"save", "scene.json"}, {"inspect"}, {"load", "a.GoZ", "--nope"}};
    for (const auto& arguments : cases) {
        CliRun run = RunCli(arguments);
        EXPECT_EQ(run.status, 2) << ::testing::PrintToString(arguments);
        EXPECT_FALSE(run.err.empty()) << ::testing::PrintToString(arguments);
    }
}

// An output of the wrong kind is a mistake on the command line: status 2, nothing written, and
// the module is never loaded.
TEST(HqhostUsage, AnOutputOfTheWrongKindExitsWithTwo) {
    // Stays empty through all the cases, since every output path points into it and no command may
    // write.
    TempFolder folder;
    // The inputs are good examples, so the kind of the output, or for convert the pairing of the
    // two files, is all there is to object to.
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"save", Example("cube.obj"), folder.Path("cube.obj")}, "the output is a GoZ file"},
        {{"save", Example("cube.obj"), folder.Path("cube.txt")}, "its name ends in .GoZ"},
        {{"convert", Example("cube.GoZ"), folder.Path("out.GoZ")}, "convert goes from GoZ to OBJ"},
        {{"convert", Example("cube.obj"), folder.Path("out.obj")}, "convert goes from GoZ to OBJ"},
        {{"load", Example("cube.GoZ"), "--json", folder.Path("cube.txt")},
         "a scene file is written as .json"},
        {{"preview", Example("cube.GoZ"), folder.Path("cube.jpg")}, "the output is a PNG picture"},
    };
    for (const auto& c : cases) {
        const std::string what = ::testing::PrintToString(c.arguments);
        CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.status, 2) << what;
        EXPECT_THAT(run.err, HasSubstr(c.message)) << what << run.err;
        EXPECT_THAT(run.err, HasSubstr("--help")) << what;
        // An empty name gives the path of the folder itself.
        EXPECT_TRUE(std::filesystem::is_empty(folder.Path(""))) << what;
    }
}

// Checks both sides of the suggestion: two letters swapped or one left out still find the command,
// while "xyzzy" and the single letter "s" get no suggestion. The words under goz show that
// suggestions come from the commands of that level.
TEST(HqhostUsage, AnUnknownCommandSuggestsTheNearest) {
    const struct {
        const char* above; // the command the word is typed under
        const char* typed;
        const char* suggestion; // empty: nothing is near enough
    } cases[] = {{"", "lod", "load"},           {"", "inspcet", "inspect"}, {"", "svae", "save"},
                 {"", "conver", "convert"},     {"", "xyzzy", ""},          {"", "s", ""},
                 {"goz", "recieve", "receive"}, {"goz", "sedn", "send"}};
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {c.typed, "a.json"};
        if (*c.above != '\0') {
            // For example "recieve" under goz becomes {"goz", "recieve", "a.json"}.
            arguments.insert(arguments.begin(), c.above);
        }
        CliRun run = RunCli(arguments);
        EXPECT_EQ(run.status, 2) << c.typed;
        // rfind with position 0 finds the text only at the very start, so the message has to begin
        // with it. With nothing above, that is: hqhost: "lod" is not a command. Under goz it is:
        // hqhost goz: "recieve" is not a command.
        EXPECT_EQ(run.err.rfind("hqhost" + std::string(*c.above != '\0' ? " " : "") + c.above +
                                    ": \"" + c.typed + "\" is not a command",
                                0),
                  0u)
            << run.err;
        if (*c.suggestion != '\0') {
            EXPECT_THAT(run.err, HasSubstr("did you mean \"" + std::string(c.suggestion) + "\"?"));
        } else {
            // The absence is checked too, because a far-fetched suggestion would mislead more than
            // none.
            EXPECT_THAT(run.err, Not(HasSubstr("did you mean"))) << c.typed << run.err;
        }
    }
}

// The mistyped option is named without its value, so "--jsn=a.json" and "--jsn a.json" give the
// same message. The command stands in front of the colon; for an option of the program itself, as
// with --verison, nothing does.
TEST(HqhostUsage, AMistypedOptionSuggestsTheNearest) {
    const struct {
        std::vector<std::string> arguments;
        const char* message; // after "hqhost"
    } cases[] = {
        {{"load", "a.GoZ", "--jsn", "a.json"},
         " load: \"--jsn\" is not an option; did you mean \"--json\"?\n"},
        {{"load", "--jsn=a.json", "a.GoZ"},
         " load: \"--jsn\" is not an option; did you mean \"--json\"?\n"},
        {{"save", "a.obj", "b.GoZ", "--quite"},
         " save: \"--quite\" is not an option; did you mean \"--quiet\"?\n"},
        {{"info", "--modul", "x.hq"},
         " info: \"--modul\" is not an option; did you mean \"--module\"?\n"},
        {{"--verison"}, ": \"--verison\" is not an option; did you mean \"--version\"?\n"},
        {{"inspect", "a.GoZ", "--xyzzy"}, " inspect: \"--xyzzy\" is not an option\n"},
    };
    for (const auto& c : cases) {
        const std::string what = ::testing::PrintToString(c.arguments);
        CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.status, 2) << what;
        // Compares the whole of standard error, so a second complaint, for instance about the
        // left-over value a.json or the files that do not exist, would fail the case.
        EXPECT_EQ(run.err,
                  "hqhost" + std::string(c.message) + "Run with --help for more information.\n")
            << what;
    }
    // A value that begins with a dash is no option: standard output, a number out of range.
    CliRun toStdout = RunCli({"load", Example("triangle.GoZ"), "--json", "-"});
    // The dash as a value is accepted, so the command runs through to status 0.
    EXPECT_EQ(toStdout.status, 0) << toStdout.err;
    CliRun negative = RunCli({"preview", "a.GoZ", "b.png", "--size", "-5"});
    // The -5 was taken as the value of --size and then failed the range check. That makes it a
    // mistake on the command line, with status 2, before the missing a.GoZ matters.
    EXPECT_EQ(negative.status, 2);
    EXPECT_THAT(negative.err, HasSubstr("--size: Value -5 not in range")) << negative.err;
}

TEST(HqhostUsage, HelpOfACommandVersionAndTheExitStatus) {
    // The first argument is help, not inspect, so RunCli adds no --module here or in the other
    // help runs.
    CliRun help = RunCli({"help", "inspect"});
    EXPECT_EQ(help.status, 0);
    // Both ways to ask must give the same text, so the wording itself needs checking on one of
    // them only.
    EXPECT_EQ(help.out, RunCli({"inspect", "--help"}).out);
    EXPECT_THAT(help.out, HasSubstr("Exit status: 0 when"));
    EXPECT_THAT(RunCli({"--help"}).out, HasSubstr("2 when the command line is wrong"));
    EXPECT_THAT(RunCli({"help"}).out, HasSubstr("Subcommands:"));
    CliRun wrong = RunCli({"help", "lood"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_THAT(wrong.err, HasSubstr("did you mean \"load\"?"));
    // A command under another is named by both words.
    CliRun under = RunCli({"help", "goz", "send"});
    EXPECT_EQ(under.status, 0) << under.err;
    EXPECT_EQ(under.out, RunCli({"goz", "send", "--help"}).out);
    EXPECT_THAT(under.out, HasSubstr("Usage: hqhost goz send"));
    CliRun wrongUnder = RunCli({"help", "goz", "sned"});
    EXPECT_EQ(wrongUnder.status, 2);
    // The suggestion repeats the command above, "goz send" and not just "send", so that it can be
    // typed after help as it stands.
    EXPECT_EQ(wrongUnder.err,
              "hqhost help: \"goz sned\" is not a command; did you mean \"goz send\"?\n");
    CliRun version = RunCli({"--version"});
    EXPECT_EQ(version.status, 0);
    // "hqhost 0.1.0": the program's name and the project's version.
    ASSERT_EQ(version.out.rfind("hqhost ", 0), 0u) << version.out;
    // The search starts at 7, the length of "hqhost ". In "hqhost 0.1.0" with its line break, 13
    // characters, the first one that is neither digit nor dot is the line break at index 12, which
    // is the size less one. Any text after the version would stop the search earlier.
    EXPECT_EQ(version.out.find_first_not_of("0123456789.", 7), version.out.size() - 1)
        << version.out;
    EXPECT_EQ(version.out.back(), '\n');
}

// Loader and saver are both named "io_GoZ", so each is looked for together with its kind; the name
// alone would match even if one of them were missing.
TEST(HqhostInfo, ListsBothServersWithClassesAndTags) {
    CliRun run = RunCli({"info"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("2 servers"));
    EXPECT_THAT(run.out, HasSubstr("\"io_GoZ\"  loader (IHqLoader)"));
    EXPECT_THAT(run.out, HasSubstr("\"io_GoZ\"  saver (IHqSaver)"));
    EXPECT_THAT(run.out, HasSubstr("loader.dosPattern = \"*.GoZ\""));
    EXPECT_THAT(run.out, HasSubstr("server.username = \"Go ZBrush\""));
    ExpectModuleLetGo(run);
}

TEST(HqhostInfo, AModuleThatCannotBeLoadedIsNamed) {
    TempFolder folder;
    // This file exists, so the run gets past the checks of the path and fails only when the
    // library is opened. The other two cases stop earlier, at a path that is missing and one that
    // is a folder.
    const std::string notALibrary = folder.Write("text.hq", TextBytes("not a library"));
    const struct {
        std::string module;
        const char* message;
    } cases[] = {
        {folder.Path("missing.hq"), "no such plug-in module"},
        {folder.Path(""), "is a folder"},
        {notALibrary, "cannot be opened"},
    };
    for (const auto& c : cases) {
        // The case brings its own --module, so RunCli does not add the module under test.
        CliRun run = RunCli({"info", "--module", c.module});
        EXPECT_EQ(run.status, 1) << c.module;
        EXPECT_THAT(run.err, HasSubstr("hqhost info: \"" + c.module + "\"")) << run.err;
        // The message differs from case to case, so the user can tell a mistyped path from a file
        // that is no library.
        EXPECT_THAT(run.err, HasSubstr(c.message)) << run.err;
    }
}

// Runs the same file with and without --verbose. The report holds the item tree, the module's log
// and the result either way; what the module itself prints is added by --verbose.
TEST(HqhostLoad, ShowsTheTreeTheLogTheModuleLineAndTheResult) {
    CliRun run = RunCli({"load", Example("cube.GoZ"), "--verbose"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("[0] polyRender \"Render\" (polyRender000)"));
    EXPECT_THAT(run.out, HasSubstr("advancedMaterial \"\" (advancedMaterial000)  displace=0.5"));
    // The displacement of 0.5 appears a second time as the range of the map, which reaches as far
    // below zero as above it.
    EXPECT_THAT(run.out, HasSubstr("effect=\"displace\"  min=-0.5  max=0.5"));
    EXPECT_THAT(run.out, HasSubstr("mesh \"Cube\" (mesh000)"));
    EXPECT_THAT(run.out, HasSubstr("mesh: 8 points, 6 polygons"));
    EXPECT_THAT(run.out,
                HasSubstr("vertex map TXUV \"Texture\": 8 point values, 6 polygon-corner values"));
    // Lines of the log carry their level, here "info:", while the module's own printed lines stand
    // indented under "module output:".
    EXPECT_THAT(run.out, HasSubstr("info: GoZ recognized."));
    EXPECT_THAT(run.out, HasSubstr("module output:\n  CGoZLoader::Recognize\n"));
    EXPECT_THAT(run.out, HasSubstr("result: 0x00000000 ResultOk"));
    ExpectModuleLetGo(run);

    CliRun plain = RunCli({"load", Example("cube.GoZ")});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_THAT(plain.out, Not(HasSubstr("CGoZLoader::Recognize"))) << "only with --verbose";
    EXPECT_THAT(plain.out, HasSubstr("polygon tag MATR: 6 polygons, 1 text"));
}

// Counts of one take the singular: "1 polygon", "1 item".
TEST(HqhostLoad, CountsOfOneAreSingular) {
    CliRun run = RunCli({"load", Example("triangle.GoZ")});
    ASSERT_EQ(run.status, 0) << run.err;
    // The line break belongs to the expected text. Without it "1 polygons" would match as well,
    // since it begins with "1 polygon"; the comma does the same in the next check.
    EXPECT_THAT(run.out, HasSubstr("mesh: 3 points, 1 polygon\n"));
    EXPECT_THAT(run.out, HasSubstr("polygon tag MATR: 1 polygon, 1 text"));
}

// Another exporter's file with polypaint, a mask and a polygroups block that puts every polygon
// in no group: the tree lists the two maps and no group tag, and inspect what the blocks hold.
TEST(HqhostLoad, TheTreeListsPolypaintMaskAndPolygroups) {
    CliRun run = RunCli({"load", ForeignGoZ()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("mesh \"GoZMesh_Wedge\" (mesh000)\n"
                                   "      mesh: 8 points, 7 polygons\n"));
    EXPECT_THAT(
        run.out,
        HasSubstr("vertex map RGBA \"Polypaint\": 8 point values, 0 polygon-corner values"));
    // Both maps hold one value for each of the 8 points and none for single corners, as paint and
    // mask belong to points and not to polygons.
    EXPECT_THAT(run.out,
                HasSubstr("vertex map WGHT \"Mask\": 8 point values, 0 polygon-corner values"));
    // Seven polygons in no group leave nothing to tag, so the tag must be missing altogether and
    // not be listed with a count of zero.
    EXPECT_THAT(run.out, Not(HasSubstr("polygon tag PART")));

    CliRun inspect = RunCli({"inspect", ForeignGoZ()});
    // Status 0 means that inspect found no problem in a file from another exporter.
    EXPECT_EQ(inspect.status, 0) << inspect.out;
    EXPECT_THAT(inspect.out, HasSubstr("35001 polypaint"));
    EXPECT_THAT(inspect.out, HasSubstr("values 0 to 65535, 3 points masked"));
    EXPECT_THAT(inspect.out, HasSubstr("0 groups, 7 polygons in none"));
    EXPECT_THAT(inspect.out, HasSubstr("object \"GoZMesh_Wedge\": 8 points, 7 polygons"));
}

TEST(HqhostLoad, QuietPrintsNothingOnSuccess) {
    CliRun run = RunCli({"load", Example("triangle.GoZ"), "--quiet"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    // Warnings are printed with --quiet too, as ATextureThatCannotBeOpenedIsNamed shows, so the
    // empty text also says that this file gives rise to none.
    EXPECT_EQ(run.err, "");
}

TEST(HqhostLoad, JsonToStandardOutputIsTheSceneFileAlone) {
    CliRun run = RunCli({"load", Example("cube.GoZ"), "--json", "-"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Parses all of standard output. The parser throws on anything before or after the one JSON
    // value, so a line of the report slipping in would fail the test here.
    const nlohmann::ordered_json file = nlohmann::ordered_json::parse(run.out);
    ASSERT_FALSE(file["items"].empty());
    // The mesh stands last in the list, behind the items the load makes before it.
    EXPECT_EQ(file["items"].back()["type"], "mesh");
    EXPECT_EQ(file["log"].size(), 3u);
}

// Writes a scene file through the command, reads it into a fresh scene without the command, and
// dumps that scene again. Equal text means that the reader takes in everything the dump writes,
// the log included.
TEST(HqhostLoad, TheSceneFileBuildsBackIntoTheSameDump) {
    TempFolder folder;
    const std::string json = folder.Path("cube.json");
    ASSERT_EQ(RunCli({"load", Example("cube.GoZ"), "--json", json, "-q"}).status, 0);
    const std::string dumped = FileText(json);

    hqhost::HostSession host;
    // Without the defaults the scene starts with no items of its own, which would otherwise appear
    // in the second dump beside those read from the file.
    hqhost::Scene& scene = host.NewScene(/*defaults=*/false);
    // The same log goes to the reader and to the dump below. The file's log entries travel through
    // it, and the texts could not match if they were lost on the way.
    hqhost::ReadSceneFile(json, scene, &host.App().Logs());
    EXPECT_EQ(hqhost::DumpSceneText(scene, &host.App().Logs()), dumped);
}

// The polygon with the bad corner comes after other work of the load, so some items exist when it
// fails. The command reports the failure with status 1 and still writes these items to the JSON
// file.
TEST(HqhostLoad, AFailedLoadStillWritesWhatItMadeAndNamesTheFailure) {
    TempFolder folder;
    const std::string input = folder.Write("bad_index.GoZ", TriangleWithBadIndex());
    const std::string json = folder.Path("bad_index.json");
    CliRun run = RunCli({"load", input, "--json", json});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("\"" + input + "\": the load failed with ResultOutOfBounds"));
    EXPECT_THAT(run.out, HasSubstr("result: 0x80000015 ResultOutOfBounds"));
    // The report shows what the load made, and never as a file loaded.
    EXPECT_EQ(run.out.rfind("\"" + input + "\" could not be loaded through \"", 0), 0u) << run.out;
    EXPECT_THAT(run.out, Not(HasSubstr("\" loaded through"))) << run.out;
    const std::string dumped = FileText(json);
    // A mask item in the file proves that the dump was taken from the partly built scene and is no
    // empty shell.
    EXPECT_THAT(dumped, HasSubstr("\"type\": \"mask\"")) << "the items made before the failure";
    ExpectModuleLetGo(run);
}

// A failed load or save shows what the module logged (the polygon or point it stopped at) and
// its result; a failed load also names the command that explains the file.
TEST(HqhostFailures, AFailedLoadOrSaveShowsTheModulesLogAndTheResult) {
    TempFolder folder;
    const std::string badIndex = folder.Write("bad_index.GoZ", TriangleWithBadIndex());
    // An OBJ's pentagon is split into triangles on reading; a scene file's reaches the saver.
    const std::string pentaObj = folder.Write(
        "penta.obj", TextBytes("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv -1 0.5 0\nf 1 2 3 4 5\n"));
    // The pentagon is given as one polygon with five vertices. It passes the scene file's reader,
    // so the saver is the one that meets a polygon of more than four corners.
    const std::string penta =
        folder.Write("penta.json", TextBytes(R"({"items": [{"type": "mesh", "mesh": {
            "points": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0], [-1, 0.5, 0]],
            "polygons": [{"vertices": [0, 1, 2, 3, 4]}]}}]})"));
    // Used twice: the save of the scene file fails on it, and the convert of the OBJ further down
    // then writes it.
    const std::string out = folder.Path("penta.GoZ");
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> lines; // on standard error, in this order
    } cases[] = {
        {{"load", badIndex, "-q"},
         {"hqhost load: \"" + badIndex + "\": the load failed with ResultOutOfBounds\n", "log:\n",
          "info: Loading a scene.", "result: 0x80000015 ResultOutOfBounds\n",
          "offset 100: polygon 0, corner 2 refers to point 7, but the file holds 3 points\n",
          "hqhost inspect \"" + badIndex + "\" lists the file's blocks"}},
        {{"save", penta, out},
         {"hqhost save: \"" + out + "\": the save failed with ResultOutOfBounds\n", "log:\n",
          "info: \"" + out + "\": polygon 0 has 5 vertices, but a GoZ polygon holds at most four.",
          "result: 0x80000015 ResultOutOfBounds\n"}},
        {{"convert", badIndex, folder.Path("back.obj")},
         {"the load failed with ResultOutOfBounds", "result: 0x80000015", "hqhost inspect"}},
    };
    for (const auto& c : cases) {
        const std::string what = ::testing::PrintToString(c.arguments);
        CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.status, 1) << what;
        // Where the last line was found. Searching from there on is what checks the order: a line
        // that appears only before its predecessor counts as missing.
        std::size_t at = 0;
        for (const std::string& line : c.lines) {
            const std::size_t found = run.err.find(line, at);
            EXPECT_NE(found, std::string::npos) << what << ": " << line << " in\n" << run.err;
            // After a miss the position stays, so one missing line gives one failure and the lines
            // behind it are still looked for.
            at = found == std::string::npos ? at : found;
        }
        ExpectModuleLetGo(run);
    }
    CliRun split = RunCli({"convert", pentaObj, out});
    // The same pentagon succeeds by way of the OBJ, because its reader makes 5 - 2 = 3 triangles
    // of it, and these fit into a GoZ file.
    EXPECT_EQ(split.status, 0) << split.err;
    EXPECT_THAT(split.err, HasSubstr("1 face of more than four corners split into 3 triangles"));
    // Without --quiet the report on standard output holds the log and the result already.
    CliRun shown = RunCli({"load", badIndex});
    EXPECT_THAT(shown.out, HasSubstr("result: 0x80000015 ResultOutOfBounds"));
    // The result must not be printed twice, but the pointer to inspect stays on standard error
    // either way.
    EXPECT_THAT(shown.err, Not(HasSubstr("result:")));
    EXPECT_THAT(shown.err, HasSubstr("hqhost inspect"));
}

TEST(HqhostLoad, BadInputFailsWithTheFileAndTheProblem) {
    TempFolder folder;
    // The cases fail at different stages: the path itself (missing, a folder), the content (empty,
    // or text under a GoZ name), and the name (a sound OBJ that no loader claims by its ending).
    const struct {
        std::string file;
        const char* message;
    } cases[] = {
        {folder.Path("missing.GoZ"), "no such file"},
        {folder.Path(""), "is a folder"},
        {folder.Write("empty.GoZ", {}), "not a GoZ file"},
        {folder.Write("text.GoZ", TextBytes("solid cube\nendsolid\n")), "not a GoZ file"},
        {Example("cube.obj"), "no loader of the module reads files of this name"},
    };
    for (const auto& c : cases) {
        CliRun run = RunCli({"load", c.file});
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_THAT(run.err, HasSubstr("hqhost load: \"" + c.file + "\"")) << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.message)) << run.err;
        // Nothing was loaded, so no report and no tree pretend that something was.
        EXPECT_EQ(run.out, "") << c.file;
        ExpectModuleLetGo(run);
    }
}

// The host makes no image for a texture name it cannot open, so the map would leave a save or an
// OBJ without a word: load, convert and goz receive name each such map with its file.
TEST(HqhostLoad, ATextureThatCannotBeOpenedIsNamed) {
    TempFolder folder;
    // Works on copies, as one of the images is deleted further down and the bundled examples must
    // stay whole.
    for (const char* name :
         {"cube.obj", "cube.mtl", "cube_diffuse.png", "cube_normal.png", "cube_displace.png"}) {
        folder.Write(name, ReadFileBytes(Example(name)));
    }
    // Saved from the OBJ, the file names its images by their full paths in the folder.
    const std::string goz = folder.Path("cube.GoZ");
    ASSERT_EQ(RunCli({"save", folder.Path("cube.obj"), goz, "-q"}).status, 0);
    // The run to compare with: while all three images are there, no warning appears. A warning
    // after the removal can then only come from the removal.
    CliRun whole = RunCli({"load", goz, "-q"});
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_THAT(whole.err, Not(HasSubstr("cannot be opened"))) << whole.err;

    std::filesystem::remove(folder.Path("cube_normal.png"));
    // The image's name as the OBJ's material gave it (its slashes differ on Windows).
    const std::string expected = "warning: \"" + goz + "\": the normal map's image \"";
    CliRun load = RunCli({"load", goz, "-q"});
    // A missing image does not fail the load; the mesh is complete without it, so the status stays
    // 0 and the warning gets through in spite of -q.
    EXPECT_EQ(load.status, 0) << load.err;
    EXPECT_THAT(load.err, HasSubstr("hqhost: " + expected)) << load.err;
    EXPECT_THAT(load.err, HasSubstr("cube_normal.png\" cannot be opened")) << load.err;
    // The diffuse image is still in place, so only the map that lost its file may be named.
    EXPECT_THAT(load.err, Not(HasSubstr("diffuse map's image"))) << load.err;
    CliRun convert = RunCli({"convert", goz, folder.Path("back.obj")});
    EXPECT_EQ(convert.status, 0) << convert.err;
    EXPECT_THAT(convert.err, HasSubstr("hqhost: " + expected)) << convert.err;
    // "norm " begins the line of a normal map in an MTL file. The image behind it is gone, so the
    // line must not be written; the warning above is then the only trace of the map.
    EXPECT_THAT(FileText(folder.Path("back.mtl")), Not(HasSubstr("norm "))) << "the map left out";
}

// The module loads what was complete, here nothing: the command fails and says what the file
// lacks.
TEST(HqhostLoad, ALoadThatBuildsNoMeshFailsWithTheReason) {
    TempFolder folder;
    std::vector<std::uint8_t> bytes = ReadFileBytes(Example("cube.GoZ"));
    // The polygons block starts at offset 165 and is 112 bytes long: 16 of header and 6 polygons
    // of 16 bytes each. After the cut 200 - 165 = 35 bytes of it are left, so the points are
    // complete and the polygons are not.
    bytes.resize(200);
    const std::string input = folder.Write("truncated.GoZ", bytes);
    const std::string json = folder.Path("truncated.json");
    CliRun run = RunCli({"load", input, "-q", "--json", json});
    // With no mesh the command fails although the module reported no error code, which is why the
    // message speaks of a missing mesh item and not of a failed load.
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("hqhost load: \"" + input + "\": the load made no mesh item: "));
    CliRun shown = RunCli({"load", input});
    EXPECT_EQ(shown.status, 1);
    // The report has three openings: "loaded through" for a success, "could not be loaded through"
    // for a failure, and this one for a file that was read but gave no mesh.
    EXPECT_EQ(shown.out.rfind("\"" + input + "\" was read through \"", 0), 0u) << shown.out;
    EXPECT_THAT(shown.out, HasSubstr("\", but the load made no mesh item\nscene: 2 items\n"));
    EXPECT_THAT(run.err, HasSubstr("offset 165: polygons block 20001 is 112 bytes long, but only "
                                   "35 are left: the file is truncated"));
    EXPECT_THAT(run.err, HasSubstr("no end block"));
    EXPECT_FALSE(ReadFileBytes(json).empty()) << "the scene file is written all the same";
    ExpectModuleLetGo(run);
}

// Every command checks its output before it reads anything: given an input it cannot read, it
// reports the output's problem, in the same words for every command.
TEST(HqhostOutput, IsCheckedBeforeTheInputIsRead) {
    TempFolder folder;
    const std::string notGoZ = folder.Write("text.GoZ", TextBytes("solid cube\nendsolid\n"));
    const std::string brokenObj = folder.Write("broken.obj", TextBytes("v 0 0 0\nf 1 2 9\n"));
    const std::string brokenJson = folder.Write("broken.json", TextBytes("{"));
    // Stands in for the public folder of goz receive, and lacks the list which that command would
    // read.
    const std::string noList = Folder(folder, "public folder without a list");
    const std::string readOnly = Folder(folder, "readonly");
    // How the command takes its output: as the last argument, behind --json, or behind --json with
    // the input given as --root.
    enum class Form { Plain, Json, Receive };
    const struct {
        const char* command;
        std::string input;
        const char* output; // a name; the command line puts it where the problem is
        Form form;
    } commands[] = {
        {"save", brokenJson, "x.GoZ", Form::Plain},
        {"save", brokenObj, "x.GoZ", Form::Plain},
        {"convert", brokenObj, "x.GoZ", Form::Plain},
        {"convert", notGoZ, "x.obj", Form::Plain},
        {"load", notGoZ, "c.json", Form::Json},
        {"goz receive", noList, "c.json", Form::Receive},
        {"preview", notGoZ, "x.png", Form::Plain},
    };
    const auto commandLine = [](const auto& c, const std::string& output) {
        switch (c.form) {
        case Form::Json:
            return std::vector<std::string>{c.command, c.input, "--json", output};
        case Form::Receive:
            // The command is two words here and must be two arguments, so it is spelled out;
            // c.command, "goz receive", serves only for the expected messages.
            return std::vector<std::string>{"goz", "receive", "--root", c.input, "--json", output};
        default:
            return std::vector<std::string>{c.command, c.input, output};
        }
    };
    for (const auto& c : commands) {
        const std::string what = std::string(c.command) + " " + c.input;
        // The folder nodir is never created, so the path fails at its parent while the ending of
        // the file name is right for the command.
        const std::string missing = folder.Path("nodir/") + c.output;
        CliRun run = RunCli(commandLine(c, missing));
        EXPECT_EQ(run.status, 1) << what;
        // The whole error text is compared, so a further message about the broken input would fail
        // the case. The folder is written in its generic form, with forward slashes on every
        // platform.
        EXPECT_EQ(run.err, "hqhost " + std::string(c.command) + ": \"" + missing +
                               "\": the folder \"" +
                               std::filesystem::path(missing).parent_path().generic_string() +
                               "\" does not exist\n")
            << what;
        // The folder keeps the ending, as in "folder.x.GoZ", so it passes the check of the
        // output's kind and fails only because it is a folder. Several commands share a name, and
        // Folder allows that.
        const std::string aFolder = Folder(folder, std::string("folder.") + c.output);
        run = RunCli(commandLine(c, aFolder));
        EXPECT_EQ(run.status, 1) << what;
        EXPECT_EQ(run.err, "hqhost " + std::string(c.command) + ": \"" + aFolder +
                               "\": is a folder; give a file name\n")
            << what;
        // A folder that takes no new file: the open the write would make fails first.
        std::string skipped;
        const std::string refused = readOnly + "/" + c.output;
        const std::string failed = RunWithoutWriteAccess(
            readOnly,
            [&] {
                // Only the run of the command belongs in here; the folder and the expected text
                // are settled by names captured from outside.
                const CliRun child = RunCli(commandLine(c, refused));
                const std::string expected = "hqhost " + std::string(c.command) + ": \"" + refused +
                                             "\": cannot be written: no new file can be made in "
                                             "the folder \"" +
                                             readOnly + "\" (Permission denied)\n";
                // The outcome goes back as text: empty when status and message are as expected,
                // otherwise what the command printed, which the comparison below then shows.
                return child.status == 1 && child.err == expected ? std::string() : child.err;
            },
            skipped);
        EXPECT_EQ(failed, "") << what;
        // Trying whether a file can be made must leave nothing behind, not even an empty file.
        EXPECT_TRUE(std::filesystem::is_empty(readOnly)) << what;
    }
    // The MTL that goes beside an OBJ is an output too.
    const std::string obj = folder.Path("beside.obj");
    // The OBJ's own path is free, and the blocked name beside it is enough to stop the command.
    const std::string mtl = Folder(folder, "beside.mtl");
    CliRun run = RunCli({"convert", notGoZ, obj});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("hqhost convert: \"", 0), 0u) << run.err;
    EXPECT_THAT(run.err, HasSubstr("beside.mtl\": is a folder; give a file name\n")) << run.err;
    EXPECT_TRUE(std::filesystem::is_directory(mtl));
    // The OBJ must not appear either, so that no half of the pair is left when the other cannot be
    // written.
    EXPECT_FALSE(std::filesystem::exists(obj));
}

// Goes from an OBJ through its material file to a saved GoZ file, then lets inspect read that file
// back, so the result is judged by its blocks and not just by what save reports.
TEST(HqhostSave, AnObjWithItsMaterialBecomesAGoZWithTheThreeMaps) {
    TempFolder folder;
    const std::string output = folder.Path("cube.GoZ");
    CliRun run = RunCli({"save", Example("cube.obj"), output});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("mesh of 8 points, 6 polygons"));
    EXPECT_THAT(run.out, HasSubstr("info: Scene saved successfully."));
    // The progress line starts with a carriage return to write over itself, so a single one in the
    // text would give it away.
    EXPECT_EQ(run.err.find('\r'), std::string::npos) << "no progress bar off a terminal";

    CliRun inspect = RunCli({"inspect", output});
    EXPECT_EQ(inspect.status, 0) << inspect.out;
    EXPECT_THAT(inspect.out, HasSubstr("25001 UVs"));
    // Only the end of the name is matched, up to its closing quote, because the path in front
    // depends on where the examples lie.
    EXPECT_THAT(inspect.out, HasSubstr("cube_diffuse.png\""));
    EXPECT_THAT(inspect.out, HasSubstr("strength 0.5"));
    EXPECT_THAT(inspect.out, HasSubstr("cube_normal.png\""));
    ExpectModuleLetGo(run);
}

// Every block comes back byte for byte: the cube's displacement strength, and the painted
// example's polypaint, mask and groups with the polygons in none.
TEST(HqhostSave, ASceneFileOfALoadSavesTheSameBlocksAgain) {
    TempFolder folder;
    const std::string cube = folder.Path("cube.GoZ");
    // The first file is made by this program's own saver, so a difference after the round trip
    // comes from the scene file and not from another writer's habits.
    ASSERT_EQ(RunCli({"save", Example("cube.obj"), cube, "-q"}).status, 0);
    for (const std::string& first : {cube, Example("painted.GoZ")}) {
        // Names the file in every failure of the loop's body, as the checks are the same for both.
        SCOPED_TRACE(first);
        const std::string json = folder.Path("first.json");
        const std::string second = folder.Path("second.GoZ");
        ASSERT_EQ(RunCli({"load", first, "--json", json, "-q"}).status, 0);
        CliRun run = RunCli({"save", json, second});
        ASSERT_EQ(run.status, 0) << run.err;
        // A loaded scene holds other items beside the mesh, and a GoZ file takes one mesh, so save
        // says which item it picked.
        EXPECT_THAT(run.err, HasSubstr("saving its first mesh item"));
        EXPECT_EQ(ReadFileBytes(second), ReadFileBytes(first));
    }
}

// A zero keeps its sign through the scene file: the file stores y and z with the other sign than
// the scene, so a y of 0.0 in the file is -0.0 in the scene and must be 0.0 in the file again.
TEST(HqhostSave, ZeroCoordinatesOfEitherSignComeBackWithTheirBytes) {
    TempFolder folder;
    std::vector<std::uint8_t> bytes = ReadFileBytes(Example("triangle.GoZ"));
    // Cuts the coordinates out of the points block, 10001. The block's length includes its 16
    // bytes of header, so the data runs from offset + 16 to offset + length. A file without the
    // block gives an empty list.
    const auto pointsOf = [](const std::vector<std::uint8_t>& file) {
        for (const hqhost::GoZBlockInfo& block : hqhost::InspectGoZ(file).blocks) {
            if (block.identifier == 10001) {
                return std::vector<std::uint8_t>(file.begin() + std::ptrdiff_t(block.offset) + 16,
                                                 file.begin() +
                                                     std::ptrdiff_t(block.offset + block.length));
            }
        }
        return std::vector<std::uint8_t>();
    };
    // Points (0, -0, -0), (1, -0, -0), (0, -1, -0) as stored; one zero of each axis changes sign.
    const std::size_t points = 48;
    // Coordinate 1 is y of point 0, 5 is z of point 1 (1 * 3 + 2), and 6 is x of point 2. For 5
    // the four bytes start at 48 + 4 * 5 = 68. 0x80000000 is a float with nothing but its sign bit
    // set, which is -0.
    const struct {
        std::size_t coordinate; // point * 3 + axis
        std::uint32_t bits;
    } zeros[] = {{1, 0x00000000u}, {5, 0x00000000u}, {6, 0x80000000u}};
    for (const auto& zero : zeros) {
        std::memcpy(&bytes[points + 4 * zero.coordinate], &zero.bits, sizeof zero.bits);
    }
    const std::string input = folder.Write("zeros.GoZ", bytes);
    const std::string json = folder.Path("zeros.json");
    const std::string output = folder.Path("again.GoZ");
    ASSERT_EQ(RunCli({"load", input, "--json", json, "-q"}).status, 0);
    // y and z have the opposite sign of the bytes. In point 0 the changed y is 0 in the file and
    // -0.0 here, while z is -0 in the file and 0.0 here. x keeps its sign, so the -0 given to
    // point 2 stays -0.0.
    EXPECT_THAT(FileText(json),
                HasSubstr("[[0.0, -0.0, 0.0], [1.0, 0.0, -0.0], [-0.0, 1.0, 0.0]]"));
    ASSERT_EQ(RunCli({"save", json, output, "-q"}).status, 0);
    // 3 points of 3 floats are 36 bytes. The check also keeps the next line honest: without a
    // points block both lists would be empty and equal.
    ASSERT_EQ(pointsOf(bytes).size(), 36u);
    // Compares bytes, as 0.0 == -0.0 holds for floats and would hide the very difference this test
    // is about.
    EXPECT_EQ(pointsOf(ReadFileBytes(output)), pointsOf(bytes));
}

// Every phase of a command shows on a terminal (here from the start; the program waits about a
// second before it shows anything), with a bar where it counts (the bytes of an OBJ read, the
// elements of an OBJ written), and nothing shows off a terminal or with --quiet.
TEST(HqhostProgress, OnATerminalEveryPhaseShowsAndNothingElsewhere) {
    TempFolder folder;
    const std::string goz = folder.Path("cube.GoZ");
    // The order of the cases matters: the second writes cube.json and the third reads it. Each
    // case also runs three times, so a command has to write over its own output.
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> phases;
    } cases[] = {
        {{"save", Example("cube.obj"), goz},
         {"\rreading \"" + Example("cube.obj") + "\" [##############################] 100%\n",
          "\rbuilding the scene ... done\n", "\rsaving [", "] 100%\n"}},
        {{"load", Example("cube.GoZ"), "--json", folder.Path("cube.json")},
         {"\rloading \"" + Example("cube.GoZ") + "\" ... done\n",
          "\rwriting \"" + folder.Path("cube.json") + "\" [", "] 100%\n"}},
        {{"save", folder.Path("cube.json"), folder.Path("again.GoZ")},
         {"\rreading \"" + folder.Path("cube.json") + "\" [", "] 100%\n", "\rsaving ["}},
        {{"convert", Example("cube.GoZ"), folder.Path("cube.obj")},
         {"\rloading \"",
          "\rwriting \"" + folder.Path("cube.obj") + "\" [##############################] 100%\n"}},
        {{"inspect", Example("cube.GoZ")}, {"\rreading \"" + Example("cube.GoZ") + "\" ["}},
    };
    for (const auto& c : cases) {
        const std::string what = ::testing::PrintToString(c.arguments);
        // As on a terminal. RunCli sets the delay to zero, so even these short runs show every
        // phase.
        CliRun shown = RunCli(c.arguments, true);
        ASSERT_EQ(shown.status, 0) << what << shown.err;
        for (const std::string& phase : c.phases) {
            // Each piece is looked for on its own; their order is not checked. A bar that is full
            // at 100% has 30 signs, and where only its ends are given, its filling is left open.
            EXPECT_THAT(shown.err, HasSubstr(phase)) << what;
        }
        CliRun piped = RunCli(c.arguments, false);
        EXPECT_EQ(piped.err.find('\r'), std::string::npos) << what << piped.err;
        // A copy, since the same arguments have just been used without --quiet.
        std::vector<std::string> quiet = c.arguments;
        quiet.push_back("--quiet");
        // On a terminal again, so that --quiet is the only reason for the bar to stay away.
        CliRun silent = RunCli(quiet, true);
        EXPECT_EQ(silent.err.find('\r'), std::string::npos) << what << silent.err;
    }
}

TEST(HqhostSave, BadInputFailsWithTheFileAndTheProblem) {
    TempFolder folder;
    // The scene for the cases whose output is at fault, so nothing else can make them fail.
    const std::string good = Example("cube.obj");
    // An empty file fails in the manner of its ending: as JSON it cannot be parsed, as OBJ it
    // reads well but holds nothing. Faces and points are counted from 1 in the OBJ's messages, as
    // in the file itself; the messages about GoZ and JSON polygons count from 0.
    const struct {
        std::string scene;
        std::string output;
        std::string message;
    } cases[] = {
        {folder.Path("missing.obj"), folder.Path("a.GoZ"), "no such file"},
        {folder.Path(""), folder.Path("a.GoZ"), "is a folder"},
        {folder.Write("empty.json", {}), folder.Path("a.GoZ"), "not valid JSON"},
        {folder.Write("empty.obj", {}), folder.Path("a.GoZ"), "holds no geometry"},
        {folder.Write("broken.obj", TextBytes("v 0 0 0\nv 1 0 0\nf 1 2 9\n")), folder.Path("a.GoZ"),
         "face 1 refers to point 9, but the file holds 2 points"},
        {folder.Write("typo.json", TextBytes("{\"items\": [{\"type\": \"mseh\"}]}")),
         folder.Path("a.GoZ"), "unknown item type \"mseh\""},
        {folder.Write("scene.txt", TextBytes("x")), folder.Path("a.GoZ"),
         "unknown kind of scene file"},
        {good, folder.Path("no/such/folder/a.GoZ"), "does not exist"},
        {good, Folder(folder, "made.GoZ"), "is a folder"},
    };
    for (const auto& c : cases) {
        CliRun run = RunCli({"save", c.scene, c.output});
        EXPECT_EQ(run.status, 1) << c.scene;
        EXPECT_THAT(run.err, HasSubstr(c.message)) << run.err;
        EXPECT_THAT(run.err, HasSubstr("hqhost save: \"")) << run.err;
        ExpectModuleLetGo(run);
    }
}

// The per-corner UVs of an OBJ's faces as values, which survive a renumbering of the UVs.
std::vector<std::vector<std::array<double, 2>>> CornerUvs(const hqhost::ObjModel& model) {
    // One list per face in the order of the faces, and an empty one for a face without UVs, so
    // that equal positions in two results mean the same face.
    std::vector<std::vector<std::array<double, 2>>> corners;
    for (const hqhost::ObjFace& face : model.faces) {
        corners.emplace_back();
        for (int uv : face.uvs) {
            // Looks the index up here, so that two models that number their UVs differently still
            // compare equal. The index must lie within the model's own UVs.
            corners.back().push_back(model.uvs[std::size_t(uv)]);
        }
    }
    return corners;
}

const hqhost::ObjMaterial& MaterialOf(const hqhost::ObjModel& model, const hqhost::ObjFace& face) {
    // Static, because the function returns a reference, which must still be valid after the
    // return. A negative index means a face without a material, and the empty maps of this object
    // stand for it. A reference to a real material lasts only as long as the model.
    static const hqhost::ObjMaterial none;
    return face.material >= 0 ? model.materials[std::size_t(face.material)] : none;
}

TEST(HqhostConvert, ObjToGoZToObjKeepsPointsFacesAndUvs) {
    for (const char* name : {"cube.obj", "tetrahedron.obj"}) {
        TempFolder folder;
        const std::string goz = folder.Path("model.GoZ");
        const std::string back = folder.Path("back.obj");
        CliRun there = RunCli({"convert", Example(name), goz});
        // The second command reads what this one wrote, so there is no point in going on after a
        // failure.
        ASSERT_EQ(there.status, 0) << there.err;
        CliRun again = RunCli({"convert", goz, back});
        ASSERT_EQ(again.status, 0) << again.err;
        ExpectModuleLetGo(again);

        // Both files go through the same reader, so the comparison is between models and does not
        // depend on how the two texts are laid out.
        const hqhost::ObjModel original = hqhost::ReadObjFile(Example(name));
        const hqhost::ObjModel result = hqhost::ReadObjFile(back);
        EXPECT_EQ(result.points, original.points) << name;
        // An assertion, because the loops below use the original's face numbers to index the
        // result.
        ASSERT_EQ(result.faces.size(), original.faces.size()) << name;
        for (std::size_t f = 0; f < original.faces.size(); ++f) {
            // Compares the corners in order, so a face that comes back turned or flipped fails as
            // well.
            EXPECT_EQ(result.faces[f].points, original.faces[f].points) << name << " face " << f;
        }
        EXPECT_EQ(CornerUvs(result), CornerUvs(original)) << name;
        // Faces keep their material's maps (a face without a material comes back tagged
        // "Default", the loader's tag, with no maps).
        for (std::size_t f = 0; f < original.faces.size(); ++f) {
            // Compares the maps and not the material numbers or names, which may change on the way
            // through a GoZ file.
            const hqhost::ObjMaterial& was = MaterialOf(original, original.faces[f]);
            const hqhost::ObjMaterial& is = MaterialOf(result, result.faces[f]);
            EXPECT_EQ(is.diffuseMap, was.diffuseMap) << name << " face " << f;
            EXPECT_EQ(is.normalMap, was.normalMap) << name << " face " << f;
            EXPECT_EQ(is.displacementMap, was.displacementMap) << name << " face " << f;
        }
    }
}

// The painted example's polypaint and polygroups go to OBJ as vertex colours and groups and come
// back as their blocks, the polygons in no group in none; its mask has no OBJ form, and the
// command says that it left it out.
TEST(HqhostConvert, PolypaintAndGroupsGoThroughObjAndTheMaskIsNamedWhenDropped) {
    TempFolder folder;
    const std::string obj = folder.Path("painted.obj");
    const std::string back = folder.Path("back.GoZ");
    CliRun there = RunCli({"convert", Example("painted.GoZ"), obj});
    ASSERT_EQ(there.status, 0) << there.err;
    // The warning names the output, as that is the file that lacks the mask.
    EXPECT_THAT(there.err, HasSubstr("\"" + obj + "\": left out the mask"));
    const std::vector<std::uint8_t> objBytes = ReadFileBytes(obj);
    EXPECT_THAT(std::string(objBytes.begin(), objBytes.end()), Not(HasSubstr("65504")))
        << "a polygon in no group is in no OBJ group";
    CliRun again = RunCli({"convert", obj, back, "-q"});
    ASSERT_EQ(again.status, 0) << again.err;
    // The mask was already lost on the way to the OBJ, so a second warning here would speak of
    // something the input never held.
    EXPECT_THAT(again.err, Not(HasSubstr("mask"))) << "nothing is dropped on the way back";

    const std::vector<std::uint8_t> painted = ReadFileBytes(Example("painted.GoZ"));
    const std::vector<std::uint8_t> saved = ReadFileBytes(back);
    const hqhost::GoZInspection original = hqhost::InspectGoZ(painted);
    const hqhost::GoZInspection result = hqhost::InspectGoZ(saved);
    // The new file must be sound as a whole before single blocks of it are compared.
    EXPECT_TRUE(result.problems.empty());
    // The colour and group blocks come back byte for byte, 65504 for the polygons in none.
    for (std::uint32_t id : {35001u, 40001u}) {
        // Takes the whole block with its header, unlike the cut in the test of the zeros, so the
        // identifier, the length and the count are compared along with the data.
        auto bytes = [id](const hqhost::GoZInspection& inspection,
                          const std::vector<std::uint8_t>& file) {
            for (const hqhost::GoZBlockInfo& block : inspection.blocks) {
                if (block.identifier == id) {
                    return std::vector<std::uint8_t>(
                        file.begin() + std::ptrdiff_t(block.offset),
                        file.begin() + std::ptrdiff_t(block.offset + block.length));
                }
            }
            return std::vector<std::uint8_t>();
        };
        // Without this check a block missing from both files would pass, as two empty lists are
        // equal.
        EXPECT_FALSE(bytes(original, painted).empty()) << id;
        EXPECT_EQ(bytes(result, saved), bytes(original, painted)) << id;
    }
}

TEST(HqhostConvert, WrongKindsAndUnloadableFilesFailWithoutOutput) {
    TempFolder folder;
    std::vector<std::uint8_t> truncated = ReadFileBytes(Example("cube.GoZ"));
    // The cut falls into the polygons block, so the load builds no mesh and convert has nothing to
    // write.
    truncated.resize(200);
    const struct {
        std::string input;
        std::string output;
        const char* message;
    } cases[] = {
        {folder.Write("truncated.GoZ", truncated), folder.Path("out.obj"), "no mesh item"},
        {folder.Write("empty.GoZ", {}), folder.Path("out.obj"), "not a GoZ file"},
        {Example("cube.GoZ"), folder.Path("no/such/out.obj"), "does not exist"},
        {folder.Path("missing.obj"), folder.Path("out.GoZ"), "no such file"},
        {folder.Write("broken.obj", TextBytes("v 0 0 0\nf 1 1 4\n")), folder.Path("out.GoZ"),
         "face 1 refers to point 4"},
        {folder.Write("text.GoZ", TextBytes("not GoZ")), folder.Path("out.obj"), "not a GoZ file"},
        {Folder(folder, "models.GoZ"), folder.Path("out.obj"), "is a folder"},
        {Example("cube.obj"), Folder(folder, "made.GoZ"), "is a folder"},
    };
    for (const auto& c : cases) {
        CliRun run = RunCli({"convert", c.input, c.output});
        EXPECT_EQ(run.status, 1) << c.input;
        EXPECT_THAT(run.err, HasSubstr(c.message)) << run.err;
        // Asks for a regular file and not for mere existence, because in the last case the output
        // path is a folder that the test itself made.
        EXPECT_FALSE(std::filesystem::is_regular_file(c.output)) << c.output;
        ExpectModuleLetGo(run);
    }
}

// inspect works without the module, so RunCli adds none, and these runs test only the host's own
// reading of the blocks.
TEST(HqhostInspect, TheExamplesHaveNoProblems) {
    for (const char* name : {"cube.GoZ", "triangle.GoZ"}) {
        CliRun run = RunCli({"inspect", Example(name)});
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_THAT(run.out, HasSubstr("no problems found"));
    }
}

TEST(HqhostInspect, ProblemsAndUnreadableFilesExitWithOne) {
    TempFolder folder;
    // where names the stream that carries the message. What inspect finds in a file it could read
    // is its report and goes to standard output, even for an empty file; a path it cannot read is
    // an error and goes to standard error.
    const struct {
        std::string file;
        const char* where;
        const char* message;
    } cases[] = {
        {folder.Write("empty.GoZ", {}), "out", "not a GoZ file"},
        {folder.Write("bad_index.GoZ", TriangleWithBadIndex()), "out",
         "refers to point 7, but the file holds 3 points"},
        {folder.Path("missing.GoZ"), "err", "no such file"},
        {folder.Path(""), "err", "is a folder"},
    };
    for (const auto& c : cases) {
        CliRun run = RunCli({"inspect", c.file});
        // The status is 1 for both kinds, so a script can treat a faulty file and an unreadable
        // one alike.
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_THAT(std::string(c.where) == "out" ? run.out : run.err, HasSubstr(c.message))
            << run.out << run.err;
    }
}

} // namespace
