/*
 * Gives the plug-in a mesh item's counts and its accessors, which work as cursors over points,
 * edges, polygons and maps. The accessors that a mesh facade makes refer to the same Mesh, so an
 * edit through one shows in the others, but each has its own current element. Selecting, creating
 * or enumerating moves that cursor, and later reads and writes act on where it stands; Mesh::kNone
 * means that nothing is current. Callers name elements by id, which the mesh turns into an index
 * before use.
 */
#include "host/facade/mesh_facades.h"

#include "host/facade/dispatch.h"
#include "host/facade/host_core.h"
#include "host/facade/scene_facade.h"
#include "host/model/four_cc.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_mesh_interfaces.h"
#include "common/object/hq_plugin_interfaces.h"
#include "common/object/hq_scene_interfaces.h"

#include <algorithm>
#include <cstring>

namespace hqhost {

namespace {

const vt_IHqMesh kMeshTable = {
    kFaceUnknown,
    HQ_HOST_OP(MeshFacade, "Mesh.PointCount", PointCount),
    HQ_HOST_OP(MeshFacade, "Mesh.EdgeCount", EdgeCount),
    HQ_HOST_OP(MeshFacade, "Mesh.PolygonCount", PolygonCount),
    HQ_HOST_OP(MeshFacade, "Mesh.MapCount", MapCount),
    HQ_HOST_OP(MeshFacade, "Mesh.PointAccessor", PointAccessor),
    HQ_HOST_OP(MeshFacade, "Mesh.EdgeAccessor", EdgeAccessor),
    HQ_HOST_OP(MeshFacade, "Mesh.PolygonAccessor", PolygonAccessor),
    HQ_HOST_OP(MeshFacade, "Mesh.MapAccessor", MapAccessor),
};

const vt_IHqMeshFilter kFilterTable = {
    kFaceUnknown,
    HQ_HOST_OP(MeshFacade, "MeshFilter.Mesh", FilterMesh),
};

using PointSelf = PointAccessorFacade;
const vt_IHqPoint kPointTable = {
    kFaceUnknown,
    HQ_HOST_OP(PointSelf, "Point.Select", Select),
    HQ_HOST_OP(PointSelf, "Point.Id", Id),
    HQ_HOST_OP(PointSelf, "Point.Index", Index),
    HQ_HOST_OP(PointSelf, "Point.Position", Position),
    HQ_HOST_OP(PointSelf, "Point.SetPosition", SetPosition),
    HQ_HOST_OP(PointSelf, "Point.New", New),
    HQ_HOST_OP(PointSelf, "Point.MapValue", MapValue),
    HQ_HOST_OP(PointSelf, "Point.SetMapValue", SetMapValue),
    HQ_HOST_OP(PointSelf, "Point.Enumerate", Enumerate),
};

using EdgeSelf = EdgeAccessorFacade;
const vt_IHqEdge kEdgeTable = {
    kFaceUnknown,
    HQ_HOST_OP(EdgeSelf, "Edge.Select", Select),
    HQ_HOST_OP(EdgeSelf, "Edge.SelectEndpoints", SelectEndpoints),
    HQ_HOST_OP(EdgeSelf, "Edge.Id", Id),
    HQ_HOST_OP(EdgeSelf, "Edge.Endpoints", Endpoints),
    HQ_HOST_OP(EdgeSelf, "Edge.MapValue", MapValue),
    HQ_HOST_OP(EdgeSelf, "Edge.SetMapValue", SetMapValue),
    HQ_HOST_OP(EdgeSelf, "Edge.Enumerate", Enumerate),
};

using PolygonSelf = PolygonAccessorFacade;
const vt_IHqPolygon kPolygonTable = {
    kFaceUnknown,
    HQ_HOST_OP(PolygonSelf, "Polygon.Select", Select),
    HQ_HOST_OP(PolygonSelf, "Polygon.Id", Id),
    HQ_HOST_OP(PolygonSelf, "Polygon.Type", Type),
    HQ_HOST_OP(PolygonSelf, "Polygon.VertexCount", VertexCount),
    HQ_HOST_OP(PolygonSelf, "Polygon.VertexByIndex", VertexByIndex),
    HQ_HOST_OP(PolygonSelf, "Polygon.New", New),
    HQ_HOST_OP(PolygonSelf, "Polygon.MapValue", MapValue),
    HQ_HOST_OP(PolygonSelf, "Polygon.SetMapValue", SetMapValue),
    HQ_HOST_OP(PolygonSelf, "Polygon.Enumerate", Enumerate),
};

// Tag calls on a polygon have operation names of their own, which keeps them apart from the tag
// calls on items.
const vt_IHqStringTag kPolygonTagTable = {
    kFaceUnknown,
    HQ_HOST_OP(PolygonSelf, "PolygonTag.Get", TagGet),
    HQ_HOST_OP(PolygonSelf, "PolygonTag.Set", TagSet),
    HQ_HOST_OP(PolygonSelf, "PolygonTag.Count", TagCount),
    HQ_HOST_OP(PolygonSelf, "PolygonTag.ByIndex", TagByIndex),
};

using MapSelf = MapAccessorFacade;
const vt_IHqMeshMap kMapTable = {
    kFaceUnknown,
    HQ_HOST_OP(MapSelf, "MeshMap.Select", Select),
    HQ_HOST_OP(MapSelf, "MeshMap.SelectByName", SelectByName),
    HQ_HOST_OP(MapSelf, "MeshMap.FilterByType", FilterByType),
    HQ_HOST_OP(MapSelf, "MeshMap.Id", Id),
    HQ_HOST_OP(MapSelf, "MeshMap.Type", Type),
    HQ_HOST_OP(MapSelf, "MeshMap.Name", Name),
    HQ_HOST_OP(MapSelf, "MeshMap.Dimension", Dimension),
    HQ_HOST_OP(MapSelf, "MeshMap.New", New),
    HQ_HOST_OP(MapSelf, "MeshMap.Enumerate", Enumerate),
};

// Shared end of the four count calls: the only failure is a missing output, and the count is
// narrowed to 32 bits.
hqresult CountOut(std::uint32_t* out, std::size_t count) {
    if (!out) {
        return ResultFailed;
    }
    *out = std::uint32_t(count);
    return ResultOk;
}

} // namespace

// The item must have a mesh, because the reference is bound here through GetMesh() and used for
// the facade's whole life. That mesh must therefore outlive the facade.
MeshFacade::MeshFacade(HostCore& core, SceneFacade& scene, int item)
    : HostObject(core, "Mesh", false), face_{&kMeshTable, this}, filterFace_{&kFilterTable, this},
      scene_(scene), item_(item), mesh_(*scene.Model().At(item).GetMesh()) {
    SetLabel(scene.Model().At(item).Ident());
}

FaceRecord* MeshFacade::FindFace(const HqGuid& iid) {
    if (iid == IID_IHqUnknown || iid == IID_IHqMesh) {
        return &face_;
    }
    return iid == IID_IHqMeshFilter ? &filterFace_ : nullptr;
}

hqresult MeshFacade::FilterMesh(void** mesh) {
    if (!mesh) {
        return ResultFailed;
    }
    *mesh = Core().HandOut(*this, &face_);
    return ResultOk;
}

hqresult MeshFacade::PointCount(std::uint32_t* count) {
    return CountOut(count, mesh_.PointCount());
}
hqresult MeshFacade::EdgeCount(std::uint32_t* count) {
    return CountOut(count, mesh_.EdgeCount());
}
hqresult MeshFacade::PolygonCount(std::uint32_t* count) {
    return CountOut(count, mesh_.PolygonCount());
}
hqresult MeshFacade::MapCount(std::uint32_t* count) {
    return CountOut(count, mesh_.MapCount());
}

// Makes a new accessor on each call, so two accessors of one kind can stand on different elements.
// It carries the item's identifier as its label. The output is tested first, so no accessor is
// made that nobody could receive.
template <class Accessor>
static hqresult MakeAccessor(HostCore& core, Mesh& mesh, void** out, const std::string& label) {
    if (!out) {
        return ResultFailed;
    }
    Accessor& accessor = core.Make<Accessor>(mesh);
    accessor.SetLabel(label);
    *out = core.HandOut(accessor);
    return ResultOk;
}

hqresult MeshFacade::PointAccessor(void** accessor) {
    return MakeAccessor<PointAccessorFacade>(Core(), mesh_, accessor,
                                             scene_.Model().At(item_).Ident());
}
hqresult MeshFacade::EdgeAccessor(void** accessor) {
    return MakeAccessor<EdgeAccessorFacade>(Core(), mesh_, accessor,
                                            scene_.Model().At(item_).Ident());
}
hqresult MeshFacade::PolygonAccessor(void** accessor) {
    return MakeAccessor<PolygonAccessorFacade>(Core(), mesh_, accessor,
                                               scene_.Model().At(item_).Ident());
}
hqresult MeshFacade::MapAccessor(void** accessor) {
    return MakeAccessor<MapAccessorFacade>(Core(), mesh_, accessor,
                                           scene_.Model().At(item_).Ident());
}

MeshAccessor::MeshAccessor(HostCore& core, const char* kind, Mesh& mesh)
    : HostObject(core, kind, false), mesh_(mesh) {}

// Calls the visitor once per element. The visitor gets no element as an argument: makeCurrent
// moves the cursor before each Visit, and the visitor reads through the accessor. The count is
// fixed before the loop, so elements that the visitor adds are not visited. With 5 elements and a
// visitor that fails at i = 2, there are three calls, and the cursor stays on the third element
// unless the visitor moved it.
template <class MakeCurrent>
hqresult MeshAccessor::Enumerate(void* visitor, std::size_t count, MakeCurrent&& makeCurrent) {
    if (!visitor) {
        return ResultFailed;
    }
    void* face = nullptr;
    // The visitor comes from the plug-in, so it is asked for the visitor interface before its
    // table is used.
    if (HqFailed(HqQueryInterface(visitor, IID_IHqVisitor, &face)) || !face) {
        return ResultNoInterface;
    }
    // An interface pointer leads to a place that holds the table's address, hence the extra step
    // of indirection.
    const vt_IHqVisitor* table = *static_cast<const vt_IHqVisitor* const*>(face);
    for (std::size_t i = 0; i < count; ++i) {
        makeCurrent(i);
        // A failing Visit is the visitor's way to end the walk early. It is not passed on, and the
        // caller still gets ResultOk.
        if (HqFailed(table->Visit(face))) {
            break;
        }
    }
    // Gives back the reference that the query added. Leaving the loop early also ends up here, so
    // it must stay after the loop and not return from inside it.
    HqRelease(face);
    return ResultOk;
}

PointAccessorFacade::PointAccessorFacade(HostCore& core, Mesh& mesh)
    : MeshAccessor(core, "PointAccessor", mesh), face_{&kPointTable, this} {}

FaceRecord* PointAccessorFacade::FindFace(const HqGuid& iid) {
    return iid == IID_IHqUnknown || iid == IID_IHqPoint ? &face_ : nullptr;
}

hqresult PointAccessorFacade::Id(HqPointId* point) {
    if (!point) {
        return ResultFailed;
    }
    *point = 0;
    // The output is already 0 here, so a caller without a current point does not keep an old id.
    if (current_ == Mesh::kNone) {
        return ResultNotFound;
    }
    *point = mesh_.PointId(current_);
    return ResultOk;
}

hqresult PointAccessorFacade::Index(std::uint32_t* index) {
    if (!index) {
        return ResultFailed;
    }
    // Here the output is left untouched when no point is current, because 0 would be a valid
    // index.
    if (current_ == Mesh::kNone) {
        return ResultNotFound;
    }
    *index = std::uint32_t(current_);
    return ResultOk;
}

hqresult PointAccessorFacade::SetPosition(const double* position) {
    if (!position) {
        return ResultFailed;
    }
    if (current_ == Mesh::kNone) {
        return ResultNotFound;
    }
    mesh_.SetPosition(current_, position);
    return ResultOk;
}

// The two unnamed arguments are ignored, and the walk covers all the points. The base class must
// be named in the call, since this method hides the template of the same name.
hqresult PointAccessorFacade::Enumerate(void* visitor, std::int32_t, void*) {
    return MeshAccessor::Enumerate(visitor, mesh_.PointCount(),
                                   [this](std::size_t i) { current_ = i; });
}

EdgeAccessorFacade::EdgeAccessorFacade(HostCore& core, Mesh& mesh)
    : MeshAccessor(core, "EdgeAccessor", mesh), face_{&kEdgeTable, this} {}

FaceRecord* EdgeAccessorFacade::FindFace(const HqGuid& iid) {
    return iid == IID_IHqUnknown || iid == IID_IHqEdge ? &face_ : nullptr;
}

// The index goes into a local first, so an unknown id leaves the cursor where it was.
hqresult EdgeAccessorFacade::Select(HqEdgeId edge) {
    std::size_t index;
    if (!mesh_.EdgeIndex(edge, index)) {
        return ResultNotFound;
    }
    current_ = index;
    return ResultOk;
}

// The mesh finds edges by point index, so both ids are converted first. An unknown point and two
// known points without an edge between them get the same answer, and in both cases the cursor
// stays.
hqresult EdgeAccessorFacade::SelectEndpoints(HqPointId a, HqPointId b) {
    std::size_t first, second;
    if (!mesh_.PointIndex(a, first) || !mesh_.PointIndex(b, second)) {
        return ResultNotFound;
    }
    std::size_t edge = mesh_.FindEdge(first, second);
    if (edge == Mesh::kNone) {
        return ResultNotFound;
    }
    current_ = edge;
    return ResultOk;
}

hqresult EdgeAccessorFacade::Id(HqEdgeId* edge) {
    if (!edge) {
        return ResultFailed;
    }
    *edge = 0;
    if (current_ == Mesh::kNone) {
        return ResultNotFound;
    }
    *edge = mesh_.EdgeId(current_);
    return ResultOk;
}

hqresult EdgeAccessorFacade::Endpoints(HqPointId* a, HqPointId* b) {
    if (!a || !b) {
        return ResultFailed;
    }
    if (current_ == Mesh::kNone) {
        return ResultNotFound;
    }
    // The mesh answers with point indices, which have to be turned back into ids for the caller.
    auto ends = mesh_.EdgePoints(current_);
    *a = mesh_.PointId(ends.first);
    *b = mesh_.PointId(ends.second);
    return ResultOk;
}

// Tells three cases apart: ResultNotFound for an unknown map or no current edge, ResultNoValue for
// an edge that has no value in this map, and ResultOk. A null buffer is allowed and asks only
// whether there is a value.
hqresult EdgeAccessorFacade::MapValue(HqMapId map, float* value) {
    std::size_t index;
    if (!mesh_.MapIndex(map, index) || current_ == Mesh::kNone) {
        return ResultNotFound;
    }
    auto ends = mesh_.EdgePoints(current_);
    const VertexMap& m = mesh_.Map(index);
    const float* stored = m.EdgeValue(ends.first, ends.second);
    if (!stored) {
        return ResultNoValue;
    }
    if (value) {
        // The caller's buffer must hold as many floats as the map has dimensions; a map of
        // dimension 3 writes 3.
        std::copy(stored, stored + m.Dimension(), value);
    }
    return ResultOk;
}

hqresult EdgeAccessorFacade::SetMapValue(HqMapId map, const float* value) {
    std::size_t index;
    if (!mesh_.MapIndex(map, index) || current_ == Mesh::kNone) {
        return ResultNotFound;
    }
    if (!value) {
        return ResultFailed;
    }
    // Edge values are stored under the two end points and not under the edge id, which is also how
    // MapValue looks them up.
    auto ends = mesh_.EdgePoints(current_);
    mesh_.Map(index).SetEdgeValue(ends.first, ends.second, value);
    return ResultOk;
}

hqresult EdgeAccessorFacade::Enumerate(void* visitor, std::int32_t, void*) {
    return MeshAccessor::Enumerate(visitor, mesh_.EdgeCount(),
                                   [this](std::size_t i) { current_ = i; });
}

PolygonAccessorFacade::PolygonAccessorFacade(HostCore& core, Mesh& mesh)
    : MeshAccessor(core, "PolygonAccessor", mesh), face_{&kPolygonTable, this},
      tagFace_{&kPolygonTagTable, this} {}

// Both faces share one cursor: a polygon selected through the polygon face is the one that the tag
// calls then work on.
FaceRecord* PolygonAccessorFacade::FindFace(const HqGuid& iid) {
    if (iid == IID_IHqUnknown || iid == IID_IHqPolygon) {
        return &face_;
    }
    if (iid == IID_IHqStringTag) {
        return &tagFace_;
    }
    return nullptr;
}

hqresult PolygonAccessorFacade::Id(HqPolygonId* polygon) {
    if (!polygon) {
        return ResultFailed;
    }
    *polygon = 0;
    if (current_ == Mesh::kNone) {
        return ResultNotFound;
    }
    *polygon = mesh_.PolygonId(current_);
    return ResultOk;
}

hqresult PolygonAccessorFacade::Type(std::uint32_t* type) {
    if (!type) {
        return ResultFailed;
    }
    if (current_ == Mesh::kNone) {
        return ResultNotFound;
    }
    *type = mesh_.PolygonType(current_);
    return ResultOk;
}

// Checks everything it can before the mesh changes: an unknown vertex id or a full mesh returns
// with the polygons and the cursor as they were. The new polygon becomes current, so values and
// tags can be set on it straight away.
hqresult PolygonAccessorFacade::New(std::uint32_t type, const HqPointId* vertices,
                                    std::uint32_t count, std::int32_t flag, HqPolygonId* polygon) {
    if (count == 0 || !vertices) {
        return ResultFailed;
    }
    // The buffer is a member, so its memory can serve again for the next polygon. For three
    // vertices whose points have indices 4, 7 and 9 it ends up as 4, 7, 9.
    scratch_.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::size_t index;
        if (!mesh_.PointIndex(vertices[i], index)) {
            return ResultNotFound;
        }
        scratch_[i] = std::uint32_t(index);
    }
    // The test comes before the add, so the last polygon accepted here is the one that brings the
    // count up to the limit.
    if (mesh_.PolygonCount() >= kElementIndexLimit) {
        return ResultOutOfMemory;
    }
    std::size_t made = mesh_.AddPolygon(type, scratch_.data(), count, flag != 0);
    // The mesh can still turn the polygon down, so the cursor moves only after this test.
    if (made == Mesh::kNone) {
        return ResultFailed;
    }
    current_ = made;
    if (polygon) {
        *polygon = mesh_.PolygonId(made);
    }
    return ResultOk;
}

// A caller that wants only to know whether there is a value passes no buffer; the value is
// read into one here.
hqresult PolygonAccessorFacade::MapValueInto(std::size_t mapIndex, std::size_t pointIndex) {
    const VertexMap& m = mesh_.Map(mapIndex);
    // At least one float is reserved, so that data() points to real storage even for a map of
    // dimension 0. Dimension 0 gives 1 float, dimension 3 gives 3.
    std::vector<float> scratch(std::max<std::size_t>(m.Dimension(), 1));
    return Answer(mesh_.PolygonValue(mapIndex, current_, pointIndex, scratch.data()));
}

hqresult PolygonAccessorFacade::SetMapValue(HqMapId map, HqPointId point, const float* value) {
    std::size_t mapIndex, pointIndex;
    // The map, the point and the cursor are tested before the value, so an unknown map with a null
    // value answers ResultNotFound and not ResultFailed.
    if (!mesh_.MapIndex(map, mapIndex) || !mesh_.PointIndex(point, pointIndex) ||
        current_ == Mesh::kNone) {
        return ResultNotFound;
    }
    if (!value) {
        return ResultFailed;
    }
    // The mesh has the last word on whether this polygon can take a value at this point; its
    // refusal is reported like an unknown element.
    return mesh_.SetPolygonValue(mapIndex, current_, pointIndex, value) ? ResultOk : ResultNotFound;
}

hqresult PolygonAccessorFacade::Enumerate(void* visitor, std::int32_t, void*) {
    return MeshAccessor::Enumerate(visitor, mesh_.PolygonCount(),
                                   [this](std::size_t i) { current_ = i; });
}

hqresult PolygonAccessorFacade::TagGet(std::uint32_t code, const char** text) {
    if (!text) {
        return ResultFailed;
    }
    *text = nullptr;
    if (current_ == Mesh::kNone) {
        return ResultNotFound;
    }
    const std::string* tag = mesh_.PolygonTag(current_, code);
    if (!tag) {
        return ResultNotFound;
    }
    *text = tag->c_str();
    return ResultOk;
}

hqresult PolygonAccessorFacade::TagSet(std::uint32_t code, const char* text) {
    if (current_ == Mesh::kNone) {
        return ResultNotFound;
    }
    // Null text means removal, and it answers ResultOk even if the polygon had no such tag.
    if (!text) {
        mesh_.RemovePolygonTag(current_, code);
    } else {
        mesh_.SetPolygonTag(current_, code, text);
    }
    return ResultOk;
}

hqresult PolygonAccessorFacade::TagCount(std::uint32_t* count) {
    if (!count) {
        return ResultFailed;
    }
    if (current_ == Mesh::kNone) {
        return ResultNotFound;
    }
    *count = std::uint32_t(mesh_.PolygonTagCodes(current_).size());
    return ResultOk;
}

hqresult PolygonAccessorFacade::TagByIndex(std::uint32_t index, std::uint32_t* code,
                                           const char** text) {
    if (!code || !text) {
        return ResultFailed;
    }
    if (current_ == Mesh::kNone) {
        return ResultNotFound;
    }
    // The index counts within this list of codes, and the text is then looked up by code. The
    // lookup result is used without a test because the code has just come from the same polygon,
    // with no change in between.
    std::vector<std::uint32_t> codes = mesh_.PolygonTagCodes(current_);
    if (index >= codes.size()) {
        return ResultOutOfBounds;
    }
    *code = codes[index];
    *text = mesh_.PolygonTag(current_, codes[index])->c_str();
    return ResultOk;
}

MapAccessorFacade::MapAccessorFacade(HostCore& core, Mesh& mesh)
    : MeshAccessor(core, "MapAccessor", mesh), face_{&kMapTable, this} {}

FaceRecord* MapAccessorFacade::FindFace(const HqGuid& iid) {
    return iid == IID_IHqUnknown || iid == IID_IHqMeshMap ? &face_ : nullptr;
}

// The type filter plays no part in selecting; a map of another type can be made current this way.
hqresult MapAccessorFacade::Select(HqMapId map) {
    std::size_t index;
    if (!mesh_.MapIndex(map, index)) {
        return ResultNotFound;
    }
    current_ = index;
    return ResultOk;
}

hqresult MapAccessorFacade::SelectByName(std::uint32_t type, const char* name) {
    // A missing name is treated as a name that no map has, whereas New needs one and answers
    // ResultFailed.
    if (!name) {
        return ResultNotFound;
    }
    Detail(Code4Text(type) + " " + name);
    std::size_t index = mesh_.FindMap(type, name);
    if (index == Mesh::kNone) {
        return ResultNotFound;
    }
    current_ = index;
    return ResultOk;
}

// Only Enumerate looks at the filter, so setting it does not move the cursor or affect a map that
// is already current. A type of 0 lifts the filter.
hqresult MapAccessorFacade::FilterByType(std::uint32_t type) {
    filter_ = type;
    return ResultOk;
}

hqresult MapAccessorFacade::Id(HqMapId* map) {
    if (!map) {
        return ResultFailed;
    }
    *map = 0;
    if (current_ == Mesh::kNone) {
        return ResultNotFound;
    }
    *map = mesh_.MapId(current_);
    return ResultOk;
}

hqresult MapAccessorFacade::Type(std::uint32_t* type) {
    if (!type) {
        return ResultFailed;
    }
    if (current_ == Mesh::kNone) {
        return ResultNotFound;
    }
    *type = mesh_.Map(current_).Type();
    return ResultOk;
}

hqresult MapAccessorFacade::Name(const char** name) {
    if (!name) {
        return ResultFailed;
    }
    *name = nullptr;
    if (current_ == Mesh::kNone) {
        return ResultNotFound;
    }
    *name = mesh_.Map(current_).Name().c_str();
    return ResultOk;
}

// This is the number of floats per value, which a caller needs to size the buffers for map values.
hqresult MapAccessorFacade::Dimension(std::uint32_t* dimension) {
    if (!dimension) {
        return ResultFailed;
    }
    if (current_ == Mesh::kNone) {
        return ResultNotFound;
    }
    *dimension = mesh_.Map(current_).Dimension();
    return ResultOk;
}

hqresult MapAccessorFacade::New(std::uint32_t type, const char* name, HqMapId* map) {
    if (!name) {
        return ResultFailed;
    }
    Detail(Code4Text(type) + " " + name);
    // The caller does not give a dimension: the app derives it from the type. The new map becomes
    // current at once, and its id is read through the cursor below.
    current_ = mesh_.AddMap(type, name, Core().App().MapDimension(type));
    if (map) {
        *map = mesh_.MapId(current_);
    }
    return ResultOk;
}

hqresult MapAccessorFacade::Enumerate(void* visitor, std::int32_t, void*) {
    // The matching maps are listed before the first visit, so a visitor that adds maps or changes
    // the filter does not alter the walk in progress. With maps of types A, B, A and a filter on A
    // the list is 0, 2, so the steps i = 0 and i = 1 make maps 0 and 2 current.
    std::vector<std::size_t> maps;
    for (std::size_t i = 0; i < mesh_.MapCount(); ++i) {
        if (filter_ == 0 || mesh_.Map(i).Type() == filter_) {
            maps.push_back(i);
        }
    }
    // The list can be captured by reference because the whole walk is over before this method
    // returns.
    return MeshAccessor::Enumerate(visitor, maps.size(),
                                   [this, &maps](std::size_t i) { current_ = maps[i]; });
}

} // namespace hqhost
