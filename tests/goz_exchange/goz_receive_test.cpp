// hqhost goz receive through the loaded quillet.hq: every listed subtool into one scene, each on
// its own, and the list's faults, each with a clear message and nothing lost.

#include "tests/goz_exchange/public_folder_fixture.h"
#include "tests/hqhost/cli_running.h"

#include "host/cli/module_host.h"
#include "host/cli/progress_display.h"
#include "host/goz_exchange/goz_receive.h"
#include "host/goz_exchange/object_list.h"
#include "host/model/scene.h"
#include "host/scene_file/scene_file.h"

#include "common/io/quoted.h"
#include "extra/quillet/goz_format.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <variant>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The mesh items of a scene file, by name, with their polygon counts.
std::vector<std::pair<std::string, std::size_t>> MeshItems(const std::string& sceneFile) {
    hqhost::HostSession session;
    hqhost::Scene& scene = session.NewScene(false);
    hqhost::ReadSceneFile(sceneFile, scene);
    std::vector<std::pair<std::string, std::size_t>> meshes;
    const int meshType = scene.Types().Find("mesh");
    for (std::size_t i = 0; i < scene.ItemCount(); ++i) {
        if (scene.IsA(int(i), meshType)) {
            meshes.emplace_back(scene.At(int(i)).Name(),
                                scene.At(int(i)).GetMesh()->PolygonCount());
        }
    }
    return meshes;
}

CliRun Receive(const PublicFolderFixture& folder, const std::string& json) {
    return RunCli({"goz", "receive", "--root", folder.Root(), "--json", json});
}

TEST(GoZReceive, EveryListedSubtoolArrivesAsAMeshItemOfOneScene) {
    PublicFolderFixture folder;
    // As lists come: CR LF and LF, a blank line, blanks at the ends, forward slashes, a name with
    // blanks and one in the ANSI code page, and a last line without its end.
    folder.WriteList(folder.AddSubtool("Head", SubtoolBytes("GoZMesh_Head", 3)) + "\r\n\r\n  " +
                     folder.AddSubtool("left arm", SubtoolBytes("GoZMesh_left arm", 2)) + " \t\n" +
                     "C:/Users/Public/Pixologic/GoZProjects/Default/caf\xE9" + "\r\n" +
                     folder.Below("GoZProjects/Default/Tail"));
    (void)folder.AddSubtool("caf\xE9", SubtoolBytes("GoZMesh_Cafe", 1));
    (void)folder.AddSubtool("Tail", SubtoolBytes("GoZMesh_Tail", 4));
    const std::string json = folder.Below("scene.json");

    const CliRun run = Receive(folder, json);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_THAT(run.out, HasSubstr("4 of 4 subtools arrived"));
    EXPECT_THAT(run.out, HasSubstr("\"left arm\": ["));
    const std::vector<std::pair<std::string, std::size_t>> expected = {
        {"GoZMesh_Head", 3}, {"GoZMesh_left arm", 2}, {"GoZMesh_Cafe", 1}, {"GoZMesh_Tail", 4}};
    EXPECT_EQ(MeshItems(json), expected);
}

TEST(GoZReceive, ASubtoolThatCannotBeLoadedIsNamedAndTheOthersStillArrive) {
    PublicFolderFixture folder;
    std::vector<std::uint8_t> truncated = SubtoolBytes("GoZMesh_Cut", 4);
    truncated.resize(truncated.size() - 40);
    const std::vector<std::uint8_t> foreign = {'P', 'K', 3, 4, 0, 0, 0, 0};
    folder.WriteList(folder.AddSubtool("Head", SubtoolBytes("GoZMesh_Head", 1)) + "\r\n" +
                     ListedLine("Gone") + "\r\n" + folder.AddSubtool("Cut", truncated) + "\r\n" +
                     folder.AddSubtool("Zip", foreign) + "\r\n" +
                     ListedLine(std::string(300, 'x')) + "\r\n" +
                     folder.AddSubtool("Body", SubtoolBytes("GoZMesh_Body", 2)) + "\r\n");
    const std::string json = folder.Below("scene.json");

    const CliRun run = Receive(folder, json);
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.out, HasSubstr("2 of 6 subtools arrived"));
    EXPECT_THAT(run.err, HasSubstr("4 of 6 subtools did not arrive: \"Gone\", \"Cut\", \"Zip\""));
    const struct {
        const char* name;
        const char* why;
    } failures[] = {
        {"\"Gone\" did not arrive", "Gone.GoZ\": no such file"},
        // The module's log of that load and the inspector's finding.
        {"\"Cut\" did not arrive", "the file is truncated"},
        {"\"Cut\" did not arrive", "info: GoZ recognized."},
        {"\"Cut\" did not arrive", "  what the file holds that a reader cannot take:\n    "},
        {"\"Zip\" did not arrive", "not a GoZ file"},
        {"did not arrive", "line 5"},
        {"did not arrive", "bytes long; with \".GoZ\" a path holds at most 255 bytes"},
    };
    for (const auto& f : failures) {
        EXPECT_THAT(run.err, HasSubstr(f.name));
        EXPECT_THAT(run.err, HasSubstr(f.why)) << run.err;
    }
    // Each failure shows the log of its own load alone: the foreign file's load logged nothing,
    // though the loads before it did.
    const std::size_t zip = run.err.find("\"Zip\" did not arrive");
    ASSERT_NE(zip, std::string::npos);
    const std::string zipDetails = run.err.substr(zip, run.err.find("hqhost", zip) - zip);
    EXPECT_THAT(zipDetails,
                HasSubstr("  log:\n    no entries\n  result: 0x80000000 ResultFailed\n"))
        << zipDetails;
    EXPECT_THAT(zipDetails, Not(HasSubstr("GoZ recognized."))) << zipDetails;
    // Those that arrived are in the scene file all the same.
    const std::vector<std::pair<std::string, std::size_t>> expected = {{"GoZMesh_Head", 1},
                                                                       {"GoZMesh_Body", 2}};
    EXPECT_EQ(MeshItems(json), expected);
}

// The scene a scene file describes, written again without the log: what the items are and how
// they hang together, whatever loads logged on the way.
std::string SceneWithoutLog(const std::string& sceneFile) {
    hqhost::HostSession session;
    hqhost::Scene& scene = session.NewScene(false);
    hqhost::ReadSceneFile(sceneFile, scene);
    std::ostringstream text;
    EXPECT_TRUE(hqhost::WriteSceneText(text, scene));
    return text.str();
}

// A subtool whose load fails part-way (its last polygon names a point the file lacks) has by then
// made a material, its mask under the render item, a link and a mesh of the polygons before. All
// of it is taken out again: the scene file is the one of the whole subtools alone, and a send of
// every item afterwards sends only those.
TEST(GoZReceive, ASubtoolThatFailsPartWayLeavesNothingInTheSceneOrInASendAfterwards) {
    std::vector<std::uint8_t> broken = SubtoolBytes("GoZMesh_Broken", 3);
    // The last corner of the last polygon, just before the 16 bytes of the end block.
    const std::size_t corner = broken.size() - 16 - 4;
    broken[corner] = 99;
    std::vector<std::uint8_t> truncated = SubtoolBytes("GoZMesh_Cut", 4);
    truncated.resize(truncated.size() - 40);
    PublicFolderFixture folder;
    folder.WriteList(folder.AddSubtool("Head", SubtoolBytes("GoZMesh_Head", 1)) + "\r\n" +
                     folder.AddSubtool("Broken", broken) + "\r\n" +
                     folder.AddSubtool("Cut", truncated) + "\r\n" +
                     folder.AddSubtool("Body", SubtoolBytes("GoZMesh_Body", 2)) + "\r\n");
    const std::string json = folder.Below("scene.json");
    PublicFolderFixture wholeOnes;
    wholeOnes.WriteList(wholeOnes.AddSubtool("Head", SubtoolBytes("GoZMesh_Head", 1)) + "\r\n" +
                        wholeOnes.AddSubtool("Body", SubtoolBytes("GoZMesh_Body", 2)) + "\r\n");
    const std::string wholeJson = wholeOnes.Below("scene.json");
    ASSERT_EQ(Receive(wholeOnes, wholeJson).status, 0);

    const CliRun run = Receive(folder, json);
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.out, HasSubstr("2 of 4 subtools arrived; did not arrive: \"Broken\", \"Cut\""));
    // The files are named as the folder gives them, with back slashes on Windows.
    EXPECT_THAT(run.err, HasSubstr("\"Broken\" did not arrive: \""));
    EXPECT_THAT(run.err, HasSubstr("Broken.GoZ\": the load failed with ResultOutOfBounds; nothing "
                                   "of it is in the scene (the 3 items its load made are taken "
                                   "out)\n"));
    EXPECT_THAT(run.err, HasSubstr("refers to point 99, but the file holds 8 points"));
    EXPECT_THAT(run.err, HasSubstr("\"Cut\" did not arrive: \""));
    EXPECT_THAT(run.err, HasSubstr("Cut.GoZ\": the load made no mesh item; nothing of it is in "
                                   "the scene\n"));
    EXPECT_EQ(SceneWithoutLog(json), SceneWithoutLog(wholeJson));

    const CliRun send = RunCli({"goz", "send", json, "--root", folder.Root(), "--no-start"});
    EXPECT_EQ(send.status, 0) << send.err;
    EXPECT_THAT(send.out, HasSubstr("2 mesh items sent"));
    std::vector<std::string> listed;
    for (const hqhost::ListedObject& object :
         hqhost::ParseObjectList(FileText(folder.ListPath()))) {
        listed.push_back(hqhost::ObjectName(object.path));
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"Head", "Body"}));
    // The files that did not arrive are left as ZBrush wrote them.
    EXPECT_EQ(FileText(folder.ProjectFile("Broken.GoZ")),
              std::string(broken.begin(), broken.end()));
    EXPECT_EQ(FileText(folder.ProjectFile("Cut.GoZ")),
              std::string(truncated.begin(), truncated.end()));
    EXPECT_EQ(folder.ProjectFiles(), (std::vector<std::string>{"Body.GoZ", "Body.ztn", "Broken.GoZ",
                                                               "Cut.GoZ", "Head.GoZ", "Head.ztn"}));
}

// The clip of each image map of a scene file, in the order of the maps: its "filename", or
// empty when the map came without an image.
std::vector<std::string> MapImages(const std::string& sceneFile) {
    hqhost::HostSession session;
    hqhost::Scene& scene = session.NewScene(false);
    hqhost::ReadSceneFile(sceneFile, scene);
    std::vector<std::string> images;
    const int layerType = scene.Types().Find("imageMap");
    for (std::size_t i = 0; i < scene.ItemCount(); ++i) {
        if (!scene.IsA(int(i), layerType)) {
            continue;
        }
        const int clip = scene.Image(int(i));
        if (clip == hqhost::Scene::kNone) {
            images.emplace_back();
            continue;
        }
        const int channel = scene.Types().Type(scene.At(clip).Type()).FindChannel("filename");
        images.push_back(std::get<std::string>(scene.Evaluate(clip, channel)));
    }
    return images;
}

// A subtool names its images as ZBrush wrote them: a name below the Windows root is looked for
// below the folder that stands for it, and any other name as it stands; either way the clip
// keeps the name the file gave.
TEST(GoZReceive, ImagesNamedBelowTheWindowsRootAreFoundBelowTheRootAndKeepTheirNames) {
    PublicFolderFixture folder;
    const TempFolder elsewhere;
    struct Case {
        std::string image;
        // Where the image file lies (empty: nowhere), and whether the map gets it.
        std::string file;
        bool found;
    };
    const std::vector<Case> cases = {
        {ListedLine("Helmet_diffuse.png"), folder.ProjectFile("Helmet_diffuse.png"), true},
        {"c:/USERS/public/Pixologic/Textures/Visor.png", folder.Below("Textures/Visor.png"), true},
        {elsewhere.Path("Strap.png"), elsewhere.Path("Strap.png"), true},
        // Beside the root, not below it, though a file lies where the root's rule would look.
        {"D:\\Textures\\Buckle.png", folder.Below("Textures/Buckle.png"), false},
        {"C:\\Users\\Public\\PixologicOld\\Rim.png", folder.Below("Rim.png"), false},
        {ListedLine("Missing.png"), "", false},
    };
    std::filesystem::create_directories(folder.Below("Textures"));
    std::string list;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (!cases[i].file.empty()) {
            WriteText(cases[i].file, "image");
        }
        const std::string name = "Part" + std::to_string(i);
        list += folder.AddSubtool(name, SubtoolBytes("GoZMesh_" + name, 1,
                                                     {{kGoZDiffuseMapBlock, cases[i].image}})) +
                "\r\n";
    }
    folder.WriteList(list);
    const std::string json = folder.Below("scene.json");

    const CliRun run = Receive(folder, json);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> images = MapImages(json);
    ASSERT_EQ(images.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(images[i], c.found ? c.image : "") << c.image;
        const std::string warning = "the diffuse map's image " + Quoted(c.image);
        if (c.found) {
            EXPECT_THAT(run.err, Not(HasSubstr(warning))) << c.image;
        } else {
            EXPECT_THAT(run.err, HasSubstr(warning)) << c.image;
        }
    }
    // A name below the root says where it was looked for.
    EXPECT_THAT(run.err, HasSubstr(Quoted(ListedLine("Missing.png")) + " (looked for as " +
                                   Quoted(hqhost::GoZPublicFolder::StandIn(folder.Root())
                                              .LocalPath(ListedLine("Missing.png"))) +
                                   ") cannot be opened"));
}

TEST(GoZReceive, ASubtoolListedTwiceUnderOneNameIsLoadedOnceWithAWarning) {
    PublicFolderFixture folder;
    const std::string head = folder.AddSubtool("Head", SubtoolBytes("GoZMesh_Head", 1));
    // Windows file names: another case of the letters, another slash, is the same subtool.
    folder.WriteList(head + "\r\n" + folder.AddSubtool("Body", SubtoolBytes("GoZMesh_Body", 2)) +
                     "\r\nc:/users/public/pixologic/GoZProjects/Default/HEAD\r\n");
    const std::string json = folder.Below("scene.json");

    const CliRun run = Receive(folder, json);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("warning"));
    EXPECT_THAT(run.err, HasSubstr("line 3 lists \"HEAD\" again"));
    EXPECT_THAT(run.err, HasSubstr("loaded once, from line 1"));
    EXPECT_THAT(run.out, HasSubstr("2 of 2 subtools arrived"));
    EXPECT_EQ(MeshItems(json).size(), 2u);
}

TEST(GoZReceive, AHundredSubtoolsArriveInOneScene) {
    PublicFolderFixture folder;
    std::string list;
    for (int i = 0; i < 100; ++i) {
        const std::string name = "Part " + std::to_string(i);
        list += folder.AddSubtool(name, SubtoolBytes("GoZMesh_" + name, 1 + i % 3)) + "\r\n";
    }
    folder.WriteList(list);
    const std::string json = folder.Below("scene.json");

    const CliRun run = Receive(folder, json);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("100 of 100 subtools arrived"));
    const auto meshes = MeshItems(json);
    ASSERT_EQ(meshes.size(), 100u);
    EXPECT_EQ(meshes[99], std::make_pair(std::string("GoZMesh_Part 99"), std::size_t(1)));
}

// A list that is not there, holds nothing or is a folder: one message, nothing loaded, and an
// earlier scene file at --json is left as it was.
TEST(GoZReceive, NoListOrAnEmptyOneStopsWithAMessageAndLeavesTheSceneFile) {
    const struct {
        const char* what;
        const char* list; // null: no list file; "/": a folder in its place
        const char* message;
    } cases[] = {
        {"missing", nullptr, "GoZ_ObjectList.txt\": no object list: no such file"},
        {"empty", "", "the object list names no subtool"},
        {"blank lines", "\r\n \r\n\t\n", "the object list names no subtool"},
        {"a folder", "/", "is a folder, not an object list"},
    };
    for (const auto& c : cases) {
        PublicFolderFixture folder;
        if (c.list != nullptr && std::string(c.list) == "/") {
            std::filesystem::create_directory(folder.ListPath());
        } else if (c.list != nullptr) {
            folder.WriteList(c.list);
        }
        const std::string json = folder.Below("scene.json");
        WriteText(json, "earlier");
        const CliRun run = Receive(folder, json);
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_THAT(run.err, HasSubstr(c.message)) << c.what << run.err;
        EXPECT_EQ(FileText(json), "earlier") << c.what;
    }
}

TEST(GoZCommandLine, TheExchangeHasHelpAndACommandLineWithoutACommandIsAnError) {
    for (const std::vector<std::string>& help : {std::vector<std::string>{"goz", "--help"},
                                                 {"goz", "receive", "--help"},
                                                 {"goz", "send", "--help"},
                                                 {"help", "goz"}}) {
        const CliRun run = RunCli(help);
        EXPECT_EQ(run.status, 0) << help.back();
        EXPECT_THAT(run.out, HasSubstr("Usage:"));
    }
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"goz"}, {"goz", "recieve"}, {"goz", "send"}}) {
        const CliRun run = RunCli(wrong);
        EXPECT_EQ(run.status, 2) << ::testing::PrintToString(wrong);
        EXPECT_THAT(run.err, HasSubstr("Run with --help")) << ::testing::PrintToString(wrong);
    }
}

// A mistyped option is named with the command it belongs to; an option the command has is never
// called unknown when something else is wrong.
TEST(GoZCommandLine, AMistypedOptionIsNamedWithItsCommand) {
    const CliRun mistyped = RunCli({"goz", "receive", "--roto", "r"});
    EXPECT_EQ(mistyped.status, 2);
    EXPECT_THAT(mistyped.err, HasSubstr("hqhost goz receive: \"--roto\" is not an option; did you "
                                        "mean \"--root\"?"));
    const CliRun noScene = RunCli({"goz", "send", "--root", "r", "--no-start"});
    EXPECT_EQ(noScene.status, 2);
    EXPECT_THAT(noScene.err, Not(HasSubstr("is not an option"))) << noScene.err;
    EXPECT_THAT(noScene.err, HasSubstr("SCENE"));
}

TEST(GoZReceive, OnLinuxTheRootMustBeGiven) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has the public folder as its default root";
#else
    const CliRun run = RunCli({"goz", "receive"});
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr("--root DIR is needed"));
    EXPECT_THAT(run.err, HasSubstr("--help"));
#endif
}

// ZBrush may write its next list while this one's subtools load: the list is read once, whole,
// and the receive goes on from that copy.
TEST(GoZReceive, AListRewrittenWhileTheSubtoolsLoadDoesNotChangeTheReceive) {
    PublicFolderFixture folder;
    const std::string first = folder.AddSubtool("Head", SubtoolBytes("GoZMesh_Head", 1)) + "\r\n" +
                              folder.AddSubtool("Body", SubtoolBytes("GoZMesh_Body", 2)) + "\r\n" +
                              folder.AddSubtool("Tail", SubtoolBytes("GoZMesh_Tail", 3)) + "\r\n";
    folder.WriteList(first);
    (void)folder.AddSubtool("Other", SubtoolBytes("GoZMesh_Other", 4));

    std::string error;
    std::unique_ptr<hqhost::ModuleHost> host = hqhost::ModuleHost::Open(ModulePath(), error);
    ASSERT_TRUE(host) << error;
    hqhost::Scene& scene = host->Session().NewScene();
    std::ostringstream progressText;
    hqhost::ProgressDisplay progress(progressText, false, std::chrono::milliseconds(0));
    int done = 0;
    const hqhost::GoZReceipt receipt =
        hqhost::ReceiveSubtools(*host, scene, hqhost::GoZPublicFolder::StandIn(folder.Root()),
                                progress, [&](const hqhost::ReceivedSubtool&) {
                                    // Rewritten in place, shorter, after the first subtool.
                                    if (++done == 1) {
                                        folder.WriteList(ListedLine("Other") + "\r\n");
                                    }
                                });
    ASSERT_EQ(receipt.subtools.size(), 3u);
    EXPECT_EQ(receipt.Arrived(), 3u);
    EXPECT_EQ(receipt.subtools[1].name, "Body");
    EXPECT_EQ(receipt.subtools[2].name, "Tail");
    EXPECT_EQ(scene.At(receipt.subtools[2].item).Name(), "GoZMesh_Tail");
    EXPECT_EQ(host->Close(), "");
}

} // namespace
