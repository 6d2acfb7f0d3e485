// The bridge's reader of ZBrush's settings files: any bytes on disk give a value or nothing, and
// a value is never empty.
#include "fuzz/fuzz_file.h"

#include "apps/GoZ/goz_config.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzFile file(kGoZConfigFileName);
    const std::string& path = file.Write(data, size);
    bool found = false;
    const std::optional<std::string> value = ReadConfigValue(path, "PATH", &found);
    if (value && (value->empty() || !found)) {
        std::abort();
    }
    const std::optional<std::string> application = ReadApplicationPathFrom(path);
    if (application && application->empty()) {
        std::abort();
    }
    if (application && !value) {
        std::abort();
    }
    return 0;
}
