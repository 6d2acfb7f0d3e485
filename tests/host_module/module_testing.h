#pragma once

#include "host/module/module_library.h"
#include "host/module/module_tags.h"

#include "common/object/hq_guid.h"
#include "common/object/hq_result.h"
#include "common/object/hq_unknown.h"

#include <cstdint>
#include <string>
#include <vector>

// The plug-in libraries this build made: quillet.hq, and its twin with the test hook.
std::string QuilletModulePath();
std::string QuilletFaultModulePath();

// The object's interface iid with the query's reference, or null.
template <class VT> VT** QueryAs(void* object, const HqGuid& iid) {
    void* found = nullptr;
    if (HqFailed(HqQueryInterface(object, iid, &found))) {
        return nullptr;
    }
    return static_cast<VT**>(found);
}

// The rows of the object's tag description; a failure to read them fails the calling test.
std::vector<hqhost::ModuleTag> TagsOf(void* object);

// The class name an object reports through IHqObject ("" without one).
std::string ObjectIdentifier(void* object);
// The identifier of the index-th interface of the object's class, through IHqObject.
HqGuid ObjectInterface(void* object, std::uint32_t index);

// A texture block of a GoZ file: 45001 diffuse, 50001 normal, 55001 displacement (with its
// strength as the block's value).
struct GoZTextureBlock {
    std::uint32_t id;
    std::string fileName;
    float value = 0.0f;
};

// A GoZ file of the object "GoZMesh_QuadAndTriangle": one quad and one triangle over five points,
// with UVs and the given texture blocks before the end block, in exactly the form the GoZ saver
// writes (its header text, blocks in its order), so that a load and a save give the same bytes
// back.
std::vector<std::uint8_t> QuadAndTriangleGoZ(const std::vector<GoZTextureBlock>& textures = {});
