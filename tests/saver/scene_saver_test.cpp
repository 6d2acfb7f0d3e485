// The two-pass save of the framework: passes, output, progress and the result rules.
#include <fstream>

#include "tests/io/file_size_limit.h"
#include "tests/saver/saver_test_support.h"

namespace savertest {
namespace {

using FrameworkTest = SaverTest;

// Visits the selected mesh's points and polygons in every pass.
void VisitSelectedMesh(CProbeSaver& saver) {
    saver.ResetItemScan();
    if (saver.NextSelectedMesh()) {
        saver.VisitPoints();
        saver.VisitPolygons();
    }
}

TEST_F(FrameworkTest, WithoutMonitorOnePassRunsWithOutputOn) {
    Select({AddQuad()});
    CProbeSaver saver;
    saver.script = VisitSelectedMesh;
    EXPECT_EQ(Save(saver), ResultOk);
    ASSERT_EQ(saver.passes.size(), 1u);
    EXPECT_TRUE(saver.passes[0].writing);
    EXPECT_EQ(saver.passes[0].points, 4);
    EXPECT_EQ(saver.passes[0].polygons, 1);
    EXPECT_EQ(ReadFile(TempPath("probe.bin")).size(), 1u);
}

TEST_F(FrameworkTest, MonitorGetsTheCountedTotalBeforeTheWritingPass) {
    Select({AddQuad()});
    hqhost::MonitorState* monitor = nullptr;
    void* monitorObject = host.NewMonitor(&monitor);
    CProbeSaver saver;
    std::vector<std::size_t> startsSeen;
    saver.script = [&](CProbeSaver& s) {
        startsSeen.push_back(monitor->starts.size());
        VisitSelectedMesh(s);
    };
    EXPECT_EQ(Save(saver, monitorObject), ResultOk);

    ASSERT_EQ(saver.passes.size(), 2u);
    EXPECT_FALSE(saver.passes[0].writing);
    EXPECT_EQ(saver.passes[0].points + saver.passes[0].edges + saver.passes[0].polygons, 0);
    EXPECT_TRUE(saver.passes[1].writing);
    EXPECT_EQ(startsSeen, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(monitor->starts, (std::vector<std::uint32_t>{5}));
    EXPECT_EQ(monitor->stepsAccepted, 5u);
    // The counting pass's marker byte never reached the file.
    EXPECT_EQ(ReadFile(TempPath("probe.bin")).size(), 1u);
}

// The writing pass runs to its end, so that the steps refused are all counted; the save has
// failed, so the earlier file stays.
TEST_F(FrameworkTest, RefusedStepsRunTheWholePassAndKeepTheEarlierFile) {
    Select({AddQuad()});
    WriteEarlierFile("probe.bin");
    host.switches.monitorRefusesSteps = true;
    hqhost::MonitorState* monitor = nullptr;
    void* monitorObject = host.NewMonitor(&monitor);
    monitor->refuseFrom = 0;
    CProbeSaver saver;
    saver.script = VisitSelectedMesh;
    EXPECT_EQ(Save(saver, monitorObject), ResultStepRefused);
    ASSERT_EQ(saver.passes.size(), 2u);
    EXPECT_EQ(saver.passes[1].points, 4);
    EXPECT_EQ(saver.passes[1].polygons, 1);
    EXPECT_EQ(monitor->stepsRefused, 5u);
    ExpectOnlyTheEarlierFile("probe.bin");
}

TEST_F(FrameworkTest, FileThatCannotBeCreatedRunsNoPass) {
    CProbeSaver saver;
    std::string path = TempPath("no-such-folder/probe.bin");
    EXPECT_EQ(saver.WriteScene(host.SceneObject(scene), path.c_str(), host.NewMonitor()),
              ResultFailed);
    EXPECT_TRUE(saver.passes.empty());
}

// Sources that give the save no scene: the passes still run, and the save ends with
// ResultNoState.
enum class NoScene { Null, Item, SubsetNotAccepted };

class NoSceneTest : public SaverTest, public ::testing::WithParamInterface<NoScene> {};

TEST_P(NoSceneTest, SourceThatIsNoSceneEndsWithNoState) {
    int item = AddQuad();
    Select({item});
    void* source = nullptr;
    if (GetParam() == NoScene::Item) {
        source = host.ItemObject(scene, item);
    } else if (GetParam() == NoScene::SubsetNotAccepted) {
        source = host.NewSubset(scene, {item});
    }
    CProbeSaver saver;
    WriteEarlierFile("probe.bin");
    EXPECT_EQ(saver.WriteScene(source, TempPath("probe.bin").c_str(), nullptr), ResultNoState);
    ASSERT_EQ(saver.passes.size(), 1u);
    ExpectOnlyTheEarlierFile("probe.bin");
}

INSTANTIATE_TEST_SUITE_P(Sources, NoSceneTest,
                         ::testing::Values(NoScene::Null, NoScene::Item,
                                           NoScene::SubsetNotAccepted));

// Each of the seven type codes the save looks up by name ("mesh" first, "videoStill" last): a
// lookup the host fails would leave the code at 0 and pass over every item of the type.
class TypeLookupFailureTest : public SaverTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(TypeLookupFailureTest, FailedLookupEndsTheSaveWithItsCode) {
    Select({AddQuad()});
    host.faults.Fail("SceneService.LookupType", 0x8000ABCDu, GetParam());
    CProbeSaver saver;
    saver.script = VisitSelectedMesh;
    EXPECT_EQ(ResultName(Save(saver)), ResultName(hqresult(0x8000ABCDu)));
}

INSTANTIATE_TEST_SUITE_P(EachType, TypeLookupFailureTest, ::testing::Range(1u, 8u));

TEST_F(FrameworkTest, TypeNamesTheHostDoesNotKnowAreNoFailure) {
    Select({AddQuad()});
    host.faults.Fail("SceneService.LookupType", std::uint32_t(ResultNotFound));
    CProbeSaver saver;
    saver.script = VisitSelectedMesh;
    EXPECT_EQ(ResultName(Save(saver)), ResultName(ResultOk));
    // Without the mesh type no item is a mesh, so nothing was visited.
    ASSERT_EQ(saver.passes.size(), 1u);
    EXPECT_EQ(saver.passes[0].points, 0);
}

TEST_F(FrameworkTest, FailingCountingPassEndsTheSaveWithItsCode) {
    CProbeSaver saver;
    saver.passResult = ResultOutOfMemory;
    WriteEarlierFile("probe.bin");
    EXPECT_EQ(Save(saver, host.NewMonitor()), ResultOutOfMemory);
    EXPECT_EQ(saver.passes.size(), 1u);
    ExpectOnlyTheEarlierFile("probe.bin");
}

TEST_F(FrameworkTest, FailingWritingPassEndsTheSaveWithItsCodeAndKeepsTheEarlierFile) {
    for (const bool earlier : {true, false}) {
        SCOPED_TRACE(earlier ? "over an earlier file" : "where there was none");
        RemoveTempFiles();
        if (earlier) {
            WriteEarlierFile("probe.bin");
        }
        CProbeSaver saver;
        saver.passResult = ResultNotFound;
        EXPECT_EQ(Save(saver), ResultNotFound);
        if (earlier) {
            ExpectOnlyTheEarlierFile("probe.bin");
        } else {
            EXPECT_EQ(TempFiles(), std::vector<std::string>{});
        }
    }
}

// A pass that raises a result code leaves the framework by an exception: the file it wrote
// goes all the same.
TEST_F(FrameworkTest, PassThatRaisesKeepsTheEarlierFile) {
    CProbeSaver saver;
    saver.script = [](CProbeSaver& s) {
        if (s.IsWritingPass()) {
            HqRaise(ResultOutOfMemory);
        }
    };
    WriteEarlierFile("probe.bin");
    EXPECT_THROW((void)Save(saver), CHqResultException);
    ExpectOnlyTheEarlierFile("probe.bin");
}

// Only a save that succeeded replaces the earlier file, and a writer that serves several saves
// starts each one anew.
TEST_F(FrameworkTest, ASuccessAfterAFailureReplacesTheEarlierFile) {
    Select({AddQuad()});
    CProbeSaver saver;
    WriteEarlierFile("probe.bin");
    saver.passResult = ResultNotFound;
    EXPECT_EQ(Save(saver), ResultNotFound);
    ExpectOnlyTheEarlierFile("probe.bin");
    saver.passResult = ResultOk;
    EXPECT_EQ(Save(saver), ResultOk);
    EXPECT_EQ(ReadFile(TempPath("probe.bin")).size(), 1u);
    EXPECT_EQ(TempFiles(), std::vector<std::string>{"probe.bin"});
}

TEST_F(FrameworkTest, StatusRecordedInTheCountingPassEndsTheSave) {
    Select({AddQuad()});
    CProbeSaver saver;
    saver.script = [](CProbeSaver& s) {
        if (!s.IsWritingPass()) {
            s.ResetItemScan();
            EXPECT_TRUE(s.NextSelectedMesh());
            s.ReadStringChannel("noSuchChannel");
        }
    };
    EXPECT_EQ(Save(saver, host.NewMonitor()), ResultNotFound);
    EXPECT_EQ(saver.passes.size(), 2u);
}

// A disk that fills up during the pass: the pass itself sees nothing go wrong, the save must
// still fail and leave the earlier file.
TEST_F(FrameworkTest, AFullDiskEndsInFailureAndKeepsTheEarlierFile) {
    CProbeSaver saver;
    saver.script = [](CProbeSaver& s) {
        const std::vector<char> bytes(2 * FileSizeLimit::kBytes, 'x');
        s.writer.WriteBytes(bytes.data(), bytes.size());
    };
    WriteEarlierFile("probe.bin");
    hqresult result = ResultOk;
    {
        FileSizeLimit limit;
        if (!limit.Active()) {
            GTEST_SKIP() << limit.Reason();
        }
        result = Save(saver);
    }
    EXPECT_EQ(result, ResultFailed);
    EXPECT_EQ(saver.passes.size(), 1u);
    ExpectOnlyTheEarlierFile("probe.bin");
}

TEST_F(FrameworkTest, OperationsOutsideAHostCallAnswerNothing) {
    CProbeSaver saver;
    EXPECT_FALSE(saver.NextSelectedMesh());
    EXPECT_FALSE(saver.NextShaderLayer());
    EXPECT_EQ(saver.ReadStringChannel("name"), nullptr);
    EXPECT_EQ(saver.PolygonVertexCount(), 0u);
    EXPECT_EQ(saver.SaveStatus(), ResultNoState);
    saver.VisitPoints();
}

TEST_F(FrameworkTest, CheckSceneRunsTheHookWithAMessage) {
    CProbeSaver saver;
    EXPECT_EQ(saver.CheckScene(host.SceneObject(scene), host.NewMessage()), ResultOk);
    EXPECT_EQ(saver.checkHooks, 1);
}

TEST_F(FrameworkTest, CheckSceneWithoutAMessageFails) {
    CProbeSaver saver;
    EXPECT_EQ(saver.CheckScene(host.SceneObject(scene), nullptr), ResultNotBound);
    EXPECT_EQ(saver.CheckScene(host.SceneObject(scene), host.SceneObject(scene)), ResultNotBound);
    EXPECT_EQ(saver.checkHooks, 0);
}

} // namespace
} // namespace savertest
