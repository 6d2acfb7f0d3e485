/*
 * Fills an editable mesh in the host's scene through the host's point, polygon, edge and map
 * accessors. AddMesh has to run first, because it binds the accessors and empties the lists of ids
 * that the other methods work on. Points, polygons and maps are then named by their index in those
 * lists, which is turned back into a host id at each call. A value is written by selecting an
 * element in its accessor and then setting it, so the selection is shared state between calls.
 * Fail raises an exception, so the code after it runs only on success.
 */
#include "common/loader/scene_builder.h"

#include "common/object/visitor.h"

#include <stdexcept>

std::uint32_t CHqSceneBuilder::AddMesh() {
    // The lists hold ids of the previous mesh; if they were kept, an index could resolve to an
    // element that the new mesh does not have.
    mesh.Clear();
    points.Clear();
    edges.Clear();
    polygons.Clear();
    polygonTags.Clear();
    maps.Clear();
    pointIds.clear();
    polygonIds.clear();
    mapIds.clear();
    mapDimensions.clear();

    const std::uint32_t index = CreateItem(LookupType("mesh"));
    const std::uint32_t channel = ChannelOf("mesh");
    void* editable = nullptr;
    const hqresult result =
        setupChannels.Call(&vt_IHqChannelWrite::ValueObject, item.Raw(), channel, &editable);
    if (HqFailed(result)) {
        Fail(result);
    }
    // The order matters: the accessors come from the mesh just taken, and polygonTags is attached
    // to the polygon accessor. The edge accessor is left empty here and is bound by SetEdgeValue
    // when first needed.
    if (!mesh.Take(editable) || HqFailed(mesh.PointAccessor(points)) ||
        HqFailed(mesh.PolygonAccessor(polygons)) || HqFailed(mesh.MapAccessor(maps)) ||
        !polygonTags.Set(polygons.Raw())) {
        Fail(ResultFailed);
    }
    return index;
}

std::uint32_t CHqSceneBuilder::AddPoint(const float* position) {
    if (!HasMesh()) {
        return 0;
    }
    const double at[3] = {position[0], position[1], position[2]};
    HqPointId point = 0;
    const hqresult result = points.New(at, &point);
    if (HqFailed(result)) {
        Fail(result);
    }
    return Append(pointIds, point);
}

void CHqSceneBuilder::ReserveElements(std::size_t pointCount, std::size_t polygonCount) {
    // The counts are added to what the lists already hold: with 100 points present, a pointCount
    // of 50 asks for room for 150. A reserve that throws leaves the list unchanged.
    try {
        pointIds.reserve(pointIds.size() + pointCount);
        polygonIds.reserve(polygonIds.size() + polygonCount);
    } catch (const std::exception&) {
        // The appends grow the lists as far as memory allows and fail the build beyond that.
    }
}

std::uint32_t CHqSceneBuilder::EndPolygon(bool flag) {
    if (!HasMesh()) {
        return 0;
    }
    // A polygon without corners fails the build before the host is asked to make it.
    if (pendingVertices.empty()) {
        Fail(ResultNotBound);
    }
    HqPolygonId polygon = 0;
    const hqresult result =
        polygons.New(pendingType, pendingVertices.data(), std::uint32_t(pendingVertices.size()),
                     flag ? 1 : 0, &polygon);
    if (HqFailed(result)) {
        Fail(result);
    }
    return Append(polygonIds, polygon);
}

void CHqSceneBuilder::SetPolygonTag(std::uint32_t polygonIndex, std::uint32_t tagType,
                                    const char* text) {
    if (!HasMesh()) {
        return;
    }
    CheckIndex(polygonIndex, polygonIds.size());
    // An id of 0 means the host reported success without giving a polygon. Its entry stays in the
    // list so that later indices keep their place, and its tags are skipped.
    if (polygonIds[polygonIndex] == 0) {
        return;
    }
    // polygonTags works on the same accessor, so the tag lands on the polygon selected here.
    hqresult result = polygons.Select(polygonIds[polygonIndex]);
    if (HqFailed(result)) {
        Fail(result);
    }
    result = polygonTags.SetTag(tagType, text);
    if (HqFailed(result)) {
        Fail(result);
    }
}

std::uint32_t CHqSceneBuilder::AddVertexMap(std::uint32_t type, const char* name) {
    if (!HasMesh()) {
        return 0;
    }
    HqMapId map = 0;
    const hqresult result = maps.New(type, name, &map);
    if (HqFailed(result)) {
        Fail(result);
    }
    // Keeps mapDimensions parallel to mapIds, since one index serves both. The 0 stands until
    // AskMapDimension writes the host's answer.
    Append(mapDimensions, std::uint32_t(0));
    return Append(mapIds, map);
}

// Leaves the chosen map selected in maps, where SetEdgeValue picks it up. A null name takes the
// first map of the type. A map that is not found is answered with false and does not fail the
// build.
bool CHqSceneBuilder::SelectVertexMap(std::uint32_t type, const char* name) {
    if (!HasMesh()) {
        return false;
    }
    if (name != nullptr) {
        return HqSucceeded(maps.SelectByName(type, name));
    }
    if (HqFailed(maps.FilterByType(type))) {
        return false;
    }
    // The visitor stops the host's enumeration at the first map, which stays selected.
    CFirstMapVisitor first;
    CHqInst_OneVisitor<CHqGenericVisitor> adapter(first);
    if (adapter.HostVisitor() == nullptr) {
        return false;
    }
    // The visitor's stop is a failure code: whether a map was found is the current one.
    (void)maps.Enumerate(adapter.HostVisitor(), 0, nullptr);
    return maps.CurrentId() != 0;
}

std::uint32_t CHqSceneBuilder::AskMapDimension(std::uint32_t mapIndex) {
    // A reference into the list, so the host's answer is stored there directly. The index is not
    // checked here; callers check it first. Selecting the map also replaces a selection made by
    // SelectVertexMap.
    std::uint32_t& dimension = mapDimensions[mapIndex];
    hqresult result = maps.Select(mapIds[mapIndex]);
    if (HqFailed(result)) {
        Fail(result);
    }
    result = maps.Dimension(&dimension);
    if (HqFailed(result)) {
        Fail(result);
    }
    return dimension;
}

// The first value given for a point becomes the value of the point itself, and only corners that
// differ get their own. If polygon 0 gives point 5 the value (0, 0), the point stores it; polygon
// 1 giving (0, 0) writes nothing; polygon 2 giving (1, 0) stores it for that corner alone.
void CHqSceneBuilder::SetPolygonVertexValue(std::uint32_t mapIndex, const float* value,
                                            std::uint32_t pointIndex, std::uint32_t polygonIndex) {
    if (!HasMesh()) {
        return;
    }
    CheckIndex(mapIndex, mapIds.size());
    CheckIndex(pointIndex, pointIds.size());
    CheckIndex(polygonIndex, polygonIds.size());
    // The host writes as many components as the map has into the local buffer, so the dimension
    // is known before the point's value is read.
    const std::uint32_t dimension = MapDimension(mapIndex);
    if (dimension > kMaxMapDimension) {
        Fail(ResultNotImplemented);
    }

    const HqMapId map = mapIds[mapIndex];
    const HqPointId point = pointIds[pointIndex];
    hqresult result = points.Select(point);
    if (HqFailed(result)) {
        Fail(result);
    }
    float shared[kMaxMapDimension] = {};
    result = points.MapValue(map, shared);
    if (result == ResultNoValue) {
        result = points.SetMapValue(map, value);
        if (HqFailed(result)) {
            Fail(result);
        }
        return;
    }
    if (HqFailed(result)) {
        Fail(result);
    }
    bool equal = true;
    // Reads dimension floats from value, so the caller must supply at least that many.
    for (std::uint32_t component = 0; component < dimension && equal; ++component) {
        equal = shared[component] == value[component]; // a NaN on either side differs
    }
    if (equal) {
        return;
    }
    result = polygons.Select(polygonIds[polygonIndex]);
    if (HqFailed(result)) {
        Fail(result);
    }
    result = polygons.SetMapValue(map, point, value);
    if (HqFailed(result)) {
        Fail(result);
    }
}

void CHqSceneBuilder::SetPointValue(std::uint32_t mapIndex, const float* value, std::uint32_t count,
                                    std::uint32_t pointIndex) {
    if (!HasMesh()) {
        return;
    }
    CheckIndex(mapIndex, mapIds.size());
    CheckIndex(pointIndex, pointIds.size());
    // Refuses a map that has more components than value holds: 3 components with a count of 2
    // fail, while 2 components with a count of 3 pass.
    if (MapDimension(mapIndex) > count) {
        Fail(ResultNotImplemented);
    }
    hqresult result = points.Select(pointIds[pointIndex]);
    if (HqFailed(result)) {
        Fail(result);
    }
    result = points.SetMapValue(mapIds[mapIndex], value);
    if (HqFailed(result)) {
        Fail(result);
    }
}

void CHqSceneBuilder::SetEdgeValue(const float* value, std::uint32_t pointIndex0,
                                   std::uint32_t pointIndex1) {
    if (!HasMesh()) {
        return;
    }
    CheckIndex(pointIndex0, pointIds.size());
    CheckIndex(pointIndex1, pointIds.size());
    // Bound once per mesh, at its first edge value. If the host refuses the accessor, the edge
    // value is dropped and the build goes on.
    if (!edges.Test() && HqFailed(mesh.EdgeAccessor(edges))) {
        return;
    }
    // An edge value decorates the mesh; the host's answers to these two calls are not examined.
    (void)edges.SelectEndpoints(pointIds[pointIndex0], pointIds[pointIndex1]);
    (void)edges.SetMapValue(maps.CurrentId(), value);
}
