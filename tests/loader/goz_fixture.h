#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "extra/quillet/goz_loader.h"
#include "tests/loader/goz_test_file.h"
#include "tests/loader/load_session.h"

// Loads GoZ files with a GoZ loader made and called as the host makes and calls it; every test
// ends with an empty leak report.
class GoZLoaderTest : public ::testing::Test {
protected:
    GoZLoaderTest() : loader(new HostedLoader<CGoZLoader>) {}

    void TearDown() override {
        loader.reset();
        EXPECT_EQ(session.Finish(), "");
    }

    // Writes the bytes to a file and loads it into a new scene as a user opens one.
    hqresult Load(const GoZTestFile& file, hqhost::Scene*& scene, const char* name = "load.GoZ") {
        return LoadBytes(file.Bytes(), scene, name);
    }
    hqresult LoadBytes(const std::vector<std::uint8_t>& bytes, hqhost::Scene*& scene,
                       const char* name = "load.GoZ") {
        scene = &session.host.NewScene();
        const std::string path = session.File(name, bytes);
        // The loader's line on standard output, printed once per file test.
        ::testing::internal::CaptureStdout();
        const hqresult result = session.Load(*loader, path, *scene);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "CGoZLoader::Recognize\n");
        return result;
    }

    // The first item of a type, failing the test when there is none.
    int Item(const hqhost::Scene& scene, const char* type, std::size_t n = 0) {
        const int item = NthItemOfType(scene, type, n);
        EXPECT_NE(item, hqhost::Scene::kNone) << "no " << type << " #" << n;
        return item;
    }

    LoadSession session;
    std::unique_ptr<HostedLoader<CGoZLoader>> loader;
};

// A header and the end block: the smallest file that builds.
inline GoZTestFile HeaderAndEnd() {
    GoZTestFile file;
    file.Header().End();
    return file;
}

// Host points of a unit square in the z = 0 plane and a second row, for quads and triangles.
inline std::vector<GoZTestFile::Point> GridPoints() {
    return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
}
