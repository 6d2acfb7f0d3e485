#pragma once

#include "host/facade/host_object.h"

#include "common/object/hq_guid.h"

#include <cstdint>
#include <string>

namespace hqhost {

// What a loader declared about a recognised file.
struct LoaderDeclaration {
    bool classSet = false;
    HqGuid resultClass{};
    bool flagsSet = false;
    std::uint32_t flags = 0;
    bool rootTypeSet = false;
    std::string rootType;
};

// The object the host passes to a loader's TestFile: IHqLoaderInfo and IHqSceneLoaderTarget.
class LoaderInfoFacade : public FacedObject<2> {
public:
    explicit LoaderInfoFacade(HostCore& core);

    [[nodiscard]] hqresult SetClass(const HqGuid* iid);
    [[nodiscard]] hqresult SetFlags(std::uint32_t flags);
    [[nodiscard]] hqresult SetRootType(const char* typeName);

    LoaderDeclaration declaration;
};

} // namespace hqhost
