#include "host/obj/obj_writer.h"

#include "common/io/quoted.h"
#include "common/io/replacing_file.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <type_traits>

namespace hqhost {

namespace {

// Text for an output stream, gathered in pieces: a mesh of a million quads is several million
// short appends.
class Lines {
public:
    explicit Lines(CHqReplacingFile& out) : out_(out) {}
    ~Lines() { Flush(); }

    Lines& operator<<(std::string_view text) {
        if (text.size() > sizeof buffer_ - used_) {
            Flush();
        }
        if (text.size() > sizeof buffer_) {
            static_cast<void>(out_.Write(text.data(), text.size())); // Commit reports a failure
            return *this;
        }
        text.copy(buffer_ + used_, text.size());
        used_ += text.size();
        return *this;
    }
    Lines& operator<<(char c) { return *this << std::string_view(&c, 1); }
    // A whole number, or the shortest text that reads back as the same double.
    template <typename Number, typename = std::enable_if_t<std::is_arithmetic_v<Number>>>
    Lines& operator<<(Number value) {
        char text[32];
        return *this << std::string_view(
                   text, std::size_t(std::to_chars(text, text + sizeof text, value).ptr - text));
    }

    void Flush() {
        static_cast<void>(out_.Write(buffer_, used_)); // Commit reports a failure
        used_ = 0;
    }

private:
    CHqReplacingFile& out_;
    char buffer_[1 << 16];
    std::size_t used_ = 0;
};

void WriteObj(CHqReplacingFile& out, const ObjModel& model, const std::string& mtlName,
              const ObjProgress* progress) {
    const ObjProgress none;
    const ObjProgress& steps = progress != nullptr ? *progress : none;
    steps.Start(model.points.size() + model.uvs.size() + model.faces.size());
    // The elements written are handed to the progress in runs: a call per element would cost as
    // much as writing a short one. The last run is handed on once the text is flushed.
    std::uint64_t done = 0;
    auto step = [&steps, &done] {
        if (++done == std::uint64_t(1) << 16) {
            steps.Advance(done);
            done = 0;
        }
    };
    {
        Lines text(out);
        text << "# written by hqhost\n";
        if (!mtlName.empty()) {
            text << "mtllib " << mtlName << '\n';
        }
        if (!model.name.empty()) {
            text << "o " << model.name << '\n';
        }
        const bool colors = model.colors.size() == model.points.size() && !model.colors.empty();
        for (std::size_t p = 0; p < model.points.size(); ++p) {
            const auto& point = model.points[p];
            text << "v " << point[0] << ' ' << point[1] << ' ' << point[2];
            if (colors) {
                text << ' ' << model.colors[p][0] << ' ' << model.colors[p][1] << ' '
                     << model.colors[p][2];
            }
            text << '\n';
            step();
        }
        for (const auto& uv : model.uvs) {
            text << "vt " << uv[0] << ' ' << uv[1] << '\n';
            step();
        }
        int material = -1;
        int group = -1;
        for (const ObjFace& face : model.faces) {
            if (face.group != group) {
                text << 'g';
                if (face.group >= 0 && std::size_t(face.group) < model.groups.size()) {
                    text << ' ' << model.groups[std::size_t(face.group)];
                }
                text << '\n';
                group = face.group;
            }
            if (face.material != material && face.material >= 0 &&
                std::size_t(face.material) < model.materials.size()) {
                text << "usemtl " << model.materials[std::size_t(face.material)].name << '\n';
                material = face.material;
            }
            text << 'f';
            for (std::size_t c = 0; c < face.points.size(); ++c) {
                text << ' ' << std::int64_t(face.points[c] + 1);
                if (face.uvs.size() == face.points.size()) {
                    text << '/' << std::int64_t(face.uvs[c] + 1);
                }
            }
            text << '\n';
            step();
        }
    }
    if (done != 0) {
        steps.Advance(done);
    }
}

// An image's name as its MTL file gives it: relative to the MTL's folder when the image lies
// under that folder, so that the two can move together; absolute otherwise.
std::string MapName(const std::string& image, const std::filesystem::path& mtlFolder) {
    // A Windows name on another system cannot lie under the folder and is kept as it is.
    if (IsAbsoluteName(image) && !std::filesystem::path(image).has_root_directory()) {
        return image;
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(image, error);
    const std::filesystem::path folder = std::filesystem::absolute(mtlFolder, error);
    if (error) {
        return image;
    }
    const std::filesystem::path relative =
        absolute.lexically_normal().lexically_relative(folder.lexically_normal());
    if (!relative.empty() && *relative.begin() != "..") {
        return relative.generic_string();
    }
    // A name that is absolute already is kept as it is given (on Windows "/maps/a.png" stays
    // without a drive).
    return IsAbsoluteName(image) ? std::filesystem::path(image).generic_string()
                                 : absolute.lexically_normal().generic_string();
}

void WriteMtl(CHqReplacingFile& out, const ObjModel& model,
              const std::filesystem::path& mtlFolder) {
    Lines text(out);
    text << "# written by hqhost\n";
    for (const ObjMaterial& material : model.materials) {
        text << "\nnewmtl " << material.name << '\n';
        if (!material.diffuseMap.empty()) {
            text << "map_Kd " << MapName(material.diffuseMap, mtlFolder) << '\n';
        }
        if (!material.normalMap.empty()) {
            text << "norm " << MapName(material.normalMap, mtlFolder) << '\n';
        }
        if (!material.displacementMap.empty()) {
            text << "disp ";
            if (material.displacementMin != 0.0 || material.displacementMax != 1.0) {
                text << "-mm " << material.displacementMin << ' '
                     << material.displacementMax - material.displacementMin << ' ';
            }
            text << MapName(material.displacementMap, mtlFolder) << '\n';
        }
    }
}

} // namespace

std::string MtlPathFor(const std::string& objPath) {
    return std::filesystem::path(objPath).replace_extension(".mtl").generic_string();
}

void WriteObjFile(const std::string& path, const ObjModel& model, const ObjProgress* progress) {
    const std::string mtlPath = model.materials.empty() ? std::string() : MtlPathFor(path);
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        throw ObjError(Quoted(path) + ": is a folder");
    }
    // Both files are written beside their targets and put in place only when both are whole, so
    // that a failure leaves earlier files of these names as they were.
    CHqReplacingFile obj;
    CHqReplacingFile mtl;
    if (!obj.Open(path)) {
        throw ObjError(obj.Error());
    }
    if (!mtlPath.empty() && !mtl.Open(mtlPath)) {
        throw ObjError(mtl.Error());
    }
    WriteObj(obj, model,
             mtlPath.empty() ? std::string()
                             : std::filesystem::path(mtlPath).filename().generic_string(),
             progress);
    // A failed write of the OBJ (its last bytes included) ends it before the MTL takes its place;
    // the flush goes through the file, which keeps the cause for the message.
    if (!obj.Flush() && !obj.Commit()) {
        throw ObjError(obj.Error());
    }
    if (!mtlPath.empty()) {
        WriteMtl(mtl, model, std::filesystem::path(mtlPath).parent_path());
        if (!mtl.Commit()) {
            throw ObjError(mtl.Error());
        }
    }
    if (!obj.Commit()) {
        throw ObjError(obj.Error() +
                       (mtlPath.empty() ? "" : "; " + Quoted(mtlPath) + " was written for it"));
    }
}

} // namespace hqhost
