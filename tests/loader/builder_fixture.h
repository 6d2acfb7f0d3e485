#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "common/object/hq_four_cc.h"
#include "tests/loader/load_session.h"

// Runs builder operations as the first step of a load of a scripted loader, through the host's
// loader calls, into a scene of the stand-in host; every test ends with an empty leak report.
class BuilderTest : public ::testing::Test {
protected:
    using Script = std::function<void(ScriptedLoader&)>;

    BuilderTest()
        : loader(new HostedLoader<ScriptedLoader>), path(session.File("any.bin", {0, 1, 2, 3})) {}

    void TearDown() override {
        loader.reset();
        EXPECT_EQ(session.Finish(), "");
    }

    // A load of the scripted loader into scene; answers the load's result.
    hqresult Build(hqhost::Scene& scene, Script script) {
        loader->Object().build = std::move(script);
        loader->Object().steps = 0;
        return session.Load(*loader, path, scene);
    }

    hqhost::Scene& NewScene(bool defaults = true) { return session.host.NewScene(defaults); }

    LoadSession session;
    std::unique_ptr<HostedLoader<ScriptedLoader>> loader;
    std::string path;
};

// A distinctive failure code for injected host faults.
constexpr hqresult kInjected = HqCode(0x8000ABCDu);
