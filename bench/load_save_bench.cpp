// Loading and saving at the scale of sculpts: the module's load and save of quad grids of 250k,
// 1M and 4M quads with UVs and seams, side by side with a bulk GoZ parser and writer and with
// tinyobjloader reading the same mesh as OBJ, and the same grids painted (point colours, a mask
// and polygon groups: the paint-load and paint-save lines). Every line runs in a child process of
// its own, so that its peak memory comes from getrusage of that child alone; the table gives the
// best time of the repetitions, the time per quad, the time of the first repetition (with memory
// the process has not used before) and the peak memory, then the ratios the module is held to,
// which compare the best times.
//
// Run: load_save_bench [--smoke] [--sizes 250k,1M,4M] [--repeat N] [--data DIR]
// The meshes are generated into DIR (the build folder's bench-data) on first run.

#include "bench/bench_options.h"
#include "bench/bulk_goz.h"
#include "bench/child_run.h"
#include "bench/grid_mesh.h"

#include "common/io/quoted.h"
#include "host/host_session.h"
#include "host/model/mesh.h"
#include "host/model/scene.h"
#include "host/module/loaded_module.h"
#include "host/module/module_file_io.h"

#include <tiny_obj_loader.h>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Size {
    const char* name;
    std::size_t side;
    std::size_t Quads() const { return side * side; }
};
constexpr Size kSizes[] = {{"250k", 500}, {"1M", 1000}, {"4M", 2000}};
// The size the anchors (the bulk baselines, tinyobjloader, hqhost's memory) are measured at.
constexpr const char* kAnchorSize = "1M";

// The child writes its one result line to this descriptor; its standard output, where the
// module prints its own line, goes nowhere.
constexpr int kResultFd = 3;

[[noreturn]] void Die(const std::string& message) {
    std::fprintf(stderr, "load_save_bench: %s\n", message.c_str());
    std::exit(2);
}

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string GoZPath(const fs::path& data, const Size& size) {
    // The grid carries an object name, as every file the module writes does.
    return (data / ("named-grid-" + std::string(size.name) + ".GoZ")).string();
}

std::string PaintedPath(const fs::path& data, const Size& size) {
    return (data / ("painted-grid-" + std::string(size.name) + ".GoZ")).string();
}

std::string ObjPath(const fs::path& data, const Size& size) {
    return (data / ("grid-" + std::string(size.name) + ".obj")).string();
}

// Generated files appear under their name only when complete.
void EnsureGoZ(const fs::path& data, const Size& size, bool painted) {
    const std::string path = painted ? PaintedPath(data, size) : GoZPath(data, size);
    if (fs::exists(path)) {
        return;
    }
    std::fprintf(stderr, "generating %s\n", path.c_str());
    const std::string part = path + ".part";
    std::string error;
    hqbench::GoZMesh mesh = hqbench::MakeGridMesh(size.side);
    if (painted) {
        hqbench::PaintGridMesh(mesh, size.side);
    }
    if (!hqbench::BulkWriteGoZ(part, mesh, error)) {
        Die(error);
    }
    fs::rename(part, path);
}

void EnsureObj(const fs::path& data, const Size& size) {
    const std::string path = ObjPath(data, size);
    if (fs::exists(path)) {
        return;
    }
    std::fprintf(stderr, "generating %s\n", path.c_str());
    const std::string part = path + ".part";
    std::string error;
    if (!hqbench::WriteGridObj(part, size.side, error)) {
        Die(error);
    }
    fs::rename(part, path);
}

// The child's side: one line of the table, repeated, reporting the best time and what it read.

struct ModuleSession {
    hqhost::HostSession session;
    std::unique_ptr<hqhost::LoadedModule> module;

    explicit ModuleSession(const std::string& path) {
        std::string error;
        module = hqhost::LoadedModule::Load(session, path, error);
        if (!module) {
            Die(error);
        }
    }
    ~ModuleSession() { module.reset(); }
};

const hqhost::Mesh* FirstMesh(const hqhost::Scene& scene, int* index = nullptr) {
    const int type = scene.Types().Find("mesh");
    if (scene.CountOfType(type) == 0) {
        return nullptr;
    }
    const int item = scene.NthOfType(type, 0);
    if (index != nullptr) {
        *index = item;
    }
    return scene.At(item).GetMesh();
}

void LoadThroughModule(ModuleSession& host, hqhost::Scene& scene, const std::string& file) {
    hqhost::ModuleLoad outcome;
    std::string error;
    if (HqFailed(hqhost::LoadWithModule(*host.module, host.session, scene, file, outcome, error))) {
        Die(error);
    }
}

struct Result {
    double seconds = 1e300;
    double first = 0;
    std::size_t points = 0;
    std::size_t polygons = 0;
};

Result RunLine(const std::string& line, const std::string& module, const std::string& file,
               const std::string& out, int repeat) {
    Result result;
    auto keep = [&](double seconds, std::size_t points, std::size_t polygons) {
        if (result.seconds == 1e300) {
            result.first = seconds;
        }
        result.seconds = std::min(result.seconds, seconds);
        result.points = points;
        result.polygons = polygons;
    };
    std::string error;
    if (line == "bulk-read") {
        for (int r = 0; r < repeat; ++r) {
            hqbench::GoZMesh mesh;
            const Clock::time_point start = Clock::now();
            if (!hqbench::BulkReadGoZ(file, mesh, error)) {
                Die(error);
            }
            keep(Seconds(start), mesh.PointCount(), mesh.PolygonCount());
        }
    } else if (line == "bulk-write") {
        hqbench::GoZMesh mesh;
        if (!hqbench::BulkReadGoZ(file, mesh, error)) {
            Die(error);
        }
        for (int r = 0; r < repeat; ++r) {
            const Clock::time_point start = Clock::now();
            if (!hqbench::BulkWriteGoZ(out, mesh, error)) {
                Die(error);
            }
            keep(Seconds(start), mesh.PointCount(), mesh.PolygonCount());
        }
    } else if (line == "module-load" || line == "paint-load") {
        for (int r = 0; r < repeat; ++r) {
            // A fresh session, module and scene each time; only the test and load are timed.
            ModuleSession host(module);
            hqhost::Scene& scene = host.session.NewScene();
            const Clock::time_point start = Clock::now();
            LoadThroughModule(host, scene, file);
            const double seconds = Seconds(start);
            const hqhost::Mesh* mesh = FirstMesh(scene);
            if (mesh == nullptr) {
                Die(Quoted(file) + ": the load made no mesh item");
            }
            keep(seconds, mesh->PointCount(), mesh->PolygonCount());
        }
    } else if (line == "module-save" || line == "paint-save") {
        ModuleSession host(module);
        hqhost::Scene& scene = host.session.NewScene();
        LoadThroughModule(host, scene, file);
        int item = 0;
        const hqhost::Mesh* mesh = FirstMesh(scene, &item);
        if (mesh == nullptr) {
            Die(Quoted(file) + ": the load made no mesh item");
        }
        scene.GetSelection().items.push_back(item);
        host.session.SetCurrentScene(scene);
        for (int r = 0; r < repeat; ++r) {
            const Clock::time_point start = Clock::now();
            if (HqFailed(hqhost::SaveWithModule(*host.module, host.session, scene, out, error))) {
                Die(error);
            }
            keep(Seconds(start), mesh->PointCount(), mesh->PolygonCount());
        }
    } else if (line == "tinyobj") {
        for (int r = 0; r < repeat; ++r) {
            tinyobj::attrib_t attrib;
            std::vector<tinyobj::shape_t> shapes;
            std::vector<tinyobj::material_t> materials;
            std::string warning;
            const Clock::time_point start = Clock::now();
            if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warning, &error, file.c_str(),
                                  nullptr, /*triangulate=*/false)) {
                Die(Quoted(file) + ": " + error);
            }
            const double seconds = Seconds(start);
            std::size_t polygons = 0;
            for (const tinyobj::shape_t& shape : shapes) {
                polygons += shape.mesh.num_face_vertices.size();
            }
            keep(seconds, attrib.vertices.size() / 3, polygons);
        }
    } else {
        Die("unknown line \"" + line + "\"");
    }
    return result;
}

// The repetitions of a line measure its code, not the kernel. Left alone, glibc serves large
// blocks by mmap and gives a freed heap top of more than a few tens of megabytes back to the
// kernel, so every repetition of a line that uses much memory faults all its pages in anew (on
// the virtual machines these runs are made on, microseconds per 4 KiB page), while a line that
// uses less reuses its memory from the repetition before. Every line therefore keeps what it
// frees, as a long-running host does; the first repetition shows the cost of fresh memory.
void KeepFreedMemory() {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
}

int ChildMain(const std::string& line, const std::string& module, const std::string& file,
              const std::string& out, int repeat) {
    KeepFreedMemory();
    // The module's own output line would end up in the table otherwise.
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        std::fflush(stdout);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    const Result result = RunLine(line, module, file, out, repeat);
    char text[128];
    const int length = std::snprintf(text, sizeof text, "%.6f %zu %zu %.6f\n", result.seconds,
                                     result.points, result.polygons, result.first);
    if (write(kResultFd, text, std::size_t(length)) != length) {
        return 2;
    }
    return 0;
}

// The parent's side: a child per line, its peak memory from wait4.

struct Run {
    std::string line;
    const Size* size;
    Result result;
    double peakMiB = 0;
};

struct Child {
    std::string output;
    double wallSeconds = 0;
    double peakMiB = 0;
};

Child Spawn(const std::vector<std::string>& args, bool resultPipe) {
    hqbench::ChildSetup setup;
    if (resultPipe) {
        setup.resultFd = kResultFd;
    }
    hqbench::ChildRun run;
    std::string error;
    if (!hqbench::RunChild(args, setup, run, error)) {
        Die(error);
    }
    if (!run.succeeded) {
        Die(Quoted(args[0]) + " failed on " + args.back());
    }
    return {run.output, run.seconds, run.peakBytes / (1024.0 * 1024.0)};
}

std::string SelfPath() {
    return fs::read_symlink("/proc/self/exe").string();
}

bool SameBytes(const std::string& a, const std::string& b) {
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    const std::string ca((std::istreambuf_iterator<char>(fa)), std::istreambuf_iterator<char>());
    const std::string cb((std::istreambuf_iterator<char>(fb)), std::istreambuf_iterator<char>());
    return fa && fb && !ca.empty() && ca == cb;
}

struct Options : hqbench::BenchOptions {
    std::vector<const Size*> sizes;
};

const Size* FindSize(const std::string& name) {
    for (const Size& size : kSizes) {
        if (name == size.name) {
            return &size;
        }
    }
    Die("unknown size \"" + name + "\" (250k, 1M or 4M)");
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    options.data = HQ_BENCH_DATA_DIR;
    options.module = HQ_QUILLET_MODULE;
    options.hqhost = HQ_HQHOST;
    hqbench::ReadBenchOptions(argc, argv, "load_save_bench",
                              "--smoke, --sizes 250k,1M,4M, --repeat N, --data DIR, --module PATH, "
                              "--hqhost PATH",
                              options);
    if (options.smoke) {
        options.sizeList = kSizes[0].name;
        options.repeat = 1;
    }
    std::stringstream list(options.sizeList);
    std::string name;
    while (std::getline(list, name, ',')) {
        options.sizes.push_back(FindSize(name));
    }
    return options;
}

void PrintRatio(const char* what, std::optional<double> measured, const char* rule, double limit,
                bool atMost) {
    if (!measured) {
        std::printf("  %-58s %8s   %s %.1f   not measured\n", what, "-", rule, limit);
        return;
    }
    const bool met = atMost ? *measured <= limit : *measured >= limit;
    std::printf("  %-58s %8.2f   %s %.1f   %s\n", what, *measured, rule, limit,
                met ? "met" : "MISSED");
}

int ParentMain(const Options& options) {
    fs::create_directories(options.data);
    const std::string self = SelfPath();
    const Size* anchor = options.smoke ? options.sizes.front() : FindSize(kAnchorSize);
    std::vector<Run> runs;
    bool sameBytes = true;
    std::printf("%-14s %5s %10s %10s %10s %10s %10s\n", "line", "size", "quads", "seconds",
                "ns/quad", "first s", "peak MiB");
    auto report = [&](const Run& run) {
        std::printf("%-14s %5s %10zu %10.3f %10.1f %10.3f %10.1f\n", run.line.c_str(),
                    run.size->name, run.result.polygons, run.result.seconds,
                    run.result.seconds * 1e9 / double(run.size->Quads()), run.result.first,
                    run.peakMiB);
        std::fflush(stdout);
        if (run.result.polygons != run.size->Quads()) {
            Die(run.line + " at " + run.size->name + " read " +
                std::to_string(run.result.polygons) + " polygons instead of " +
                std::to_string(run.size->Quads()));
        }
        runs.push_back(run);
    };
    for (const Size* size : options.sizes) {
        EnsureGoZ(options.data, *size, false);
        EnsureGoZ(options.data, *size, true);
        const bool atAnchor = size == anchor;
        if (atAnchor) {
            EnsureObj(options.data, *size);
        }
        const std::string goz = GoZPath(options.data, *size);
        const std::string bulkOut =
            (options.data / ("bulk-" + std::string(size->name) + ".GoZ")).string();
        const std::string moduleOut =
            (options.data / ("saved-" + std::string(size->name) + ".GoZ")).string();
        const std::string painted = PaintedPath(options.data, *size);
        const std::string paintedOut =
            (options.data / ("saved-painted-" + std::string(size->name) + ".GoZ")).string();
        std::vector<std::pair<std::string, std::string>> lines = {
            {"bulk-read", goz},   {"module-load", goz},    {"bulk-write", goz},
            {"module-save", goz}, {"paint-load", painted}, {"paint-save", painted}};
        if (atAnchor) {
            lines.push_back({"tinyobj", ObjPath(options.data, *size)});
        }
        for (const auto& [line, file] : lines) {
            const std::string out = line == "bulk-write"   ? bulkOut
                                    : line == "paint-save" ? paintedOut
                                                           : moduleOut;
            const Child child = Spawn(
                {self, "--child", line, options.module, file, out, std::to_string(options.repeat)},
                true);
            Run run{line, size, {}, child.peakMiB};
            if (std::sscanf(child.output.c_str(), "%lf %zu %zu %lf", &run.result.seconds,
                            &run.result.points, &run.result.polygons, &run.result.first) != 4) {
                Die(line + " gave no result");
            }
            report(run);
        }
        // The module writes the very bytes the bulk writer writes, and those of the file read;
        // the painted grid too, its colours, mask and groups included.
        const bool same = SameBytes(bulkOut, moduleOut) && SameBytes(goz, moduleOut);
        const bool samePainted = SameBytes(painted, paintedOut);
        sameBytes = sameBytes && same && samePainted;
        if (!same) {
            std::printf("%-14s %5s the module's save differs from the bulk writer's bytes\n", "",
                        size->name);
        }
        if (!samePainted) {
            std::printf("%-14s %5s the module's save of the painted grid differs from it\n", "",
                        size->name);
        }
        fs::remove(bulkOut);
        fs::remove(moduleOut);
        fs::remove(paintedOut);
        if (atAnchor) {
            Result result;
            double peak = 0;
            for (int r = 0; r < options.repeat; ++r) {
                const Child child = Spawn(
                    {options.hqhost, "load", "--quiet", "--module", options.module, goz}, false);
                if (r == 0) {
                    result.first = child.wallSeconds;
                }
                result.seconds = std::min(result.seconds, child.wallSeconds);
                peak = std::max(peak, child.peakMiB);
            }
            result.polygons = size->Quads();
            Run run{"hqhost-load", size, result, peak};
            report(run);
        }
    }

    auto find = [&](const std::string& line, const Size* size) -> const Run* {
        for (const Run& run : runs) {
            if (run.line == line && run.size == size) {
                return &run;
            }
        }
        return nullptr;
    };
    auto ratio = [&](const Run* a, const Run* b) -> std::optional<double> {
        if (a == nullptr || b == nullptr) {
            return std::nullopt;
        }
        return a->result.seconds / b->result.seconds;
    };
    auto perQuad = [&](const std::string& line, const Size* big,
                       const Size* small) -> std::optional<double> {
        const Run* a = find(line, big);
        const Run* b = find(line, small);
        if (a == nullptr || b == nullptr || big == small) {
            return std::nullopt;
        }
        return (a->result.seconds / double(big->Quads())) /
               (b->result.seconds / double(small->Quads()));
    };
    const Size* small = FindSize("250k");
    const Size* big = FindSize("4M");
    std::printf("\ntargets (at %s quads unless named)\n", anchor->name);
    PrintRatio("module load / bulk parse",
               ratio(find("module-load", anchor), find("bulk-read", anchor)), "<=", 3.0, true);
    PrintRatio("tinyobjloader OBJ / module load",
               ratio(find("tinyobj", anchor), find("module-load", anchor)), ">=", 6.0, false);
    PrintRatio("module save / bulk write",
               ratio(find("module-save", anchor), find("bulk-write", anchor)), "<=", 3.0, true);
    PrintRatio("module load, time per quad 4M / 250k", perQuad("module-load", big, small),
               "<=", 1.2, true);
    PrintRatio("module save, time per quad 4M / 250k", perQuad("module-save", big, small),
               "<=", 1.2, true);
    PrintRatio("painted load, time per quad 4M / 250k", perQuad("paint-load", big, small),
               "<=", 1.2, true);
    PrintRatio("painted save, time per quad 4M / 250k", perQuad("paint-save", big, small),
               "<=", 1.2, true);
    std::optional<double> memory;
    if (const Run* run = find("hqhost-load", anchor)) {
        memory =
            run->peakMiB * 1024.0 * 1024.0 / double(fs::file_size(GoZPath(options.data, *anchor)));
    }
    PrintRatio("hqhost load, peak memory / file size", memory, "<=", 3.0, true);
    std::printf("  %-58s %8s\n", "module save gives the bulk writer's bytes",
                sameBytes ? "yes" : "NO");
    // Times are reported, not judged; wrong bytes are a fault.
    return sameBytes ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 7 && std::strcmp(argv[1], "--child") == 0) {
        return ChildMain(argv[2], argv[3], argv[4], argv[5], std::atoi(argv[6]));
    }
    return ParentMain(ParseOptions(argc, argv));
}
