#include "host/scene_file.h"

#include "common/io/replacing_file.h"
#include "host/scene_document.h"
#include "host/scene_file_builder.h"
#include "host/scene_file_events.h"
#include "host/scene_json_reader.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace hqhost {

namespace {

bool CannotBeJson(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return false;
    }
    const char c = text[first];
    return std::string_view("{[\"-0123456789tfn").find(c) == std::string_view::npos;
}

void Build(const scene_file::SceneDocument& document, Scene& scene, LogBook* logs) {
    if (scene.ItemCount() != 0) {
        throw SceneFileError("the scene to build into already holds " +
                             scene_file::Count(scene.ItemCount(), "item") +
                             "; a scene file describes a whole scene");
    }
    // A first build into a scratch scene finds every error before the caller's scene or log is
    // touched; the second cannot fail, since it starts from the same empty state.
    {
        Scene scratch(scene.Types(), scene.FindGraph("shadeLoc") != Scene::kNone);
        LogBook scratchLogs;
        scene_file::Builder(document.Root(), scratch, &scratchLogs).Run();
    }
    scene_file::Builder(document.Root(), scene, logs).Run();
}

} // namespace

void BuildScene(const SceneJson& file, Scene& scene, LogBook* logs) {
    Build(scene_file::SceneDocument::FromJson(file), scene, logs);
}

SceneJson ParseSceneText(std::string_view text) {
    return ReadSceneJson(text);
}

void BuildSceneFromText(std::string_view text, Scene& scene, LogBook* logs) {
    Build(scene_file::SceneDocument::Parse(text), scene, logs);
}

bool WriteSceneText(std::ostream& out, const Scene& scene, const LogBook* logs) {
    scene_file::SceneTextWriter writer(
        [](void* context, const char* data, std::size_t size) {
            auto& stream = *static_cast<std::ostream*>(context);
            stream.write(data, std::streamsize(size));
            return bool(stream);
        },
        &out);
    scene_file::DumpSceneEvents(scene, logs, writer);
    return writer.Finish();
}

void WriteSceneFile(const std::string& path, const Scene& scene, const LogBook* logs) {
    // The text goes to the file as it is made, and the file takes the place of an earlier one
    // only when it is whole.
    const std::string error = HqWriteReplacing(path, [&](std::ostream& out) {
        // A piece the stream did not take leaves it failed, which the write reports.
        static_cast<void>(WriteSceneText(out, scene, logs));
    });
    if (!error.empty()) {
        throw SceneFileError(error);
    }
}

void ReadSceneFile(const std::string& path, Scene& scene, LogBook* logs) {
    const std::string quoted = "\"" + path + "\": ";
    scene_file::SceneDocument document;
    {
        // The text is needed only until it is parsed; the document is a fraction of its size.
        std::string text;
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr) {
            throw SceneFileError(quoted + "cannot be opened");
        }
        std::error_code unknown;
        const std::uintmax_t size = std::filesystem::file_size(path, unknown);
        if (!unknown) {
            text.reserve(std::size_t(size));
        }
        char piece[1 << 16];
        std::size_t got = 0;
        while ((got = std::fread(piece, 1, sizeof piece, file)) != 0) {
            text.append(piece, got);
            // Text whose first byte can begin no JSON value is refused from that byte alone;
            // the rest is not read, so that a device such as /dev/zero ends at once.
            if (CannotBeJson(text)) {
                break;
            }
        }
        const bool failed = std::ferror(file) != 0;
        std::fclose(file);
        if (failed) {
            throw SceneFileError(quoted + "could not be read");
        }
        try {
            document = scene_file::SceneDocument::Parse(text);
        } catch (const SceneFileError& error) {
            throw SceneFileError(quoted + error.what());
        }
    }
    try {
        Build(document, scene, logs);
    } catch (const SceneFileError& error) {
        throw SceneFileError(quoted + error.what());
    }
}

} // namespace hqhost
