/*
 * Collects what a loader declares about a file while it tests it. Each setter copies its argument
 * into the public declaration, where the host can read it afterwards; the setters may come in any
 * order, and a repeated call replaces the earlier value.
 */
#pragma once

#include "host/facade/host_object.h"

#include "common/object/hq_guid.h"

#include <cstdint>
#include <string>

namespace hqhost {

// What a loader declared about a recognised file.
struct LoaderDeclaration {
    // The three "set" members tell a declared value from a default one, since flags of 0 or an
    // empty root type can be declared too.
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

    [[nodiscard]] hqresult SetClass(const HqGuid* iid) {
        if (!iid) {
            return ResultFailed;
        }
        const char* name = HqInterfaceName(*iid);
        // An identifier without a known name is recorded in its text form.
        Detail(name ? name : HqGuidText(*iid));
        declaration.classSet = true;
        declaration.resultClass = *iid;
        return ResultOk;
    }
    [[nodiscard]] hqresult SetFlags(std::uint32_t flags) {
        Detail(std::to_string(flags));
        declaration.flagsSet = true;
        declaration.flags = flags;
        return ResultOk;
    }
    [[nodiscard]] hqresult SetRootType(const char* typeName) {
        if (!typeName) {
            return ResultFailed;
        }
        Detail(typeName);
        declaration.rootTypeSet = true;
        declaration.rootType = typeName;
        return ResultOk;
    }

    LoaderDeclaration declaration;
};

} // namespace hqhost
