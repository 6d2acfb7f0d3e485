#include "host/model/mesh.h"

#include <algorithm>
#include <atomic>

namespace hqhost {

namespace {

std::uint32_t NextSerial() {
    static std::atomic<std::uint32_t> counter{0};
    // 24 bits of serial fit above the index bits; wrapping after 16 million meshes is harmless.
    return (counter.fetch_add(1) % 0xFFFFFF) + 1;
}

} // namespace

Mesh::Mesh() : serial_(NextSerial()) {}

void Mesh::SetPosition(std::size_t point, const double position[3]) {
    std::copy(position, position + 3, positions_.data() + point * 3);
}

std::size_t Mesh::AddPolygon(std::uint32_t type, const std::uint32_t* points, std::size_t count,
                             bool flag) {
    if (count == 0) {
        return kNone;
    }
    const std::size_t pointCount = PointCount();
    if (std::any_of(points, points + count, [&](std::uint32_t p) { return p >= pointCount; })) {
        return kNone;
    }
    const std::size_t polygons = PolygonCount();
    if (polygons == 0) {
        // Room for four corners a point: a quad mesh (about a polygon a point) fills it without a
        // move, which would leave the smaller copies in the heap (12 MB at a million quads), and
        // room never written takes no memory.
        corners_.TryReserve(4 * PointCount());
        uniformSize_ = count;
    } else if (starts_.empty() && count != uniformSize_) {
        starts_.resize(polygons + 1);
        for (std::size_t p = 0; p <= polygons; ++p) {
            starts_[p] = p * uniformSize_;
        }
    }
    corners_.append(points, count);
    if (!starts_.empty()) {
        starts_.push_back(corners_.size());
    }
    types_.push_back(type);
    flags_.push_back(flag ? 1 : 0);
    edgesValid_ = false;
    return types_.size() - 1;
}

Mesh::TagColumn& Mesh::TagColumnOf(std::uint32_t code) {
    for (TagColumn& column : tagColumns_) {
        if (column.code == code) {
            return column;
        }
    }
    tagColumns_.push_back({code, UniformColumn<std::uint32_t>()});
    return tagColumns_.back();
}

void Mesh::StoreTag(TagColumn& column, std::size_t polygon, std::uint32_t textIndex) {
    if (column.text.size() == polygon && polygon + 1 == PolygonCount()) {
        column.text.push_back(textIndex + 1); // the newest polygon, as a load tags them
        return;
    }
    if (column.text.size() <= polygon) {
        column.text.resize(std::max(polygon + 1, PolygonCount()), 0);
    }
    column.text.set(polygon, textIndex + 1);
}

void Mesh::SetPolygonTag(std::size_t polygon, std::uint32_t code, const char* text) {
    if (lastTagText_ < tagTexts_.size()) {
        const char* last = tagTexts_[lastTagText_].c_str();
        std::size_t i = 0;
        while (last[i] == text[i] && last[i] != '\0') {
            ++i;
        }
        // Equal up to the NUL of both; a text holding a NUL of its own is never the C text.
        if (last[i] == text[i] && i == tagTexts_[lastTagText_].size()) {
            StoreTag(TagColumnOf(code), polygon, lastTagText_);
            return;
        }
    }
    SetPolygonTag(polygon, code, std::string_view(text));
}

void Mesh::SetPolygonTag(std::size_t polygon, std::uint32_t code, std::string_view text) {
    TagColumn& column = TagColumnOf(code);
    // Tag texts repeat over many polygons ("Default"), so each distinct text is kept once; the
    // text used last is checked first, which spares the lookup on a run of equal tags.
    if (lastTagText_ >= tagTexts_.size() || tagTexts_[lastTagText_] != text) {
        auto found = tagTextIndex_.find(std::string(text));
        if (found == tagTextIndex_.end()) {
            tagTexts_.emplace_back(text);
            found =
                tagTextIndex_.emplace(std::string(text), std::uint32_t(tagTexts_.size() - 1)).first;
        }
        lastTagText_ = found->second;
    }
    StoreTag(column, polygon, lastTagText_);
}

bool Mesh::RemovePolygonTag(std::size_t polygon, std::uint32_t code) {
    for (TagColumn& column : tagColumns_) {
        if (column.code == code && column.TextOf(polygon) != 0) {
            column.text.set(polygon, 0);
            return true;
        }
    }
    return false;
}

const std::string* Mesh::PolygonTag(std::size_t polygon, std::uint32_t code) const {
    for (const TagColumn& column : tagColumns_) {
        if (column.code == code) {
            const std::uint32_t text = column.TextOf(polygon);
            return text == 0 ? nullptr : &tagTexts_[text - 1];
        }
    }
    return nullptr;
}

std::vector<std::uint32_t> Mesh::PolygonTagCodes(std::size_t polygon) const {
    std::vector<std::uint32_t> codes;
    PolygonTagCodes(polygon, codes);
    return codes;
}

void Mesh::PolygonTagCodes(std::size_t polygon, std::vector<std::uint32_t>& codes) const {
    codes.clear();
    for (const TagColumn& column : tagColumns_) {
        if (column.TextOf(polygon) != 0) {
            codes.push_back(column.code);
        }
    }
}

void Mesh::DeriveEdges() const {
    if (edgesValid_) {
        return;
    }
    edges_.clear();
    edges_.reserve(corners_.size());
    for (std::size_t p = 0; p < types_.size(); ++p) {
        const std::size_t first = Start(p), n = Start(p + 1) - first;
        // A two-point polygon is a line with one edge, not two; one point makes none (a == b).
        const std::size_t last = n == 2 ? 1 : n;
        for (std::size_t i = 0; i < last; ++i) {
            std::uint32_t a = corners_[first + i], b = corners_[first + (i + 1) % n];
            if (a != b) {
                edges_.push_back(EdgeKey(a, b));
            }
        }
    }
    std::sort(edges_.begin(), edges_.end());
    edges_.erase(std::unique(edges_.begin(), edges_.end()), edges_.end());
    edgesValid_ = true;
}

std::size_t Mesh::EdgeCount() const {
    DeriveEdges();
    return edges_.size();
}

std::pair<std::uint32_t, std::uint32_t> Mesh::EdgePoints(std::size_t edge) const {
    DeriveEdges();
    return {std::uint32_t(edges_[edge] >> 32), std::uint32_t(edges_[edge])};
}

std::size_t Mesh::FindEdge(std::size_t a, std::size_t b) const {
    if (a >= PointCount() || b >= PointCount()) {
        return kNone;
    }
    DeriveEdges();
    std::uint64_t key = EdgeKey(std::uint32_t(a), std::uint32_t(b));
    auto it = std::lower_bound(edges_.begin(), edges_.end(), key);
    return it != edges_.end() && *it == key ? std::size_t(it - edges_.begin()) : kNone;
}

std::size_t Mesh::AddMap(std::uint32_t type, std::string_view name, std::uint32_t dimension) {
    std::size_t existing = FindMap(type, name);
    if (existing != kNone) {
        return existing;
    }
    maps_.push_back(std::make_unique<VertexMap>(type, std::string(name), dimension));
    return maps_.size() - 1;
}

std::size_t Mesh::FindMap(std::uint32_t type, std::string_view name) const {
    auto found = std::find_if(maps_.begin(), maps_.end(), [&](const auto& map) {
        return map->Type() == type && map->Name() == name;
    });
    return found == maps_.end() ? kNone : std::size_t(found - maps_.begin());
}

bool Mesh::SetPolygonValue(std::size_t map, std::size_t polygon, std::size_t point,
                           const float* values) {
    std::size_t corner = CornerOf(polygon, point);
    if (corner == kNone) {
        return false;
    }
    maps_[map]->SetCornerValue(corner, values);
    return true;
}

} // namespace hqhost
