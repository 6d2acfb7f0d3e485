/*
 * Moves scenes between memory and JSON text, held as a string, a stream or a file. Both writing
 * forms end in WriteSceneText, which passes finished pieces to a stream; both reading forms give
 * BuildScene a callback that fills its buffer until it answers 0. The file forms add the replacing
 * of the old file, or the path in front of errors.
 */
#include "host/scene_file/scene_file.h"

#include "common/io/quoted.h"
#include "common/io/replacing_file.h"
#include "host/scene_file/builder.h"
#include "host/scene_file/writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <system_error>

namespace hqhost {

std::string DumpSceneText(const Scene& scene, const LogBook* logs) {
    std::ostringstream text;
    static_cast<void>(WriteSceneText(text, scene, logs)); // a string always takes its text
    return text.str();
}

bool WriteSceneText(std::ostream& out, const Scene& scene, const LogBook* logs,
                    SceneFileProgress* progress) {
    // The writer may call this on another thread while the next piece is being made, so nothing
    // else may use out until Finish has returned.
    scene_file::JsonTextWriter writer(
        [](void* context, const char* data, std::size_t size) {
            auto& stream = *static_cast<std::ostream*>(context);
            stream.write(data, std::streamsize(size));
            return bool(stream);
        },
        &out);
    scene_file::WriteScene(scene, logs, writer, progress);
    return writer.Finish();
}

void BuildSceneFromText(std::string_view text, Scene& scene, LogBook* logs) {
    // The callback eats text from the front: 10 bytes asked for 4 at a time give 4, 4, 2, then 0.
    scene_file::BuildScene(
        [&text](char* buffer, std::size_t size) {
            const std::size_t taken = std::min(size, text.size());
            std::memcpy(buffer, text.data(), taken);
            text.remove_prefix(taken);
            return taken;
        },
        text.size(), nullptr, scene, logs);
}

void WriteSceneFile(const std::string& path, const Scene& scene, const LogBook* logs,
                    SceneFileProgress* progress) {
    // The text goes to the file as it is made, and the file takes the place of an earlier one
    // only when it is whole.
    const std::string error = HqWriteReplacing(path, [&](std::ostream& out) {
        // A piece the stream did not take leaves it failed, which the write reports.
        static_cast<void>(WriteSceneText(out, scene, logs, progress));
    });
    if (!error.empty()) {
        throw SceneFileError(error);
    }
}

void ReadSceneFile(const std::string& path, Scene& scene, LogBook* logs,
                   SceneFileProgress* progress) {
    const std::string quoted = Quoted(path) + ": ";
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               std::fclose);
    if (!file) {
        throw SceneFileError(quoted + "cannot be opened");
    }
    // With an error code a failed size query does not throw; its result is then meaningless, so 0
    // is passed on.
    std::error_code unknown;
    const std::uintmax_t size = std::filesystem::file_size(path, unknown);
    try {
        scene_file::BuildScene(
            [&](char* buffer, std::size_t room) {
                const std::size_t got = std::fread(buffer, 1, room, file.get());
                // A failure after some bytes hands those on first; the stream's error flag stays
                // set, so the next empty read throws instead of passing for the end.
                if (got == 0 && std::ferror(file.get()) != 0) {
                    throw SceneFileError("could not be read");
                }
                return got;
            },
            unknown ? 0 : std::uint64_t(size), progress, scene, logs);
    } catch (const SceneFileError& error) {
        throw SceneFileError(quoted + error.what());
    }
}

} // namespace hqhost
