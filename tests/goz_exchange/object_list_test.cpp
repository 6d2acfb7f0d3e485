// ZBrush's object list as lists come in the wild, the way a listed path is found below a folder
// that stands for the public folder, and the list a send writes read back.

#include "host/goz_exchange/object_list.h"
#include "host/goz_exchange/public_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using hqhost::GoZPublicFolder;
using hqhost::ListedObject;
using Objects = std::vector<std::pair<std::size_t, std::string>>;

// Pairs stand in for the parsed objects because std::pair and std::vector already compare with ==,
// so one EXPECT_EQ checks line numbers, paths, order and count together.
Objects Parsed(const std::string& text) {
    Objects objects;
    for (const ListedObject& object : hqhost::ParseObjectList(text)) {
        objects.emplace_back(object.line, object.path);
    }
    return objects;
}

TEST(ObjectList, ReadsListsAsTheyComeInTheWild) {
    const std::string d = "C:\\Users\\Public\\Pixologic\\GoZProjects\\Default\\";
    const struct {
        const char* what;
        // A hex escape in a literal takes in every hex digit that follows, so \xC4 ends properly
        // before "rmel" but would swallow a letter from a to f.
        std::string text;
        Objects objects;
    } cases[] = {
        {"empty", "", {}},
        {"blank lines only", "\r\n\n  \t \r\n", {}},
        {"CR LF", d + "Head\r\n" + d + "Body\r\n", {{1, d + "Head"}, {2, d + "Body"}}},
        {"LF", d + "Head\n" + d + "Body\n", {{1, d + "Head"}, {2, d + "Body"}}},
        {"lone CR", d + "Head\r" + d + "Body", {{1, d + "Head"}, {2, d + "Body"}}},
        {"last line without its end",
         d + "Head\r\n" + d + "Body",
         {{1, d + "Head"}, {2, d + "Body"}}},
        {"blank lines between count as lines",
         "\r\n" + d + "Head\r\n\r\n\n" + d + "Body",
         {{2, d + "Head"}, {5, d + "Body"}}},
        {"blanks and tabs at the ends", " \t" + d + "Head \t\r\n", {{1, d + "Head"}}},
        {"blanks inside a name are kept", d + "left  arm \r\n", {{1, d + "left  arm"}}},
        {"forward slashes",
         "C:/Users/Public/Pixologic/GoZProjects/Default/Head\n",
         {{1, "C:/Users/Public/Pixologic/GoZProjects/Default/Head"}}},
        {"ANSI code page bytes pass unchanged",
         d + "caf\xE9 \xC4rmel\r\n",
         {{1, d + "caf\xE9 \xC4rmel"}}},
        {"LF CR is two line ends", "a\n\rb", {{1, "a"}, {3, "b"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Parsed(c.text), c.objects) << c.what;
    }
}

// The second path has a blank inside its name, so a reader that split at blanks rather than at
// line ends would fail here.
TEST(ObjectList, ASentListReadsBackAsItWasWritten) {
    const std::vector<std::string> paths = {"/r/GoZProjects/Default/Head",
                                            "/r/GoZProjects/Default/left arm"};
    // A send writes each path with CR LF after it.
    EXPECT_EQ(Parsed(paths[0] + "\r\n" + paths[1] + "\r\n"),
              (Objects{{1, paths[0]}, {2, paths[1]}}));
}

TEST(ObjectList, NamesAreTheLastPartAndCompareAsWindowsFileNames) {
    // Both kinds of slash separate parts, even mixed in one path: the last separator here is the
    // forward slash.
    EXPECT_EQ(hqhost::ObjectName("C:\\a\\b/Head"), "Head");
    EXPECT_EQ(hqhost::ObjectName("Head"), "Head");
    EXPECT_EQ(hqhost::FoldedObjectName("Head"), hqhost::FoldedObjectName("hEAD"));
    EXPECT_NE(hqhost::FoldedObjectName("Head"), hqhost::FoldedObjectName("Head2"));
    // Only ASCII letters fold: other code page bytes are different names.
    EXPECT_NE(hqhost::FoldedObjectName("caf\xE9"), hqhost::FoldedObjectName("caf\xC9"));
    // This pins the folded text itself, not just equality: ASCII letters go to lower case, while
    // the byte \xC9 and the blank stay as they are.
    EXPECT_EQ(hqhost::FoldedObjectName("CAF\xC9 Head"), "caf\xC9 head");
}

TEST(ObjectList, APathThatCannotNameAFileIsRefusedWithWhy) {
    const struct {
        // A std::string rather than a C text, because one row holds a NUL. Its length of 5 is
        // given explicitly; without it the text would end at the NUL and be just "Hea".
        std::string path;
        const char* problem; // empty: none
    } cases[] = {
        {std::string(hqhost::kMaxListedPathBytes, 'a'), ""},
        {std::string(hqhost::kMaxListedPathBytes + 1, 'a'), "bytes long"},
        {std::string("Hea\0d", 5), "NUL byte"},
        {"C:\\x\\", "ends with a slash"},
    };
    for (const auto& c : cases) {
        const std::string problem = hqhost::ListedPathProblem(c.path);
        // The empty case needs its own comparison, since find("") succeeds at position 0 in every
        // string and would accept any problem. For the other rows a fragment is enough, which
        // leaves the rest of the message free to change.
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, "") << c.path.size();
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
}

// The root is matched without regard to case, kind of slash or doubled slashes, but it has to
// match whole parts: "PixologicOld" begins with the root's text and still stays put, as does the
// shorter "Pixolog". What follows the root keeps its own spelling and gets the platform's
// separators.
TEST(PublicFolder, AListedPathBelowTheWindowsRootIsReadBelowTheStandIn) {
    const GoZPublicFolder folder = GoZPublicFolder::StandIn("/stand/in");
#ifdef _WIN32
    const std::string below = "\\GoZProjects\\Default\\Head";
#else
    const std::string below = "/GoZProjects/Default/Head";
#endif
    const struct {
        const char* listed;
        std::string read;
    } cases[] = {
        {"C:\\Users\\Public\\Pixologic\\GoZProjects\\Default\\Head", folder.Root() + below},
        {"C:/Users/Public/Pixologic/GoZProjects/Default/Head", folder.Root() + below},
        {"c:\\users\\PUBLIC\\pixologic\\GoZProjects\\Default\\Head", folder.Root() + below},
        {"C:\\Users\\Public\\Pixologic\\\\GoZProjects\\Default\\Head", folder.Root() + below},
        // Beside the root, or elsewhere: read as it stands.
        {"C:\\Users\\Public\\PixologicOld\\Head", "C:\\Users\\Public\\PixologicOld\\Head"},
        {"D:\\Users\\Public\\Pixologic\\Head", "D:\\Users\\Public\\Pixologic\\Head"},
        {"/elsewhere/Head", "/elsewhere/Head"},
        {"C:\\Users\\Public\\Pixolog", "C:\\Users\\Public\\Pixolog"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(folder.LocalPath(c.listed), c.read) << c.listed;
    }
}

TEST(PublicFolder, TheTreeOfTheWindowsRootAndOfAStandIn) {
    const GoZPublicFolder windows = GoZPublicFolder::WindowsRoot();
    EXPECT_EQ(windows.ObjectList(), "C:\\Users\\Public\\Pixologic\\GoZBrush\\GoZ_ObjectList.txt");
    EXPECT_EQ(windows.ObjectPath("Head"),
              "C:\\Users\\Public\\Pixologic\\GoZProjects\\Default\\Head");
    // The Windows root's own paths are never moved: it is no stand-in for itself.
    EXPECT_EQ(windows.LocalPath("C:\\Users\\Public\\Pixologic\\x"),
              "C:\\Users\\Public\\Pixologic\\x");
    EXPECT_EQ(windows.LocalPath("c:/users/public/pixologic//x"), "c:/users/public/pixologic//x");
#ifndef _WIN32
    EXPECT_EQ(windows.Receiver(), "C:\\Users\\Public\\Pixologic\\GoZBrush\\GoZBrushFromApp");
    // The slashes at the end are dropped from the root, so the paths joined to it below have a
    // single slash at the seam.
    const GoZPublicFolder standIn = GoZPublicFolder::StandIn("/stand/in//");
    EXPECT_EQ(standIn.Root(), "/stand/in");
    EXPECT_EQ(standIn.ObjectList(), "/stand/in/GoZBrush/GoZ_ObjectList.txt");
    EXPECT_EQ(standIn.ObjectPath("left arm"), "/stand/in/GoZProjects/Default/left arm");
    EXPECT_EQ(standIn.Receiver(), "/stand/in/GoZBrush/GoZBrushFromApp");
    // A relative folder is made absolute, so that the list names files any program finds.
    EXPECT_EQ(GoZPublicFolder::StandIn("rel").Root().front(), '/');
#else
    EXPECT_EQ(windows.Receiver(), "C:\\Users\\Public\\Pixologic\\GoZBrush\\GoZBrushFromApp.exe");
#endif
}

} // namespace
