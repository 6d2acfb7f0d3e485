#pragma once

#include "host/model/flat_array.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace hqhost {

// The number of values per element of a vertex map type: "TXUV" 2, "MORF" 3, "WGHT" 1 and so
// on; a type the host does not know has 1.
std::uint32_t DefaultMapDimension(std::uint32_t type);

// The key of the edge between two points, the same in either order.
inline std::uint64_t EdgeKey(std::uint32_t a, std::uint32_t b) {
    return a < b ? (std::uint64_t(a) << 32) | b : (std::uint64_t(b) << 32) | a;
}

// One vertex map of a mesh: values per point in flat arrays (no allocation per point), and the
// few values of a polygon at one of its corners (a UV map's seams): a bit per corner says whether
// a hash map holds its place among the values.
class VertexMap {
public:
    VertexMap(std::uint32_t type, std::string name, std::uint32_t dimension)
        : type_(type), name_(std::move(name)), dimension_(dimension) {}

    std::uint32_t Type() const { return type_; }
    const std::string& Name() const { return name_; }
    std::uint32_t Dimension() const { return dimension_; }

    // Values of a point: dimension floats, or null when the point has no value. Inline: a load
    // reads and sets a point value for every corner of the mesh.
    void SetPointValue(std::size_t point, const float* values) {
        if (point == pointHas_.size()) {
            // The usual order: each point gets its first value after the one before it.
            pointHas_.push_back(1);
            pointValues_.append(values, dimension_);
            return;
        }
        if (point > pointHas_.size()) {
            pointHas_.resize(point + 1);
            pointValues_.resize((point + 1) * dimension_);
        }
        pointHas_[point] = 1;
        CopyValues(pointValues_.data() + point * dimension_, values, dimension_);
    }
    void ClearPointValue(std::size_t point);
    const float* PointValue(std::size_t point) const {
        if (point >= pointHas_.size() || !pointHas_[point]) {
            return nullptr;
        }
        return dimension_ == 0 ? kNoComponents : pointValues_.data() + point * dimension_;
    }

    // Values of a polygon corner; corners are numbered by the mesh (Mesh::CornerOf).
    void SetCornerValue(std::size_t corner, const float* values);
    // Inline up to the bit: a save asks for the value of every corner, and few have their own.
    const float* CornerValue(std::size_t corner) const {
        return HasCornerValue(corner) ? SeamValue(corner) : nullptr;
    }

    // Values on an edge, keyed by its two point indices in either order.
    void SetEdgeValue(std::uint32_t a, std::uint32_t b, const float* values);
    const float* EdgeValue(std::uint32_t a, std::uint32_t b) const;

private:
    // An empty map answers through this for dimension 0, so a value can still be "present".
    static constexpr float kNoComponents[1] = {0.0f};

    static constexpr std::size_t kBitsPerWord = 64;
    bool HasCornerValue(std::size_t corner) const {
        const std::size_t word = corner / kBitsPerWord;
        return word < cornerHas_.size() && (cornerHas_[word] >> (corner % kBitsPerWord) & 1) != 0;
    }
    const float* SeamValue(std::size_t corner) const;

    std::uint32_t type_;
    std::string name_;
    std::uint32_t dimension_;
    FlatArray<float> pointValues_;
    FlatArray<std::uint8_t> pointHas_;
    FlatArray<std::uint64_t> cornerHas_;                      // one bit per corner
    std::unordered_map<std::size_t, std::size_t> cornerSlot_; // corner: its first value
    FlatArray<float> cornerValues_;
    std::map<std::uint64_t, std::vector<float>> edgeValues_;
};

} // namespace hqhost
