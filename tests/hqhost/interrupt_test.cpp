// hqhost stopped by SIGINT or SIGTERM in the middle of a write: the folder it was writing into
// holds afterwards exactly what it held before, and the program ends by the signal. The program
// itself is run on a large generated mesh and stopped once it has written into its new file; the
// outputs that are written too fast to be caught so (the picture) are written by the commands in
// a child process that pauses as the write is about to be put in place, with named new files,
// as on a system that cannot make files without a name.

#include "tests/hqhost/cli_running.h"
#include "tests/io/temp_files.h"
#include "tests/support/case_name.h"

#include "common/io/replacing_file.h"
#include "host/cli/cli_app.h"
#include "host/cli/stop_cleanup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Every file of a folder with its bytes.
std::map<std::string, std::vector<std::uint8_t>> Contents(const fs::path& folder) {
    std::map<std::string, std::vector<std::uint8_t>> contents;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        contents[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
    }
    return contents;
}

// A waved grid of side × side quads with UVs and a material with a diffuse map, as OBJ.
void WriteGridObj(const fs::path& folder, int side) {
    std::ofstream mtl(folder / "grid.mtl");
    mtl << "newmtl skin\nKd 0.8 0.7 0.6\nmap_Kd skin.png\n";
    std::ofstream png(folder / "skin.png", std::ios::binary);
    png << "not read by the save";
    std::ofstream obj(folder / "grid.obj");
    obj << "mtllib grid.mtl\n";
    for (int y = 0; y <= side; ++y) {
        for (int x = 0; x <= side; ++x) {
            obj << "v " << x << " " << y << " " << (x * 7 + y * 3) % 5 << "\n";
        }
    }
    for (int y = 0; y <= side; ++y) {
        for (int x = 0; x <= side; ++x) {
            obj << "vt " << double(x) / side << " " << double(y) / side << "\n";
        }
    }
    obj << "usemtl skin\n";
    const int row = side + 1;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int a = y * row + x + 1;
            const int b = a + 1;
            const int c = a + row + 1;
            const int d = a + row;
            obj << "f " << a << "/" << a << " " << b << "/" << b << " " << c << "/" << c << " " << d
                << "/" << d << "\n";
        }
    }
}

// The inputs, made once for every case: the grid as OBJ and as GoZ.
class Inputs {
public:
    Inputs() {
        WriteGridObj(folder_.Folder(), 500);
        const CliRun save = RunCli({"save", Obj(), GoZ(), "-q"});
        EXPECT_EQ(save.status, 0) << save.err;
    }
    std::string Obj() const { return folder_.Path("grid.obj"); }
    std::string GoZ() const { return folder_.Path("grid.GoZ"); }

private:
    TempFolder folder_;
};

const Inputs& TheInputs() {
    static const Inputs* inputs = new Inputs();
    return *inputs;
}

// True when the process holds a file of the folder open and has written into it (a new file
// without a name shows as "folder/#inode (deleted)"): the write is under way, not the check of
// the output that every command makes first.
bool WritesInto(pid_t pid, const fs::path& folder) {
    const std::string prefix = folder.string() + "/";
    const std::string process = "/proc/" + std::to_string(pid);
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(process + "/fd", error)) {
        std::error_code unreadable;
        const fs::path target = fs::read_symlink(entry.path(), unreadable);
        if (unreadable || target.string().rfind(prefix, 0) != 0) {
            continue;
        }
        std::ifstream info(process + "/fdinfo/" + entry.path().filename().string());
        std::string field;
        long long position = 0;
        while (info >> field && field != "pos:") {
        }
        if (info >> position && position > 0) {
            return true;
        }
    }
    return false;
}

struct Ending {
    bool byTheSignal = false;
    std::string how;
};

Ending WaitFor(pid_t pid, int signal) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) {
        return {false, "waitpid failed"};
    }
    if (WIFSIGNALED(status)) {
        return {WTERMSIG(status) == signal, "ended by signal " + std::to_string(WTERMSIG(status))};
    }
    return {false, "exited with status " + std::to_string(WEXITSTATUS(status))};
}

struct Case {
    const char* name;
    // The command after "hqhost"; OUT is replaced by the output folder's path.
    std::vector<std::string> arguments;
    // An earlier file of the output's name, which must stay as it is.
    const char* earlier;
};

std::vector<std::string> Arguments(const Case& c, const fs::path& out) {
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) {
        if (argument == "OBJ") {
            arguments.push_back(TheInputs().Obj());
        } else if (argument == "GOZ") {
            arguments.push_back(TheInputs().GoZ());
        } else if (argument.rfind("OUT/", 0) == 0) {
            arguments.push_back((out / argument.substr(4)).string());
        } else {
            arguments.push_back(argument);
        }
    }
    return arguments;
}

const Case kSave = {"SaveObjAsGoZ", {"save", "OBJ", "OUT/grid.GoZ"}, "grid.GoZ"};
const Case kConvert = {"ConvertGoZToObjAndMtl", {"convert", "GOZ", "OUT/grid.obj"}, "grid.mtl"};
const Case kLoad = {"LoadIntoASceneFile", {"load", "GOZ", "--json", "OUT/grid.json"}, "grid.json"};
const Case kPreview = {"Picture", {"preview", "GOZ", "OUT/grid.png", "--size", "64"}, "grid.png"};

class InterruptedWriteTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        (void)TheInputs();
        std::ofstream(out_.Path(GetParam().earlier), std::ios::binary) << "the earlier file";
        std::ofstream(out_.Path("unrelated.txt"), std::ios::binary) << "left alone";
        before_ = Contents(out_.Folder());
    }

    void ExpectAsBefore(const Ending& ending, int signal) {
        EXPECT_TRUE(ending.byTheSignal) << ending.how << ", not by signal " << signal;
        EXPECT_EQ(Contents(out_.Folder()), before_) << "the folder changed";
    }

    TempFolder out_;
    std::map<std::string, std::vector<std::uint8_t>> before_;
};

// The program as it ships, stopped once it has written into its new file. The picture is written in
// a moment, too fast to be caught so, and is left to the next test.
class ProgramStoppedTest : public InterruptedWriteTest {};

TEST_P(ProgramStoppedTest, WhileWritingLeavesTheFolderAsItWas) {
    std::vector<std::string> arguments = Arguments(GetParam(), out_.Folder());
    arguments.insert(arguments.begin(), HQ_HQHOST_PROGRAM);
    arguments.push_back("--module");
    arguments.push_back(ModulePath());
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::vector<char*> argv;
            for (std::string& argument : arguments) {
                argv.push_back(argument.data());
            }
            argv.push_back(nullptr);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
        bool writing = false;
        while (!writing && Clock::now() < deadline) {
            writing = WritesInto(pid, out_.Folder());
            int status = 0;
            if (!writing && ::waitpid(pid, &status, WNOHANG) == pid) {
                FAIL() << "the program ended before it wrote";
            }
        }
        ASSERT_TRUE(writing) << "the program never opened its output";
        ::kill(pid, signal);
        ExpectAsBefore(WaitFor(pid, signal), signal);
    }
}

// The commands in a child process whose new files have names from the start, stopped as the
// whole file waits to be put in place: the program removes what it made before it ends. (The
// module writes its GoZ file with its own files, which this program's settings do not reach.)
class NamedFilesStoppedTest : public InterruptedWriteTest {};

TEST_P(NamedFilesStoppedTest, AreRemovedAndTheFolderIsAsItWas) {
    std::vector<std::string> arguments = Arguments(GetParam(), out_.Folder());
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            hqhost::RemoveNewFilesWhenStopped();
            CHqReplacingFile::UseFilesWithoutNameForTesting(false);
            const fs::path folder = out_.Folder();
            CHqReplacingFile::SetBeforeCommitForTesting([&] {
                // Paused only where the new file has a name in the watched folder.
                std::error_code error;
                bool named = false;
                for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
                    named = named || entry.path().extension() == ".tmp";
                }
                if (named) {
                    (void)::write(ready[1], "w", 1);
                    for (;;) {
                        ::pause();
                    }
                }
            });
            const CliRun run = RunCli(arguments);
            ::_exit(run.status == 0 ? 100 : 101);
        }
        ::close(ready[1]);
        char byte = 0;
        const bool paused = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        if (paused) {
            EXPECT_GT(Contents(out_.Folder()).size(), before_.size())
                << "the new file lies beside the target until the signal";
            ::kill(pid, signal);
        }
        const Ending ending = WaitFor(pid, signal);
        ASSERT_TRUE(paused) << "the write never paused: " << ending.how;
        ExpectAsBefore(ending, signal);
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, ProgramStoppedTest, ::testing::Values(kSave, kConvert, kLoad),
                         CaseName());
INSTANTIATE_TEST_SUITE_P(Commands, NamedFilesStoppedTest,
                         ::testing::Values(kConvert, kLoad, kPreview), CaseName());

} // namespace
