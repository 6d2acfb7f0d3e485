// The loader framework as the host drives it: file test, load, release, and how each kind of
// failure ends a load.
#include "common/loader/scene_loader.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>

#include "tests/loader/load_session.h"

namespace {

// A failing code unlike the named results, so a test can tell a host code passed on unchanged from
// one replaced by ResultFailed.
constexpr hqresult kHostCode = HqCode(0x80000123u);

// Members are initialised in the order of their declaration: the session comes first because the
// scene and the file are made from it. The scene is a reference to one the session's host owns,
// and the file is five bytes long, the size the monitor test expects.
class SceneLoaderTest : public ::testing::Test {
protected:
    SceneLoaderTest()
        : loader(new HostedLoader<ScriptedLoader>), scene(session.host.NewScene()),
          path(session.File("any.bin", {1, 2, 3, 4, 5})) {}

    // The loader goes first, so that references it still holds are given back before Finish looks
    // for problems; an empty text means it found none.
    void TearDown() override {
        loader.reset();
        EXPECT_EQ(session.Finish(), "");
    }

    // The settings and counters of this object outlast a single load, so tests that load
    // repeatedly set them again.
    ScriptedLoader& Script() { return loader->Object(); }

    // TestFile and LoadScene as the host calls them, without the ReleaseLoad.
    hqresult TestAndLoad(void* monitor = nullptr) {
        // Stops at a failed test with its code. The caller runs ReleaseLoad itself, which lets it
        // look at the file and builder states first.
        const hqresult tested = loader->TestFile(path, session.host.NewLoaderInfo());
        if (HqFailed(tested)) {
            return tested;
        }
        return loader->LoadScene(monitor, session.host.SceneObject(scene));
    }

    LoadSession session;
    std::unique_ptr<HostedLoader<ScriptedLoader>> loader;
    hqhost::Scene& scene;
    std::string path;
};

// The flags are declared only when the loader has some, so the first round expects flagsSet to
// stay false. In both rounds the result class and root type are set.
TEST_F(SceneLoaderTest, RecognisedFileIsDeclaredAsASceneWithAMeshRoot) {
    for (bool flags : {false, true}) {
        SCOPED_TRACE(flags ? "with loader flags" : "without loader flags");
        Script().loaderFlags = flags;
        hqhost::LoaderDeclaration* declared = nullptr;
        EXPECT_EQ(loader->TestFile(path, session.host.NewLoaderInfo(&declared)), ResultOk);
        ASSERT_NE(declared, nullptr);
        EXPECT_TRUE(declared->classSet);
        EXPECT_EQ(declared->resultClass, IID_IHqScene);
        EXPECT_EQ(declared->rootType, "mesh");
        EXPECT_EQ(declared->flagsSet, flags);
        if (flags) {
            EXPECT_EQ(declared->flags, 2u);
        }
        // The test closes the file again.
        EXPECT_EQ(Script().reader.GetStatus(), ResultNoValue);
        loader->ReleaseLoad();
    }
}

// Recognition comes before the declaration: a file that isn't recognised leaves both the class and
// the root type unset.
TEST_F(SceneLoaderTest, UnrecognisedFileFailsAndDeclaresNothing) {
    Script().recognize = false;
    hqhost::LoaderDeclaration* declared = nullptr;
    EXPECT_EQ(loader->TestFile(path, session.host.NewLoaderInfo(&declared)), ResultFailed);
    EXPECT_FALSE(declared->classSet);
    EXPECT_FALSE(declared->rootTypeSet);
    loader->ReleaseLoad();
}

// Unlike a successful test, a failed one doesn't close the file, so the host must call ReleaseLoad
// even then. ResultOk from the reader means open, ResultNoValue closed.
TEST_F(SceneLoaderTest, ReleaseLoadAfterAFailedTestClosesTheFileItLeftOpen) {
    Script().recognize = false;
    ASSERT_EQ(loader->TestFile(path, session.host.NewLoaderInfo()), ResultFailed);
    EXPECT_EQ(Script().reader.GetStatus(), ResultOk) << "the failed test leaves the file open";
    loader->ReleaseLoad();
    EXPECT_EQ(Script().reader.GetStatus(), ResultNoValue);
}

TEST_F(SceneLoaderTest, FileThatCannotBeOpenedFailsTheTest) {
    EXPECT_EQ(loader->TestFile(session.files.Path("missing.bin"), session.host.NewLoaderInfo()),
              ResultFailed);
    loader->ReleaseLoad();
}

TEST_F(SceneLoaderTest, LoaderInfoWithoutItsInterfacesIsRefused) {
    // A monitor is a valid host object that lacks the loader info interfaces, so the query itself
    // is what fails.
    void* notALoaderInfo = session.host.NewMonitor();
    EXPECT_EQ(loader->TestFile(path, notALoaderInfo), ResultNoInterface);
    loader->ReleaseLoad();
}

TEST_F(SceneLoaderTest, DeclarationTheHostRefusesFailsTheTestWithItsCode) {
    // Without loader flags SetFlags would not be called and its fault would never be met.
    Script().loaderFlags = true;
    for (const char* operation :
         {"LoaderInfo.SetClass", "LoaderInfo.SetFlags", "SceneLoaderTarget.SetRootType"}) {
        SCOPED_TRACE(operation);
        session.host.faults.Fail(operation, std::uint32_t(kHostCode));
        EXPECT_EQ(loader->TestFile(path, session.host.NewLoaderInfo()), kHostCode);
        loader->ReleaseLoad();
        session.host.faults.ClearAll();
    }
}

// One begin, one step and one end make up the shortest full load. The builder is gone once
// LoadScene returns, but the reader isn't closed until the release.
TEST_F(SceneLoaderTest, LoadOfARecognisedFileRunsBeginStepsAndEnd) {
    Script().build = [](ScriptedLoader& l) { l.AddMesh(); };
    EXPECT_EQ(TestAndLoad(), ResultOk);
    EXPECT_EQ(Script().beginCalls, 1);
    EXPECT_EQ(Script().steps, 1);
    EXPECT_EQ(Script().endCalls, 1);
    EXPECT_FALSE(Script().HasBuilder());
    EXPECT_EQ(ItemsOfType(scene, "mesh").size(), 1u);
    EXPECT_EQ(Script().reader.GetStatus(), ResultOk) << "the file stays open until ReleaseLoad";
    loader->ReleaseLoad();
    EXPECT_EQ(Script().reader.GetStatus(), ResultNoValue);
}

// With no build script the step adds nothing. The unchanged count also shows that the scene
// already had a polyRender, as the builder would have made one otherwise.
TEST_F(SceneLoaderTest, StepThatAnswersFalseAtOnceStillEndsTheParseAndSucceedsEmpty) {
    const std::size_t before = scene.ItemCount();
    EXPECT_EQ(TestAndLoad(), ResultOk);
    EXPECT_EQ(Script().endCalls, 1);
    EXPECT_EQ(scene.ItemCount(), before);
    loader->ReleaseLoad();
}

TEST_F(SceneLoaderTest, NegativeStatusEndsTheLoadWithItWithoutEndParse) {
    // The step asks to be called again, so only the negative status can have stopped the loop
    // after one step.
    Script().stepAgain = true;
    Script().stepStatus = kHostCode;
    EXPECT_EQ(TestAndLoad(), kHostCode);
    EXPECT_EQ(Script().steps, 1);
    EXPECT_EQ(Script().endCalls, 0);
    EXPECT_FALSE(Script().HasBuilder());
    loader->ReleaseLoad();
}

TEST_F(SceneLoaderTest, FailingBuilderOperationEndsTheLoadWithItsCodeAndKeepsWhatWasMade) {
    Script().stepAgain = true;
    Script().build = [](ScriptedLoader& l) {
        l.AddMesh();
        // The new mesh has no points yet, so index 0 is already out of bounds. The mesh made just
        // before stays in the scene: a failed load isn't rolled back.
        l.AddPolygonVertex(0);
    };
    EXPECT_EQ(TestAndLoad(), ResultOutOfBounds);
    EXPECT_EQ(Script().steps, 1) << "no step after the failure";
    EXPECT_EQ(Script().endCalls, 0);
    EXPECT_FALSE(Script().HasBuilder());
    EXPECT_EQ(ItemsOfType(scene, "mesh").size(), 1u);
    loader->ReleaseLoad();
}

// Catching the exception doesn't revive the build. The operations after it are skipped, and the
// load still answers the code of the first failure.
TEST_F(SceneLoaderTest, BuilderOperationsDoNothingOnceTheBuildHasFailed) {
    std::uint32_t meshIndex = 99;
    Script().build = [&](ScriptedLoader& l) {
        try {
            l.SelectItem(42);
        } catch (const CHqResultException&) {
        }
        meshIndex = l.AddMesh();
        l.NameItem("ignored");
    };
    EXPECT_EQ(TestAndLoad(), ResultOutOfBounds);
    EXPECT_EQ(meshIndex, 0u);
    EXPECT_TRUE(ItemsOfType(scene, "mesh").empty());
    loader->ReleaseLoad();
}

// No load has begun, so there's no builder. The operations answer 0 or false instead of failing,
// which means that 0 alone doesn't prove an item was made.
TEST_F(SceneLoaderTest, BuilderOperationsOutsideALoadDoNothing) {
    const std::size_t before = scene.ItemCount();
    const float origin[3] = {0, 0, 0};
    EXPECT_EQ(Script().AddMesh(), 0u);
    EXPECT_EQ(Script().AddPoint(origin), 0u);
    EXPECT_EQ(Script().FindSpecialItem(2), 0u);
    EXPECT_FALSE(Script().HasMesh());
    EXPECT_FALSE(Script().SelectVertexMap(0x54585556u, nullptr));
    EXPECT_EQ(scene.ItemCount(), before);
}

TEST_F(SceneLoaderTest, HookAnsweringFalseFailsTheLoad) {
    struct Case {
        const char* name;
        bool begin;
        bool end;
    };
    // Each case turns off one hook and leaves the other true, so the failure can be put down to
    // that hook.
    for (const Case& c : {Case{"BeginParse", false, true}, Case{"EndParse", true, false}}) {
        SCOPED_TRACE(c.name);
        Script().beginAnswer = c.begin;
        Script().endAnswer = c.end;
        EXPECT_EQ(TestAndLoad(), ResultFailed);
        EXPECT_FALSE(Script().HasBuilder());
        loader->ReleaseLoad();
    }
}

// The scene passed in is a good one, so the refusal comes from the missing TestFile.
TEST_F(SceneLoaderTest, LoadWithoutATestedFileFails) {
    EXPECT_EQ(loader->LoadScene(nullptr, session.host.SceneObject(scene)), ResultFailed);
    loader->ReleaseLoad();
}

TEST_F(SceneLoaderTest, SceneThatCannotBeBoundFailsWithNotBound) {
    ASSERT_EQ(loader->TestFile(path, session.host.NewLoaderInfo()), ResultOk);
    EXPECT_EQ(loader->LoadScene(nullptr, session.host.NewMonitor()), ResultNotBound);
    // Binding the scene comes before BeginParse, so the hook never sees a load without a scene.
    EXPECT_EQ(Script().beginCalls, 0);
    loader->ReleaseLoad();
}

// Exceptions are turned into result codes and don't reach the host: bad_alloc keeps a code of its
// own, and others without a code become ResultFailed.
TEST_F(SceneLoaderTest, AnExceptionOfTheBuildEndsTheLoadWithItsCodeAndNoBuilder) {
    struct Case {
        const char* name;
        void (*raise)();
        hqresult result;
    };
    for (const Case& c : {
             Case{"memory running out", [] { throw std::bad_alloc(); }, ResultOutOfMemory},
             Case{"another exception", [] { throw std::logic_error("not a code"); }, ResultFailed},
         }) {
        SCOPED_TRACE(c.name);
        // Both rounds use the same scripted loader, so its step count starts again from zero.
        Script().steps = 0;
        Script().build = [&c](ScriptedLoader&) { c.raise(); };
        EXPECT_EQ(TestAndLoad(), c.result);
        EXPECT_FALSE(Script().HasBuilder());
        loader->ReleaseLoad();
    }
}

TEST_F(SceneLoaderTest, MonitorIsStartedOnceWithTheFileSize) {
    hqhost::MonitorState* state = nullptr;
    void* monitor = session.host.NewMonitor(&state);
    EXPECT_EQ(TestAndLoad(monitor), ResultOk);
    // The list holds one entry for each start, so a single 5 proves both the one call and the size
    // of the five-byte file.
    EXPECT_EQ(state->starts, std::vector<std::uint32_t>{5});
    loader->ReleaseLoad();
}

TEST_F(SceneLoaderTest, LoadWithoutAMonitorSucceeds) {
    EXPECT_EQ(TestAndLoad(nullptr), ResultOk);
    // The load must also not make a monitor of its own when it gets none.
    EXPECT_EQ(session.host.App().MonitorCount(), 0u);
    loader->ReleaseLoad();
}

TEST_F(SceneLoaderTest, LoadDirectIsNotOffered) {
    EXPECT_EQ(loader->LoadDirect(), ResultNotImplemented);
}

TEST_F(SceneLoaderTest, MakeOptionsHandsItsArgumentsToTheHook) {
    // Three separate addresses, so arguments swapped on their way to the hook would show.
    int a = 0, b = 0, c = 0;
    EXPECT_EQ(loader->MakeOptions(&a, &b, &c), ResultOk);
    EXPECT_EQ(Script().options, (std::vector<void*>{&a, &b, &c}));
}

} // namespace
