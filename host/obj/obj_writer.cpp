#include "host/obj/obj_writer.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace hqhost {

namespace {

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// The shortest text that reads back as the same double.
std::string Number(double value) {
    char buffer[64];
    std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string ObjText(const ObjModel& model, const std::string& mtlName) {
    std::string text = "# written by hqhost\n";
    if (!mtlName.empty())
        text += "mtllib " + mtlName + "\n";
    if (!model.name.empty())
        text += "o " + model.name + "\n";
    for (const auto& p : model.points)
        text += "v " + Number(p[0]) + " " + Number(p[1]) + " " + Number(p[2]) + "\n";
    for (const auto& uv : model.uvs)
        text += "vt " + Number(uv[0]) + " " + Number(uv[1]) + "\n";
    int current = -1;
    for (const ObjFace& face : model.faces) {
        if (face.material != current && face.material >= 0 &&
            std::size_t(face.material) < model.materials.size()) {
            text += "usemtl " + model.materials[std::size_t(face.material)].name + "\n";
            current = face.material;
        }
        text += "f";
        for (std::size_t c = 0; c < face.points.size(); ++c) {
            text += " " + std::to_string(face.points[c] + 1);
            if (face.uvs.size() == face.points.size())
                text += "/" + std::to_string(face.uvs[c] + 1);
        }
        text += "\n";
    }
    return text;
}

std::string MtlText(const ObjModel& model) {
    std::string text = "# written by hqhost\n";
    for (const ObjMaterial& material : model.materials) {
        text += "\nnewmtl " + material.name + "\n";
        if (!material.diffuseMap.empty())
            text += "map_Kd " + material.diffuseMap + "\n";
        if (!material.normalMap.empty())
            text += "norm " + material.normalMap + "\n";
        if (!material.displacementMap.empty()) {
            text += "disp ";
            if (material.displacementMin != 0.0 || material.displacementMax != 1.0)
                text += "-mm " + Number(material.displacementMin) + " " +
                        Number(material.displacementMax - material.displacementMin) + " ";
            text += material.displacementMap + "\n";
        }
    }
    return text;
}

void WriteText(const std::string& path, const std::string& text) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out)
            throw ObjError(Quoted(path) + ": cannot be opened for writing");
        out.write(text.data(), std::streamsize(text.size()));
        out.close();
        if (!out.fail())
            return;
    }
    std::remove(path.c_str());
    throw ObjError(Quoted(path) + ": cannot be written completely (disk full?); removed");
}

} // namespace

std::string MtlPathFor(const std::string& objPath) {
    return std::filesystem::path(objPath).replace_extension(".mtl").generic_string();
}

void WriteObjFile(const std::string& path, const ObjModel& model) {
    std::string mtlPath;
    if (!model.materials.empty())
        mtlPath = MtlPathFor(path);
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        throw ObjError(Quoted(path) + ": is a folder");
    if (!mtlPath.empty())
        WriteText(mtlPath, MtlText(model));
    try {
        WriteText(path,
                  ObjText(model, mtlPath.empty()
                                     ? std::string()
                                     : std::filesystem::path(mtlPath).filename().generic_string()));
    } catch (const ObjError&) {
        // An MTL file without its OBJ is half a result; nothing is left behind.
        if (!mtlPath.empty())
            std::remove(mtlPath.c_str());
        throw;
    }
}

} // namespace hqhost
