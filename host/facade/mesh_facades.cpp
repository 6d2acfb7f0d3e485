/*
 * Gives the plug-in access to the points, edges, polygons and vertex maps of a mesh through cursor
 * objects. MeshFacade::NewAccessor makes an accessor on the mesh; the plug-in then makes an
 * element current by a select, a New or an enumeration, and reads or writes that element. Each
 * accessor has its own cursor but works directly on the one Mesh, so a change made through one
 * shows through the others. MeshCursor supplies the cursor and the common rules for answers, and
 * the tables near the end connect the interface entries to the methods.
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

// The accessors are defined in their classes, in the file of their method tables, so that each
// entry compiles into one function with its operation: a load or a save calls them per element.
namespace {

// The state every accessor shares: its mesh and its current element (kNone: none).
class MeshCursor {
public:
    explicit MeshCursor(Mesh& mesh) : mesh_(mesh) {}

    // Select: makes current the element whose identifier Find knows.
    template <bool (Mesh::*Find)(std::uintptr_t, std::size_t&) const>
    [[nodiscard]] hqresult SelectBy(std::uintptr_t id) {
        std::size_t index;
        // An unknown identifier leaves the earlier element current, since the cursor moves only
        // after a successful lookup.
        if (!(mesh_.*Find)(id, index)) {
            return ResultNotFound;
        }
        current_ = index;
        return ResultOk;
    }
    // Enumerate over the elements that Count counts, each current in turn.
    template <std::size_t (Mesh::*Count)() const>
    [[nodiscard]] hqresult EnumerateAll(void* visitor, std::int32_t, void*) {
        // The count is taken once, before the first visit, so elements that the visitor adds are
        // not visited. The two unnamed parameters are ignored.
        return Enumerate(visitor, (mesh_.*Count)(), [this](std::size_t i) { current_ = i; });
    }

protected:
    // ResultFailed when the caller gave nowhere to answer (given false), ResultNotFound without
    // a current element, else ResultOk.
    [[nodiscard]] hqresult Ready(bool given) const {
        // The missing argument is tested first, so it decides the answer even when there is no
        // current element either.
        if (!given) {
            return ResultFailed;
        }
        return current_ == Mesh::kNone ? ResultNotFound : ResultOk;
    }
    // The vertex map for map when there is a current element as well, else null.
    [[nodiscard]] VertexMap* CurrentMap(HqMapId map) const {
        std::size_t index;
        // index is set only when MapIndex succeeds, so it must not be used before this test.
        if (!mesh_.MapIndex(map, index) || current_ == Mesh::kNone) {
            return nullptr;
        }
        // A const method can give out a writable map because mesh_ is a reference, whose target
        // does not become const with the object.
        return &mesh_.Map(index);
    }
    // A write of a map value at the current element: ResultNotFound without the map or a current
    // element, ResultFailed without a value, else set(map) and ResultOk.
    template <class Set>
    [[nodiscard]] hqresult SetCurrentMapValue(HqMapId map, const float* value, Set&& set) const {
        // The map and the element are tested before the value, so a null value for an unknown map
        // answers ResultNotFound. set runs only when all three are there, so it can use current_
        // and the value without tests of its own.
        VertexMap* m = CurrentMap(map);
        if (!m) {
            return ResultNotFound;
        }
        if (!value) {
            return ResultFailed;
        }
        set(*m);
        return ResultOk;
    }
    // The answer of a read of a map value: ResultNoValue when stored is null, else the value in
    // *value when the caller asked for it.
    [[nodiscard]] static hqresult GiveMapValue(const VertexMap& map, const float* stored,
                                               float* value) {
        if (!stored) {
            return ResultNoValue;
        }
        // With a null value the caller learns from ResultOk alone that a value exists. Otherwise
        // the buffer must have room for as many floats as the map's dimension.
        if (value) {
            CopyValues(value, stored, map.Dimension());
        }
        return ResultOk;
    }

    // Calls the visitor once per element 0..count-1 after makeCurrent(element); stops at the
    // first visit that fails. The visitor is queried for IHqVisitor first.
    template <class MakeCurrent>
    [[nodiscard]] hqresult Enumerate(void* visitor, std::size_t count, MakeCurrent&& makeCurrent) {
        if (!visitor) {
            return ResultFailed;
        }
        void* face = nullptr;
        // A successful query that still gives no face is treated like a refusal, because the face
        // is dereferenced next.
        if (HqFailed(HqQueryInterface(visitor, IID_IHqVisitor, &face)) || !face) {
            return ResultNoInterface;
        }
        // An interface pointer points at a record whose first member is the method table, as in
        // FaceRecord. Visit is reached through that table and gets the face itself as its
        // argument.
        const vt_IHqVisitor* table = *static_cast<const vt_IHqVisitor* const*>(face);
        for (std::size_t i = 0; i < count; ++i) {
            // Comes before the visit so that the visitor can read the element through this same
            // accessor. A visitor that moves the cursor does not disturb the walk, as the next
            // round sets it from i again.
            makeCurrent(i);
            // A failing visit only ends the walk: the answer is still ResultOk, and the cursor is
            // not put back to where it was before the enumeration.
            if (HqFailed(table->Visit(face))) {
                break;
            }
        }
        // Gives back the reference from the query above; the loop is left with break, not return,
        // so that this line is reached after a failed visit too.
        HqRelease(face);
        return ResultOk;
    }
    // The answer of a read of the current element: ResultFailed without out, ResultNotFound
    // without a current element (*out emptied first when clearFirst), else read() in *out.
    template <class T, class Read>
    [[nodiscard]] hqresult ReadCurrent(T* out, bool clearFirst, Read&& read) const {
        // Cleared empties *out before the cursor is tested, so a read of an identifier without a
        // current element leaves an empty one. Without clearFirst the caller's old value stays in
        // place on failure.
        if (hqresult code = Ready(clearFirst ? Cleared(out) : out != nullptr); code != ResultOk) {
            return code;
        }
        *out = static_cast<T>(read());
        return ResultOk;
    }

    // Not owned; all accessors made by one MeshFacade refer to the same mesh.
    Mesh& mesh_;
    // An index into the mesh's elements, not an identifier. A new accessor starts without one, so
    // reads answer ResultNotFound until an element is made current.
    std::size_t current_ = Mesh::kNone;
};

// IHqPoint.
class PointAccessorFacade : public FacedObject<1>, public MeshCursor {
public:
    PointAccessorFacade(HostCore& core, Mesh& mesh);

    [[nodiscard]] hqresult Id(HqPointId* point) {
        return ReadCurrent(point, /*clearFirst=*/true, [this] { return mesh_.PointId(current_); });
    }
    [[nodiscard]] hqresult Index(std::uint32_t* index) {
        // The cursor itself is the answer, narrowed to 32 bits by ReadCurrent.
        return ReadCurrent(index, /*clearFirst=*/false, [this] { return current_; });
    }
    [[nodiscard]] hqresult Position(double* position) {
        if (hqresult code = Ready(position); code != ResultOk) {
            return code;
        }
        // The caller's buffer must hold three doubles; no length is passed.
        std::memcpy(position, mesh_.Position(current_), 3 * sizeof(double));
        return ResultOk;
    }
    [[nodiscard]] hqresult SetPosition(const double* position) {
        if (hqresult code = Ready(position); code != ResultOk) {
            return code;
        }
        mesh_.SetPosition(current_, position);
        return ResultOk;
    }
    // Adds a point and makes it current, so its map values can be set at once without a select.
    // The caller may pass a null point when it does not need the identifier.
    [[nodiscard]] hqresult New(const double* position, HqPointId* point) {
        if (!position) {
            return ResultFailed;
        }
        // Tested before the point is added, so at the limit both the mesh and the cursor stay as
        // they were.
        if (mesh_.PointCount() >= kElementIndexLimit) {
            return ResultOutOfMemory;
        }
        current_ = mesh_.AddPoint(position);
        GiveIfAsked(point, mesh_.PointId(current_));
        return ResultOk;
    }
    [[nodiscard]] hqresult MapValue(HqMapId map, float* value) {
        const VertexMap* m = CurrentMap(map);
        // ResultNotFound means that the map or the current point is missing; ResultNoValue means
        // that both exist but the map holds nothing for this point.
        return m ? GiveMapValue(*m, m->PointValue(current_), value) : ResultNotFound;
    }
    [[nodiscard]] hqresult SetMapValue(HqMapId map, const float* value) {
        return SetCurrentMapValue(map, value,
                                  [&](VertexMap& m) { m.SetPointValue(current_, value); });
    }
};

// IHqEdge.
class EdgeAccessorFacade : public FacedObject<1>, public MeshCursor {
public:
    EdgeAccessorFacade(HostCore& core, Mesh& mesh);

    // Makes current the edge between two points given by identifier. If either point is unknown or
    // no edge joins them, the earlier edge stays current.
    [[nodiscard]] hqresult SelectEndpoints(HqPointId a, HqPointId b) {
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
    [[nodiscard]] hqresult Id(HqEdgeId* edge) {
        return ReadCurrent(edge, /*clearFirst=*/true, [this] { return mesh_.EdgeId(current_); });
    }
    [[nodiscard]] hqresult Endpoints(HqPointId* a, HqPointId* b) {
        // Both outputs are required; with only one given, nothing is written and the answer is
        // ResultFailed.
        if (hqresult code = Ready(a && b); code != ResultOk) {
            return code;
        }
        auto ends = mesh_.EdgePoints(current_);
        *a = mesh_.PointId(ends.first);
        *b = mesh_.PointId(ends.second);
        return ResultOk;
    }
    [[nodiscard]] hqresult MapValue(HqMapId map, float* value) {
        const VertexMap* m = CurrentMap(map);
        if (!m) {
            return ResultNotFound;
        }
        // The map is asked with the indices of the two end points, not with the index of the edge,
        // so the current edge is resolved to its ends first.
        auto ends = mesh_.EdgePoints(current_);
        return GiveMapValue(*m, m->EdgeValue(ends.first, ends.second), value);
    }
    [[nodiscard]] hqresult SetMapValue(HqMapId map, const float* value) {
        return SetCurrentMapValue(map, value, [&](VertexMap& m) {
            auto ends = mesh_.EdgePoints(current_);
            m.SetEdgeValue(ends.first, ends.second, value);
        });
    }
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
        return ReadCurrent(count, /*clearFirst=*/false,
                           [this] { return mesh_.PolygonSize(current_); });
    }
    [[nodiscard]] hqresult VertexByIndex(std::uint32_t index, HqPointId* point) {
        // *point is emptied before any other test, so it holds no old identifier when the index is
        // out of bounds.
        if (hqresult code = Ready(Cleared(point)); code != ResultOk) {
            return code;
        }
        // For a triangle the indices 0 to 2 are valid and 3 is out of bounds.
        if (index >= mesh_.PolygonSize(current_)) {
            return ResultOutOfBounds;
        }
        *point = mesh_.PointId(mesh_.PolygonPoints(current_)[index]);
        return ResultOk;
    }
    // Makes a polygon from point identifiers and makes it current. All identifiers are resolved to
    // indices before the mesh is touched, so one unknown point rejects the whole polygon and adds
    // nothing.
    [[nodiscard]] hqresult New(std::uint32_t type, const HqPointId* vertices, std::uint32_t count,
                               std::int32_t flag, HqPolygonId* polygon) {
        if (count == 0 || !vertices) {
            return ResultFailed;
        }
        // Exactly count entries are in use after this, and the loop overwrites each of them, so
        // nothing from an earlier polygon can remain.
        scratch_.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::size_t index;
            if (!mesh_.PointIndex(vertices[i], index)) {
                return ResultNotFound;
            }
            scratch_[i] = std::uint32_t(index);
        }
        if (mesh_.PolygonCount() >= kElementIndexLimit) {
            return ResultOutOfMemory;
        }
        std::size_t made = mesh_.AddPolygon(type, scratch_.data(), count, flag != 0);
        // The mesh can refuse the polygon; the cursor then stays on the earlier one.
        if (made == Mesh::kNone) {
            return ResultFailed;
        }
        current_ = made;
        GiveIfAsked(polygon, mesh_.PolygonId(made));
        return ResultOk;
    }
    // Reads the value of a map at one corner of the current polygon, the corner being named by its
    // point. A null value turns the call into a mere test for existence.
    [[nodiscard]] hqresult MapValue(HqMapId map, HqPointId point, float* value) {
        std::size_t mapIndex, pointIndex;
        // Both indices are set only when both lookups succeed, and the || chain stops at the first
        // one that fails.
        if (!mesh_.MapIndex(map, mapIndex) || !mesh_.PointIndex(point, pointIndex) ||
            current_ == Mesh::kNone) {
            return ResultNotFound;
        }
        if (!value) {
            return MapValueInto(mapIndex, pointIndex);
        }
        return Answer(mesh_.PolygonValue(mapIndex, current_, pointIndex, value));
    }
    [[nodiscard]] hqresult SetMapValue(HqMapId map, HqPointId point, const float* value) {
        std::size_t mapIndex, pointIndex;
        if (!mesh_.MapIndex(map, mapIndex) || !mesh_.PointIndex(point, pointIndex) ||
            current_ == Mesh::kNone) {
            return ResultNotFound;
        }
        if (!value) {
            return ResultFailed;
        }
        // A refusal by the mesh answers ResultNotFound; ResultFailed is kept for a missing value.
        return mesh_.SetPolygonValue(mapIndex, current_, pointIndex, value) ? ResultOk
                                                                            : ResultNotFound;
    }

    [[nodiscard]] hqresult TagGet(std::uint32_t code, const char** text) {
        if (hqresult ready = Ready(Cleared(text)); ready != ResultOk) {
            return ready;
        }
        const std::string* tag = mesh_.PolygonTag(current_, code);
        if (!tag) {
            return ResultNotFound;
        }
        *text = tag->c_str();
        return ResultOk;
    }
    [[nodiscard]] hqresult TagSet(std::uint32_t code, const char* text) {
        // Ready is not used here because a null text is a valid request to remove the tag, not a
        // missing argument.
        if (current_ == Mesh::kNone) {
            return ResultNotFound;
        }
        if (!text) {
            mesh_.RemovePolygonTag(current_, code);
        } else {
            mesh_.SetPolygonTag(current_, code, text);
        }
        return ResultOk;
    }
    [[nodiscard]] hqresult TagCount(std::uint32_t* count) {
        // Counts the same list of codes that TagByIndex indexes, so valid indices run from 0 to
        // this count less one.
        return ReadCurrent(count, /*clearFirst=*/false,
                           [this] { return mesh_.PolygonTagCodes(current_).size(); });
    }
    [[nodiscard]] hqresult TagByIndex(std::uint32_t index, std::uint32_t* code, const char** text) {
        if (hqresult ready = Ready(code && text); ready != ResultOk) {
            return ready;
        }
        // The list is a local copy made anew for each call, but *text points at the tag text found
        // through the mesh and so does not end with this vector. The tag lookup needs no null
        // test, as the code comes from this polygon's own list.
        std::vector<std::uint32_t> codes = mesh_.PolygonTagCodes(current_);
        if (index >= codes.size()) {
            return ResultOutOfBounds;
        }
        *code = codes[index];
        *text = mesh_.PolygonTag(current_, codes[index])->c_str();
        return ResultOk;
    }

private:
    // Turns the source of a corner's value into an answer. A value of the polygon's own and one
    // taken from the point both count as a value, so the caller cannot tell which it got.
    [[nodiscard]] static hqresult Answer(CornerValueSource source) {
        switch (source) {
        case CornerValueSource::Polygon:
        case CornerValueSource::Point:
            return ResultOk;
        case CornerValueSource::None:
            return ResultNoValue;
        // Leaves the switch for the ResultNotFound below, the same answer as for an unknown point.
        // There is no default case, so a compiler can warn when a new source is not handled.
        case CornerValueSource::NotACorner:
            break;
        }
        return ResultNotFound;
    }
    // A caller that wants only to know whether there is a value passes no buffer; the value is
    // read into one here.
    [[nodiscard]] hqresult MapValueInto(std::size_t mapIndex, std::size_t pointIndex) {
        const VertexMap& m = mesh_.Map(mapIndex);
        // Holds one float per dimension but at least one, so that data() points at real storage
        // even for a map of dimension 0.
        std::vector<float> scratch(std::max<std::size_t>(m.Dimension(), 1));
        return Answer(mesh_.PolygonValue(mapIndex, current_, pointIndex, scratch.data()));
    }

    // Point indices of the polygon that New is making. Being a member, it keeps its memory between
    // calls, so a load with many polygons does not allocate for each.
    std::vector<std::uint32_t> scratch_;
};

// IHqMeshMap.
class MapAccessorFacade : public FacedObject<1>, public MeshCursor {
public:
    MapAccessorFacade(HostCore& core, Mesh& mesh);

    [[nodiscard]] hqresult SelectByName(std::uint32_t type, const char* name) {
        // Tested before Detail, which appends the name to a string. A null name is "not found"
        // here, while New answers ResultFailed for it.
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
    // Limits later enumerations to maps of one type; 0 lifts the limit. The current map and both
    // ways to select one are not affected.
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
    [[nodiscard]] hqresult New(std::uint32_t type, const char* name, HqMapId* map) {
        if (!name) {
            return ResultFailed;
        }
        Detail(Code4Text(type) + " " + name);
        // The caller does not choose the dimension: the host application gives it for the map
        // type. The new map becomes current.
        current_ = mesh_.AddMap(type, name, Core().App().MapDimension(type));
        GiveIfAsked(map, mesh_.MapId(current_));
        return ResultOk;
    }
    [[nodiscard]] hqresult Enumerate(void* visitor, std::int32_t, void*) {
        // The matching maps are gathered before the first visit, so a visitor that adds maps or
        // changes the filter does not alter this walk. current_ gets the map's own index, not its
        // place in this list: if only maps 0 and 2 match, the second visit has i = 1 and makes map
        // 2 current.
        std::vector<std::size_t> maps;
        for (std::size_t i = 0; i < mesh_.MapCount(); ++i) {
            if (filter_ == 0 || mesh_.Map(i).Type() == filter_) {
                maps.push_back(i);
            }
        }
        // Qualified because this class's own Enumerate hides the one of the base.
        return MeshCursor::Enumerate(visitor, maps.size(),
                                     [this, &maps](std::size_t i) { current_ = maps[i]; });
    }

private:
    std::uint32_t filter_ = 0;
};

// The four counts are one member template, told apart by the Mesh function given to it, and the
// four accessor entries are another, told apart by the accessor class.
const vt_IHqMesh kMeshTable = {
    kFaceUnknown,
    HQ_HOST_OP(MeshFacade, "Mesh.PointCount", CountOf<&Mesh::PointCount>),
    HQ_HOST_OP(MeshFacade, "Mesh.EdgeCount", CountOf<&Mesh::EdgeCount>),
    HQ_HOST_OP(MeshFacade, "Mesh.PolygonCount", CountOf<&Mesh::PolygonCount>),
    HQ_HOST_OP(MeshFacade, "Mesh.MapCount", CountOf<&Mesh::MapCount>),
    HQ_HOST_OP(MeshFacade, "Mesh.PointAccessor", NewAccessor<PointAccessorFacade>),
    HQ_HOST_OP(MeshFacade, "Mesh.EdgeAccessor", NewAccessor<EdgeAccessorFacade>),
    HQ_HOST_OP(MeshFacade, "Mesh.PolygonAccessor", NewAccessor<PolygonAccessorFacade>),
    HQ_HOST_OP(MeshFacade, "Mesh.MapAccessor", NewAccessor<MapAccessorFacade>),
};

const vt_IHqMeshFilter kFilterTable = {
    kFaceUnknown,
    HQ_HOST_OP(MeshFacade, "MeshFilter.Mesh", FilterMesh),
};

using PointSelf = PointAccessorFacade;
// Select and Enumerate come from MeshCursor, bound here to the lookup and the count for points;
// the edge and polygon tables do the same with theirs.
const vt_IHqPoint kPointTable = {
    kFaceUnknown,
    HQ_HOST_OP(PointSelf, "Point.Select", SelectBy<&Mesh::PointIndex>),
    HQ_HOST_OP(PointSelf, "Point.Id", Id),
    HQ_HOST_OP(PointSelf, "Point.Index", Index),
    HQ_HOST_OP(PointSelf, "Point.Position", Position),
    HQ_HOST_OP(PointSelf, "Point.SetPosition", SetPosition),
    HQ_HOST_OP(PointSelf, "Point.New", New),
    HQ_HOST_OP(PointSelf, "Point.MapValue", MapValue),
    HQ_HOST_OP(PointSelf, "Point.SetMapValue", SetMapValue),
    HQ_HOST_OP(PointSelf, "Point.Enumerate", EnumerateAll<&Mesh::PointCount>),
};

using EdgeSelf = EdgeAccessorFacade;
const vt_IHqEdge kEdgeTable = {
    kFaceUnknown,
    HQ_HOST_OP(EdgeSelf, "Edge.Select", SelectBy<&Mesh::EdgeIndex>),
    HQ_HOST_OP(EdgeSelf, "Edge.SelectEndpoints", SelectEndpoints),
    HQ_HOST_OP(EdgeSelf, "Edge.Id", Id),
    HQ_HOST_OP(EdgeSelf, "Edge.Endpoints", Endpoints),
    HQ_HOST_OP(EdgeSelf, "Edge.MapValue", MapValue),
    HQ_HOST_OP(EdgeSelf, "Edge.SetMapValue", SetMapValue),
    HQ_HOST_OP(EdgeSelf, "Edge.Enumerate", EnumerateAll<&Mesh::EdgeCount>),
};

using PolygonSelf = PolygonAccessorFacade;
const vt_IHqPolygon kPolygonTable = {
    kFaceUnknown,
    HQ_HOST_OP(PolygonSelf, "Polygon.Select", SelectBy<&Mesh::PolygonIndex>),
    HQ_HOST_OP(PolygonSelf, "Polygon.Id", Id),
    HQ_HOST_OP(PolygonSelf, "Polygon.Type", Type),
    HQ_HOST_OP(PolygonSelf, "Polygon.VertexCount", VertexCount),
    HQ_HOST_OP(PolygonSelf, "Polygon.VertexByIndex", VertexByIndex),
    HQ_HOST_OP(PolygonSelf, "Polygon.New", New),
    HQ_HOST_OP(PolygonSelf, "Polygon.MapValue", MapValue),
    HQ_HOST_OP(PolygonSelf, "Polygon.SetMapValue", SetMapValue),
    HQ_HOST_OP(PolygonSelf, "Polygon.Enumerate", EnumerateAll<&Mesh::PolygonCount>),
};

// The second face of PolygonAccessorFacade. It shares the cursor with IHqPolygon, so
// Polygon.Select also decides whose tags are read and written.
const vt_IHqStringTag kPolygonTagTable = {
    kFaceUnknown,
    HQ_HOST_OP(PolygonSelf, "PolygonTag.Get", TagGet),
    HQ_HOST_OP(PolygonSelf, "PolygonTag.Set", TagSet),
    HQ_HOST_OP(PolygonSelf, "PolygonTag.Count", TagCount),
    HQ_HOST_OP(PolygonSelf, "PolygonTag.ByIndex", TagByIndex),
};

using MapSelf = MapAccessorFacade;
// Enumerate is the accessor's own version here, not EnumerateAll, because it has to heed the type
// filter.
const vt_IHqMeshMap kMapTable = {
    kFaceUnknown,
    HQ_HOST_OP(MapSelf, "MeshMap.Select", SelectBy<&Mesh::MapIndex>),
    HQ_HOST_OP(MapSelf, "MeshMap.SelectByName", SelectByName),
    HQ_HOST_OP(MapSelf, "MeshMap.FilterByType", FilterByType),
    HQ_HOST_OP(MapSelf, "MeshMap.Id", Id),
    HQ_HOST_OP(MapSelf, "MeshMap.Type", Type),
    HQ_HOST_OP(MapSelf, "MeshMap.Name", Name),
    HQ_HOST_OP(MapSelf, "MeshMap.Dimension", Dimension),
    HQ_HOST_OP(MapSelf, "MeshMap.New", New),
    HQ_HOST_OP(MapSelf, "MeshMap.Enumerate", Enumerate),
};

} // namespace

// The item must have a mesh, since the pointer from GetMesh is dereferenced to bind mesh_.
MeshFacade::MeshFacade(HostCore& core, SceneFacade& scene, int item)
    : FacedObject(core, "Mesh", false,
                  {{&IID_IHqMesh, &kMeshTable}, {&IID_IHqMeshFilter, &kFilterTable}}),
      scene_(scene), item_(item), mesh_(*scene.Model().At(item).GetMesh()) {
    SetLabel(scene.Model().At(item).Ident());
}

hqresult MeshFacade::FilterMesh(void** mesh) {
    // The same object answers both interfaces, so the filter's mesh is this object and not a copy.
    return HandOutInto(mesh, [this]() -> HostObject& { return *this; });
}

// Defined in this file because the accessor classes are visible only here; the entries of
// kMeshTable instantiate it.
template <class Accessor> hqresult MeshFacade::NewAccessor(void** accessor) {
    return HandOutInto(accessor, [this]() -> HostObject& {
        // Each call makes a new accessor without a current element, so several on one mesh move
        // independently, for example one walking polygons while another reads points.
        Accessor& made = Core().Make<Accessor>(mesh_);
        made.SetLabel(scene_.Model().At(item_).Ident());
        return made;
    });
}

// Accessors are transient, so one whose count has gone back to 0 is dead. These constructors stand
// below the tables because they take their addresses.
PointAccessorFacade::PointAccessorFacade(HostCore& core, Mesh& mesh)
    : FacedObject(core, "PointAccessor", false, {{&IID_IHqPoint, &kPointTable}}), MeshCursor(mesh) {
}

EdgeAccessorFacade::EdgeAccessorFacade(HostCore& core, Mesh& mesh)
    : FacedObject(core, "EdgeAccessor", false, {{&IID_IHqEdge, &kEdgeTable}}), MeshCursor(mesh) {}

// IHqPolygon stands first and so also answers the unknown identifier.
PolygonAccessorFacade::PolygonAccessorFacade(HostCore& core, Mesh& mesh)
    : FacedObject(core, "PolygonAccessor", false,
                  {{&IID_IHqPolygon, &kPolygonTable}, {&IID_IHqStringTag, &kPolygonTagTable}}),
      MeshCursor(mesh) {}

MapAccessorFacade::MapAccessorFacade(HostCore& core, Mesh& mesh)
    : FacedObject(core, "MapAccessor", false, {{&IID_IHqMeshMap, &kMapTable}}), MeshCursor(mesh) {}

} // namespace hqhost
