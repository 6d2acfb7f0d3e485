/*
 * Reads and edits a mesh through host interfaces. A mesh hands out accessors for points, edges,
 * polygons and maps, placed in wrappers the caller supplies; an accessor is moved with Select, and
 * calls such as Position then name no element because they work on the current one. Ids from one
 * accessor feed another: a map id goes into MapValue of a point, edge or polygon, and point ids
 * describe edges and polygons. A mesh filter leads to a mesh, and a triangle group to surfaces.
 */
#pragma once

#include <cstdint>

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_mesh_interfaces.h"
#include "common/object/localize.h"

// Wrappers of the mesh interfaces. Enumerate takes the host-visible visitor (IHqVisitor), mode 0
// and an optional monitor.

class CHqLoc_Mesh : public CHqLocalize<vt_IHqMesh**> {
public:
    // Must name the same interface as the table type in the base class. Calls pick their function
    // by its place in that table, so an identifier of another interface would lead them to the
    // wrong function.
    const HqGuid* InterfaceId() const override { return &IID_IHqMesh; }
};

class CHqUser_Mesh : public CHqLoc_Mesh {
public:
    [[nodiscard]] hqresult PointCount(std::uint32_t* count) const {
        return Call(&vt_IHqMesh::PointCount, count);
    }
    [[nodiscard]] hqresult EdgeCount(std::uint32_t* count) const {
        return Call(&vt_IHqMesh::EdgeCount, count);
    }
    [[nodiscard]] hqresult PolygonCount(std::uint32_t* count) const {
        return Call(&vt_IHqMesh::PolygonCount, count);
    }
    [[nodiscard]] hqresult MapCount(std::uint32_t* count) const {
        return Call(&vt_IHqMesh::MapCount, count);
    }
    // The wrapper passed in should be of the matching kind, here CHqUser_Point: the parameter is
    // the common base class, so the compiler accepts an edge or polygon wrapper as well.
    [[nodiscard]] hqresult PointAccessor(CHqLocalizedObject& accessor) const {
        return CallNew(accessor, &vt_IHqMesh::PointAccessor);
    }
    [[nodiscard]] hqresult EdgeAccessor(CHqLocalizedObject& accessor) const {
        return CallNew(accessor, &vt_IHqMesh::EdgeAccessor);
    }
    [[nodiscard]] hqresult PolygonAccessor(CHqLocalizedObject& accessor) const {
        return CallNew(accessor, &vt_IHqMesh::PolygonAccessor);
    }
    [[nodiscard]] hqresult MapAccessor(CHqLocalizedObject& accessor) const {
        return CallNew(accessor, &vt_IHqMesh::MapAccessor);
    }
};

class CHqLoc_MeshFilter : public CHqLocalize<vt_IHqMeshFilter**> {
public:
    const HqGuid* InterfaceId() const override { return &IID_IHqMeshFilter; }
};

class CHqUser_MeshFilter : public CHqLoc_MeshFilter {
public:
    [[nodiscard]] hqresult Mesh(CHqLocalizedObject& mesh) const {
        return CallNew(mesh, &vt_IHqMeshFilter::Mesh);
    }
};

class CHqLoc_Point : public CHqLocalize<vt_IHqPoint**> {
public:
    const HqGuid* InterfaceId() const override { return &IID_IHqPoint; }
};

// The const on these methods covers the wrapper, not the host's data: Select moves the accessor,
// and SetPosition and New change the mesh. Code sharing one accessor therefore shares its current
// point.
class CHqUser_Point : public CHqLoc_Point {
public:
    [[nodiscard]] hqresult Select(HqPointId point) const {
        return Call(&vt_IHqPoint::Select, point);
    }
    [[nodiscard]] hqresult Id(HqPointId* point) const { return Call(&vt_IHqPoint::Id, point); }
    [[nodiscard]] hqresult Index(std::uint32_t* index) const {
        return Call(&vt_IHqPoint::Index, index);
    }
    // No length goes with the pointer, so the caller must provide room for all the coordinates of
    // a point.
    [[nodiscard]] hqresult Position(double* position) const {
        return Call(&vt_IHqPoint::Position, position);
    }
    [[nodiscard]] hqresult SetPosition(const double* position) const {
        return Call(&vt_IHqPoint::SetPosition, position);
    }
    // The id of the new point comes back through the second argument; keep it to name the point in
    // CHqUser_Polygon::New.
    [[nodiscard]] hqresult New(const double* position, HqPointId* point) const {
        return Call(&vt_IHqPoint::New, position, point);
    }
    // The number of floats depends on the map, not on this call: CHqUser_MeshMap::Dimension
    // reports it for the current map, so a map of dimension 3 needs a buffer of three floats.
    [[nodiscard]] hqresult MapValue(HqMapId map, float* value) const {
        return Call(&vt_IHqPoint::MapValue, map, value);
    }
    [[nodiscard]] hqresult SetMapValue(HqMapId map, const float* value) const {
        return Call(&vt_IHqPoint::SetMapValue, map, value);
    }
    // Visit takes no arguments, so a visitor learns which point it is at from an accessor it keeps
    // itself. The mode is forwarded unchecked.
    [[nodiscard]] hqresult Enumerate(void* visitor, std::int32_t mode, void* monitor) const {
        return Call(&vt_IHqPoint::Enumerate, visitor, mode, monitor);
    }
};

class CHqLoc_Edge : public CHqLocalize<vt_IHqEdge**> {
public:
    const HqGuid* InterfaceId() const override { return &IID_IHqEdge; }
};

class CHqUser_Edge : public CHqLoc_Edge {
public:
    [[nodiscard]] hqresult Select(HqEdgeId edge) const { return Call(&vt_IHqEdge::Select, edge); }
    // Finds the edge by its two points, for callers that hold point ids but no edge id. Later
    // calls then use the current edge just as after Select.
    [[nodiscard]] hqresult SelectEndpoints(HqPointId a, HqPointId b) const {
        return Call(&vt_IHqEdge::SelectEndpoints, a, b);
    }
    [[nodiscard]] hqresult Id(HqEdgeId* edge) const { return Call(&vt_IHqEdge::Id, edge); }
    [[nodiscard]] hqresult Endpoints(HqPointId* a, HqPointId* b) const {
        return Call(&vt_IHqEdge::Endpoints, a, b);
    }
    [[nodiscard]] hqresult MapValue(HqMapId map, float* value) const {
        return Call(&vt_IHqEdge::MapValue, map, value);
    }
    [[nodiscard]] hqresult SetMapValue(HqMapId map, const float* value) const {
        return Call(&vt_IHqEdge::SetMapValue, map, value);
    }
    [[nodiscard]] hqresult Enumerate(void* visitor, std::int32_t mode, void* monitor) const {
        return Call(&vt_IHqEdge::Enumerate, visitor, mode, monitor);
    }
};

class CHqLoc_Polygon : public CHqLocalize<vt_IHqPolygon**> {
public:
    const HqGuid* InterfaceId() const override { return &IID_IHqPolygon; }
};

class CHqUser_Polygon : public CHqLoc_Polygon {
public:
    [[nodiscard]] hqresult Select(HqPolygonId polygon) const {
        return Call(&vt_IHqPolygon::Select, polygon);
    }
    [[nodiscard]] hqresult Id(HqPolygonId* polygon) const {
        return Call(&vt_IHqPolygon::Id, polygon);
    }
    [[nodiscard]] hqresult Type(std::uint32_t* type) const {
        return Call(&vt_IHqPolygon::Type, type);
    }
    [[nodiscard]] hqresult VertexCount(std::uint32_t* count) const {
        return Call(&vt_IHqPolygon::VertexCount, count);
    }
    [[nodiscard]] hqresult VertexByIndex(std::uint32_t index, HqPointId* point) const {
        return Call(&vt_IHqPolygon::VertexByIndex, index, point);
    }
    // The count must match the ids readable at vertices, since nothing here checks it: for a quad
    // pass 4 and an array whose elements 0 to 3 are point ids.
    [[nodiscard]] hqresult New(std::uint32_t type, const HqPointId* vertices, std::uint32_t count,
                               std::int32_t flag, HqPolygonId* polygon) const {
        return Call(&vt_IHqPolygon::New, type, vertices, count, flag, polygon);
    }
    // Takes a point besides the map, unlike the point and edge versions, because a value is asked
    // for one corner of the current polygon. Corner ids come from VertexByIndex.
    [[nodiscard]] hqresult MapValue(HqMapId map, HqPointId point, float* value) const {
        return Call(&vt_IHqPolygon::MapValue, map, point, value);
    }
    [[nodiscard]] hqresult SetMapValue(HqMapId map, HqPointId point, const float* value) const {
        return Call(&vt_IHqPolygon::SetMapValue, map, point, value);
    }
    [[nodiscard]] hqresult Enumerate(void* visitor, std::int32_t mode, void* monitor) const {
        return Call(&vt_IHqPolygon::Enumerate, visitor, mode, monitor);
    }
};

class CHqLoc_MeshMap : public CHqLocalize<vt_IHqMeshMap**> {
public:
    const HqGuid* InterfaceId() const override { return &IID_IHqMeshMap; }
};

// Supplies the map ids that the other accessors need: select a map by name or id, take its id,
// then pass that to their MapValue or SetMapValue.
class CHqUser_MeshMap : public CHqLoc_MeshMap {
public:
    [[nodiscard]] hqresult Select(HqMapId map) const { return Call(&vt_IHqMeshMap::Select, map); }
    [[nodiscard]] hqresult SelectByName(std::uint32_t type, const char* name) const {
        return Call(&vt_IHqMeshMap::SelectByName, type, name);
    }
    [[nodiscard]] hqresult FilterByType(std::uint32_t type) const {
        return Call(&vt_IHqMeshMap::FilterByType, type);
    }
    [[nodiscard]] hqresult Id(HqMapId* map) const { return Call(&vt_IHqMeshMap::Id, map); }
    // The current map's identifier, 0 when none is current or the host fails.
    HqMapId CurrentId() const {
        // Starting from 0 gives a defined answer if the host succeeds without storing an id. On
        // failure the variable is ignored, so a value written before the error does not get out.
        HqMapId map = 0;
        return HqSucceeded(Id(&map)) ? map : 0;
    }
    [[nodiscard]] hqresult Type(std::uint32_t* type) const {
        return Call(&vt_IHqMeshMap::Type, type);
    }
    [[nodiscard]] hqresult Name(const char** name) const {
        return Call(&vt_IHqMeshMap::Name, name);
    }
    [[nodiscard]] hqresult Dimension(std::uint32_t* dimension) const {
        return Call(&vt_IHqMeshMap::Dimension, dimension);
    }
    [[nodiscard]] hqresult New(std::uint32_t type, const char* name, HqMapId* map) const {
        return Call(&vt_IHqMeshMap::New, type, name, map);
    }
    [[nodiscard]] hqresult Enumerate(void* visitor, std::int32_t mode, void* monitor) const {
        return Call(&vt_IHqMeshMap::Enumerate, visitor, mode, monitor);
    }
};

class CHqLoc_TriangleGroup : public CHqLocalize<vt_IHqTriangleGroup**> {
public:
    const HqGuid* InterfaceId() const override { return &IID_IHqTriangleGroup; }
};

class CHqUser_TriangleGroup : public CHqLoc_TriangleGroup {
public:
    [[nodiscard]] hqresult Count(std::uint32_t* count) const {
        return Call(&vt_IHqTriangleGroup::Count, count);
    }
    // A surface is a host object of its own, so it arrives in a wrapper rather than as an id to
    // select.
    [[nodiscard]] hqresult ByIndex(std::uint32_t index, CHqLocalizedObject& surface) const {
        return CallNew(surface, &vt_IHqTriangleGroup::ByIndex, index);
    }
};

class CHqLoc_TriangleSurface : public CHqLocalize<vt_IHqTriangleSurface**> {
public:
    const HqGuid* InterfaceId() const override { return &IID_IHqTriangleSurface; }
};

class CHqUser_TriangleSurface : public CHqLoc_TriangleSurface {
public:
    [[nodiscard]] hqresult PointCount(std::uint32_t* count) const {
        return Call(&vt_IHqTriangleSurface::PointCount, count);
    }
    [[nodiscard]] hqresult TriangleCount(std::uint32_t* count) const {
        return Call(&vt_IHqTriangleSurface::TriangleCount, count);
    }
    // The corners are written to the caller's array, which needs room for three indices.
    [[nodiscard]] hqresult Triangle(std::uint32_t index, std::uint32_t* corners) const {
        return Call(&vt_IHqTriangleSurface::Triangle, index, corners);
    }
    [[nodiscard]] hqresult FeatureCount(std::uint32_t* count) const {
        return Call(&vt_IHqTriangleSurface::FeatureCount, count);
    }
    // Four results come back from one call. The values are answered as a pointer, not copied into
    // a buffer, and without a length; the dimension is needed to step through them.
    [[nodiscard]] hqresult FeatureByIndex(std::uint32_t index, std::uint32_t* type,
                                          const char** name, std::uint32_t* dimension,
                                          const float** values) const {
        return Call(&vt_IHqTriangleSurface::FeatureByIndex, index, type, name, dimension, values);
    }
};
