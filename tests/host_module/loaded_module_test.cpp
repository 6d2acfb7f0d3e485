// Loading a module the way Tesk does: a library that is no module is refused with an error that
// names it, and the host is left holding nothing.

#include "host/module/loaded_module.h"

#include "host/host_session.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct RefusedLibrary {
    const char* path;
    const char* expected;
};

TEST(LoadedModule, ALibraryThatIsNoModuleIsRefusedWithItsName) {
    const RefusedLibrary cases[] = {
        {"/no/such/folder/missing.hq", "cannot be opened"},
        {HQ_NOT_A_MODULE, "exports no _IHqModule_Create"},
    };
    for (const RefusedLibrary& c : cases) {
        hqhost::HostSession host;
        std::string error;
        EXPECT_EQ(hqhost::LoadedModule::Load(host, c.path, error), nullptr) << c.path;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(host.LeakReport(), "");
    }
}

} // namespace
