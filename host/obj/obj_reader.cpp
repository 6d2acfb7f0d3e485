#include "host/obj/obj_reader.h"

#include <tiny_obj_loader.h>

#include <filesystem>
#include <sstream>
#include <system_error>

namespace hqhost {

namespace {

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// tinyobjloader reports several problems in one text, one per line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// A map of the MTL file: a relative name is relative to the folder of the file that named it.
std::string MapPath(const std::string& name, const std::filesystem::path& folder) {
    if (name.empty())
        return name;
    if (folder.empty())
        return MapPath(name, std::filesystem::path("."));
    std::filesystem::path map(name);
    if (map.has_root_directory() || map.has_root_name())
        return map.generic_string();
    // A GoZ file is read by other programs from other folders: a name relative to the current
    // folder is made absolute.
    std::filesystem::path joined = folder / map;
    if (!joined.has_root_directory()) {
        std::error_code error;
        std::filesystem::path absolute = std::filesystem::absolute(joined, error);
        if (!error)
            joined = absolute;
    }
    return joined.lexically_normal().generic_string();
}

ObjMaterial MaterialOf(const tinyobj::material_t& source, const std::filesystem::path& folder) {
    ObjMaterial material;
    material.name = source.name;
    material.diffuseMap = MapPath(source.diffuse_texname, folder);
    material.normalMap = MapPath(
        source.normal_texname.empty() ? source.bump_texname : source.normal_texname, folder);
    material.displacementMap = MapPath(source.displacement_texname, folder);
    material.displacementMin = source.displacement_texopt.brightness;
    material.displacementMax =
        source.displacement_texopt.brightness + source.displacement_texopt.contrast;
    return material;
}

void CheckInputFile(const std::string& path) {
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status))
        throw ObjError(Quoted(path) + ": no such file");
    if (std::filesystem::is_directory(status))
        throw ObjError(Quoted(path) + ": is a folder, not an OBJ file");
}

} // namespace

ObjModel ReadObjFile(const std::string& path, std::vector<std::string>* warnings) {
    CheckInputFile(path);

    tinyobj::ObjReaderConfig config;
    config.triangulate = false;
    config.vertex_color = false;
    tinyobj::ObjReader reader;
    bool parsed = reader.ParseFromFile(path, config);
    if (warnings != nullptr)
        for (const std::string& line : Lines(reader.Warning()))
            warnings->push_back(Quoted(path) + ": " + line);
    if (!parsed) {
        std::vector<std::string> errors = Lines(reader.Error());
        throw ObjError(Quoted(path) + ": " +
                       (errors.empty() ? std::string("cannot be read as OBJ") : errors.front()));
    }

    const tinyobj::attrib_t& attrib = reader.GetAttrib();
    ObjModel model;
    const std::size_t pointCount = attrib.vertices.size() / 3;
    const std::size_t uvCount = attrib.texcoords.size() / 2;
    model.points.reserve(pointCount);
    for (std::size_t i = 0; i < pointCount; ++i)
        model.points.push_back(
            {attrib.vertices[3 * i], attrib.vertices[3 * i + 1], attrib.vertices[3 * i + 2]});
    model.uvs.reserve(uvCount);
    for (std::size_t i = 0; i < uvCount; ++i)
        model.uvs.push_back({attrib.texcoords[2 * i], attrib.texcoords[2 * i + 1]});

    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    for (const tinyobj::material_t& material : reader.GetMaterials())
        model.materials.push_back(MaterialOf(material, folder));

    std::size_t faceNumber = 0;
    bool mixedUvsWarned = false;
    for (const tinyobj::shape_t& shape : reader.GetShapes()) {
        if (model.name.empty())
            model.name = shape.name;
        const tinyobj::mesh_t& mesh = shape.mesh;
        std::size_t next = 0;
        for (std::size_t f = 0; f < mesh.num_face_vertices.size(); ++f, ++faceNumber) {
            const std::size_t corners = mesh.num_face_vertices[f];
            if (next + corners > mesh.indices.size())
                throw ObjError(Quoted(path) + ": face " + std::to_string(faceNumber + 1) +
                               " is incomplete");
            ObjFace face;
            bool allUvs = true;
            bool anyUv = false;
            for (std::size_t c = 0; c < corners; ++c) {
                const tinyobj::index_t& index = mesh.indices[next + c];
                if (index.vertex_index < 0 || std::size_t(index.vertex_index) >= pointCount)
                    throw ObjError(Quoted(path) + ": face " + std::to_string(faceNumber + 1) +
                                   " refers to point " + std::to_string(index.vertex_index + 1) +
                                   ", but the file holds " + std::to_string(pointCount) +
                                   " points");
                face.points.push_back(index.vertex_index);
                if (index.texcoord_index < 0) {
                    allUvs = false;
                    continue;
                }
                if (std::size_t(index.texcoord_index) >= uvCount)
                    throw ObjError(Quoted(path) + ": face " + std::to_string(faceNumber + 1) +
                                   " refers to UV " + std::to_string(index.texcoord_index + 1) +
                                   ", but the file holds " + std::to_string(uvCount) + " UVs");
                anyUv = true;
                face.uvs.push_back(index.texcoord_index);
            }
            next += corners;
            if (!allUvs) {
                if (anyUv && !mixedUvsWarned && warnings != nullptr) {
                    warnings->push_back(Quoted(path) + ": face " + std::to_string(faceNumber + 1) +
                                        " gives UVs to some corners only; its UVs are left out");
                    mixedUvsWarned = true;
                }
                face.uvs.clear();
            }
            if (f < mesh.material_ids.size()) {
                int material = mesh.material_ids[f];
                face.material =
                    material >= 0 && std::size_t(material) < model.materials.size() ? material : -1;
            }
            model.faces.push_back(std::move(face));
        }
    }
    if (model.points.empty() && model.faces.empty())
        throw ObjError(Quoted(path) +
                       ": holds no geometry (no \"v\" and no \"f\" statement): not an OBJ file?");
    return model;
}

} // namespace hqhost
