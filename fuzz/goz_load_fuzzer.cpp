// A GoZ file opened as Tesk opens one: quillet.hq loaded, its loader asked to test the file and
// to load it into a fresh scene, the loader released and the module let go. Every input must end
// with the host holding no reference of the plug-in's and no misuse on record.
#include "fuzz/fuzz_file.h"

#include "host/host_session.h"
#include "host/module/loaded_module.h"
#include "host/module/module_file_io.h"
#include "host/module/module_library.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

const FuzzFile& Input() {
    static const FuzzFile file("input.GoZ");
    return file;
}

void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "goz_load_fuzzer: %s\n%s\n", what, detail.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Each input loads and lets go of the module; this handle keeps the code mapped in between,
    // so the fuzzer's coverage counters inside it stay valid for the whole run.
    std::string error;
    static hqhost::ModuleLibrary* resident =
        hqhost::ModuleLibrary::Open(HQ_QUILLET_MODULE, error).release();
    if (resident == nullptr) {
        Fail("cannot open the module", error);
    }
    Input();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = Input().Write(data, size);
    hqhost::HostSession host;
    {
        std::string error;
        std::unique_ptr<hqhost::LoadedModule> module =
            hqhost::LoadedModule::Load(host, HQ_QUILLET_MODULE, error);
        if (!module) {
            Fail("cannot load the module", error);
        }
        hqhost::ModuleLoad load;
        hqresult result = hqhost::LoadWithModule(*module, host, host.NewScene(), path, load, error);
        if (HqFailed(result) && error.empty()) {
            Fail("a failed load says nothing about it", "");
        }
    }
    const std::string leaks = host.LeakReport();
    if (!leaks.empty()) {
        Fail("the plug-in still holds host objects", leaks);
    }
    const std::string errors = host.Errors();
    if (!errors.empty()) {
        Fail("the host saw misuse", errors);
    }
    return 0;
}
