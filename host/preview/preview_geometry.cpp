#include "host/preview/preview_geometry.h"

#include "host/model/scene.h"

namespace hqhost {

void PreviewGeometry::AddPoint(double x, double y, double z) {
    positions.push_back(x);
    positions.push_back(y);
    positions.push_back(z);
}

void PreviewGeometry::AddPolygon(const std::uint32_t* points, std::size_t count) {
    corners.insert(corners.end(), points, points + count);
    polygonStarts.push_back(corners.size());
}

namespace {

std::string MeshLabel(const Item& item) {
    return "\"" + (item.Name().empty() ? item.Ident() : item.Name()) + "\"";
}

// p' = matrix * p + position, the matrix given row by row.
void TransformPoint(const Transform& transform, const double* p, double* out) {
    for (int row = 0; row < 3; ++row) {
        const double* m = &transform.matrix[std::size_t(row) * 3];
        out[row] = m[0] * p[0] + m[1] * p[1] + m[2] * p[2] + transform.position[std::size_t(row)];
    }
}

} // namespace

std::string GatherSceneGeometry(const Scene& scene, PreviewGeometry& geometry) {
    geometry = PreviewGeometry();
    const int meshType = scene.Types().Find("mesh");
    std::size_t meshes = 0;
    std::string firstLabel;
    for (int index = 0; meshType >= 0 && std::size_t(index) < scene.ItemCount(); ++index) {
        if (!scene.IsA(index, meshType))
            continue;
        const Item& item = scene.At(index);
        const Mesh* mesh = item.GetMesh();
        if (mesh == nullptr)
            continue;
        if (meshes++ == 0)
            firstLabel = MeshLabel(item);
        if (mesh->PolygonCount() == 0)
            continue;
        const std::uint32_t base = std::uint32_t(geometry.PointCount());
        for (std::size_t point = 0; point < mesh->PointCount(); ++point) {
            double moved[3];
            TransformPoint(item.WorldTransform(), mesh->Position(point), moved);
            geometry.AddPoint(moved[0], moved[1], moved[2]);
        }
        for (std::size_t polygon = 0; polygon < mesh->PolygonCount(); ++polygon) {
            const std::uint32_t* points = mesh->PolygonPoints(polygon);
            const std::size_t count = mesh->PolygonSize(polygon);
            for (std::size_t corner = 0; corner < count; ++corner)
                geometry.corners.push_back(base + points[corner]);
            geometry.polygonStarts.push_back(geometry.corners.size());
        }
    }
    if (meshes == 0)
        return "the scene holds no mesh item";
    if (geometry.PolygonCount() == 0)
        return meshes == 1 ? "the mesh " + firstLabel + " has no polygons"
                           : "none of the " + std::to_string(meshes) + " mesh items has polygons";
    return "";
}

std::string CheckGeometry(const PreviewGeometry& geometry) {
    if (geometry.positions.size() % 3 != 0)
        return "the point positions are not three numbers per point";
    if (geometry.polygonStarts.empty() || geometry.polygonStarts.front() != 0 ||
        geometry.polygonStarts.back() != geometry.corners.size())
        return "the polygon starts do not cover the corners";
    // Starts that only grow, from 0 to the number of corners, keep every polygon inside them.
    for (std::size_t polygon = 0; polygon < geometry.PolygonCount(); ++polygon)
        if (geometry.polygonStarts[polygon + 1] < geometry.polygonStarts[polygon])
            return "polygon " + std::to_string(polygon) + " ends before it starts";
    const std::size_t points = geometry.PointCount();
    for (std::size_t polygon = 0; polygon < geometry.PolygonCount(); ++polygon) {
        const std::size_t first = geometry.polygonStarts[polygon];
        const std::size_t end = geometry.polygonStarts[polygon + 1];
        for (std::size_t corner = first; corner < end; ++corner)
            if (geometry.corners[corner] >= points)
                return "polygon " + std::to_string(polygon) + " refers to point " +
                       std::to_string(geometry.corners[corner]) + ", but there are only " +
                       std::to_string(points) + " points";
    }
    if (geometry.PolygonCount() == 0)
        return "it has no polygons";
    return "";
}

} // namespace hqhost
