/*
 * Handles the parts of a vertex map that most elements lack: cleared points, values at polygon
 * corners and values on edges. A corner's value is found in two steps, a presence bit and then a
 * hash map giving the offset of its floats, so the setter keeps both in step.
 */
#include "host/model/vertex_map.h"

#include "host/model/four_cc.h"

#include <algorithm>

namespace hqhost {

std::uint32_t DefaultMapDimension(std::uint32_t type) {
    switch (type) {
    case Code4("TXUV"):
        return 2;
    case Code4("MORF"):
    case Code4("SPOT"):
    case Code4("NORM"):
    case Code4("RGB "):
        return 3;
    case Code4("RGBA"):
        return 4;
    // With dimension 0 an element holds no floats and is just present or absent.
    case Code4("PICK"):
        return 0;
    case Code4("WGHT"):
    case Code4("SUBV"):
    default:
        return 1;
    }
}

void VertexMap::ClearPointValue(std::size_t point) {
    if (point < pointHas_.size()) {
        pointHas_[point] = 0;
    }
}

void VertexMap::SetCornerValue(std::size_t corner, const float* values) {
    const std::size_t word = corner / kBitsPerWord;
    if (word >= cornerHas_.size()) {
        cornerHas_.resize(word + 1);
    }
    // A corner set again keeps its slot and is overwritten; a new one takes the next dimension_
    // floats, so with dimension 2 the third corner starts at 4.
    auto [slot, added] = cornerSlot_.try_emplace(corner, cornerValues_.size());
    if (added) {
        cornerValues_.resize(cornerValues_.size() + dimension_);
    }
    cornerHas_[word] |= std::uint64_t(1) << (corner % kBitsPerWord);
    std::copy(values, values + dimension_, cornerValues_.data() + slot->second);
}

// The corner's bit must be set, because the result of find is used unchecked.
const float* VertexMap::SeamValue(std::size_t corner) const {
    return dimension_ == 0 ? kNoComponents
                           : cornerValues_.data() + cornerSlot_.find(corner)->second;
}

void VertexMap::SetEdgeValue(std::uint32_t a, std::uint32_t b, const float* values) {
    edgeValues_[EdgeKey(a, b)].assign(values, values + dimension_);
}

const float* VertexMap::EdgeValue(std::uint32_t a, std::uint32_t b) const {
    auto it = edgeValues_.find(EdgeKey(a, b));
    return it == edgeValues_.end() ? nullptr : dimension_ == 0 ? kNoComponents : it->second.data();
}

} // namespace hqhost
