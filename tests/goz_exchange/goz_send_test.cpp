// hqhost goz send through the loaded quillet.hq: each mesh item saved on its own as ZBrush finds
// it, the .ztn files and the list after them, the receiver last; and the faults of a send, each
// with a clear message and nothing lost.

#include "tests/goz_exchange/public_folder_fixture.h"
#include "tests/hqhost/cli_running.h"
#include "tests/io/file_size_limit.h"

#include "host/goz_exchange/object_list.h"

#include "common/io/replacing_file.h"
#include "extra/quillet/goz_format.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

#ifdef _WIN32
constexpr char kSeparator = '\\';
constexpr const char* kReceiver = "GoZBrush/GoZBrushFromApp.exe";
#else
constexpr char kSeparator = '/';
constexpr const char* kReceiver = "GoZBrush/GoZBrushFromApp";
#endif

// A public folder whose subtools have been received into a scene file, as Tesk holds them
// before it sends them back.
struct Received {
    PublicFolderFixture folder;
    std::string scene;

    explicit Received(const std::vector<std::pair<std::string, std::size_t>>& subtools) {
        std::string list;
        for (const auto& [name, quads] : subtools) {
            list += folder.AddSubtool(name, SubtoolBytes("GoZMesh_" + name, quads)) + "\r\n";
        }
        folder.WriteList(list);
        scene = folder.Below("scene.json");
        const CliRun run = RunCli({"goz", "receive", "--root", folder.Root(), "--json", scene});
        EXPECT_EQ(run.status, 0) << run.err;
    }

    // The path a sent object is listed by, below the stand-in root.
    std::string Listed(const std::string& name) const {
        std::string path =
            folder.Root() + kSeparator + "GoZProjects" + kSeparator + "Default" + kSeparator + name;
        return path;
    }
};

std::vector<std::string> ListedPaths(const std::string& list) {
    std::vector<std::string> paths;
    for (const hqhost::ListedObject& object : hqhost::ParseObjectList(FileText(list))) {
        paths.push_back(object.path);
    }
    return paths;
}

// No file a send writes through a temporary is left behind.
void ExpectNoTemporaryFiles(const PublicFolderFixture& folder) {
    for (const char* below : {"GoZProjects/Default", "GoZBrush"}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.Below(below))) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name.find(".GoZ") != std::string::npos ||
                        name.find(".ztn") != std::string::npos || name == "GoZ_ObjectList.txt" ||
                        name.rfind("GoZBrushFromApp", 0) == 0)
                << name;
        }
    }
}

TEST(GoZSend, WhatCameInGoesBackByteForByteWithItsZtnAndTheList) {
    Received received({{"Head", 3}, {"left arm", 2}});
    const auto head = FileText(received.folder.ProjectFile("Head.GoZ"));
    const auto arm = FileText(received.folder.ProjectFile("left arm.GoZ"));
    fs::remove(received.folder.ListPath());

    const CliRun run =
        RunCli({"goz", "send", received.scene, "--root", received.folder.Root(), "--no-start"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("2 mesh items sent"));
    EXPECT_THAT(run.out, HasSubstr("receiver: not started (--no-start)"));
    // The module's saver writes the files that came in, name block and all, as they were.
    EXPECT_EQ(FileText(received.folder.ProjectFile("Head.GoZ")), head);
    EXPECT_EQ(FileText(received.folder.ProjectFile("left arm.GoZ")), arm);
    EXPECT_EQ(FileText(received.folder.ProjectFile("Head.ztn")), received.Listed("Head"));
    EXPECT_EQ(FileText(received.folder.ProjectFile("left arm.ztn")), received.Listed("left arm"));
    EXPECT_EQ(ListedPaths(received.folder.ListPath()),
              (std::vector<std::string>{received.Listed("Head"), received.Listed("left arm")}));
    // Windows text: every path ends with CR LF, the last one too.
    EXPECT_EQ(FileText(received.folder.ListPath()),
              received.Listed("Head") + "\r\n" + received.Listed("left arm") + "\r\n");
    ExpectNoTemporaryFiles(received.folder);
}

// In one scene of several subtools, the saver would give every mesh the image maps of every
// subtool's material: each goes back with its own alone.
TEST(GoZSend, EachSubtoolGoesBackWithItsOwnImageMapsAlone) {
    PublicFolderFixture folder;
    const CliRun save = RunCli({"save", Example("cube.obj"), folder.ProjectFile("Cube.GoZ")});
    ASSERT_EQ(save.status, 0) << save.err;
    folder.WriteList(folder.AddSubtool("Head", SubtoolBytes("GoZMesh_Head", 2)) + "\r\n" +
                     ListedLine("Cube") + "\r\n" +
                     folder.AddSubtool("Tail", SubtoolBytes("GoZMesh_Tail", 1)) + "\r\n");
    std::map<std::string, std::string> earlier;
    for (const char* name : {"Head.GoZ", "Cube.GoZ", "Tail.GoZ"}) {
        earlier[name] = FileText(folder.ProjectFile(name));
    }
    ASSERT_NE(earlier["Cube.GoZ"].find("cube_diffuse.png"), std::string::npos);
    const std::string scene = folder.Below("scene.json");
    const CliRun receive = RunCli({"goz", "receive", "--root", folder.Root(), "--json", scene});
    ASSERT_EQ(receive.status, 0) << receive.err;

    const CliRun run = RunCli({"goz", "send", scene, "--root", folder.Root(), "--no-start"});
    EXPECT_EQ(run.status, 0) << run.err;
    for (const auto& [name, bytes] : earlier) {
        EXPECT_EQ(FileText(folder.ProjectFile(name)), bytes) << name;
    }
}

// ZBrush names a subtool's images by their Windows paths below its root. Received with a root
// that stands for it, the images are found below the root, so the maps are made; their names
// stay as ZBrush wrote them, so the subtool goes back with its map blocks as they came.
TEST(GoZSend, MapsNamedBelowTheWindowsRootGoBackAsTheyCame) {
    PublicFolderFixture folder;
    for (const char* image : {"Helmet_diffuse.png", "Helmet_displace.png", "Helmet_normal.png"}) {
        WriteText(folder.ProjectFile(image), "image");
    }
    // In the saver's order, with the root written as files in the wild write it.
    const std::vector<std::uint8_t> helmet =
        SubtoolBytes("GoZMesh_Helmet", 2,
                     {{kGoZDiffuseMapBlock, ListedLine("Helmet_diffuse.png")},
                      {kGoZDisplacementMapBlock,
                       "c:/users/public/PIXOLOGIC/GoZProjects/Default/Helmet_displace.png", 0.25f},
                      {kGoZNormalMapBlock,
                       "C:\\Users\\Public\\Pixologic/GoZProjects\\Default/Helmet_normal.png"}});
    folder.WriteList(folder.AddSubtool("Helmet", helmet) + "\r\n");
    const std::string scene = folder.Below("scene.json");
    const CliRun receive = RunCli({"goz", "receive", "--root", folder.Root(), "--json", scene});
    ASSERT_EQ(receive.status, 0) << receive.err;
    EXPECT_EQ(receive.err, "");
    fs::remove(folder.ProjectFile("Helmet.GoZ"));

    const CliRun run = RunCli({"goz", "send", scene, "--root", folder.Root(), "--no-start"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(FileText(folder.ProjectFile("Helmet.GoZ")),
              std::string(helmet.begin(), helmet.end()));
}

TEST(GoZSend, TheNamedItemsAloneAreSentOnceEachInTheOrderNamed) {
    Received received({{"Head", 1}, {"Body", 2}, {"Tail", 3}});
    for (const char* name : {"Head.GoZ", "Body.GoZ", "Tail.GoZ"}) {
        fs::remove(received.folder.ProjectFile(name));
    }
    const CliRun run = RunCli({"goz", "send", received.scene, "--root", received.folder.Root(),
                               "--items", "Tail,GoZMesh_Head,Tail", "--no-start"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("warning: --items names \"Tail\" twice; it is sent once"));
    EXPECT_EQ(ListedPaths(received.folder.ListPath()),
              (std::vector<std::string>{received.Listed("Tail"), received.Listed("Head")}));
    EXPECT_EQ(received.folder.ProjectFiles(),
              (std::vector<std::string>{"Head.GoZ", "Head.ztn", "Tail.GoZ", "Tail.ztn"}));
}

// Each item's file is noted as `hqhost save` notes it, under the item's own file.
TEST(GoZSend, WhatAFileCannotHoldIsNotedUnderItsFile) {
    PublicFolderFixture folder;
    const std::string scene = folder.Below("scene.json");
    WriteText(scene, R"({"items": [
        {"type": "mesh", "name": "Plain", "mesh": {"points": [[0, 0, 0], [1, 0, 0], [0, 1, 0]],
         "polygons": [{"type": "FACE", "vertices": [0, 1, 2], "tags": {"MATR": "Default"}}]}},
        {"type": "mesh", "name": "Skinned", "mesh": {"points": [[0, 0, 0], [1, 0, 0], [0, 1, 0]],
         "polygons": [{"type": "FACE", "vertices": [0, 1, 2], "tags": {"MATR": "Skin"}}]}}]})");
    const CliRun run = RunCli({"goz", "send", scene, "--root", folder.Root(), "--no-start"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("Skinned.GoZ\": 1 material name left out"));
    EXPECT_THAT(run.err, Not(HasSubstr("Plain.GoZ"))) << run.err;
}

// What the command refuses before it writes anything: the earlier list and files stay.
TEST(GoZSend, ASendThatCannotBeMadeWritesNothing) {
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        const char* sceneText; // null: the received scene
        const char* message;
    } cases[] = {
        {"an item no mesh is named",
         {"--items", "Head,Nose"},
         nullptr,
         "no mesh item is named \"Nose\"; the scene's mesh items: \"GoZMesh_Head\""},
        {"a scene without a mesh", {}, R"({"items": []})", "the scene holds no mesh item"},
        {"two items for one file",
         {},
         R"({"items": [{"type": "mesh", "name": "GoZMesh_Head", "mesh": {"points": [], "polygons": []}},
                       {"type": "mesh", "name": "head", "mesh": {"points": [], "polygons": []}}]})",
         "would both be saved as \"head.GoZ\""},
        {"a name no file can have",
         {},
         R"({"items": [{"type": "mesh", "name": "GoZMesh_../up", "mesh": {"points": [], "polygons": []}}]})",
         "cannot be sent as \"../up.GoZ\": it holds \"/\""},
    };
    for (const auto& c : cases) {
        Received received({{"Head", 1}});
        const std::string earlierList = FileText(received.folder.ListPath());
        const std::vector<std::string> earlierFiles = received.folder.ProjectFiles();
        std::string scene = received.scene;
        if (c.sceneText != nullptr) {
            scene = received.folder.Below("made.json");
            WriteText(scene, c.sceneText);
        }
        std::vector<std::string> arguments = {"goz", "send", scene, "--root",
                                              received.folder.Root()};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CliRun run = RunCli(arguments);
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_THAT(run.err, HasSubstr(c.message)) << c.what << "\n" << run.err;
        EXPECT_EQ(FileText(received.folder.ListPath()), earlierList) << c.what;
        EXPECT_EQ(received.folder.ProjectFiles(), earlierFiles) << c.what;
    }
}

// A file of the send that cannot be written (here a folder of its name: the second item's GoZ
// file, its .ztn, the list) stops the send before its first save: every earlier file and the
// earlier list stay byte for byte, and no temporary file is left.
TEST(GoZSend, AnOutputThatCannotBeWrittenStopsTheSendBeforeAnyFile) {
    const struct {
        const char* folderAt; // below the root
        const char* message;
    } cases[] = {
        {"GoZProjects/Default/Body.GoZ",
         "Body.GoZ\": is a folder; give a file name; nothing was sent"},
        {"GoZProjects/Default/Body.ztn",
         "Body.ztn\": is a folder; give a file name; nothing was sent"},
        {"GoZBrush/GoZ_ObjectList.txt",
         "GoZ_ObjectList.txt\": is a folder; give a file name; nothing was sent"},
    };
    for (const auto& c : cases) {
        Received received({{"Head", 1}, {"Body", 2}, {"Tail", 3}});
        // The earlier files differ from what the send would write, so that a replaced one shows.
        WriteText(received.folder.ProjectFile("Head.GoZ"), "earlier Head");
        WriteText(received.folder.ProjectFile("Head.ztn"), "earlier ztn");
        const fs::path blocked = fs::path(received.folder.Root()) / c.folderAt;
        fs::remove(blocked);
        fs::create_directory(blocked);
        const std::string earlierList = fs::is_directory(received.folder.ListPath())
                                            ? ""
                                            : FileText(received.folder.ListPath());

        const CliRun run =
            RunCli({"goz", "send", received.scene, "--root", received.folder.Root()});
        EXPECT_EQ(run.status, 1) << c.folderAt;
        EXPECT_THAT(run.err, HasSubstr(c.message)) << c.folderAt << "\n" << run.err;
        EXPECT_EQ(run.out, "") << c.folderAt;
        EXPECT_EQ(FileText(received.folder.ProjectFile("Head.GoZ")), "earlier Head") << c.folderAt;
        EXPECT_EQ(FileText(received.folder.ProjectFile("Head.ztn")), "earlier ztn") << c.folderAt;
        if (!earlierList.empty()) {
            EXPECT_EQ(FileText(received.folder.ListPath()), earlierList) << c.folderAt;
        }
        ExpectNoTemporaryFiles(received.folder);
    }
}

// A folder of the tree that a file of its name stands in the way of stops the send before its
// first save: the earlier list stays byte for byte.
TEST(GoZSend, AFolderThatCannotBeMadeStopsTheSendBeforeAnyFile) {
    for (const char* folderAt : {"GoZProjects/Default", "GoZBrush"}) {
        Received received({{"Head", 1}});
        const std::string earlierList = FileText(received.folder.ListPath());
        const fs::path blocked = fs::path(received.folder.Root()) / folderAt;
        fs::remove_all(blocked);
        WriteText(blocked.string(), "a file");

        const CliRun run =
            RunCli({"goz", "send", received.scene, "--root", received.folder.Root()});
        EXPECT_EQ(run.status, 1) << folderAt;
        EXPECT_THAT(run.err, HasSubstr(fs::path(folderAt).filename().string() +
                                       "\": the folder cannot be made ("))
            << run.err;
        EXPECT_THAT(run.err, HasSubstr("); nothing was sent\n")) << run.err;
        EXPECT_EQ(run.out, "") << folderAt;
        EXPECT_EQ(FileText(blocked.string()), "a file") << folderAt;
        if (fs::is_regular_file(received.folder.ListPath())) {
            EXPECT_EQ(FileText(received.folder.ListPath()), earlierList) << folderAt;
        }
    }
}

// A .ztn that cannot be put in place (a folder that takes its place as the file is written)
// stops the send before the list: the earlier list stays, and the saved files are named.
TEST(GoZSend, AZtnThatCannotBeWrittenStopsTheSendBeforeTheList) {
    Received received({{"Head", 1}, {"Body", 2}});
    const std::string earlierList = FileText(received.folder.ListPath());
    const std::string ztn = received.folder.ProjectFile("Head.ztn");
    // The module's saver writes with its own files: the first file of this program that is put
    // in place is the first .ztn.
    CHqReplacingFile::SetBeforeCommitForTesting([&] {
        fs::remove_all(ztn);
        fs::create_directory(ztn);
        WriteText(ztn + "/inside", "in the way");
    });
    const CliRun run =
        RunCli({"goz", "send", received.scene, "--root", received.folder.Root(), "--no-start"});
    CHqReplacingFile::SetBeforeCommitForTesting(nullptr);
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("Head.ztn\": "));
    EXPECT_THAT(run.err, HasSubstr("\nthe send stopped there: \"" + received.folder.Root()));
    EXPECT_THAT(run.err, HasSubstr("GoZ_ObjectList.txt\" was not written and is as it was; "
                                   "saved, but not listed: \"Head\", \"Body\"\n"))
        << run.err;
    EXPECT_EQ(FileText(received.folder.ListPath()), earlierList);
}

// A disk that fills during the send: at a mesh too large for it, or at the list itself. The
// earlier files and the earlier list stay as they were.
TEST(GoZSend, AFullDiskStopsTheSendAndKeepsTheEarlierFilesAndList) {
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::size_t>> subtools;
        const char* message;
        const char* saved; // how the items saved before the failure are named
    } cases[] = {
        {"a mesh",
         {{"Head", 1}, {"Large", 600}, {"Tail", 1}},
         "\"GoZMesh_Large\" could not be saved",
         "GoZ_ObjectList.txt\" was not written and is as it was; saved before, but not listed: "
         "\"Head\""},
        // Names so long that the list of 100 objects is larger than the disk holds.
        {"the list",
         {},
         "GoZ_ObjectList.txt\": writing the file failed",
         "the files are saved, but not listed: "},
    };
    for (auto c : cases) {
        if (c.subtools.empty()) {
            for (int i = 0; i < 100; ++i) {
                c.subtools.emplace_back(std::string(150, 'n') + std::to_string(i), 1);
            }
        }
        Received received(c.subtools);
        const std::string earlierList = FileText(received.folder.ListPath());
        const std::string earlierHead =
            FileText(received.folder.ProjectFile(c.subtools.front().first + ".GoZ"));
        const std::string earlierLarge =
            FileText(received.folder.ProjectFile(c.subtools[1].first + ".GoZ"));
        CliRun run;
        {
            FileSizeLimit limit;
            if (!limit.Active()) {
                GTEST_SKIP() << limit.Reason();
            }
            run = RunCli(
                {"goz", "send", received.scene, "--root", received.folder.Root(), "--no-start"});
        }
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_THAT(run.err, HasSubstr(c.message)) << c.what << "\n" << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.saved)) << c.what << "\n" << run.err;
        EXPECT_EQ(FileText(received.folder.ListPath()), earlierList) << c.what;
        EXPECT_EQ(FileText(received.folder.ProjectFile(c.subtools.front().first + ".GoZ")),
                  earlierHead)
            << c.what;
        EXPECT_EQ(FileText(received.folder.ProjectFile(c.subtools[1].first + ".GoZ")), earlierLarge)
            << c.what;
        ExpectNoTemporaryFiles(received.folder);
    }
}

void WriteReceiver(const PublicFolderFixture& folder, const std::string& script, int mode) {
    const std::string path = folder.Below(kReceiver);
    WriteText(path, script);
#ifdef _WIN32
    (void)mode; // Windows runs a program by its kind, not by a mode
#else
    chmod(path.c_str(), mode);
#endif
}

#ifndef _WIN32

bool AppearsWithin(const std::string& path, std::chrono::seconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}
#endif

TEST(GoZSend, TheReceiverIsStartedInItsFolderOnceTheListIsWritten) {
#ifdef _WIN32
    GTEST_SKIP() << "the receiver is a shell script here; the Windows start is tested end to end";
#else
    Received received({{"Head", 1}});
    fs::remove(received.folder.ListPath());
    // The receiver finds the list there when it starts, and runs in its own folder.
    WriteReceiver(received.folder,
                  "#!/bin/sh\ncat GoZ_ObjectList.txt > seen.part && mv seen.part seen.txt\n", 0755);
    const CliRun run = RunCli({"goz", "send", received.scene, "--root", received.folder.Root()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("GoZBrushFromApp\" started"));
    const std::string seen = received.folder.Below("GoZBrush/seen.txt");
    ASSERT_TRUE(AppearsWithin(seen, std::chrono::seconds(20)));
    EXPECT_EQ(ListedPaths(seen), std::vector<std::string>{received.Listed("Head")});
#endif
}

// A receiver that is not there, or cannot run: the files and the list are written all the same,
// then one message and exit status 1.
TEST(GoZSend, AReceiverThatIsNotInstalledIsOneMessageAfterTheFilesAndList) {
    const struct {
        const char* what;
        int mode; // 0: no receiver
        const char* message;
    } cases[] = {
        {"missing", 0, "ZBrush's receiver is not installed (no such file)"},
#ifndef _WIN32
        {"not executable", 0644, "ZBrush's receiver is not installed (not executable)"},
#endif
        {"cannot run", 0755, "the receiver could not be started ("},
    };
    for (const auto& c : cases) {
        Received received({{"Head", 1}});
        fs::remove(received.folder.ListPath());
        fs::remove(received.folder.ProjectFile("Head.GoZ"));
        if (c.mode != 0) {
            // Bytes that are no program and no script.
            WriteReceiver(received.folder, std::string("\x7f\x01\x02\x03garbage", 11), c.mode);
        }
        const CliRun run =
            RunCli({"goz", "send", received.scene, "--root", received.folder.Root()});
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_THAT(run.err, HasSubstr(c.message)) << c.what << "\n" << run.err;
        EXPECT_THAT(run.err, HasSubstr("the files and the object list are written")) << c.what;
        EXPECT_EQ(ListedPaths(received.folder.ListPath()),
                  std::vector<std::string>{received.Listed("Head")})
            << c.what;
        EXPECT_TRUE(fs::exists(received.folder.ProjectFile("Head.GoZ"))) << c.what;
        EXPECT_TRUE(fs::exists(received.folder.ProjectFile("Head.ztn"))) << c.what;
    }
}

// The project folder and the list's folder are made when missing, the root never: a mistyped
// --root fails before the scene is read, and no tree appears.
TEST(GoZSend, ARootThatDoesNotExistIsRefusedAndNotMade) {
    Received received({{"Head", 1}});
    const std::string mistyped = received.folder.Below("Pixlogic");
    const CliRun run = RunCli({"goz", "send", received.scene, "--root", mistyped, "--no-start"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr(": the GoZ public folder does not exist; nothing was sent"));
    EXPECT_THAT(run.err, HasSubstr("Pixlogic\""));
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(mistyped));
}

TEST(GoZSend, OnLinuxTheRootMustBeGivenAndTheSceneIsAJsonFile) {
    const CliRun notJson = RunCli({"goz", "send", "scene.obj", "--root", "/nowhere"});
    EXPECT_EQ(notJson.status, 2);
    EXPECT_THAT(notJson.err, HasSubstr("is a scene file (.json)"));
#ifndef _WIN32
    const CliRun noRoot = RunCli({"goz", "send", "scene.json"});
    EXPECT_EQ(noRoot.status, 2);
    EXPECT_THAT(noRoot.err, HasSubstr("--root DIR is needed"));
#endif
}

} // namespace
