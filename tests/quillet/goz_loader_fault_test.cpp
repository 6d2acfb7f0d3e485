// A host that fails: every host operation that a load uses is made to fail, call by call, and the
// load must end with the code the failure gives, without its builder, keeping what it made before
// and holding no reference afterwards.
#include "extra/quillet/goz_loader.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "host/scene_file/scene_file.h"
#include "tests/loader/fault_sweep.h"
#include "tests/loader/goz_fixture.h"

namespace {

constexpr hqresult kInjected = HqCode(0x8000ABCDu);

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// What a load answers when operation fails with kInjected. Logging never fails its caller; the
// builder answers ResultFailed for a rejected channel value, a missing graph and a mesh it cannot
// bind, and ResultNotBound for a scene, a channel writer or a scene service it cannot bind;
// everything else passes the host's code on. kAnyBindingCode: a failed interface query, which
// ends the load with a binding failure or, where the binding is optional, not at all.
constexpr hqresult kAnyBindingCode = HqCode(0x8000FFFFu);

hqresult ExpectedResult(const std::string& operation) {
    if (StartsWith(operation, "Log") || StartsWith(operation, "Message") ||
        operation == "ThreadService.Test" || StartsWith(operation, "Monitor.") ||
        StartsWith(operation, "Lock.")) {
        return ResultOk;
    }
    if (operation.find(".QueryInterface") != std::string::npos) {
        return kAnyBindingCode;
    }
    static const std::set<std::string> failed = {
        "ChannelWrite.Double", "ChannelWrite.Integer", "ChannelWrite.String", "Scene.GraphByName",
        "Mesh.PointAccessor",  "Mesh.PolygonAccessor", "Mesh.MapAccessor"};
    if (failed.count(operation) != 0) {
        return ResultFailed;
    }
    if (operation == "Scene.ChannelWriter") {
        return ResultNotBound;
    }
    return kInjected;
}

class GoZLoaderFaultTest : public GoZLoaderTest {
protected:
    GoZLoaderFaultTest() {
        const std::string diffuse = session.File("diffuse.png", {1});
        const std::string normal = session.File("normal.png", {2});
        path = session.File("faulty.GoZ", EveryHostCallFile(diffuse, normal).Bytes());
    }

    // One load of the file into a new scene, with a monitor, as the host runs it.
    hqresult LoadOnce(hqhost::Scene*& scene) {
        scene = &session.host.NewScene();
        ::testing::internal::CaptureStdout();
        hqresult result = loader->TestFile(path, session.host.NewLoaderInfo());
        ::testing::internal::GetCapturedStdout();
        if (HqSucceeded(result)) {
            result = loader->LoadScene(session.host.NewMonitor(), session.host.SceneObject(*scene));
            EXPECT_FALSE(loader->Object().HasBuilder());
        }
        loader->ReleaseLoad();
        return result;
    }

    std::string path;
};

TEST_F(GoZLoaderFaultTest, EveryFailingHostOperationEndsTheLoadWithItsCodeKeepingWhatWasMade) {
    // The operations a sound load uses, counted on the load alone (not on the file test), once
    // the service cache has found the scene service.
    hqhost::Scene* reference = nullptr;
    ASSERT_EQ(LoadOnce(reference), ResultOk);
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(loader->TestFile(path, session.host.NewLoaderInfo()), ResultOk);
    ::testing::internal::GetCapturedStdout();
    reference = &session.host.NewScene();
    session.host.faults.CountAll(true);
    ASSERT_EQ(loader->LoadScene(session.host.NewMonitor(), session.host.SceneObject(*reference)),
              ResultOk);
    session.host.faults.CountAll(false);
    loader->ReleaseLoad();
    const std::map<std::string, unsigned> counts = session.host.faults.Counts();
    ASSERT_GT(counts.size(), 20u);
    const std::string whole = hqhost::DumpSceneText(*reference);

    const std::size_t cases =
        SweepEachHostCall(counts, [&](const std::string& operation, unsigned nth) {
            const hqresult expected = ExpectedResult(operation);
            session.host.faults.Fail(operation, std::uint32_t(kInjected), nth);
            hqhost::Scene* scene = nullptr;
            const hqresult result = LoadOnce(scene);
            session.host.faults.ClearAll();

            if (expected == kAnyBindingCode) {
                EXPECT_TRUE(result == ResultOk || result == ResultNoInterface ||
                            result == ResultNotBound || result == ResultFailed)
                    << ResultName(result);
            } else {
                EXPECT_EQ(result, expected) << ResultName(result);
            }
            if (result == ResultOk) {
                EXPECT_EQ(hqhost::DumpSceneText(*scene), whole) << "a complete load";
                return;
            }
            // What was made before the failure stays, in the order a sound load makes it.
            ASSERT_LE(scene->ItemCount(), reference->ItemCount());
            for (std::size_t item = 0; item < scene->ItemCount(); ++item) {
                EXPECT_EQ(TypeName(*scene, int(item)), TypeName(*reference, int(item)));
            }
            EXPECT_EQ(session.host.Errors(), "");
        });
    EXPECT_GT(cases, 300u) << "every call of every operation";
}

TEST_F(GoZLoaderFaultTest, SceneServiceTheHostRefusesFailsTheLoadWithNotBound) {
    session.host.faults.Fail("Context.QueryInterface", std::uint32_t(kInjected));
    hqhost::Scene* scene = nullptr;
    EXPECT_EQ(LoadOnce(scene), ResultNotBound);
    session.host.faults.ClearAll();
    EXPECT_TRUE(ItemsOfType(*scene, "mask").empty());
    EXPECT_EQ(LoadOnce(scene), ResultOk) << "a refused service is asked for again";
}

TEST_F(GoZLoaderFaultTest, RefusedTextureEffectOrImageFailsTheLoad) {
    for (const char* operation : {"Texture.SetEffect", "Texture.SetImage"}) {
        SCOPED_TRACE(operation);
        session.host.faults.Fail(operation, std::uint32_t(kInjected));
        hqhost::Scene* scene = nullptr;
        EXPECT_EQ(LoadOnce(scene), kInjected);
        session.host.faults.ClearAll();
        EXPECT_EQ(ItemsOfType(*scene, "imageMap").size(), 1u);
        EXPECT_TRUE(ItemsOfType(*scene, "mesh").empty());
    }
}

TEST_F(GoZLoaderFaultTest, MissingLogSubsystemDropsTheMessagesAndTheLoadGoesOn) {
    session.host.switches.missingLogSubsystem = "io-status";
    hqhost::Scene* scene = nullptr;
    EXPECT_EQ(LoadOnce(scene), ResultOk);
    EXPECT_EQ(ItemsOfType(*scene, "mesh").size(), 1u);
    EXPECT_EQ(session.host.LogText(), "");
}

} // namespace
