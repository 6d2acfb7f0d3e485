// Opening plug-in libraries: what is refused, and how the error names it.

#include "host/module/module_library.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using hqhost::ModuleLibrary;

TEST(ModuleLibrary, AMissingFileIsRefusedWithItsNameInTheError) {
    std::string error;
    EXPECT_EQ(ModuleLibrary::Open("/no/such/folder/missing.hq", error), nullptr);
    EXPECT_NE(error.find("\"/no/such/folder/missing.hq\""), std::string::npos) << error;
    EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
}

TEST(ModuleLibrary, ALibraryWithoutTheExportIsNoModule) {
    std::string error;
    EXPECT_EQ(ModuleLibrary::Open(HQ_NOT_A_MODULE, error), nullptr);
    EXPECT_NE(error.find("not_a_module.hq"), std::string::npos) << error;
    EXPECT_NE(error.find("_IHqModule_Create"), std::string::npos) << error;
}

struct PathCase {
    const char* given;
    const char* native;
    const char* windows;
};

TEST(ModuleLibrary, PlatformPathReachesTheBuildTreeThroughDriveZUnderWindows) {
    const PathCase cases[] = {
        {"/work/build/quillet.hq", "/work/build/quillet.hq", "Z:\\work\\build\\quillet.hq"},
        // A name without a folder is a file of the current folder, never one the loader searches
        // for; natively a Windows path is such a name.
        {"C:\\Tesk\\quillet.hq", "./C:\\Tesk\\quillet.hq", "C:\\Tesk\\quillet.hq"},
        {"quillet.hq", "./quillet.hq", ".\\quillet.hq"},
    };
    for (const PathCase& c : cases) {
#ifdef _WIN32
        EXPECT_EQ(ModuleLibrary::PlatformPath(c.given), c.windows) << c.given;
#else
        EXPECT_EQ(ModuleLibrary::PlatformPath(c.given), c.native) << c.given;
#endif
    }
}

} // namespace
