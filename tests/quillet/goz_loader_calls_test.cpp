// The host calls of a GoZ load, in the order the host sees them, for a file with a block of every
// kind the loader read before it knew colours, masks and groups (and without those): the stand-in's
// record of the file test and the load is compared with the sequence kept in
// data/loader/goz_load_calls.txt, recorded before those blocks were read. A file without them must
// make the same calls as it always did.
#include <fstream>
#include <sstream>
#include <string>

#include "tests/loader/goz_fixture.h"

namespace {

std::string Expected() {
    std::ifstream in(HQ_LOADER_DATA "/goz_load_calls.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(GoZLoaderTest, LoadOfAFileWithoutColoursMaskOrGroupsMakesTheCallsItAlwaysMade) {
    // Texture names the host cannot open: the record holds no path of the test's folder.
    const GoZTestFile file = EveryBlockKindFile("Bust", "skin.png", "normal.png", "height.exr");
    hqhost::Scene& scene = session.host.NewScene();
    const std::string path = session.File("calls.GoZ", file.Bytes());
    session.host.RecordCalls(true);
    ::testing::internal::CaptureStdout();
    const hqresult result = session.Load(*loader, path, scene);
    ::testing::internal::GetCapturedStdout();
    session.host.RecordCalls(false);
    ASSERT_EQ(result, ResultOk);
    const std::string expected = Expected();
    ASSERT_FALSE(expected.empty()) << "no " HQ_LOADER_DATA "/goz_load_calls.txt";
    EXPECT_EQ(session.host.CallLogText(), expected);
}

} // namespace
