#include "host/preview/mesh_preview.h"

#include "common/io/quoted.h"
#include "common/io/replacing_file.h"
#include "host/preview/preview_image.h"

// The encoder's functions stay private to this file, so another copy of the library elsewhere
// in a program cannot clash with them; files are written by WriteFile, which reports why a
// write failed, so the encoder's own file functions are left out.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include "stb/stb_image_write.h"

#include <cstdint>
#include <filesystem>
#include <new>
#include <system_error>
#include <vector>

namespace hqhost {

namespace {

namespace fs = std::filesystem;

// For problems of the mesh rather than of the output file: the quoted source, a colon and the
// problem, or the bare problem when no source was given.
std::string AboutSource(const PreviewOptions& options, const std::string& problem) {
    return options.source.empty() ? problem : Quoted(options.source) + ": " + problem;
}

struct PngOutput {
    std::vector<std::uint8_t> bytes;
    bool failed = false;
};

// The encoder is C and cannot pass an exception on without leaking its buffers, so a failed
// append is noted here and the encoding reported as failed afterwards.
void AppendPng(void* context, void* data, int size) {
    auto* out = static_cast<PngOutput*>(context);
    if (out->failed) {
        return;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    try {
        out->bytes.insert(out->bytes.end(), bytes, bytes + size);
    } catch (const std::bad_alloc&) {
        out->failed = true;
    }
}

// Writes bytes to path through a new file that takes its place only when whole: on failure the
// answer says why, and an earlier picture of that name stays as it was.
std::string WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (path.empty()) {
        return "no file was named for the picture";
    }
    const fs::path file(path);
    // With an error code the folder queries do not throw; one that fails answers false.
    std::error_code ignored;
    if (fs::is_directory(file, ignored)) {
        return Quoted(path) + ": cannot be written: it is a folder";
    }
    const fs::path folder = file.parent_path();
    // A bare name such as "a.png" has an empty parent and belongs to the current folder, so it
    // must skip this test, which would refuse it.
    if (!folder.empty() && !fs::is_directory(folder, ignored)) {
        return Quoted(path) + ": cannot be written: the folder " + Quoted(folder.string()) +
               " does not exist";
    }
    CHqReplacingFile out;
    if (!out.Open(path)) {
        return out.Error();
    }
    // Commit runs only after a complete write, since it puts the new file in place of the old.
    if (out.Write(bytes.data(), bytes.size()) && out.Commit()) {
        return "";
    }
    if (out.WriteFailed()) {
        return Quoted(path) + ": writing the picture failed; the disk may be full";
    }
    return out.Error();
}

PreviewResult Draw(const PreviewGeometry& geometry, const std::string& pngPath,
                   const PreviewOptions& options) {
    PreviewResult result;
    const int size = options.size;
    try {
        PreviewImage image(size, size);
        std::string problem = RenderPreview(geometry, image, result.stats);
        if (!problem.empty()) {
            result.error = AboutSource(options, problem);
            return result;
        }
        PngOutput png;
        if (stbi_write_png_to_func(AppendPng, &png, size, size, 3, image.rgb.data(), size * 3) ==
                0 ||
            png.failed || png.bytes.empty()) {
            result.error = Quoted(pngPath) + ": the picture could not be encoded as PNG";
            return result;
        }
        // The pixels are no longer needed while the file is written.
        image = PreviewImage(0, 0);
        result.error = WriteFile(pngPath, png.bytes);
    } catch (const std::bad_alloc&) {
        result.error = Quoted(pngPath) + ": a picture of " + std::to_string(size) + " x " +
                       std::to_string(size) + " pixels needs more memory than is available";
    }
    return result;
}

// Both limits are accepted: 16 and 8192 pass, 15 and 8193 do not.
std::string CheckSize(int size) {
    if (size >= kPreviewMinSize && size <= kPreviewMaxSize) {
        return "";
    }
    return "the picture size " + std::to_string(size) + " is out of range: it must be from " +
           std::to_string(kPreviewMinSize) + " to " + std::to_string(kPreviewMaxSize) + " pixels";
}

} // namespace

PreviewResult WritePreview(const Scene& scene, const std::string& pngPath,
                           const PreviewOptions& options) {
    PreviewResult result;
    result.error = CheckSize(options.size);
    if (!result.error.empty()) {
        return result;
    }
    try {
        PreviewGeometry geometry;
        std::string problem = GatherSceneGeometry(scene, geometry, options.colouring);
        if (!problem.empty()) {
            result.error = AboutSource(options, "there is nothing to draw: " + problem);
            return result;
        }
        result = Draw(geometry, pngPath, options);
        result.colouredBy = geometry.colouredBy;
    } catch (const std::bad_alloc&) {
        result.error = AboutSource(options, "the mesh needs more memory than is available");
    }
    return result;
}

PreviewResult WritePreview(const PreviewGeometry& geometry, const std::string& pngPath,
                           const PreviewOptions& options) {
    PreviewResult result;
    result.error = CheckSize(options.size);
    const std::string problem = result.error.empty() ? CheckGeometry(geometry) : "";
    if (!problem.empty()) {
        result.error = AboutSource(options, "the mesh cannot be drawn: " + problem);
    }
    return result.error.empty() ? Draw(geometry, pngPath, options) : result;
}

} // namespace hqhost
