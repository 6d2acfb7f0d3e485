/*
 * Checks how RunHostScript talks to DDEML and what it reports, with a recording library in place
 * of the real one. Each case says which calls succeed and what Tesk answers, then compares the
 * order of calls, the settled result and the printed text. A settled result means that asking
 * again is pointless, either because Tesk got the command or because it can never be sent. The
 * later tests fix the exact bytes sent and the longest name that fits.
 */
#include "apps/GoZ/dde_client.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// DDEML as a journal of calls, each of which succeeds or fails as the case says.
class CRecordingDde : public CDdeLibrary {
public:
    bool initializes = true;
    bool connects = true;
    bool createsData = true;
    // The answer flags that Execute hands back: 0x8000 is DDE_FACK and 0x4000 is DDE_FBUSY.
    std::uint32_t answer = 0x8000;
    std::vector<std::string> calls;
    std::string sentBytes;

    Instance Initialize() override {
        calls.push_back("initialize");
        // The fake handles 11, 22 and 33 differ, so the journal shows when a wrong one is passed
        // on; 0 stands for failure, as in DDEML.
        return initializes ? 11 : 0;
    }
    Conversation Connect(Instance instance, const char* service, const char* topic) override {
        calls.push_back("connect " + std::to_string(instance) + " " + service + " " + topic);
        return connects ? 22 : 0;
    }
    Data CreateData(Instance instance, const char* bytes, std::size_t size) override {
        calls.push_back("create " + std::to_string(instance));
        // Copied by length rather than as a C string, so the ending NUL is kept and can be
        // checked.
        sentBytes.assign(bytes, size);
        return createsData ? 33 : 0;
    }
    void Execute(Conversation conversation, Data data, unsigned timeoutMs,
                 std::uint32_t* resultFlags) override {
        calls.push_back("execute " + std::to_string(conversation) + " " + std::to_string(data) +
                        " " + std::to_string(timeoutMs));
        *resultFlags = answer;
    }
    void FreeData(Data data) override { calls.push_back("free " + std::to_string(data)); }
    void Disconnect(Conversation conversation) override {
        calls.push_back("disconnect " + std::to_string(conversation));
    }
    void Uninitialize(Instance instance) override {
        calls.push_back("uninitialize " + std::to_string(instance));
    }
};

// What RunHostScript wrote to its error stream.
std::string Printed(std::FILE* file) {
    // The stream was last written to, and C requires a repositioning before it may be read; this
    // also goes back to the start.
    std::rewind(file);
    std::string text;
    char chunk[256];
    // fread gives 0 at the end of the file, which ends the loop. The 5022 bytes printed for a name
    // of 5000 characters take 20 full or partial reads.
    while (std::size_t got = std::fread(chunk, 1, sizeof chunk, file)) {
        text.append(chunk, got);
    }
    return text;
}

struct DdeCase {
    const char* name;
    bool initializes;
    bool connects;
    bool createsData;
    std::uint32_t answer;
    bool settled;
    std::vector<std::string> calls;
    const char* printed;
};

void PrintTo(const DdeCase& c, std::ostream* out) {
    *out << c.name;
}

class RunHostScriptCases : public ::testing::TestWithParam<DdeCase> {};

TEST_P(RunHostScriptCases, SettlesOnlyWhenTeskGotTheCommandOrNeverCan) {
    const DdeCase& c = GetParam();
    CRecordingDde dde;
    dde.initializes = c.initializes;
    dde.connects = c.connects;
    dde.createsData = c.createsData;
    dde.answer = c.answer;
    std::FILE* errors = std::tmpfile();
    ASSERT_NE(errors, nullptr);
    // The journal lives in dde and the text in a temporary file, so each case starts with both
    // empty.
    EXPECT_EQ(RunHostScript(dde, "Traskel.py", errors), c.settled) << c.name;
    EXPECT_EQ(dde.calls, c.calls) << c.name;
    EXPECT_EQ(Printed(errors), c.printed) << c.name;
    std::fclose(errors);
}

// Resources go in the reverse order of their making: data, conversation, then the instance that
// both depend on.
const std::vector<std::string> kSentAndFreed = {
    "initialize", "connect 11 tesk system", "create 11",       "execute 22 33 100",
    "free 33",    "disconnect 22",          "uninitialize 11",
};

// A failed start or connection is unsettled and silent, since Tesk may still be coming up. Failing
// to make the data is settled and printed. A refusal, 0, is settled too, because Tesk did get the
// command; 0xC000 contains the busy bit but is not equal to 0x4000, so it also counts as settled.
INSTANTIATE_TEST_SUITE_P(
    Answers, RunHostScriptCases,
    ::testing::Values(DdeCase{"no DDEML", false, true, true, 0, false, {"initialize"}, ""},
                      DdeCase{"no service yet",
                              true,
                              false,
                              true,
                              0,
                              false,
                              {"initialize", "connect 11 tesk system", "uninitialize 11"},
                              ""},
                      DdeCase{"no data",
                              true,
                              true,
                              false,
                              0,
                              true,
                              {"initialize", "connect 11 tesk system", "create 11", "disconnect 22",
                               "uninitialize 11"},
                              "Command failed: cmd @Traskel.py\n"},
                      DdeCase{"busy",
                              true,
                              true,
                              true,
                              0x4000,
                              false,
                              {"initialize", "connect 11 tesk system", "create 11",
                               "execute 22 33 100", "disconnect 22", "uninitialize 11"},
                              ""},
                      DdeCase{"accepted", true, true, true, 0x8000, true, kSentAndFreed, ""},
                      DdeCase{"refused", true, true, true, 0, true, kSentAndFreed, ""},
                      DdeCase{"busy with other flags is no busy answer", true, true, true, 0xC000,
                              true, kSentAndFreed, ""}),
    CaseName());

TEST(RunHostScript, SendsTheCommandWithExactlyOneNul) {
    CRecordingDde dde;
    ASSERT_TRUE(RunHostScript(dde, "Traskel.py", nullptr));
    // The length is given because a string made from the literal alone would stop at the NUL: 5
    // characters of prefix, 10 of name and 1 NUL make 16.
    EXPECT_EQ(dde.sentBytes, std::string("cmd @Traskel.py\0", 16));
}

TEST(RunHostScript, MissingNameSendsThePrefixAlone) {
    CRecordingDde dde;
    ASSERT_TRUE(RunHostScript(dde, nullptr, nullptr));
    // A null name is treated like an empty one, leaving five characters and the NUL.
    EXPECT_EQ(dde.sentBytes, std::string("cmd @\0", 6));
}

TEST(BuildHostCommand, NameFitsTheBufferWithPrefixAndNulOrIsRefused) {
    // sizeof counts the prefix's own NUL, so one is taken off it; the other one subtracted is for
    // the NUL that ends the whole command.
    const std::size_t longest = kHostCommandBufferSize - 1 - (sizeof kHostCommandPrefix - 1);
    const std::string fits(longest, 'n');
    const std::string tooLong(longest + 1, 'n');
    ASSERT_EQ(BuildHostCommand(fits.c_str()), "cmd @" + fits);
    // The longest name fills the buffer exactly, and one more character is refused rather than cut
    // off.
    EXPECT_EQ(BuildHostCommand(fits.c_str())->size() + 1, kHostCommandBufferSize);
    EXPECT_EQ(BuildHostCommand(tooLong.c_str()), std::nullopt);
    EXPECT_EQ(BuildHostCommand(std::string(100000, 'n').c_str()), std::nullopt);
}

TEST(RunHostScript, NameTooLongForTheBufferIsRefusedWithoutReachingTesk) {
    // 1019 is the first length that no longer fits; the others are far beyond it.
    for (std::size_t length : {std::size_t(1019), std::size_t(5000), std::size_t(1) << 20}) {
        const std::string name(length, 'n');
        CRecordingDde dde;
        std::FILE* errors = std::tmpfile();
        ASSERT_NE(errors, nullptr);
        // Settled, because a name that is too long stays too long and a repeat would gain nothing.
        EXPECT_TRUE(RunHostScript(dde, name.c_str(), errors)) << length;
        // The length is checked before DDEML is even initialised.
        EXPECT_TRUE(dde.calls.empty()) << length;
        // The message carries the whole name, so it cannot come from the buffer that was too small
        // for it.
        EXPECT_EQ(Printed(errors), "Command failed: cmd @" + name + "\n") << length;
        std::fclose(errors);
    }
}

TEST(RunHostScript, LongestNameThatFitsIsSentWhole) {
    // 1018 characters with the prefix's 5 and the NUL make 1024 bytes.
    const std::string name(1018, 'n');
    CRecordingDde dde;
    ASSERT_TRUE(RunHostScript(dde, name.c_str(), nullptr));
    EXPECT_EQ(dde.sentBytes, "cmd @" + name + std::string(1, '\0'));
}

} // namespace
