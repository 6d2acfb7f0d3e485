#include "host/model/vertex_map.h"

#include "host/model/four_cc.h"

#include <algorithm>

namespace hqhost {

namespace {

// An empty map answers through this for dimension 0, so a value can still be "present".
const float kNoComponents[1] = {0.0f};

void Store(std::vector<float>& values, std::vector<std::uint8_t>& has, std::size_t index,
           std::uint32_t dimension, const float* source) {
    if (index >= has.size()) {
        // Growth by doubling keeps a long run of appends linear.
        std::size_t size = std::max(index + 1, has.size() * 2);
        has.resize(size, 0);
        values.resize(size * dimension, 0.0f);
    }
    has[index] = 1;
    std::copy(source, source + dimension, values.begin() + std::ptrdiff_t(index * dimension));
}

const float* Load(const std::vector<float>& values, const std::vector<std::uint8_t>& has,
                  std::size_t index, std::uint32_t dimension) {
    if (index >= has.size() || !has[index])
        return nullptr;
    return dimension == 0 ? kNoComponents : values.data() + index * dimension;
}

} // namespace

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
    case Code4("PICK"):
        return 0;
    case Code4("WGHT"):
    case Code4("SUBV"):
    default:
        return 1;
    }
}

VertexMap::VertexMap(std::uint32_t type, std::string name, std::uint32_t dimension)
    : type_(type), name_(std::move(name)), dimension_(dimension) {}

void VertexMap::SetPointValue(std::size_t point, const float* values) {
    Store(pointValues_, pointHas_, point, dimension_, values);
}

void VertexMap::ClearPointValue(std::size_t point) {
    if (point < pointHas_.size())
        pointHas_[point] = 0;
}

const float* VertexMap::PointValue(std::size_t point) const {
    return Load(pointValues_, pointHas_, point, dimension_);
}

void VertexMap::SetCornerValue(std::size_t corner, const float* values) {
    Store(cornerValues_, cornerHas_, corner, dimension_, values);
}

void VertexMap::ClearCornerValue(std::size_t corner) {
    if (corner < cornerHas_.size())
        cornerHas_[corner] = 0;
}

const float* VertexMap::CornerValue(std::size_t corner) const {
    return Load(cornerValues_, cornerHas_, corner, dimension_);
}

std::uint64_t VertexMap::EdgeKey(std::uint32_t a, std::uint32_t b) {
    if (a > b)
        std::swap(a, b);
    return (std::uint64_t(a) << 32) | b;
}

void VertexMap::SetEdgeValue(std::uint32_t a, std::uint32_t b, const float* values) {
    edgeValues_[EdgeKey(a, b)].assign(values, values + dimension_);
}

const float* VertexMap::EdgeValue(std::uint32_t a, std::uint32_t b) const {
    auto it = edgeValues_.find(EdgeKey(a, b));
    if (it == edgeValues_.end())
        return nullptr;
    return dimension_ == 0 ? kNoComponents : it->second.data();
}

} // namespace hqhost
