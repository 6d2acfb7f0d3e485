// The stand-in host's scene-file reader, the one its command-line program and the tests read
// scene descriptions with: any bytes either build a scene or raise a SceneFileError, and a scene
// that was built dumps to a text that builds the same scene again.
#include "fuzz/fuzz_file.h"

#include "host/model/application.h"
#include "host/scene_file/scene_file.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzFile file("input.json");
    const std::string& path = file.Write(data, size);
    hqhost::Application app;
    hqhost::Scene& scene = app.NewScene(false);
    try {
        hqhost::ReadSceneFile(path, scene, &app.Logs());
    } catch (const hqhost::SceneFileError& error) {
        if (scene.ItemCount() != 0) {
            std::fprintf(stderr, "a refused file left items behind: %s\n", error.what());
            std::abort();
        }
        return 0;
    }
    const std::string text = hqhost::DumpSceneText(scene, &app.Logs());
    hqhost::Application again;
    hqhost::Scene& copy = again.NewScene(false);
    try {
        hqhost::BuildSceneFromText(text, copy, &again.Logs());
    } catch (const hqhost::SceneFileError& error) {
        std::fprintf(stderr, "the dump of a read scene is refused: %s\n%s\n", error.what(),
                     text.c_str());
        std::abort();
    }
    if (hqhost::DumpSceneText(copy, &again.Logs()) != text) {
        std::fprintf(stderr, "the dump does not build the same scene again:\n%s\n", text.c_str());
        std::abort();
    }
    return 0;
}
