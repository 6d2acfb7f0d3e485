/*
 * Checks that CHqReplacingFile leaves an ordinary target as it was until Commit, and that no stray
 * file stays in the folder when a write is finished, given up or fails. The tests go through Open,
 * Write and Commit, then compare the target's bytes and the folder's list of names with what is
 * expected; kEarlier is the content that has to survive. NewFileKind switches a setting shared by
 * all CHqReplacingFile objects, so the guard has to live as long as the files made under it. The
 * last tests ask the same of HqWriteReplacing, which writes through a stream.
 */
#include "common/io/replacing_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "tests/io/child_process.h"
#include "tests/io/file_size_limit.h"
#include "tests/io/temp_files.h"
#include "tests/support/case_name.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

const Bytes kEarlier = TextBytes("the earlier file");

bool WriteText(CHqReplacingFile& file, const std::string& text) {
    return file.Write(text.data(), text.size());
}

// New files of either kind for one test: without a name until the commit where the system
// offers it, or named from the start as elsewhere; and names from the test where it gives them.
class NewFileKind {
public:
    // The sense is reversed: named = true switches the files without a name off.
    explicit NewFileKind(bool named) { CHqReplacingFile::UseFilesWithoutNameForTesting(!named); }
    // Both settings are static and would carry over into later tests. The name source is cleared
    // here too, although the constructor does not set it, because a test may install one while the
    // guard lives.
    ~NewFileKind() {
        CHqReplacingFile::UseFilesWithoutNameForTesting(true);
        CHqReplacingFile::SetNameSourceForTesting(nullptr);
    }
    NewFileKind(const NewFileKind&) = delete;
    NewFileKind& operator=(const NewFileKind&) = delete;
};

const bool kNamedAndUnnamed[] = {true, false};

// Runs body for each kind of new file and each start: over an earlier file "mesh.GoZ" in a fresh
// folder, or where there was none.
void ForEachKindAndTarget(const std::function<void(bool named, bool existing, TempFolder& folder,
                                                   const std::string& target)>& body) {
    for (const bool named : kNamedAndUnnamed) {
        for (const bool existing : {true, false}) {
            SCOPED_TRACE(existing ? "over an earlier file" : "where there was none");
            SCOPED_TRACE(named ? "named from the start" : "unnamed where the system allows");
            // Declared before the folder and before any file that body makes, so the chosen kind
            // holds until those are gone.
            const NewFileKind kind(named);
            // Each of the four combinations gets a folder of its own, so the lists of names start
            // from a known state.
            TempFolder folder;
            const std::string target =
                existing ? folder.Write("mesh.GoZ", kEarlier) : folder.Path("mesh.GoZ");
            body(named, existing, folder, target);
        }
    }
}

TEST(ReplacingFileTest, CommitPutsTheNewFileInPlaceAndLeavesNoOther) {
    ForEachKindAndTarget([&](const bool named, const bool existing, TempFolder& folder,
                             const std::string& target) {
        CHqReplacingFile file;
        ASSERT_TRUE(file.Open(target)) << file.Error();
        ASSERT_TRUE(WriteText(file, "the new file"));
        // Until the commit the target is untouched and the new file, where it has a name, lies
        // beside it.
        const bool shown = !file.TemporaryName().empty();
        // Counts the earlier file and the new one separately: 2 when both can be seen, 1 when only
        // one can, and 0 for an unnamed file where there was no target.
        EXPECT_EQ(folder.Names().size(), (existing ? 1u : 0u) + (shown ? 1u : 0u));
        if (existing) {
            EXPECT_EQ(ReadFileBytes(target), kEarlier);
        }
        // A file asked to have a name must show one. In the other case the system decides, so only
        // Linux is held to an answer below.
        if (named) {
            ASSERT_TRUE(shown);
            // The new file has to lie in the target's own folder, because a rename cannot move a
            // file from one file system to another.
            EXPECT_EQ(fs::path(file.TemporaryName()).parent_path(), fs::path(target).parent_path());
        }
#ifdef __linux__
        EXPECT_EQ(shown, named) << "Linux makes the new file without a name";
#endif
        ASSERT_TRUE(file.Commit()) << file.Error();
        EXPECT_EQ(ReadFileBytes(target), TextBytes("the new file"));
        // The whole list is compared, so a temporary name left behind would fail the test.
        EXPECT_EQ(folder.Names(), Names{"mesh.GoZ"});
        EXPECT_FALSE(file.IsOpen());
        EXPECT_FALSE(file.Commit()) << "a second commit has nothing to put in place";
    });
}

// A commit whose rename fails says what is left at the target: here something else took the
// target's name between the open and the commit, where there was no earlier file.
TEST(ReplacingFileTest, AFailedCommitSaysWhatIsLeft) {
    for (const bool named : kNamedAndUnnamed) {
        SCOPED_TRACE(named ? "named from the start" : "unnamed where the system allows");
        const NewFileKind kind(named);
        TempFolder folder;
        const std::string target = folder.Path("mesh.GoZ");
        CHqReplacingFile file;
        ASSERT_TRUE(file.Open(target)) << file.Error();
        ASSERT_TRUE(WriteText(file, "the new file"));
        // A file cannot be renamed over a folder, so this makes the commit fail after an open and
        // a write that went well. The file put inside keeps the folder from being removed as an
        // empty one.
        fs::create_directory(target);
        folder.Write("mesh.GoZ/inside", kEarlier);
        EXPECT_FALSE(file.Commit());
        // The message carries the system's own reason in brackets. It differs between systems, so
        // only the text before and after it is compared.
        EXPECT_NE(file.Error().find("the new file could not be put in its place ("),
                  std::string::npos)
            << file.Error();
        EXPECT_NE(file.Error().find("); no file is left"), std::string::npos) << file.Error();
        EXPECT_EQ(folder.Names(), Names{"mesh.GoZ"}) << "no new file is left beside the target";
    }
}

// However a file ends without its commit, the target is as it was and nothing else is left.
struct UncommittedCase {
    const char* name;
    // Ends the use of the file without a commit. The pointer comes by reference so that a case can
    // destroy the object; other is a second target in the same folder.
    std::function<void(std::unique_ptr<CHqReplacingFile>&, const std::string& other)> end;
};

class ReplacingFileUncommittedTest : public ::testing::TestWithParam<UncommittedCase> {};

TEST_P(ReplacingFileUncommittedTest, LeavesTheTargetAsItWas) {
    ForEachKindAndTarget(
        [&](bool, const bool existing, TempFolder& folder, const std::string& target) {
            auto file = std::make_unique<CHqReplacingFile>();
            ASSERT_TRUE(file->Open(target)) << file->Error();
            ASSERT_TRUE(WriteText(*file, std::string(100000, 'x')));
            const std::string other = folder.Path("other.GoZ");
            GetParam().end(file, other);
            // A missing target is expected to read as no bytes, just as an empty file would, so
            // the check for existence below is needed to tell the two apart.
            EXPECT_EQ(ReadFileBytes(target), existing ? kEarlier : Bytes{});
            EXPECT_EQ(fs::exists(target), existing);
            Names expected;
            if (existing) {
                expected.push_back("mesh.GoZ");
            }
            // After OpenedForAnotherTarget the object is open again, and its new file for the
            // other target may have a name in this folder. After Destroyed the pointer is null, so
            // it is tested first.
            if (file && file->IsOpen() && !file->TemporaryName().empty()) {
                expected.push_back(fs::path(file->TemporaryName()).filename().string());
            }
            // The lists are compared in order, and a temporary name may sort before or after
            // mesh.GoZ.
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(folder.Names(), expected);
        });
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ReplacingFileUncommittedTest,
    ::testing::Values(UncommittedCase{"Discarded", [](std::unique_ptr<CHqReplacingFile>& file,
                                                      const std::string&) { file->Discard(); }},
                      UncommittedCase{"Destroyed", [](std::unique_ptr<CHqReplacingFile>& file,
                                                      const std::string&) { file.reset(); }},
                      UncommittedCase{
                          "OpenedForAnotherTarget",
                          [](std::unique_ptr<CHqReplacingFile>& file, const std::string& other) {
                              // Opening again has to drop the first new file as Discard would; its
                              // 100000 bytes may reach neither target.
                              ASSERT_TRUE(file->Open(other)) << file->Error();
                          }}),
    CaseName());

TEST(ReplacingFileTest, FilesOpenAtOnceForOneTargetHaveNamesOfTheirOwn) {
    for (const bool named : kNamedAndUnnamed) {
        SCOPED_TRACE(named ? "named from the start" : "unnamed where the system allows");
        const NewFileKind kind(named);
        TempFolder folder;
        const std::string target = folder.Write("mesh.GoZ", kEarlier);
        CHqReplacingFile first;
        CHqReplacingFile second;
        ASSERT_TRUE(first.Open(target));
        ASSERT_TRUE(second.Open(target));
        // Unnamed files may both answer an empty name, so the names are only compared when they
        // are sure to exist.
        if (named) {
            EXPECT_NE(first.TemporaryName(), second.TemporaryName());
        }
        ASSERT_TRUE(WriteText(first, "first"));
        ASSERT_TRUE(WriteText(second, "second"));
        // The commits come in the opposite order to the opens. Each replaces the whole target, so
        // the one made last decides the content: "first".
        ASSERT_TRUE(second.Commit()) << second.Error();
        ASSERT_TRUE(first.Commit()) << first.Error();
        EXPECT_EQ(ReadFileBytes(target), TextBytes("first"));
        EXPECT_EQ(folder.Names(), Names{"mesh.GoZ"});
    }
}

// A name that something else took is never opened: its file is left byte for byte, and the new
// file takes the next name; when every name it tries is taken, the write fails and says so,
// with the earlier file kept.
TEST(ReplacingFileTest, ANameThatIsTakenIsLeftAndAnotherIsTried) {
    const Bytes theirs = TextBytes("a file that something else made");
    for (const bool named : kNamedAndUnnamed) {
        for (const bool everyNameTaken : {false, true}) {
            SCOPED_TRACE(named ? "named from the start" : "unnamed where the system allows");
            SCOPED_TRACE(everyNameTaken ? "every name taken" : "the first name taken");
            const NewFileKind kind(named);
            TempFolder folder;
            const std::string target = folder.Write("mesh.GoZ", kEarlier);
            const std::string taken = folder.Write("taken.tmp", theirs);
            const std::string free = folder.Path("free.tmp");
            std::vector<int> attempts;
            // Replaces the names that the class would choose itself. Attempt 0 gives a name
            // already in use, and attempt 1 a free one unless every name is to be taken. The
            // function refers to locals of this pass, and the destructor of kind removes it when
            // the pass ends.
            CHqReplacingFile::SetNameSourceForTesting(
                [&](const std::string& destination, int attempt) {
                    EXPECT_EQ(destination, target);
                    attempts.push_back(attempt);
                    return attempt == 0 || everyNameTaken ? taken : free;
                });
            CHqReplacingFile file;
            // A named file needs its name at Open, an unnamed one not before Commit, so a lack of
            // names can show at either step. The three results are chained, and only the last is
            // checked.
            const bool opened = file.Open(target);
            const bool written = opened && WriteText(file, "the new file");
            const bool committed = written && file.Commit();
            EXPECT_EQ(ReadFileBytes(taken), theirs);
            EXPECT_EQ(folder.Names(), (Names{"mesh.GoZ", "taken.tmp"}));
            if (!everyNameTaken) {
                EXPECT_TRUE(committed) << file.Error();
                EXPECT_EQ(ReadFileBytes(target), TextBytes("the new file"));
                // Counting starts at 0 and stops at the first name that is free.
                EXPECT_EQ(attempts, (std::vector<int>{0, 1}));
                continue;
            }
            EXPECT_FALSE(committed);
            EXPECT_EQ(ReadFileBytes(target), kEarlier);
            // Fixes the number of tries at 16, so a change of that bound in the class needs a
            // change here.
            EXPECT_EQ(attempts.size(), 16u) << "a bounded number of names is tried";
            // A position of 0 means that the message begins with the quoted target.
            EXPECT_EQ(file.Error().find("\"" + target + "\": "), 0u) << file.Error();
            EXPECT_NE(file.Error().find("in the folder"), std::string::npos) << file.Error();
        }
    }
}

// A target that cannot be replaced is refused at Open, before anything is written.
struct RefusedCase {
    const char* name;
    // Makes the target in the folder and answers its name.
    std::function<std::string(const TempFolder&)> make;
    // Text that the message must contain at any position, since the folder or the system's reason
    // may stand around it.
    const char* error;
};

class ReplacingFileRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ReplacingFileRefusedTest, OpenFailsAndNamesTheCause) {
    TempFolder folder;
    // A file that has nothing to do with the target, to show that a refused open leaves the rest
    // of the folder alone.
    folder.Write("keep.GoZ", kEarlier);
    const std::string target = GetParam().make(folder);
    // Taken after make has run, so that a folder made as the target belongs to the expected list.
    const Names before = folder.Names();
    CHqReplacingFile file;
    EXPECT_FALSE(file.Open(target));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_NE(file.Error().find(GetParam().error), std::string::npos) << file.Error();
    // The case without a name has nothing to quote.
    if (!target.empty()) {
        EXPECT_EQ(file.Error().find("\"" + target + "\""), 0u) << file.Error();
    }
    EXPECT_EQ(folder.Names(), before);
    EXPECT_EQ(ReadFileBytes(folder.Path("keep.GoZ")), kEarlier);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ReplacingFileRefusedTest,
    ::testing::Values(
        RefusedCase{"NoName", [](const TempFolder&) { return std::string(); }, "no file was named"},
        RefusedCase{"AFolder",
                    [](const TempFolder& folder) {
                        fs::create_directory(folder.Path("mesh.GoZ"));
                        return folder.Path("mesh.GoZ");
                    },
                    "it is a folder"},
        RefusedCase{"InAMissingFolder",
                    [](const TempFolder& folder) {
                        // The parent folder is not created, so the target is merely absent and it
                        // is the making of the new file beside it that fails.
                        return (fs::path(folder.Path("missing")) / "mesh.GoZ").string();
                    },
                    "no new file can be made in the folder"}),
    CaseName());

// The message says what the failed write left: the earlier file, or, where there was none, no file.
TEST(ReplacingFileTest, AFullDiskKeepsTheEarlierFile) {
    const struct {
        bool earlier;
        // The end of the message, after the system's reason.
        const char* left;
    } cases[] = {{true, "; the earlier file is kept"}, {false, "; no file is left"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        TempFolder folder;
        const std::string target =
            c.earlier ? folder.Write("mesh.GoZ", kEarlier) : folder.Path("mesh.GoZ");
        const std::string chunk(64 * 1024, 'x');
        CHqReplacingFile file;
        {
            // The limit holds for the whole process, so the block ends it before the results are
            // looked at. Open, write and commit all have to happen inside.
            FileSizeLimit limit;
            if (!limit.Active()) {
                GTEST_SKIP() << limit.Reason();
            }
            ASSERT_TRUE(file.Open(target)) << file.Error();
            // One chunk is 65536 bytes, four times the limit of 16384, and takes the counter past
            // the bound of 32768 at once, so a single chunk is written. The error may show in that
            // write or only at the commit, so the commit is what gets checked.
            for (std::uint64_t written = 0; written <= 2 * FileSizeLimit::kBytes;
                 written += chunk.size()) {
                if (!WriteText(file, chunk)) {
                    break;
                }
            }
            EXPECT_FALSE(file.Commit());
        }
        EXPECT_EQ(file.Error().find("\"" + target + "\": writing the file failed ("), 0u)
            << file.Error();
        // Compares the last characters of the message, as many as c.left has, and so passes over
        // the system's reason in the middle.
        EXPECT_EQ(file.Error().substr(file.Error().size() - std::strlen(c.left)), c.left)
            << file.Error();
        if (c.earlier) {
            EXPECT_EQ(ReadFileBytes(target), kEarlier);
            EXPECT_EQ(folder.Names(), Names{"mesh.GoZ"});
        } else {
            EXPECT_EQ(folder.Names(), Names{});
        }
    }
}

// A read-only file could not be written before and cannot be replaced now: it is refused at
// Open, before anything is written.
TEST(ReplacingFileTest, AReadOnlyFileIsRefusedAtOpen) {
    TempFolder folder;
    const std::string target = folder.Write("mesh.GoZ", kEarlier);
    // Answers a text instead of using EXPECT, because outside Windows it runs in a child process,
    // where a failed expectation would not reach the test that gtest is running. The empty text
    // means that the checks held.
    const auto refused = [&]() -> std::string {
        CHqReplacingFile file;
        if (file.Open(target)) {
            return "a read-only file was opened to be replaced";
        }
        if (file.Error().find("\"" + target + "\": cannot be opened for writing (") != 0) {
            return "unexpected error: " + file.Error();
        }
        return "";
    };
#ifdef _WIN32
    ASSERT_TRUE(SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY));
    // Tries whether the attribute really stops a write here. When this open succeeds, refused() is
    // not run and the test is skipped, but only after the attribute has been taken away again.
    HANDLE writable = CreateFileA(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::string failure;
    if (writable != INVALID_HANDLE_VALUE) {
        CloseHandle(writable);
    } else {
        failure = refused();
    }
    (void)SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (writable != INVALID_HANDLE_VALUE) {
        GTEST_SKIP() << "the read-only attribute does not stop writing here (Wine run as root)";
    }
#else
    // Gives mode 0444. Root could write all the same, which is why the check runs through
    // RunWithoutWriteAccess.
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::string skipped;
    // The helper makes the folder read-only as well. The expected message speaks of the target, so
    // Open has to check the target before it tries to make a file beside it.
    const std::string failure = RunWithoutWriteAccess(folder.Folder().string(), refused, skipped);
    if (!skipped.empty()) {
        GTEST_SKIP() << skipped;
    }
#endif
    EXPECT_EQ(failure, "");
    EXPECT_EQ(ReadFileBytes(target), kEarlier);
    EXPECT_EQ(folder.Names(), Names{"mesh.GoZ"});
}

TEST(ReplacingFileTest, AFolderThatMayNotBeWrittenKeepsTheEarlierFile) {
    TempFolder folder;
    const std::string target = folder.Write("mesh.GoZ", kEarlier);
    // The file itself may be written by anyone: only the folder stands in the way.
    fs::permissions(target, fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec &
                                ~fs::perms::others_exec);
    std::string skipped;
    // The target's mode is 0666 here, so the check of the target passes and the error has to come
    // from the folder.
    const std::string failure = RunWithoutWriteAccess(
        folder.Folder().string(),
        [&]() -> std::string {
            CHqReplacingFile file;
            if (file.Open(target)) {
                return "the file opened in a folder that may not be written";
            }
            if (file.Error().find("no new file can be made in the folder") == std::string::npos) {
                return "unexpected error: " + file.Error();
            }
            return "";
        },
        skipped);
    if (!skipped.empty()) {
        GTEST_SKIP() << skipped;
    }
    EXPECT_EQ(failure, "");
    EXPECT_EQ(ReadFileBytes(target), kEarlier);
    EXPECT_EQ(folder.Names(), Names{"mesh.GoZ"});
}

#ifdef _WIN32

// A program that holds the file open and lets others write but not delete it would refuse the
// rename at the end of a whole save: the file is refused at Open instead.
TEST(ReplacingFileTest, AFileHeldOpenWithoutLeaveToDeleteIsRefusedAtOpen) {
    TempFolder folder;
    const std::string target = folder.Write("mesh.GoZ", kEarlier);
    // Leaves out FILE_SHARE_DELETE, so others may open the file to write but not to delete or
    // rename it. A check for write access alone would not notice.
    HANDLE held = CreateFileA(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    CHqReplacingFile file;
    // The answer is kept and the handle closed before any expectation, so that the file can be
    // read and the folder removed whatever the outcome.
    const bool opened = file.Open(target);
    CloseHandle(held);
    EXPECT_FALSE(opened);
    EXPECT_EQ(file.Error().find("\"" + target + "\": cannot be replaced ("), 0u) << file.Error();
    EXPECT_EQ(ReadFileBytes(target), kEarlier);
    EXPECT_EQ(folder.Names(), Names{"mesh.GoZ"});
}

#else

TEST(ReplacingFileTest, TheReplacedFileKeepsItsOwnerItsModeAndTheLinksToIt) {
    TempFolder folder;
    const std::string real = folder.Write("real.GoZ", kEarlier);
    // Under the common umask of 022 a new file would get 0644, so 0640 shows that the mode was
    // carried over.
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    // Root may give a file away; another user keeps files of their own.
    const uid_t owner = ::geteuid() == 0 ? 65534 : ::geteuid();
    // A group of -1 leaves the group as it is. Run by root, the file then belongs to someone else,
    // and a replacement that kept its maker's owner would be noticed.
    ASSERT_EQ(::chown(real.c_str(), owner, gid_t(-1)), 0);
    const std::string link = folder.Path("link.GoZ");
    fs::create_symlink("real.GoZ", link);
    CHqReplacingFile file;
    // Opens through the link. The new file has to take the place of real.GoZ; a rename onto the
    // link's own name would turn the link into a plain file and leave real.GoZ with its old
    // content.
    ASSERT_TRUE(file.Open(link)) << file.Error();
    ASSERT_TRUE(WriteText(file, "new"));
    ASSERT_TRUE(file.Commit()) << file.Error();
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(real), TextBytes("new"));
    struct stat status {};
    ASSERT_EQ(::stat(real.c_str(), &status), 0);
    // The mask removes the file type and leaves the permission bits.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(status.st_uid, owner);
    EXPECT_EQ(folder.Names(), (Names{"link.GoZ", "real.GoZ"}));
}

TEST(ReplacingFileTest, APipeIsWrittenInPlace) {
    TempFolder folder;
    const std::string pipe = folder.Path("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    Bytes received;
    // Opening a pipe at one end waits for the other end, so the reader needs a thread of its own.
    // It fills received, which may only be looked at after the join.
    std::thread reader([&] { received = ReadFileBytes(pipe); });
    CHqReplacingFile file;
    // The results are kept rather than asserted, because an ASSERT that returned before the join
    // would destroy a running thread and end the whole program.
    const bool opened = file.Open(pipe);
    const bool written = opened && WriteText(file, "through the pipe");
    // Tried after a failed write too, since the reader gets its end of file only when the writing
    // end is closed.
    const bool committed = opened && file.Commit();
    if (!opened) {
        // The reader waits for a writer; one must come for it to end.
        FILE* unblock = std::fopen(pipe.c_str(), "wb");
        if (unblock != nullptr) {
            std::fclose(unblock);
        }
    }
    reader.join();
    ASSERT_TRUE(opened) << file.Error();
    EXPECT_TRUE(written);
    EXPECT_TRUE(committed) << file.Error();
    EXPECT_EQ(received, TextBytes("through the pipe"));
    // A commit by rename would have left an ordinary file under this name.
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(folder.Names(), Names{"pipe"});
}

#endif

// The stream helper of the stand-in host's outputs.
struct StreamCase {
    const char* name;
    std::function<void(std::ostream&)> write;
    // Empty when the write succeeds; else the start of the error after the quoted target.
    const char* error;
    // Whether the exception from write must come out of HqWriteReplacing. No message is returned
    // then, so error is not compared.
    bool throws;
};

class WriteReplacingTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(WriteReplacingTest, ReplacesOnlyAWholeWrite) {
    TempFolder folder;
    const std::string target = folder.Write("scene.json", kEarlier);
    std::string error;
    bool threw = false;
    try {
        // When write throws, the assignment does not happen and error stays empty; threw tells
        // this from a success.
        error = HqWriteReplacing(target, GetParam().write);
    } catch (const std::runtime_error&) {
        threw = true;
    }
    EXPECT_EQ(threw, GetParam().throws);
    // Holds for each case, so no temporary file may stay behind, even when an exception passes
    // through.
    EXPECT_EQ(folder.Names(), Names{"scene.json"});
    if (std::strlen(GetParam().error) == 0 && !GetParam().throws) {
        EXPECT_EQ(error, "");
        // 1000 single characters and a run of 199000 make 200000, so a loss at the change from
        // buffered to large writes would show in the size.
        Bytes expected(200000, 'v');
        EXPECT_EQ(ReadFileBytes(target), expected);
        return;
    }
    if (!GetParam().throws) {
        EXPECT_EQ(error.find("\"" + target + "\": " + GetParam().error), 0u) << error;
    }
    // Reached by both failing cases: the "part" written before the failure must not show in the
    // target.
    EXPECT_EQ(ReadFileBytes(target), kEarlier);
}

INSTANTIATE_TEST_SUITE_P(Writes, WriteReplacingTest,
                         ::testing::Values(StreamCase{"Whole",
                                                      [](std::ostream& out) {
                                                          // Single characters and a run larger than
                                                          // the stream's buffer.
                                                          for (int i = 0; i < 1000; ++i) {
                                                              out << 'v';
                                                          }
                                                          out << std::string(199000, 'v');
                                                      },
                                                      "", false},
                                           StreamCase{
                                               "StreamFailed",
                                               [](std::ostream& out) {
                                                   out << "part";
                                                   // Sets the failure by hand, with no system error
                                                   // behind it, so the message can only say that the
                                                   // stream failed.
                                                   out.setstate(std::ios::badbit);
                                               },
                                               "writing the file failed (the stream failed); "
                                               "the earlier file is kept",
                                               false},
                                           StreamCase{"Threw",
                                                      [](std::ostream& out) {
                                                          out << "part";
                                                          // Thrown after some output, so the new file already
                                                          // has content to give up.
                                                          throw std::runtime_error("stopped");
                                                      },
                                                      "", true}),
                         CaseName());

TEST(WriteReplacingTest, AFullDiskNamesTheFileAndTheCause) {
    TempFolder folder;
    const std::string target = folder.Write("scene.json", kEarlier);
    std::string error;
    {
        FileSizeLimit limit;
        if (!limit.Active()) {
            GTEST_SKIP() << limit.Reason();
        }
        // Writes 32768 bytes, twice the limit. The failure arises in the file below the stream,
        // and its reason still has to reach the message.
        error = HqWriteReplacing(
            target, [](std::ostream& out) { out << std::string(2 * FileSizeLimit::kBytes, 'x'); });
    }
    // The opening bracket is where the system's reason begins, and its wording is left open.
    EXPECT_EQ(error.find("\"" + target + "\": writing the file failed ("), 0u) << error;
    EXPECT_EQ(ReadFileBytes(target), kEarlier);
    EXPECT_EQ(folder.Names(), Names{"scene.json"});
}

} // namespace
