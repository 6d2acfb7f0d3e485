#pragma once

#include <cstddef>
#include <cstdint>

#include "common/object/hq_unknown.h"

// Meshes and their accessors. An accessor has one current element, chosen by Select or made
// current by an enumeration; the element queries read the current element and answer
// ResultNotFound when there is none. Enumerate calls the visitor (an IHqVisitor object, Visit)
// once per element in the host's order, with that element current, and stops at the first visit
// that answers a failure; the element then stays current and Enumerate answers ResultOk. mode 0
// visits every element; monitor may be null. Vertex map values are 32-bit floats, as many as the
// map's dimension.

// A polygon mesh.
struct vt_IHqMesh {
    vt_IHqUnknown unknown;
    hqresult (*PointCount)(void* self, std::uint32_t* count);
    hqresult (*EdgeCount)(void* self, std::uint32_t* count);
    hqresult (*PolygonCount)(void* self, std::uint32_t* count);
    hqresult (*MapCount)(void* self, std::uint32_t* count);
    // New accessors of this mesh (IHqPoint, IHqEdge, IHqPolygon, IHqMeshMap), each with its own
    // current element.
    hqresult (*PointAccessor)(void* self, void** accessor);
    hqresult (*EdgeAccessor)(void* self, void** accessor);
    hqresult (*PolygonAccessor)(void* self, void** accessor);
    hqresult (*MapAccessor)(void* self, void** accessor);
};
static_assert(sizeof(vt_IHqMesh) == 11 * sizeof(void*), "3 standard + 8 operations");

// A filter that yields a mesh.
struct vt_IHqMeshFilter {
    vt_IHqUnknown unknown;
    // The mesh the filter yields.
    hqresult (*Mesh)(void* self, void** mesh);
};
static_assert(sizeof(vt_IHqMeshFilter) == 4 * sizeof(void*), "3 standard + 1 operation");

// The points of a mesh.
struct vt_IHqPoint {
    vt_IHqUnknown unknown;
    // Makes the point current; ResultNotFound for an identifier that is not a point of this mesh.
    hqresult (*Select)(void* self, HqPointId point);
    hqresult (*Id)(void* self, HqPointId* point);
    // The current point's index in the mesh's point order.
    hqresult (*Index)(void* self, std::uint32_t* index);
    // The current point's position, three doubles.
    hqresult (*Position)(void* self, double* position);
    hqresult (*SetPosition)(void* self, const double* position);
    // Adds a point at the position (three doubles) and makes it current.
    hqresult (*New)(void* self, const double* position, HqPointId* point);
    // The current point's value in the map: ResultOk with the value, ResultNoValue (1) when the
    // point has none in that map, a failure for a map that is not this mesh's.
    hqresult (*MapValue)(void* self, HqMapId map, float* value);
    hqresult (*SetMapValue)(void* self, HqMapId map, const float* value);
    hqresult (*Enumerate)(void* self, void* visitor, std::int32_t mode, void* monitor);
};
static_assert(sizeof(vt_IHqPoint) == 12 * sizeof(void*), "3 standard + 9 operations");

// The edges of a mesh, derived from its polygons.
struct vt_IHqEdge {
    vt_IHqUnknown unknown;
    hqresult (*Select)(void* self, HqEdgeId edge);
    // Makes the edge between the two points current, in either direction; ResultNotFound when no
    // polygon has that edge.
    hqresult (*SelectEndpoints)(void* self, HqPointId a, HqPointId b);
    hqresult (*Id)(void* self, HqEdgeId* edge);
    hqresult (*Endpoints)(void* self, HqPointId* a, HqPointId* b);
    // The current edge's value in the map: ResultOk, or ResultNoValue (1) when it has none.
    hqresult (*MapValue)(void* self, HqMapId map, float* value);
    hqresult (*SetMapValue)(void* self, HqMapId map, const float* value);
    hqresult (*Enumerate)(void* self, void* visitor, std::int32_t mode, void* monitor);
};
static_assert(sizeof(vt_IHqEdge) == 10 * sizeof(void*), "3 standard + 7 operations");

// The polygons of a mesh.
struct vt_IHqPolygon {
    vt_IHqUnknown unknown;
    hqresult (*Select)(void* self, HqPolygonId polygon);
    hqresult (*Id)(void* self, HqPolygonId* polygon);
    // The current polygon's type code ("FACE").
    hqresult (*Type)(void* self, std::uint32_t* type);
    hqresult (*VertexCount)(void* self, std::uint32_t* count);
    // The point at vertex index of the current polygon; ResultOutOfBounds past the last vertex.
    hqresult (*VertexByIndex)(void* self, std::uint32_t index, HqPointId* point);
    // Adds a polygon of the type over count points in order (the host copies the array) and
    // makes it current; flag is the caller's and passed on unchanged. A point that is not of this
    // mesh: ResultNotFound; count 0: ResultFailed.
    hqresult (*New)(void* self, std::uint32_t type, const HqPointId* vertices, std::uint32_t count,
                    std::int32_t flag, HqPolygonId* polygon);
    // The value of the current polygon at one of its points in the map: the polygon's own value
    // if it has one, else the point's value (ResultOk); ResultNoValue (1) when neither has one; a
    // point that is not a vertex of the polygon: ResultNotFound.
    hqresult (*MapValue)(void* self, HqMapId map, HqPointId point, float* value);
    // Gives the current polygon its own value at the point in the map.
    hqresult (*SetMapValue)(void* self, HqMapId map, HqPointId point, const float* value);
    hqresult (*Enumerate)(void* self, void* visitor, std::int32_t mode, void* monitor);
};
static_assert(sizeof(vt_IHqPolygon) == 12 * sizeof(void*), "3 standard + 9 operations");

// The vertex maps of a mesh.
struct vt_IHqMeshMap {
    vt_IHqUnknown unknown;
    hqresult (*Select)(void* self, HqMapId map);
    // Makes the map of that type and name current; ResultNotFound when there is none.
    hqresult (*SelectByName)(void* self, std::uint32_t type, const char* name);
    // Restricts Enumerate to maps of the type (0: every map).
    hqresult (*FilterByType)(void* self, std::uint32_t type);
    // The current map's identifier; 0 (with ResultNotFound) when none is current.
    hqresult (*Id)(void* self, HqMapId* map);
    hqresult (*Type)(void* self, std::uint32_t* type);
    hqresult (*Name)(void* self, const char** name);
    // Number of values per element, from the type ("TXUV" 2, "MORF" 3, "WGHT" 1).
    hqresult (*Dimension)(void* self, std::uint32_t* dimension);
    // Adds a map of the type and name and makes it current; a map of that type and name that
    // exists already is made current and answered instead.
    hqresult (*New)(void* self, std::uint32_t type, const char* name, HqMapId* map);
    hqresult (*Enumerate)(void* self, void* visitor, std::int32_t mode, void* monitor);
};
static_assert(sizeof(vt_IHqMeshMap) == 12 * sizeof(void*), "3 standard + 9 operations");
static_assert(offsetof(vt_IHqMeshMap, unknown) == 0, "standard operations first");

// The surfaces of a triangle surface item ("surf" channel object).
struct vt_IHqTriangleGroup {
    vt_IHqUnknown unknown;
    hqresult (*Count)(void* self, std::uint32_t* count);
    // The index-th surface (IHqTriangleSurface); ResultOutOfBounds past the end.
    hqresult (*ByIndex)(void* self, std::uint32_t index, void** surface);
};
static_assert(sizeof(vt_IHqTriangleGroup) == 5 * sizeof(void*), "3 standard + 2 operations");

// One triangle surface: points, triangles and feature arrays per point.
struct vt_IHqTriangleSurface {
    vt_IHqUnknown unknown;
    hqresult (*PointCount)(void* self, std::uint32_t* count);
    hqresult (*TriangleCount)(void* self, std::uint32_t* count);
    // The three point indices of the index-th triangle.
    hqresult (*Triangle)(void* self, std::uint32_t index, std::uint32_t* corners);
    hqresult (*FeatureCount)(void* self, std::uint32_t* count);
    // The index-th feature: its type code ("OPOS" for positions), its name, its dimension and its
    // values (dimension floats per point, owned by the host); ResultOutOfBounds past the end.
    hqresult (*FeatureByIndex)(void* self, std::uint32_t index, std::uint32_t* type,
                               const char** name, std::uint32_t* dimension, const float** values);
};
static_assert(sizeof(vt_IHqTriangleSurface) == 8 * sizeof(void*), "3 standard + 5 operations");
