#include "host/scene_file.h"

#include "common/io/replacing_file.h"
#include "host/scene_file_builder.h"
#include "host/scene_file_events.h"
#include "host/scene_json_reader.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace hqhost {

void BuildScene(const SceneJson& file, Scene& scene, LogBook* logs) {
    if (scene.ItemCount() != 0)
        throw SceneFileError("the scene to build into already holds " +
                             scene_file::Count(scene.ItemCount(), "item") +
                             "; a scene file describes a whole scene");
    // A first build into a scratch scene finds every error before the caller's scene or log is
    // touched; the second cannot fail, since it starts from the same empty state.
    {
        Scene scratch(scene.Types(), scene.FindGraph("shadeLoc") != Scene::kNone);
        LogBook scratchLogs;
        scene_file::Builder(file, scratch, &scratchLogs).Run();
    }
    scene_file::Builder(file, scene, logs).Run();
}

SceneJson ParseSceneText(std::string_view text) {
    return ReadSceneJson(text);
}

void BuildSceneFromText(std::string_view text, Scene& scene, LogBook* logs) {
    BuildScene(ParseSceneText(text), scene, logs);
}

void WriteSceneFile(const std::string& path, const Scene& scene, const LogBook* logs) {
    // The text goes to the file as it is made, and the file takes the place of an earlier one
    // only when it is whole.
    const std::string error = HqWriteReplacing(path, [&](std::ostream& out) {
        scene_file::SceneTextWriter writer(
            [](void* context, const char* data, std::size_t size) {
                auto& stream = *static_cast<std::ostream*>(context);
                stream.write(data, std::streamsize(size));
                return bool(stream);
            },
            &out);
        scene_file::DumpSceneEvents(scene, logs, writer);
        // A piece the stream did not take leaves it failed, which the write reports.
        static_cast<void>(writer.Finish());
    });
    if (!error.empty())
        throw SceneFileError(error);
}

void ReadSceneFile(const std::string& path, Scene& scene, LogBook* logs) {
    std::string quoted = "\"" + path + "\": ";
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw SceneFileError(quoted + "cannot be opened");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        throw SceneFileError(quoted + "could not be read");
    try {
        BuildSceneFromText(text.str(), scene, logs);
    } catch (const SceneFileError& error) {
        throw SceneFileError(quoted + error.what());
    }
}

} // namespace hqhost
