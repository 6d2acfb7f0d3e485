#pragma once

#include "host/facade/host_object.h"
#include "host/model/mesh.h"

#include "common/object/hq_unknown.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hqhost {

class SceneFacade;

// IHqMesh over the mesh of a "mesh" item; each accessor it makes is a new object with its own
// current element. It is also the IHqMeshFilter that yields that mesh.
class MeshFacade : public HostObject {
public:
    MeshFacade(HostCore& core, SceneFacade& scene, int item);

    FaceRecord* FindFace(const HqGuid& iid) override;

    hqresult PointCount(std::uint32_t* count);
    hqresult EdgeCount(std::uint32_t* count);
    hqresult PolygonCount(std::uint32_t* count);
    hqresult MapCount(std::uint32_t* count);
    hqresult PointAccessor(void** accessor);
    hqresult EdgeAccessor(void** accessor);
    hqresult PolygonAccessor(void** accessor);
    hqresult MapAccessor(void** accessor);
    hqresult FilterMesh(void** mesh);

private:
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
    hqresult Enumerate(void* visitor, std::size_t count, MakeCurrent&& makeCurrent);

    Mesh& mesh_;
    std::size_t current_ = Mesh::kNone;
};

// IHqPoint.
class PointAccessorFacade : public MeshAccessor {
public:
    PointAccessorFacade(HostCore& core, Mesh& mesh);

    FaceRecord* FindFace(const HqGuid& iid) override;

    hqresult Select(HqPointId point);
    hqresult Id(HqPointId* point);
    hqresult Index(std::uint32_t* index);
    hqresult Position(double* position);
    hqresult SetPosition(const double* position);
    hqresult New(const double* position, HqPointId* point);
    hqresult MapValue(HqMapId map, float* value);
    hqresult SetMapValue(HqMapId map, const float* value);
    hqresult Enumerate(void* visitor, std::int32_t mode, void* monitor);

private:
    FaceRecord face_;
};

// IHqEdge.
class EdgeAccessorFacade : public MeshAccessor {
public:
    EdgeAccessorFacade(HostCore& core, Mesh& mesh);

    FaceRecord* FindFace(const HqGuid& iid) override;

    hqresult Select(HqEdgeId edge);
    hqresult SelectEndpoints(HqPointId a, HqPointId b);
    hqresult Id(HqEdgeId* edge);
    hqresult Endpoints(HqPointId* a, HqPointId* b);
    hqresult MapValue(HqMapId map, float* value);
    hqresult SetMapValue(HqMapId map, const float* value);
    hqresult Enumerate(void* visitor, std::int32_t mode, void* monitor);

private:
    FaceRecord face_;
};

// IHqPolygon, and IHqStringTag for the tags of the current polygon.
class PolygonAccessorFacade : public MeshAccessor {
public:
    PolygonAccessorFacade(HostCore& core, Mesh& mesh);

    FaceRecord* FindFace(const HqGuid& iid) override;

    hqresult Select(HqPolygonId polygon);
    hqresult Id(HqPolygonId* polygon);
    hqresult Type(std::uint32_t* type);
    hqresult VertexCount(std::uint32_t* count);
    hqresult VertexByIndex(std::uint32_t index, HqPointId* point);
    hqresult New(std::uint32_t type, const HqPointId* vertices, std::uint32_t count,
                 std::int32_t flag, HqPolygonId* polygon);
    hqresult MapValue(HqMapId map, HqPointId point, float* value);
    hqresult SetMapValue(HqMapId map, HqPointId point, const float* value);
    hqresult Enumerate(void* visitor, std::int32_t mode, void* monitor);

    hqresult TagGet(std::uint32_t code, const char** text);
    hqresult TagSet(std::uint32_t code, const char* text);
    hqresult TagCount(std::uint32_t* count);
    hqresult TagByIndex(std::uint32_t index, std::uint32_t* code, const char** text);

private:
    FaceRecord face_;
    FaceRecord tagFace_;
    std::vector<std::uint32_t> scratch_;
};

// IHqMeshMap.
class MapAccessorFacade : public MeshAccessor {
public:
    MapAccessorFacade(HostCore& core, Mesh& mesh);

    FaceRecord* FindFace(const HqGuid& iid) override;

    hqresult Select(HqMapId map);
    hqresult SelectByName(std::uint32_t type, const char* name);
    hqresult FilterByType(std::uint32_t type);
    hqresult Id(HqMapId* map);
    hqresult Type(std::uint32_t* type);
    hqresult Name(const char** name);
    hqresult Dimension(std::uint32_t* dimension);
    hqresult New(std::uint32_t type, const char* name, HqMapId* map);
    hqresult Enumerate(void* visitor, std::int32_t mode, void* monitor);

private:
    FaceRecord face_;
    std::uint32_t filter_ = 0;
};

} // namespace hqhost
