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
class MeshFacade : public FacedObject<2> {
public:
    MeshFacade(HostCore& core, SceneFacade& scene, int item);

    // The number of the elements that Count counts.
    template <std::size_t (Mesh::*Count)() const>
    [[nodiscard]] hqresult CountOf(std::uint32_t* count) {
        return GiveOut(count, (mesh_.*Count)());
    }
    // A new accessor, labelled with the item's identity.
    template <class Accessor> [[nodiscard]] hqresult NewAccessor(void** accessor);
    [[nodiscard]] hqresult FilterMesh(void** mesh);

private:
    SceneFacade& scene_;
    int item_;
    Mesh& mesh_;
};

// The state every accessor shares: its mesh and its current element (kNone: none).
class MeshCursor {
public:
    explicit MeshCursor(Mesh& mesh) : mesh_(mesh) {}

    // Select: makes current the element whose identifier Find knows.
    template <bool (Mesh::*Find)(std::uintptr_t, std::size_t&) const>
    [[nodiscard]] hqresult SelectBy(std::uintptr_t id) {
        std::size_t index;
        if (!(mesh_.*Find)(id, index)) {
            return ResultNotFound;
        }
        current_ = index;
        return ResultOk;
    }
    // Enumerate over the elements that Count counts, each current in turn.
    template <std::size_t (Mesh::*Count)() const>
    [[nodiscard]] hqresult EnumerateAll(void* visitor, std::int32_t, void*) {
        return Enumerate(visitor, (mesh_.*Count)(), [this](std::size_t i) { current_ = i; });
    }

protected:
    // Calls the visitor once per element 0..count-1 after makeCurrent(element); stops at the
    // first visit that fails. The visitor is queried for IHqVisitor first.
    template <class MakeCurrent>
    [[nodiscard]] hqresult Enumerate(void* visitor, std::size_t count, MakeCurrent&& makeCurrent);
    // The answer of a read of the current element: ResultFailed without out, ResultNotFound
    // without a current element (*out emptied first when clearFirst), else read() in *out.
    template <class T, class Read>
    [[nodiscard]] hqresult ReadCurrent(T* out, bool clearFirst, Read&& read) const {
        if (!out) {
            return ResultFailed;
        }
        if (clearFirst) {
            *out = T();
        }
        if (current_ == Mesh::kNone) {
            return ResultNotFound;
        }
        *out = static_cast<T>(read());
        return ResultOk;
    }

    Mesh& mesh_;
    std::size_t current_ = Mesh::kNone;
};

// IHqPoint. The operations that a load or a save makes once per element are defined here, so
// that each method-table entry compiles into one function with its operation.
class PointAccessorFacade : public FacedObject<1>, public MeshCursor {
public:
    PointAccessorFacade(HostCore& core, Mesh& mesh);

    [[nodiscard]] hqresult Id(HqPointId* point) {
        return ReadCurrent(point, /*clearFirst=*/true, [this] { return mesh_.PointId(current_); });
    }
    [[nodiscard]] hqresult Index(std::uint32_t* index) {
        return ReadCurrent(index, /*clearFirst=*/false, [this] { return current_; });
    }
    [[nodiscard]] hqresult Position(double* position) {
        if (!position) {
            return ResultFailed;
        }
        if (current_ == Mesh::kNone) {
            return ResultNotFound;
        }
        std::memcpy(position, mesh_.Position(current_), 3 * sizeof(double));
        return ResultOk;
    }
    [[nodiscard]] hqresult SetPosition(const double* position);
    [[nodiscard]] hqresult New(const double* position, HqPointId* point) {
        if (!position) {
            return ResultFailed;
        }
        if (mesh_.PointCount() >= kElementIndexLimit) {
            return ResultOutOfMemory;
        }
        current_ = mesh_.AddPoint(position);
        if (point) {
            *point = mesh_.PointId(current_);
        }
        return ResultOk;
    }
    [[nodiscard]] hqresult MapValue(HqMapId map, float* value) {
        std::size_t index;
        if (!mesh_.MapIndex(map, index) || current_ == Mesh::kNone) {
            return ResultNotFound;
        }
        const VertexMap& m = mesh_.Map(index);
        const float* stored = m.PointValue(current_);
        if (!stored) {
            return ResultNoValue;
        }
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
        if (!value) {
            return ResultFailed;
        }
        mesh_.Map(index).SetPointValue(current_, value);
        return ResultOk;
    }
};

// IHqEdge.
class EdgeAccessorFacade : public FacedObject<1>, public MeshCursor {
public:
    EdgeAccessorFacade(HostCore& core, Mesh& mesh);

    [[nodiscard]] hqresult SelectEndpoints(HqPointId a, HqPointId b);
    [[nodiscard]] hqresult Id(HqEdgeId* edge) {
        return ReadCurrent(edge, /*clearFirst=*/true, [this] { return mesh_.EdgeId(current_); });
    }
    [[nodiscard]] hqresult Endpoints(HqPointId* a, HqPointId* b);
    [[nodiscard]] hqresult MapValue(HqMapId map, float* value);
    [[nodiscard]] hqresult SetMapValue(HqMapId map, const float* value);
};

// IHqPolygon, and IHqStringTag for the tags of the current polygon.
class PolygonAccessorFacade : public FacedObject<2>, public MeshCursor {
public:
    PolygonAccessorFacade(HostCore& core, Mesh& mesh);

    [[nodiscard]] hqresult Id(HqPolygonId* polygon) {
        return ReadCurrent(polygon, /*clearFirst=*/true,
                           [this] { return mesh_.PolygonId(current_); });
    }
    [[nodiscard]] hqresult Type(std::uint32_t* type) {
        return ReadCurrent(type, /*clearFirst=*/false,
                           [this] { return mesh_.PolygonType(current_); });
    }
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
    [[nodiscard]] hqresult MapValue(HqMapId map, HqPointId point, float* value) {
        std::size_t mapIndex, pointIndex;
        if (!mesh_.MapIndex(map, mapIndex) || !mesh_.PointIndex(point, pointIndex) ||
            current_ == Mesh::kNone) {
            return ResultNotFound;
        }
        if (!value) {
            return MapValueInto(mapIndex, pointIndex);
        }
        return Answer(mesh_.PolygonValue(mapIndex, current_, pointIndex, value));
    }
    [[nodiscard]] hqresult SetMapValue(HqMapId map, HqPointId point, const float* value);

    [[nodiscard]] hqresult TagGet(std::uint32_t code, const char** text);
    [[nodiscard]] hqresult TagSet(std::uint32_t code, const char* text);
    [[nodiscard]] hqresult TagCount(std::uint32_t* count) {
        return ReadCurrent(count, /*clearFirst=*/false,
                           [this] { return mesh_.PolygonTagCodes(current_).size(); });
    }
    [[nodiscard]] hqresult TagByIndex(std::uint32_t index, std::uint32_t* code, const char** text);

private:
    [[nodiscard]] static hqresult Answer(CornerValueSource source) {
        switch (source) {
        case CornerValueSource::Polygon:
        case CornerValueSource::Point:
            return ResultOk;
        case CornerValueSource::None:
            return ResultNoValue;
        case CornerValueSource::NotACorner:
            break;
        }
        return ResultNotFound;
    }
    [[nodiscard]] hqresult MapValueInto(std::size_t mapIndex, std::size_t pointIndex);

    std::vector<std::uint32_t> scratch_;
};

// IHqMeshMap.
class MapAccessorFacade : public FacedObject<1>, public MeshCursor {
public:
    MapAccessorFacade(HostCore& core, Mesh& mesh);

    [[nodiscard]] hqresult SelectByName(std::uint32_t type, const char* name);
    [[nodiscard]] hqresult FilterByType(std::uint32_t type) {
        filter_ = type;
        return ResultOk;
    }
    [[nodiscard]] hqresult Id(HqMapId* map) {
        return ReadCurrent(map, /*clearFirst=*/true, [this] { return mesh_.MapId(current_); });
    }
    [[nodiscard]] hqresult Type(std::uint32_t* type) {
        return ReadCurrent(type, /*clearFirst=*/false,
                           [this] { return mesh_.Map(current_).Type(); });
    }
    [[nodiscard]] hqresult Name(const char** name) {
        return ReadCurrent(name, /*clearFirst=*/true,
                           [this] { return mesh_.Map(current_).Name().c_str(); });
    }
    [[nodiscard]] hqresult Dimension(std::uint32_t* dimension) {
        return ReadCurrent(dimension, /*clearFirst=*/false,
                           [this] { return mesh_.Map(current_).Dimension(); });
    }
    [[nodiscard]] hqresult New(std::uint32_t type, const char* name, HqMapId* map);
    [[nodiscard]] hqresult Enumerate(void* visitor, std::int32_t mode, void* monitor);

private:
    std::uint32_t filter_ = 0;
};

} // namespace hqhost
