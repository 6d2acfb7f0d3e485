// The hqhost commands at the scale of sculpts: quad grids of 250k, 1M and 4M quads (16M when
// asked for) with UVs and seams, each command in a child process of its own (its peak memory
// from wait4 of that child alone), the best time of the repetitions. Every command is compared
// with `hqhost load F.GoZ --quiet` on the same mesh, the module's own load behind the program;
// the table gives the ratios and the targets beside them, the peak memory against the larger of
// the command's input and output files, and the time per quad at 4M against 250k.
//
// Run: hqhost_bench [--smoke] [--sizes 250k,1M,4M[,16M]] [--repeat N] [--data DIR] [--hqhost PATH]
//                   [--module PATH]
// The meshes are generated into DIR (the build folder's bench-data) on first run. --smoke runs
// every command once on a small grid and judges nothing but exit statuses.

#include "bench/bench_options.h"
#include "bench/bulk_goz.h"
#include "bench/child_run.h"
#include "bench/grid_mesh.h"

#include "common/io/quoted.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Size {
    const char* name;
    std::size_t side;
    std::size_t Quads() const { return side * side; }
};
// 16M runs only when asked for (--sizes 16M): its files take several gigabytes.
constexpr Size kSizes[] = {{"250k", 500}, {"1M", 1000}, {"4M", 2000}, {"16M", 4000}};
constexpr Size kSmokeSize = {"10k", 100};
// The size the ratios are judged at.
constexpr const char* kAnchorSize = "1M";

[[noreturn]] void Die(const std::string& message) {
    std::fprintf(stderr, "hqhost_bench: %s\n", message.c_str());
    std::exit(2);
}

// The commands, in the order of the table; {in} {out} {json} {obj} {goz} are the files of the
// size being run. The first is the baseline.
struct Command {
    const char* name;
    std::vector<std::string> arguments;
    const char* input;  // the file the command reads: "goz", "obj" or "json"
    const char* output; // what it writes: "goz", "obj", "json" or "" for nothing
    double target;      // its time at most this many times the baseline's; 0: none
};

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"load --quiet", {"load", "{goz}", "--quiet"}, "goz", "", 0},
        {"load (tree)", {"load", "{goz}"}, "goz", "", 1.5},
        {"load --json", {"load", "{goz}", "--json", "{outjson}", "--quiet"}, "goz", "json", 6},
        {"inspect", {"inspect", "{goz}"}, "goz", "", 1.5},
        {"save obj", {"save", "{obj}", "{outgoz}", "--quiet"}, "obj", "goz", 6},
        {"convert obj->goz", {"convert", "{obj}", "{outgoz}", "--quiet"}, "obj", "goz", 6},
        {"convert goz->obj", {"convert", "{goz}", "{outobj}", "--quiet"}, "goz", "obj", 6},
        {"save json", {"save", "{json}", "{outgoz}", "--quiet"}, "json", "goz", 8},
    };
    return commands;
}

constexpr double kMemoryTarget = 3.0;
constexpr double kLinearTarget = 1.3;

struct Files {
    std::string goz, obj, json, outGoz, outObj, outJson;

    const std::string& Of(const std::string& kind, bool output) const {
        if (kind == "goz") {
            return output ? outGoz : goz;
        }
        if (kind == "obj") {
            return output ? outObj : obj;
        }
        return output ? outJson : json;
    }
};

std::string Expand(const std::string& argument, const Files& files) {
    if (argument == "{goz}") {
        return files.goz;
    }
    if (argument == "{obj}") {
        return files.obj;
    }
    if (argument == "{json}") {
        return files.json;
    }
    if (argument == "{outgoz}") {
        return files.outGoz;
    }
    if (argument == "{outobj}") {
        return files.outObj;
    }
    if (argument == "{outjson}") {
        return files.outJson;
    }
    return argument;
}

struct Child {
    double seconds = 0;
    double peakBytes = 0;
};

// Runs the program with its standard output thrown away and its standard error kept in a file
// that is shown when it fails.
Child Spawn(const std::vector<std::string>& args, const std::string& errFile) {
    hqbench::ChildRun run;
    std::string error;
    if (!hqbench::RunToSuccess(args, errFile, run, error)) {
        Die(error);
    }
    return {run.seconds, run.peakBytes};
}

double FileBytes(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    return error ? 0.0 : double(size);
}

void Put32(std::ofstream& out, std::uint32_t value) {
    const char bytes[4] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
    out.write(bytes, 4);
}

void PutBlockHeader(std::ofstream& out, std::uint32_t id, std::uint64_t length,
                    std::uint32_t count) {
    Put32(out, id);
    Put32(out, std::uint32_t(length));
    Put32(out, count);
    Put32(out, 0);
}

// The grid as another exporter lays a sculpt out: an object name without its NUL and a block
// 5001 first, the grid's points, polygons and UVs, then a colour per point, a mask per point and
// a polygroup per polygon (islands of 50 × 50 quads), and an end block of length 0.
void WritePaintedGoZ(const std::string& grid, const std::string& path, const Size& size) {
    std::ifstream in(grid, std::ios::binary);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::uint64_t gridBytes = std::uint64_t(FileBytes(grid));
    std::vector<char> buffer(std::size_t(1) << 20);
    in.read(buffer.data(), 32);
    out.write(buffer.data(), 32);
    const std::string name = "GoZMesh_Grid";
    PutBlockHeader(out, 1, 16 + name.size(), 1);
    out.write(name.data(), std::streamsize(name.size()));
    PutBlockHeader(out, 5001, 20, 1);
    Put32(out, 0);
    for (std::uint64_t left = gridBytes - 32 - 16; left != 0;) {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(left, buffer.size()));
        in.read(buffer.data(), std::streamsize(n));
        out.write(buffer.data(), std::streamsize(n));
        left -= n;
    }
    const std::uint32_t points = std::uint32_t((size.side + 1) * (size.side + 1));
    const std::uint32_t polygons = std::uint32_t(size.Quads());
    PutBlockHeader(out, 35001, 16 + 4 * std::uint64_t(points), points);
    for (std::uint32_t i = 0; i < points; ++i) {
        const char bgra[4] = {char(i), char(i >> 8), char(i >> 16), 0};
        out.write(bgra, 4);
    }
    PutBlockHeader(out, 30002, 16 + 2 * std::uint64_t(points), points);
    for (std::uint32_t i = 0; i < points; ++i) {
        const std::uint16_t m = std::uint16_t(i * 7919u);
        const char bytes[2] = {char(m), char(m >> 8)};
        out.write(bytes, 2);
    }
    PutBlockHeader(out, 40001, 16 + 2 * std::uint64_t(polygons), polygons);
    for (std::uint32_t k = 0; k < polygons; ++k) {
        const std::size_t row = k / size.side, column = k % size.side;
        const std::uint16_t group = std::uint16_t((row / 50) * 64 + column / 50);
        const char bytes[2] = {char(group), char(group >> 8)};
        out.write(bytes, 2);
    }
    PutBlockHeader(out, 0, 0, 0);
    out.close();
    if (!in || !out) {
        Die(Quoted(path) + ": cannot be written");
    }
}

// Generated files appear under their name only when complete. The grid's OBJ comes from the
// generator; the painted grid's OBJ and both scene files from hqhost itself.
void EnsureFiles(const fs::path& data, const Size& size, bool painted, const Files& files,
                 const std::string& hqhost, const std::string& module) {
    const std::string errFile = (data / "child-stderr.txt").string();
    std::string error;
    if (!fs::exists(files.goz)) {
        std::fprintf(stderr, "generating %s\n", files.goz.c_str());
        const std::string part = files.goz + ".part";
        if (painted) {
            const std::string grid = (data / ("grid-" + std::string(size.name) + ".GoZ")).string();
            if (!fs::exists(grid) &&
                !hqbench::BulkWriteGoZ(grid, hqbench::MakeGridMesh(size.side), error)) {
                Die(error);
            }
            WritePaintedGoZ(grid, part, size);
        } else if (!hqbench::BulkWriteGoZ(part, hqbench::MakeGridMesh(size.side), error)) {
            Die(error);
        }
        fs::rename(part, files.goz);
    }
    if (!fs::exists(files.obj)) {
        std::fprintf(stderr, "generating %s\n", files.obj.c_str());
        const std::string part = (data / "made.obj").string();
        if (painted) {
            Spawn({hqhost, "convert", files.goz, part, "--quiet", "--module", module}, errFile);
        } else if (!hqbench::WriteGridObj(part, size.side, error)) {
            Die(error);
        }
        fs::rename(part, files.obj);
        fs::remove(data / "made.mtl");
    }
    if (!fs::exists(files.json)) {
        std::fprintf(stderr, "generating %s\n", files.json.c_str());
        const std::string made = (data / "made.json").string();
        Spawn({hqhost, "load", files.goz, "--json", made, "--quiet", "--module", module}, errFile);
        fs::rename(made, files.json);
    }
}

// The meshes: the generator's grid, and the same grid with the blocks of another exporter.
struct Variant {
    const char* name;
    bool painted;
};
constexpr Variant kVariants[] = {{"grid", false}, {"painted", true}};

struct Options : hqbench::BenchOptions {
    std::vector<Size> sizes;
    std::vector<Variant> variants;
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    options.data = HQ_BENCH_DATA_DIR;
    options.module = HQ_QUILLET_MODULE;
    options.hqhost = HQ_HQHOST;
    std::string variants = "grid,painted";
    hqbench::ReadBenchOptions(
        argc, argv, "hqhost_bench",
        "--smoke, --sizes 250k,1M,4M[,16M], --variants grid,painted, --repeat N, "
        "--data DIR, --module PATH, --hqhost PATH",
        options, {{"--variants", &variants}});
    std::stringstream variantList(variants);
    std::string variantName;
    while (std::getline(variantList, variantName, ',')) {
        const Variant* found = nullptr;
        for (const Variant& variant : kVariants) {
            if (variantName == variant.name) {
                found = &variant;
            }
        }
        if (found == nullptr) {
            Die("unknown variant \"" + variantName + "\" (grid or painted)");
        }
        options.variants.push_back(*found);
    }
    if (options.smoke) {
        options.sizes = {kSmokeSize};
        options.repeat = 1;
        return options;
    }
    std::stringstream list(options.sizeList);
    std::string name;
    while (std::getline(list, name, ',')) {
        const Size* found = nullptr;
        for (const Size& size : kSizes) {
            if (name == size.name) {
                found = &size;
            }
        }
        if (found == nullptr) {
            Die("unknown size \"" + name + "\" (250k, 1M, 4M or 16M)");
        }
        options.sizes.push_back(*found);
    }
    return options;
}

struct Result {
    std::string variant;
    std::string command;
    std::string size;
    std::size_t quads = 0;
    double seconds = 1e300;
    double first = 0;
    double peakBytes = 0;
    double fileBytes = 0; // the larger of input and output
};

const char* Verdict(std::optional<double> measured, double limit) {
    if (!measured) {
        return "not measured";
    }
    return *measured <= limit ? "met" : "MISSED";
}

} // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    fs::create_directories(options.data);
    const std::string errFile = (options.data / "child-stderr.txt").string();
    std::vector<Result> results;
    std::printf("%-8s %-18s %5s %9s %9s %9s %8s %7s %9s %7s %7s\n", "mesh", "command", "size",
                "seconds", "first s", "ns/quad", "ratio", "target", "peak MiB", "memory", "target");
    for (const Variant& variant : options.variants) {
        for (const Size& size : options.sizes) {
            const std::string stem = std::string(variant.name) + "-" + std::string(size.name);
            Files files;
            files.goz = (options.data / (stem + ".GoZ")).string();
            files.obj = (options.data / (stem + ".obj")).string();
            files.json = (options.data / (stem + ".json")).string();
            files.outGoz = (options.data / ("out-" + stem + ".GoZ")).string();
            files.outObj = (options.data / ("out-" + stem + ".obj")).string();
            files.outJson = (options.data / ("out-" + stem + ".json")).string();
            EnsureFiles(options.data, size, variant.painted, files, options.hqhost, options.module);
            double baseline = 0;
            for (const Command& command : Commands()) {
                std::vector<std::string> args = {options.hqhost};
                for (const std::string& argument : command.arguments) {
                    args.push_back(Expand(argument, files));
                }
                if (std::string(command.arguments.front()) != "inspect") {
                    args.push_back("--module");
                    args.push_back(options.module);
                }
                Result result;
                result.variant = variant.name;
                result.command = command.name;
                result.size = size.name;
                result.quads = size.Quads();
                for (int r = 0; r < options.repeat; ++r) {
                    const Child child = Spawn(args, errFile);
                    if (r == 0) {
                        result.first = child.seconds;
                    }
                    result.seconds = std::min(result.seconds, child.seconds);
                    result.peakBytes = std::max(result.peakBytes, child.peakBytes);
                }
                result.fileBytes = std::max(
                    FileBytes(files.Of(command.input, false)),
                    *command.output != '\0' ? FileBytes(files.Of(command.output, true)) : 0.0);
                if (baseline == 0) {
                    baseline = result.seconds;
                }
                const double ratio = result.seconds / baseline;
                const double memory = result.peakBytes / result.fileBytes;
                char target[16] = "-";
                if (command.target > 0) {
                    std::snprintf(target, sizeof target, "%.1f", command.target);
                }
                std::printf("%-8s %-18s %5s %9.3f %9.3f %9.1f %8.2f %7s %9.1f %7.2f %7.1f%s\n",
                            variant.name, command.name, size.name, result.seconds, result.first,
                            result.seconds * 1e9 / double(size.Quads()), ratio, target,
                            result.peakBytes / (1024.0 * 1024.0), memory, kMemoryTarget,
                            options.smoke ? ""
                            : (command.target > 0 && ratio > command.target) ||
                                    memory > kMemoryTarget
                                ? "  MISSED"
                                : "");
                std::fflush(stdout);
                results.push_back(result);
            }
            for (const std::string& out :
                 {files.outGoz, files.outObj, files.outJson,
                  files.outObj.substr(0, files.outObj.size() - 4) + ".mtl"}) {
                fs::remove(out);
            }
        }
    }
    if (options.smoke) {
        return 0;
    }

    for (const Variant& variant : options.variants) {
        auto find = [&](const std::string& command, const std::string& size) -> const Result* {
            for (const Result& result : results) {
                if (result.variant == variant.name && result.command == command &&
                    result.size == size) {
                    return &result;
                }
            }
            return nullptr;
        };
        std::printf(
            "\n%s: targets at %s quads (ratios to `load --quiet`; memory to the larger file)\n",
            variant.name, kAnchorSize);
        const Result* baseline = find(Commands().front().name, kAnchorSize);
        for (const Command& command : Commands()) {
            const Result* result = find(command.name, kAnchorSize);
            std::optional<double> ratio, memory, linear;
            if (result != nullptr && baseline != nullptr) {
                ratio = result->seconds / baseline->seconds;
                memory = result->peakBytes / result->fileBytes;
            }
            const Result* small = find(command.name, "250k");
            const Result* big = find(command.name, "4M");
            if (small != nullptr && big != nullptr) {
                linear =
                    (big->seconds / double(big->quads)) / (small->seconds / double(small->quads));
            }
            auto shown = [](std::optional<double> value) {
                char text[16] = "    -";
                if (value) {
                    std::snprintf(text, sizeof text, "%5.2f", *value);
                }
                return std::string(text);
            };
            char line[160];
            if (command.target > 0) {
                std::snprintf(line, sizeof line, "time %s <= %.1f %-12s", shown(ratio).c_str(),
                              command.target, Verdict(ratio, command.target));
            } else {
                std::snprintf(line, sizeof line, "%-30s", "time (the baseline)");
            }
            std::printf("  %-18s %s memory %s <= %.1f %-12s per quad 4M/250k %s <= %.1f %s\n",
                        command.name, line, shown(memory).c_str(), kMemoryTarget,
                        Verdict(memory, kMemoryTarget), shown(linear).c_str(), kLinearTarget,
                        Verdict(linear, kLinearTarget));
        }
    }
    return 0;
}
