// Per-value reads and writes of 4-byte values, as the GoZ reader and writer make them for every
// coordinate and index of a mesh: the binary reader and writer on their chosen stream (a
// std::filebuf with a 64 KiB buffer) against a plain FILE* with fread and fwrite, and the other
// streams that were weighed. Run: stream_bench [--benchmark_filter=...].

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/io/binary_format.h"
#include "common/io/binary_parser.h"

namespace {

// Each benchmark makes one pass over the same kValues 32-bit integers per iteration, opening and
// closing its file inside the timed loop. Read passes share an input file built on the first
// InputPath call and add up what they read; write passes replace one output file again and again.
// Count then turns iterations into item and byte rates, so results compare directly. main runs the
// selected benchmarks and deletes both files last, since the paths stay in use until then.
constexpr std::uint32_t kValues = 1u << 22; // 16 MiB of values, from the page cache

const std::string& InputPath() {
    // The static initializer runs once, so later calls only return the path. The values are their
    // own indices, 0 to 4194303.
    static const std::string path = [] {
        const std::string p =
            (std::filesystem::temp_directory_path() / "hq-stream-bench.in").string();
        std::vector<std::uint32_t> values(kValues);
        for (std::uint32_t i = 0; i < kValues; ++i) {
            values[i] = i;
        }
        std::FILE* file = std::fopen(p.c_str(), "wb");
        std::fwrite(values.data(), sizeof(std::uint32_t), values.size(), file);
        // Closing flushes the stdio buffer, so the file is complete before a reader opens it.
        std::fclose(file);
        return p;
    }();
    return path;
}

const std::string& OutputPath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / "hq-stream-bench.out").string();
    return path;
}

// Call after the timing loop, when iterations() holds the final count. The products are 64-bit
// because 256 iterations of 16 MiB already reach 2^32 bytes.
void Count(benchmark::State& state) {
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kValues);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kValues * 4);
}

void ReadChosenStream(benchmark::State& state) {
    for (auto _ : state) {
        CHqBinaryParser reader;
        if (!reader.OpenFile(InputPath().c_str())) {
            state.SkipWithError("cannot open the input");
        }
        std::uint32_t value = 0;
        // 64 bits hold the full total, 8796090925056; the sum exists to give the reads a used
        // result.
        std::uint64_t sum = 0;
        while (reader.ReadUnsigned(value)) {
            sum += value;
        }
        // Keeps the optimizer from discarding the sum and the work behind it.
        benchmark::DoNotOptimize(sum);
    }
    Count(state);
}

void ReadPlainFile(benchmark::State& state) {
    for (auto _ : state) {
        std::FILE* file = std::fopen(InputPath().c_str(), "rb");
        std::uint32_t value = 0;
        std::uint64_t sum = 0;
        // With an element size of 4, fread answers 1 only for a whole value, so the end of the
        // file stops the loop.
        while (std::fread(&value, 4, 1, file) == 1) {
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
        std::fclose(file);
    }
    Count(state);
}

void ReadUnlockedFile(benchmark::State& state) {
    for (auto _ : state) {
        std::FILE* file = std::fopen(InputPath().c_str(), "rb");
        // setvbuf is valid only before the first read or write on the stream.
        std::setvbuf(file, nullptr, _IOFBF, 64 * 1024);
        std::uint32_t value = 0;
        std::uint64_t sum = 0;
        // Skips the per-call stream lock that fread takes; this works because the FILE* never
        // leaves this thread.
        while (fread_unlocked(&value, 4, 1, file) == 1) {
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
        std::fclose(file);
    }
    Count(state);
}

void ReadInputStream(benchmark::State& state) {
    for (auto _ : state) {
        std::ifstream in(InputPath(), std::ios::binary);
        std::uint32_t value = 0;
        std::uint64_t sum = 0;
        while (in.read(reinterpret_cast<char*>(&value), 4)) {
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    Count(state);
}

void WriteChosenStream(benchmark::State& state) {
    for (auto _ : state) {
        CHqBinaryFormat writer;
        if (!writer.OpenFile(OutputPath().c_str())) {
            state.SkipWithError("cannot create the output");
        }
        for (std::uint32_t i = 0; i < kValues; ++i) {
            writer.WriteUInt32(i);
        }
        // The 16 MiB fill the writer's 256 KiB buffer exactly 64 times, and a full buffer is
        // handed over only by the next write, so the 64th run reaches the file here. The
        // destructor then puts the file in place, still within the iteration.
        if (writer.HasFailed()) {
            state.SkipWithError("write failed");
        }
    }
    Count(state);
}

void WritePlainFile(benchmark::State& state) {
    for (auto _ : state) {
        std::FILE* file = std::fopen(OutputPath().c_str(), "wb");
        for (std::uint32_t i = 0; i < kValues; ++i) {
            std::fwrite(&i, 4, 1, file);
        }
        std::fclose(file);
    }
    Count(state);
}

void WriteUnlockedFile(benchmark::State& state) {
    for (auto _ : state) {
        std::FILE* file = std::fopen(OutputPath().c_str(), "wb");
        std::setvbuf(file, nullptr, _IOFBF, 64 * 1024);
        for (std::uint32_t i = 0; i < kValues; ++i) {
            fwrite_unlocked(&i, 4, 1, file);
        }
        std::fclose(file);
    }
    Count(state);
}

void WriteOutputStream(benchmark::State& state) {
    for (auto _ : state) {
        // Leaving the loop body destroys the stream, so its final flush and close are timed too.
        std::ofstream out(OutputPath(), std::ios::binary | std::ios::trunc);
        for (std::uint32_t i = 0; i < kValues; ++i) {
            out.write(reinterpret_cast<const char*>(&i), 4);
        }
    }
    Count(state);
}

} // namespace

BENCHMARK(ReadChosenStream)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadPlainFile)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadUnlockedFile)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadInputStream)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteChosenStream)->Unit(benchmark::kMillisecond);
BENCHMARK(WritePlainFile)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteUnlockedFile)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteOutputStream)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows from argv; whatever remains ends the run before a
    // benchmark starts.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The error_code overloads report a failed removal here instead of throwing, so cleanup can't
    // change the exit code.
    std::error_code ignored;
    std::filesystem::remove(InputPath(), ignored);
    std::filesystem::remove(OutputPath(), ignored);
    return 0;
}
