// Memory stays bounded by what a file holds: counts and lengths that promise gigabytes in a
// 1 KB file never make a load take more than a few megabytes. Every allocation of this program
// goes through the counting allocator below (tests/support/replaced_new), so the peak of live
// bytes during one load is exact; the loader is linked in, so this holds in the Windows build
// too, where a loaded DLL would allocate through its own runtime.
#include "extra/quillet/goz_loader.h"

#include "tests/loader/goz_fixture.h"
#include "tests/support/replaced_new.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Each block carries its size in front, so that the plain delete knows how much it frees.
constexpr std::size_t kPrefix = alignof(std::max_align_t);

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

} // namespace

void* replaced_new::Allocate(std::size_t size) {
    void* block = std::malloc(size + kPrefix);
    if (block == nullptr) {
        return nullptr;
    }
    *static_cast<std::size_t*>(block) = size;
    const std::size_t live = liveBytes.fetch_add(size) + size;
    std::size_t peak = peakBytes.load();
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
    }
    return static_cast<char*>(block) + kPrefix;
}

void replaced_new::Free(void* pointer) {
    if (pointer == nullptr) {
        return;
    }
    void* block = static_cast<char*>(pointer) - kPrefix;
    liveBytes.fetch_sub(*static_cast<std::size_t*>(block));
    std::free(block);
}

namespace {

constexpr std::size_t kFileSize = 1024;
// "A few megabytes": the scene and the file buffer of a 1 KB file fit many times over.
constexpr std::size_t kBound = 4u << 20;

// Fills the file with filler bytes up to kFileSize.
GoZTestFile& Fill(GoZTestFile& file, char filler = '\x7f') {
    if (file.Size() < kFileSize) {
        file.Raw(std::string(kFileSize - file.Size(), filler));
    }
    return file;
}

struct MemoryCase {
    const char* name;
    GoZTestFile (*make)();
};

const MemoryCase kCases[] = {
    {"PointsCountAllOnes",
     [] {
         GoZTestFile f;
         f.Header().BlockHeader(10001, 0xFFFFFFFFu, 0xFFFFFFFFu);
         return Fill(f);
     }},
    {"PolygonsCountAllOnes",
     [] {
         GoZTestFile f;
         f.Header().Points(GridPoints()).BlockHeader(20001, 0xFFFFFFFFu, 0xFFFFFFFFu);
         return Fill(f, '\0');
     }},
    {"UvsCountAllOnes",
     [] {
         GoZTestFile f;
         f.Header().BlockHeader(25001, 0xFFFFFFFFu, 0xFFFFFFFFu);
         return Fill(f);
     }},
    {"TextLengthAllOnes",
     [] {
         GoZTestFile f;
         f.Header().BlockHeader(1, 0xFFFFFFFFu, 1);
         return Fill(f, 'n');
     }},
    {"UnknownLengthAllOnes",
     [] {
         GoZTestFile f;
         f.Header().BlockHeader(5001, 0xFFFFFFFFu, 0xFFFFFFFFu);
         return Fill(f);
     }},
    // Colour, mask and group blocks whose lengths agree with counts the file cannot hold.
    {"ColoursOfAGigapoint",
     [] {
         GoZTestFile f;
         f.Header().BlockHeader(35001, 16 + 4 * 0x3FFFFFFBu, 0x3FFFFFFBu);
         return Fill(f);
     }},
    {"MasksOfTwoGigapoints",
     [] {
         GoZTestFile f;
         f.Header().BlockHeader(30002, 16 + 2 * 0x7FFFFFF7u, 0x7FFFFFF7u);
         return Fill(f);
     }},
    {"GroupsOfTwoGigapolygons",
     [] {
         GoZTestFile f;
         f.Header().Points(GridPoints()).BlockHeader(40001, 16 + 2 * 0x7FFFFFF7u, 0x7FFFFFF7u);
         return Fill(f);
     }},
    {"ManyEmptyUnknownBlocks",
     [] {
         GoZTestFile f;
         f.Header();
         while (f.Size() + 32 <= kFileSize) {
             f.BlockHeader(5001, 16, 0xFFFFFFFFu);
         }
         f.End();
         return f;
     }},
    {"ManyEndBlocksWithHugeCounts",
     [] {
         GoZTestFile f;
         f.Header();
         while (f.Size() + 16 <= kFileSize) {
             f.End(0xFFFFFFFFu, 0xFFFFFFFFu);
         }
         return f;
     }},
    {"AKilobyteOfTriangles",
     [] {
         std::vector<GoZTestFile::Polygon> polygons;
         for (int n = 0; n < 40; ++n) {
             polygons.push_back({n % 6, (n + 1) % 6, (n + 2) % 6, -1});
         }
         GoZTestFile f;
         f.Header().Points(GridPoints()).Polygons(polygons).End();
         return f;
     }},
};

void PrintTo(const MemoryCase& row, std::ostream* out) {
    *out << row.name;
}

class LoadMemoryTest : public GoZLoaderTest, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(LoadMemoryTest, AOneKilobyteFileNeverTakesMoreThanAFewMegabytes) {
    const GoZTestFile file = GetParam().make();
    ASSERT_LE(file.Size(), kFileSize + 32);
    const std::string path = session.File("small.GoZ", file.Bytes());
    hqhost::Scene& scene = session.host.NewScene();
    // Warm the service cache and the host's first-use objects, so the measure is of the load.
    ::testing::internal::CaptureStdout();
    (void)session.Load(*loader, path, session.host.NewScene());
    ::testing::internal::GetCapturedStdout();

    ::testing::internal::CaptureStdout();
    const std::size_t before = liveBytes.load();
    peakBytes.store(before);
    const hqresult result = session.Load(*loader, path, scene);
    const std::size_t peak = peakBytes.load();
    ::testing::internal::GetCapturedStdout();

    EXPECT_TRUE(result == ResultOk || HqFailed(result)) << ResultName(result);
    EXPECT_GT(peak, before) << "the count sees the load's allocations";
    EXPECT_LT(peak - before, kBound) << "bytes above the start at the peak of the load";
}

INSTANTIATE_TEST_SUITE_P(Table, LoadMemoryTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MemoryCase>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
