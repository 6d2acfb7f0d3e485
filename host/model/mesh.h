#pragma once

#include "host/model/element_id.h"
#include "host/model/flat_array.h"
#include "host/model/uniform_column.h"
#include "host/model/vertex_map.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace hqhost {

// Where the value of a polygon at one of its points came from.
enum class CornerValueSource { Polygon, Point, None, NotACorner };

// The geometry of one mesh item (points, polygons with string tags, derived edges, vertex maps)
// by index, stored flat so that millions of elements cost no allocation each.
class Mesh {
public:
    static constexpr std::size_t kNone = std::size_t(-1);

    Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::size_t PointCount() const { return positions_.size() / 3; }
    std::size_t AddPoint(const double position[3]) {
        positions_.append(position, 3);
        return PointCount() - 1;
    }
    const double* Position(std::size_t point) const { return &positions_[point * 3]; }
    void SetPosition(std::size_t point, const double position[3]);
    std::uintptr_t PointId(std::size_t point) const { return Id(ElementKind::Point, point); }
    // Inline: every call on a point accessor decodes an identifier.
    bool PointIndex(std::uintptr_t id, std::size_t& point) const {
        return DecodeElementId(id, serial_, ElementKind::Point, point) && point < PointCount();
    }

    // A polygon of the given type over the given points in order; kNone when there are no
    // points or one of them is not a point of this mesh.
    std::size_t AddPolygon(std::uint32_t type, const std::uint32_t* points, std::size_t count,
                           bool flag = false);
    std::size_t PolygonCount() const { return types_.size(); }
    std::uint32_t PolygonType(std::size_t polygon) const { return types_[polygon]; }
    bool PolygonFlag(std::size_t polygon) const { return flags_[polygon] != 0; }
    std::size_t PolygonSize(std::size_t polygon) const {
        return Start(polygon + 1) - Start(polygon);
    }
    const std::uint32_t* PolygonPoints(std::size_t polygon) const {
        return corners_.data() + Start(polygon);
    }
    std::uintptr_t PolygonId(std::size_t polygon) const {
        return Id(ElementKind::Polygon, polygon);
    }
    bool PolygonIndex(std::uintptr_t id, std::size_t& polygon) const {
        return DecodeElementId(id, serial_, ElementKind::Polygon, polygon) &&
               polygon < PolygonCount();
    }

    // The corner number of point in polygon (its first occurrence), kNone when it is not one.
    std::size_t CornerOf(std::size_t polygon, std::size_t point) const {
        const std::size_t end = Start(polygon + 1);
        for (std::size_t c = Start(polygon); c < end; ++c) {
            if (corners_[c] == point) {
                return c;
            }
        }
        return kNone;
    }
    // The number of the polygon's first corner; its corners follow in vertex order.
    std::size_t FirstCorner(std::size_t polygon) const { return Start(polygon); }

    // String tags of polygons by four-character code; null when the polygon has none.
    void SetPolygonTag(std::size_t polygon, std::uint32_t code, std::string_view text);
    // The same for a C text, as the facade receives it: a load tags every polygon with the same
    // text, which is recognised here without measuring it first.
    void SetPolygonTag(std::size_t polygon, std::uint32_t code, const char* text);
    bool RemovePolygonTag(std::size_t polygon, std::uint32_t code);
    const std::string* PolygonTag(std::size_t polygon, std::uint32_t code) const;
    // The codes of the tags that a polygon carries, in the order the codes were first used.
    std::vector<std::uint32_t> PolygonTagCodes(std::size_t polygon) const;
    // The same into codes, whose room a walk of every polygon reuses.
    void PolygonTagCodes(std::size_t polygon, std::vector<std::uint32_t>& codes) const;

    // Edges: one per distinct pair of points that follow each other around a polygon, ordered
    // by their lower then higher point index. Derived on demand after polygons change.
    std::size_t EdgeCount() const;
    std::pair<std::uint32_t, std::uint32_t> EdgePoints(std::size_t edge) const;
    std::size_t FindEdge(std::size_t a, std::size_t b) const;
    std::uintptr_t EdgeId(std::size_t edge) const { return Id(ElementKind::Edge, edge); }
    bool EdgeIndex(std::uintptr_t id, std::size_t& edge) const {
        return DecodeElementId(id, serial_, ElementKind::Edge, edge) && edge < EdgeCount();
    }

    // Vertex maps; adding a map of a type and name that exists answers the existing one.
    std::size_t AddMap(std::uint32_t type, std::string_view name, std::uint32_t dimension);
    std::size_t FindMap(std::uint32_t type, std::string_view name) const;
    std::size_t MapCount() const { return maps_.size(); }
    VertexMap& Map(std::size_t map) { return *maps_[map]; }
    const VertexMap& Map(std::size_t map) const { return *maps_[map]; }
    std::uintptr_t MapId(std::size_t map) const { return Id(ElementKind::Map, map); }
    bool MapIndex(std::uintptr_t id, std::size_t& map) const {
        return DecodeElementId(id, serial_, ElementKind::Map, map) && map < MapCount();
    }

    // The value of polygon at point in map: the polygon's own value, else the point's, else
    // none. out receives the map's dimension floats when there is a value.
    // Inline: a save reads the value of every corner.
    CornerValueSource PolygonValue(std::size_t map, std::size_t polygon, std::size_t point,
                                   float* out) const {
        const std::size_t corner = CornerOf(polygon, point);
        if (corner == kNone) {
            return CornerValueSource::NotACorner;
        }
        const VertexMap& m = *maps_[map];
        const float* values = m.CornerValue(corner);
        CornerValueSource source = CornerValueSource::Polygon;
        if (!values) {
            values = m.PointValue(point);
            source = CornerValueSource::Point;
        }
        if (!values) {
            return CornerValueSource::None;
        }
        CopyValues(out, values, m.Dimension());
        return source;
    }
    // Gives polygon its own value at point; false when point is not one of its corners.
    bool SetPolygonValue(std::size_t map, std::size_t polygon, std::size_t point,
                         const float* values);

private:
    struct TagColumn {
        std::uint32_t code;
        UniformColumn<std::uint32_t> text; // per polygon: 1 + index into tagTexts_, 0 none

        std::uint32_t TextOf(std::size_t polygon) const {
            return polygon < text.size() ? text[polygon] : 0;
        }
    };

    std::uintptr_t Id(ElementKind kind, std::size_t index) const {
        return MakeElementId(serial_, kind, index);
    }
    // Polygon p has corners Start(p) .. Start(p + 1): p times the one size while every polygon
    // has the same number of corners (a mesh of quads needs no list of starts), else starts_[p].
    std::size_t Start(std::size_t polygon) const {
        return starts_.empty() ? polygon * uniformSize_ : starts_[polygon];
    }

    void DeriveEdges() const;
    TagColumn& TagColumnOf(std::uint32_t code);
    void StoreTag(TagColumn& column, std::size_t polygon, std::uint32_t textIndex);

    std::uint32_t serial_;
    FlatArray<double> positions_;
    UniformColumn<std::uint32_t> types_;
    UniformColumn<std::uint8_t> flags_;
    std::size_t uniformSize_ = 0;   // the corners of every polygon while starts_ is empty
    FlatArray<std::size_t> starts_; // filled once polygons of two sizes are in the mesh
    FlatArray<std::uint32_t> corners_;
    std::vector<TagColumn> tagColumns_;
    std::vector<std::string> tagTexts_;
    std::unordered_map<std::string, std::uint32_t> tagTextIndex_;
    std::uint32_t lastTagText_ = 0;
    std::vector<std::unique_ptr<VertexMap>> maps_;
    mutable std::vector<std::uint64_t> edges_;
    mutable bool edgesValid_ = true;
};

} // namespace hqhost
