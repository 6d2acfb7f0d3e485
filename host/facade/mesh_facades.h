/*
 * Declares the mesh interfaces a plug-in calls: one object for the mesh itself and one accessor
 * class each for points, edges, polygons and maps. An accessor works as a cursor: a select turns
 * an id into an index and stores it in current_, and later calls read or write the element at that
 * index. Callers name elements by id while Mesh is addressed by index, so the accessors translate
 * between the two. Accessors on one mesh share its data through a reference, but each keeps its
 * own position in it.
 */
#pragma once

#include "host/facade/host_object.h"
#include "host/model/mesh.h"

#include "common/object/hq_result.h"

#include "common/object/hq_unknown.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace hqhost {

class SceneFacade;

// IHqMesh over the mesh of a "mesh" item; each accessor it makes is a new object with its own
// current element. It is also the IHqMeshFilter that yields that mesh.
class MeshFacade : public HostObject {
public:
    MeshFacade(HostCore& core, SceneFacade& scene, int item);

    FaceRecord* FindFace(const HqGuid& iid) override;

    [[nodiscard]] hqresult PointCount(std::uint32_t* count);
    [[nodiscard]] hqresult EdgeCount(std::uint32_t* count);
    [[nodiscard]] hqresult PolygonCount(std::uint32_t* count);
    [[nodiscard]] hqresult MapCount(std::uint32_t* count);
    [[nodiscard]] hqresult PointAccessor(void** accessor);
    [[nodiscard]] hqresult EdgeAccessor(void** accessor);
    [[nodiscard]] hqresult PolygonAccessor(void** accessor);
    [[nodiscard]] hqresult MapAccessor(void** accessor);
    [[nodiscard]] hqresult FilterMesh(void** mesh);

private:
    // One record for each of the two interfaces, since a face carries a single method table.
    FaceRecord face_;
    FaceRecord filterFace_;
    SceneFacade& scene_;
    int item_;
    Mesh& mesh_;
};

// The state every accessor shares: its mesh and its current element (kNone: none).
class MeshAccessor : public HostObject {
public:
    MeshAccessor(HostCore& core, const char* kind, Mesh& mesh);

protected:
    // Calls the visitor once per element 0..count-1 after makeCurrent(element); stops at the
    // first visit that fails. The visitor is queried for IHqVisitor first.
    template <class MakeCurrent>
    [[nodiscard]] hqresult Enumerate(void* visitor, std::size_t count, MakeCurrent&& makeCurrent);

    // Held by reference and not owned: the mesh must outlive the accessor, and elements added
    // through one accessor are seen by the others on that mesh.
    Mesh& mesh_;
    // An index into the mesh's elements, not an id. It starts as kNone, so an operation that needs
    // an element has to test for that before it indexes with it.
    std::size_t current_ = Mesh::kNone;
};

// IHqPoint. The operations that a load or a save makes once per element are defined here, so
// that each method-table entry compiles into one function with its operation.
class PointAccessorFacade : public MeshAccessor {
public:
    PointAccessorFacade(HostCore& core, Mesh& mesh);

    FaceRecord* FindFace(const HqGuid& iid) override;

    [[nodiscard]] hqresult Select(HqPointId point) {
        std::size_t index;
        // The lookup fills a local index, so an id that is not found leaves the previous current
        // point in place.
        if (!mesh_.PointIndex(point, index)) {
            return ResultNotFound;
        }
        current_ = index;
        return ResultOk;
    }
    [[nodiscard]] hqresult Id(HqPointId* point);
    [[nodiscard]] hqresult Index(std::uint32_t* index);
    [[nodiscard]] hqresult Position(double* position) {
        // A null buffer is reported first: if no point is selected either, the answer is still
        // ResultFailed, not ResultNotFound.
        if (!position) {
            return ResultFailed;
        }
        if (current_ == Mesh::kNone) {
            return ResultNotFound;
        }
        // The caller's buffer must hold three doubles; its length cannot be checked here.
        std::memcpy(position, mesh_.Position(current_), 3 * sizeof(double));
        return ResultOk;
    }
    [[nodiscard]] hqresult SetPosition(const double* position);
    [[nodiscard]] hqresult New(const double* position, HqPointId* point) {
        if (!position) {
            return ResultFailed;
        }
        // Tested before the mesh is touched, so a refused call adds nothing and keeps the current
        // point. The count may reach kElementIndexLimit through this call but not pass it.
        if (mesh_.PointCount() >= kElementIndexLimit) {
            return ResultOutOfMemory;
        }
        // The new point becomes current, so a caller can go on to SetMapValue for it without a
        // Select.
        current_ = mesh_.AddPoint(position);
        // The id is optional; a caller that works on the new point only through this accessor may
        // pass null.
        if (point) {
            *point = mesh_.PointId(current_);
        }
        return ResultOk;
    }
    [[nodiscard]] hqresult MapValue(HqMapId map, float* value) {
        std::size_t index;
        // An unknown map and a missing current point give the same answer. Both must be ruled out
        // before current_ is used as an index.
        if (!mesh_.MapIndex(map, index) || current_ == Mesh::kNone) {
            return ResultNotFound;
        }
        const VertexMap& m = mesh_.Map(index);
        const float* stored = m.PointValue(current_);
        // A known map without a value for this point gets its own answer, distinct from
        // ResultNotFound.
        if (!stored) {
            return ResultNoValue;
        }
        // With a null buffer the call only asks whether the point has a value. Otherwise the
        // buffer needs room for Dimension() floats, so three for a map of dimension 3.
        if (value) {
            CopyValues(value, stored, m.Dimension());
        }
        return ResultOk;
    }
    [[nodiscard]] hqresult SetMapValue(HqMapId map, const float* value) {
        std::size_t index;
        if (!mesh_.MapIndex(map, index) || current_ == Mesh::kNone) {
            return ResultNotFound;
        }
        // Null is an error here, not a query as in MapValue, and it does not clear a stored value.
        if (!value) {
            return ResultFailed;
        }
        mesh_.Map(index).SetPointValue(current_, value);
        return ResultOk;
    }
    [[nodiscard]] hqresult Enumerate(void* visitor, std::int32_t mode, void* monitor);

private:
    FaceRecord face_;
};

// IHqEdge.
class EdgeAccessorFacade : public MeshAccessor {
public:
    EdgeAccessorFacade(HostCore& core, Mesh& mesh);

    FaceRecord* FindFace(const HqGuid& iid) override;

    [[nodiscard]] hqresult Select(HqEdgeId edge);
    [[nodiscard]] hqresult SelectEndpoints(HqPointId a, HqPointId b);
    [[nodiscard]] hqresult Id(HqEdgeId* edge);
    [[nodiscard]] hqresult Endpoints(HqPointId* a, HqPointId* b);
    [[nodiscard]] hqresult MapValue(HqMapId map, float* value);
    [[nodiscard]] hqresult SetMapValue(HqMapId map, const float* value);
    [[nodiscard]] hqresult Enumerate(void* visitor, std::int32_t mode, void* monitor);

private:
    FaceRecord face_;
};

// IHqPolygon, and IHqStringTag for the tags of the current polygon.
class PolygonAccessorFacade : public MeshAccessor {
public:
    PolygonAccessorFacade(HostCore& core, Mesh& mesh);

    FaceRecord* FindFace(const HqGuid& iid) override;

    [[nodiscard]] hqresult Select(HqPolygonId polygon) {
        std::size_t index;
        if (!mesh_.PolygonIndex(polygon, index)) {
            return ResultNotFound;
        }
        current_ = index;
        return ResultOk;
    }
    [[nodiscard]] hqresult Id(HqPolygonId* polygon);
    [[nodiscard]] hqresult Type(std::uint32_t* type);
    [[nodiscard]] hqresult VertexCount(std::uint32_t* count) {
        if (!count) {
            return ResultFailed;
        }
        if (current_ == Mesh::kNone) {
            return ResultNotFound;
        }
        *count = std::uint32_t(mesh_.PolygonSize(current_));
        return ResultOk;
    }
    // Valid indices run from 0 to PolygonSize - 1, so a polygon of 4 vertices answers index 3 and
    // gives ResultOutOfBounds for 4. Once point is known not to be null it is set to 0, so a later
    // failure leaves 0 there instead of an old id.
    [[nodiscard]] hqresult VertexByIndex(std::uint32_t index, HqPointId* point) {
        if (!point) {
            return ResultFailed;
        }
        *point = 0;
        if (current_ == Mesh::kNone) {
            return ResultNotFound;
        }
        if (index >= mesh_.PolygonSize(current_)) {
            return ResultOutOfBounds;
        }
        *point = mesh_.PointId(mesh_.PolygonPoints(current_)[index]);
        return ResultOk;
    }
    [[nodiscard]] hqresult New(std::uint32_t type, const HqPointId* vertices, std::uint32_t count,
                               std::int32_t flag, HqPolygonId* polygon);
    // The corner is named by its point id, not by its position in the polygon as in VertexByIndex.
    [[nodiscard]] hqresult MapValue(HqMapId map, HqPointId point, float* value) {
        std::size_t mapIndex, pointIndex;
        if (!mesh_.MapIndex(map, mapIndex) || !mesh_.PointIndex(point, pointIndex) ||
            current_ == Mesh::kNone) {
            return ResultNotFound;
        }
        // A null buffer takes a separate path, which gets both indices already resolved;
        // PolygonValue is called here only with a real buffer.
        if (!value) {
            return MapValueInto(mapIndex, pointIndex);
        }
        return Answer(mesh_.PolygonValue(mapIndex, current_, pointIndex, value));
    }
    [[nodiscard]] hqresult SetMapValue(HqMapId map, HqPointId point, const float* value);
    [[nodiscard]] hqresult Enumerate(void* visitor, std::int32_t mode, void* monitor);

    [[nodiscard]] hqresult TagGet(std::uint32_t code, const char** text);
    [[nodiscard]] hqresult TagSet(std::uint32_t code, const char* text);
    [[nodiscard]] hqresult TagCount(std::uint32_t* count);
    [[nodiscard]] hqresult TagByIndex(std::uint32_t index, std::uint32_t* code, const char** text);

private:
    // Reduces the source of a corner's value to a result code. Polygon and Point both count as
    // success, so the caller cannot tell from the answer which of them supplied the value.
    [[nodiscard]] static hqresult Answer(CornerValueSource source) {
        switch (source) {
        case CornerValueSource::Polygon:
        case CornerValueSource::Point:
            return ResultOk;
        case CornerValueSource::None:
            return ResultNoValue;
        // Leaves the switch for the final return, so a point that is no corner of the polygon
        // answers ResultNotFound, while a corner without a value answers ResultNoValue.
        case CornerValueSource::NotACorner:
            break;
        }
        return ResultNotFound;
    }
    [[nodiscard]] hqresult MapValueInto(std::size_t mapIndex, std::size_t pointIndex);

    FaceRecord face_;
    FaceRecord tagFace_;
    std::vector<std::uint32_t> scratch_;
};

// IHqMeshMap.
class MapAccessorFacade : public MeshAccessor {
public:
    MapAccessorFacade(HostCore& core, Mesh& mesh);

    FaceRecord* FindFace(const HqGuid& iid) override;

    [[nodiscard]] hqresult Select(HqMapId map);
    [[nodiscard]] hqresult SelectByName(std::uint32_t type, const char* name);
    [[nodiscard]] hqresult FilterByType(std::uint32_t type);
    [[nodiscard]] hqresult Id(HqMapId* map);
    [[nodiscard]] hqresult Type(std::uint32_t* type);
    [[nodiscard]] hqresult Name(const char** name);
    [[nodiscard]] hqresult Dimension(std::uint32_t* dimension);
    [[nodiscard]] hqresult New(std::uint32_t type, const char* name, HqMapId* map);
    [[nodiscard]] hqresult Enumerate(void* visitor, std::int32_t mode, void* monitor);

private:
    FaceRecord face_;
    std::uint32_t filter_ = 0;
};

} // namespace hqhost
