#pragma once

#include <cstddef>
#include <cstdint>

namespace hqhost {

// Points, edges, polygons and vertex maps are named by opaque pointer-sized identifiers. Each
// identifier carries the serial number of its mesh, its kind and its index, so that an
// identifier of another mesh or of another kind of element is refused instead of misread.
// 0 is never an identifier.
enum class ElementKind : std::uintptr_t { Edge = 0, Point = 1, Polygon = 2, Map = 3 };

static_assert(sizeof(std::uintptr_t) == 8, "element identifiers assume a 64-bit address space");

constexpr int kElementSerialShift = 40;
constexpr std::uintptr_t kElementIndexLimit = (std::uintptr_t(1) << (kElementSerialShift - 2)) - 1;

constexpr std::uintptr_t MakeElementId(std::uint32_t serial, ElementKind kind, std::size_t index) {
    return (std::uintptr_t(serial) << kElementSerialShift) | ((std::uintptr_t(index) + 1) << 2) |
           std::uintptr_t(kind);
}

// The index named by id, when id is an identifier of that kind in the mesh with that serial.
constexpr bool DecodeElementId(std::uintptr_t id, std::uint32_t serial, ElementKind kind,
                               std::size_t& index) {
    if ((id & 3) != std::uintptr_t(kind) || (id >> kElementSerialShift) != serial) {
        return false;
    }
    std::uintptr_t biased = (id & ((std::uintptr_t(1) << kElementSerialShift) - 1)) >> 2;
    if (biased == 0) {
        return false;
    }
    index = std::size_t(biased - 1);
    return true;
}

} // namespace hqhost
