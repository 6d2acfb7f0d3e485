/*
 * Helpers for the module tests: they read tags, names and interface identifiers from plug-in
 * objects and build a small GoZ file in memory. The object readers query an interface, copy what
 * they need and release it again, so the caller's references stay as they were. The file builder
 * appends blocks in order through the Put functions, with each block's length counting its own
 * 16-byte header.
 */
#include "tests/host_module/module_testing.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_plugin_interfaces.h"

#include <gtest/gtest.h>

#include <cstring>

std::string QuilletModulePath() {
    return HQ_QUILLET_MODULE;
}

std::string QuilletFaultModulePath() {
    return HQ_QUILLET_FAULT_MODULE;
}

// A failed read is recorded as a test failure but does not stop the caller, which still gets the
// list. Comparing names rather than codes makes the failure readable.
std::vector<hqhost::ModuleTag> TagsOf(void* object) {
    std::vector<hqhost::ModuleTag> tags;
    std::string error;
    hqresult code = hqhost::ReadModuleTags(object, tags, error);
    EXPECT_EQ(ResultName(code), ResultName(ResultOk)) << error;
    return tags;
}

// An empty string stands for a missing interface, a failed call and a null text alike.
std::string ObjectIdentifier(void* object) {
    auto described = QueryAs<vt_IHqObject>(object, IID_IHqObject);
    if (described == nullptr) {
        return "";
    }
    const char* text = nullptr;
    hqresult code = (*described)->Identifier(described, &text);
    // The text is copied before the release below, because it may live only as long as the object.
    std::string name = HqSucceeded(code) && text != nullptr ? text : "";
    HqRelease(described);
    return name;
}

// A missing interface or a refused index gives back the zeroed identifier rather than an error.
HqGuid ObjectInterface(void* object, std::uint32_t index) {
    HqGuid id{};
    auto described = QueryAs<vt_IHqObject>(object, IID_IHqObject);
    if (described == nullptr) {
        return id;
    }
    const HqGuid* found = nullptr;
    if (HqSucceeded((*described)->InterfaceByIndex(described, index, &found)) && found != nullptr) {
        id = *found;
    }
    HqRelease(described);
    return id;
}

namespace {

// Writes the lowest byte first whatever the machine's own byte order: 10001 is 0x2711 and becomes
// 11 27 00 00.
void Put32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(std::uint8_t(value >> (8 * i)));
    }
}

void PutFloat(std::vector<std::uint8_t>& bytes, float value) {
    std::uint32_t bits = 0;
    // Copying the bytes keeps the float's exact bit pattern, including the sign of -0.0; a cast
    // would convert the number.
    std::memcpy(&bits, &value, sizeof bits);
    Put32(bytes, bits);
}

// The length covers these four 4-byte fields as well as the data that follows, so a block without
// data has length 16.
void PutBlockHeader(std::vector<std::uint8_t>& bytes, std::uint32_t id, std::uint32_t length,
                    std::uint32_t count) {
    Put32(bytes, id);
    Put32(bytes, length);
    Put32(bytes, count);
    PutFloat(bytes, 0.0f);
}

} // namespace

std::vector<std::uint8_t> QuadAndTriangleGoZ(const std::vector<GoZTextureBlock>& textures) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(512);
    // The 31 characters and the closing zero fill the array exactly, and the loop writes all 32
    // bytes.
    const char header[32] = "GoZb 1.0 ZBrush GoZ Binary tesk";
    for (char c : header) {
        bytes.push_back(std::uint8_t(c));
    }

    // The object name the saver writes first; a loaded name keeps its one prefix.
    const std::string name = "GoZMesh_QuadAndTriangle";
    // The name has 23 characters, so with the header and the closing zero the length is 16 + 23 +
    // 1 = 40.
    PutBlockHeader(bytes, 1, std::uint32_t(16 + name.size() + 1), 1);
    for (char c : name) {
        bytes.push_back(std::uint8_t(c));
    }
    bytes.push_back(0);

    // File axes: the loader turns (x, y, z) into the host point (x, -y, -z).
    const float points[5][3] = {
        {0.0f, -0.0f, -0.0f}, {1.0f, -0.0f, -0.0f},  {1.0f, -1.0f, -0.0f},
        {0.0f, -1.0f, -0.0f}, {2.0f, -0.5f, -0.25f},
    };
    PutBlockHeader(bytes, 10001, 16 + 12 * 5, 5);
    for (const auto& point : points) {
        for (float coordinate : point) {
            PutFloat(bytes, coordinate);
        }
    }

    // Each polygon has four index slots; -1 in the last marks the triangle and is written as four
    // FF bytes.
    const std::int32_t polygons[2][4] = {{0, 1, 2, 3}, {1, 4, 2, -1}};
    PutBlockHeader(bytes, 20001, 16 + 16 * 2, 2);
    for (const auto& polygon : polygons) {
        for (std::int32_t index : polygon) {
            Put32(bytes, std::uint32_t(index));
        }
    }

    // Stored pairs (u, 1 - v); the triangle's fourth pair is the writer's filler (0, 1).
    const float uvs[8][2] = {
        {0.0f, 1.0f},   {1.0f, 1.0f},  {1.0f, 0.0f},  {0.0f, 0.0f},
        {0.25f, 0.25f}, {0.5f, 0.75f}, {0.75f, 0.5f}, {0.0f, 1.0f},
    };
    // Each polygon takes four pairs of floats, 32 bytes, whether or not it has a fourth corner.
    PutBlockHeader(bytes, 25001, 16 + 32 * 2, 2);
    for (const auto& uv : uvs) {
        for (float value : uv) {
            PutFloat(bytes, value);
        }
    }

    // The header is written field by field here because its last field carries the texture's
    // value, where PutBlockHeader puts 0.
    for (const GoZTextureBlock& texture : textures) {
        Put32(bytes, texture.id);
        Put32(bytes, std::uint32_t(16 + texture.fileName.size() + 1));
        Put32(bytes, 1);
        PutFloat(bytes, texture.value);
        for (char c : texture.fileName) {
            bytes.push_back(std::uint8_t(c));
        }
        bytes.push_back(0);
    }

    // A header with id 0 and no data closes the file, so it must stay after the textures.
    PutBlockHeader(bytes, 0, 16, 1);
    return bytes;
}
