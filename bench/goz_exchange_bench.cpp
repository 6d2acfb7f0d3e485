// The GoZ exchange at the scale of an artist's send: N subtools (10 by default) of one size
// (1M quads by default), each a grid with UVs and seams under a name of its own. Receiving them
// all with `hqhost goz receive` is compared with the sum of loading each alone with `hqhost load
// --quiet`, and sending them back from the received scene file with `hqhost goz send` with the
// sum of saving each alone from its own scene file with `hqhost save`; each side also with the
// scene file written (`--json`). Every run is a child process of its own (its peak memory from
// wait4 of that child alone); a line's time is its best repetition, and a sum adds the best of
// each subtool. Times are reported, never judged.
//
// Run: goz_exchange_bench [--smoke] [--sizes 10k|250k|1M] [--subtools N] [--repeat N]
//                         [--data DIR] [--hqhost PATH] [--module PATH]
// The files are generated into DIR (the build folder's bench-data) on first run. --smoke runs
// every line once on 3 subtools of 10k quads and checks nothing but exit statuses.

#include "bench/bench_options.h"
#include "bench/bulk_goz.h"
#include "bench/child_run.h"
#include "bench/grid_mesh.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Size {
    const char* name;
    std::size_t side;
};
constexpr Size kSizes[] = {{"10k", 100}, {"250k", 500}, {"1M", 1000}};
constexpr double kTarget = 1.2;

[[noreturn]] void Die(const std::string& message) {
    std::fprintf(stderr, "goz_exchange_bench: %s\n", message.c_str());
    std::exit(2);
}

struct Measured {
    double seconds = 1e300;
    double peakBytes = 0;
};

// The best of repeat runs of the program, whose failure ends the benchmark with its message.
Measured Best(const std::vector<std::string>& args, int repeat, const std::string& errFile) {
    Measured best;
    for (int r = 0; r < repeat; ++r) {
        hqbench::ChildRun run;
        std::string error;
        if (!hqbench::RunToSuccess(args, errFile, run, error)) {
            Die(error);
        }
        best.seconds = std::min(best.seconds, run.seconds);
        best.peakBytes = std::max(best.peakBytes, run.peakBytes);
    }
    return best;
}

struct Options : hqbench::BenchOptions {
    Size size = kSizes[2];
    int subtools = 10;
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    options.data = HQ_BENCH_DATA_DIR;
    options.module = HQ_QUILLET_MODULE;
    options.hqhost = HQ_HQHOST;
    options.sizeList = "1M";
    std::string subtools = "10";
    hqbench::ReadBenchOptions(argc, argv, "goz_exchange_bench",
                              "--smoke, --sizes 10k|250k|1M, --subtools N, --repeat N, --data DIR, "
                              "--module PATH, --hqhost PATH",
                              options, {{"--subtools", &subtools}});
    options.subtools = std::max(1, std::atoi(subtools.c_str()));
    if (options.smoke) {
        options.sizeList = "10k";
        options.subtools = 3;
        options.repeat = 1;
    }
    bool found = false;
    for (const Size& size : kSizes) {
        if (options.sizeList == size.name) {
            options.size = size;
            found = true;
        }
    }
    if (!found) {
        Die("unknown size \"" + options.sizeList + "\" (one of 10k, 250k, 1M)");
    }
    return options;
}

void PrintLine(const char* what, const Measured& measured, double baseline) {
    std::printf("  %-50s %9.3f s %10.1f MiB", what, measured.seconds,
                measured.peakBytes / (1024.0 * 1024.0));
    if (baseline > 0) {
        const double ratio = measured.seconds / baseline;
        std::printf("   ratio %5.2f  (target <= %.1f: %s)", ratio, kTarget,
                    ratio <= kTarget ? "met" : "MISSED");
    }
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    const fs::path set = options.data / ("goz-exchange-" + std::to_string(options.subtools) + "x" +
                                         options.size.name);
    const fs::path root = set / "Pixologic";
    const fs::path project = root / "GoZProjects" / "Default";
    const fs::path sendRoot = set / "sent" / "Pixologic";
    const fs::path out = set / "out";
    fs::create_directories(project);
    fs::create_directories(root / "GoZBrush");
    fs::create_directories(sendRoot);
    fs::create_directories(out);
    const std::string errFile = (set / "child-stderr.txt").string();
    const std::string& hqhost = options.hqhost;

    // The subtools as ZBrush leaves them, each with its scene file for the lone saves.
    std::vector<std::string> names, files, scenes;
    std::string list;
    hqbench::GoZMesh mesh;
    for (int i = 0; i < options.subtools; ++i) {
        names.push_back("Subtool" + std::to_string(i));
        files.push_back((project / (names.back() + ".GoZ")).string());
        scenes.push_back((set / (names.back() + ".json")).string());
        list += "C:\\Users\\Public\\Pixologic\\GoZProjects\\Default\\" + names.back() + "\r\n";
        if (!fs::exists(files.back())) {
            std::fprintf(stderr, "generating %s\n", files.back().c_str());
            if (mesh.points.empty()) {
                mesh = hqbench::MakeGridMesh(options.size.side);
            }
            mesh.name = "GoZMesh_" + names.back();
            std::string error;
            const std::string part = files.back() + ".part";
            if (!hqbench::BulkWriteGoZ(part, mesh, error)) {
                Die(error);
            }
            fs::rename(part, files.back());
        }
        if (!fs::exists(scenes.back())) {
            const std::string made = (set / "made.json").string();
            (void)Best({hqhost, "load", files.back(), "--json", made, "--quiet", "--module",
                        options.module},
                       1, errFile);
            fs::rename(made, scenes.back());
        }
    }
    {
        std::ofstream listFile(root / "GoZBrush" / "GoZ_ObjectList.txt", std::ios::binary);
        listFile << list;
    }

    const int repeat = options.repeat;
    const std::string received = (out / "received.json").string();
    std::printf("%d subtools of %s quads, best of %d\n", options.subtools, options.size.name,
                repeat);

    Measured loads, loadsJson, saves;
    for (int i = 0; i < options.subtools; ++i) {
        const Measured load = Best(
            {hqhost, "load", files[i], "--quiet", "--module", options.module}, repeat, errFile);
        const Measured loadJson =
            Best({hqhost, "load", files[i], "--json", (out / "alone.json").string(), "--quiet",
                  "--module", options.module},
                 repeat, errFile);
        const Measured save = Best({hqhost, "save", scenes[i], (out / "alone.GoZ").string(),
                                    "--quiet", "--module", options.module},
                                   repeat, errFile);
        for (auto [sum, one] : {std::pair<Measured*, const Measured*>{&loads, &load},
                                {&loadsJson, &loadJson},
                                {&saves, &save}}) {
            sum->seconds = (i == 0 ? 0 : sum->seconds) + one->seconds;
            sum->peakBytes = std::max(sum->peakBytes, one->peakBytes);
        }
    }
    const Measured receive =
        Best({hqhost, "goz", "receive", "--root", root.string(), "--module", options.module},
             repeat, errFile);
    const Measured receiveJson = Best({hqhost, "goz", "receive", "--root", root.string(), "--json",
                                       received, "--module", options.module},
                                      repeat, errFile);
    const Measured send = Best({hqhost, "goz", "send", received, "--root", sendRoot.string(),
                                "--no-start", "--module", options.module},
                               repeat, errFile);

    std::printf("receive (peak memory: the largest child)\n");
    PrintLine("sum of `load F.GoZ --quiet`, each alone", loads, 0);
    PrintLine("`goz receive`", receive, loads.seconds);
    PrintLine("sum of `load F.GoZ --json OUT --quiet`", loadsJson, 0);
    PrintLine("`goz receive --json OUT`", receiveJson, loadsJson.seconds);
    std::printf("send\n");
    PrintLine("sum of `save F.json OUT.GoZ --quiet`, each alone", saves, 0);
    PrintLine("`goz send SCENE --no-start`", send, saves.seconds);

    // What was sent back is what came in: the module's saver gives the bytes it loaded.
    for (int i = 0; i < options.subtools; ++i) {
        const fs::path sent = sendRoot / "GoZProjects" / "Default" / (names[i] + ".GoZ");
        std::ifstream a(files[i], std::ios::binary), b(sent, std::ios::binary);
        const std::string in((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
        const std::string back((std::istreambuf_iterator<char>(b)),
                               std::istreambuf_iterator<char>());
        if (in != back) {
            std::fprintf(stderr, "goz_exchange_bench: \"%s\" does not hold the bytes of \"%s\"\n",
                         sent.string().c_str(), files[i].c_str());
            return 1;
        }
    }
    std::printf("every file sent back holds the bytes it came with\n");
    fs::remove_all(out);
    fs::remove_all(set / "sent");
    return 0;
}
