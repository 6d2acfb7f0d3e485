/*
 * Runs CHqBinaryParser against a HostSession that supplies progress monitors and counts the
 * references held on its objects. Each test writes a small file, opens it and attaches a monitor
 * before or after the open, then looks at the recorded starts and references. The fixture closes
 * the reader and checks for leaks and host errors after each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "common/io/binary_parser.h"
#include "host/host_session.h"
#include "tests/io/temp_files.h"

namespace {

// The reader with the stand-in host's progress monitor: started once with the file size, and
// every reference given back.
class BinaryParserHostTest : public ::testing::Test {
protected:
    // The reader is closed first, since a monitor it still holds would otherwise appear in the
    // leak report.
    void TearDown() override {
        reader.CloseFile();
        EXPECT_EQ(host.LeakReport(), "");
        EXPECT_EQ(host.Errors(), "");
    }

    // Declared before the reader and so destroyed after it, which keeps the host alive for as long
    // as the reader may refer to its objects.
    hqhost::HostSession host;
    TempFolder folder;
    CHqBinaryParser reader;
};

TEST_F(BinaryParserHostTest, StartsTheHostMonitorOnceWithTheFileSize) {
    const std::string path = folder.Write("in.bin", std::vector<std::uint8_t>(300, 7));
    ASSERT_TRUE(reader.OpenFile(path.c_str()));
    hqhost::MonitorState* state = nullptr;
    void* monitor = host.NewMonitor(&state);
    reader.AttachMonitor(monitor);
    // The second attach of the same monitor must add neither a start nor a reference: one entry of
    // 300 and a count of 1.
    reader.AttachMonitor(monitor);
    EXPECT_EQ(state->starts, (std::vector<std::uint32_t>{300}));
    EXPECT_EQ(host.PluginReferences(monitor), 1);
    std::uint8_t bytes[300];
    ASSERT_TRUE(reader.ReadBytes(bytes, 300));
    // Reading the whole file still leaves the count of accepted steps at 0.
    EXPECT_EQ(state->stepsAccepted, 0u);
    reader.CloseFile();
    EXPECT_EQ(host.PluginReferences(monitor), 0);
}

TEST_F(BinaryParserHostTest, ARefusingMonitorIsStartedAllTheSame) {
    // The refusal concerns steps, so the start with size 3 is still recorded and the reader's
    // status stays 0.
    host.switches.monitorRefusesSteps = true;
    const std::string path = folder.Write("in.bin", {1, 2, 3});
    ASSERT_TRUE(reader.OpenFile(path.c_str()));
    hqhost::MonitorState* state = nullptr;
    reader.AttachMonitor(host.NewMonitor(&state));
    EXPECT_EQ(state->starts, (std::vector<std::uint32_t>{3}));
    EXPECT_EQ(reader.GetStatus(), 0);
}

// The file size is unknown before the open, and OpenFile gives back the reference taken earlier
// instead of starting the monitor late.
TEST_F(BinaryParserHostTest, MonitorAttachedBeforeOpenIsReleasedAndNeverStarted) {
    hqhost::MonitorState* state = nullptr;
    void* monitor = host.NewMonitor(&state);
    reader.AttachMonitor(monitor);
    EXPECT_EQ(host.PluginReferences(monitor), 1);
    const std::string path = folder.Write("in.bin", {1});
    ASSERT_TRUE(reader.OpenFile(path.c_str()));
    EXPECT_EQ(host.PluginReferences(monitor), 0);
    EXPECT_TRUE(state->starts.empty());
}

TEST_F(BinaryParserHostTest, ObjectsWithoutAMonitorAreNotHeld) {
    const std::string path = folder.Write("in.bin", {1});
    ASSERT_TRUE(reader.OpenFile(path.c_str()));
    void* scene = host.SceneObject(host.NewScene());
    // A scene object offers no monitor, so no reference may remain on it; the attach that follows
    // shows the reader still takes a real one.
    reader.AttachMonitor(scene);
    EXPECT_EQ(host.PluginReferences(scene), 0);
    hqhost::MonitorState* state = nullptr;
    reader.AttachMonitor(host.NewMonitor(&state));
    EXPECT_EQ(state->starts, (std::vector<std::uint32_t>{1}));
}

} // namespace
