/*
 * Gives typed access to host objects that take settings or progress counts. As each CHqLoc_ base
 * supplies the table type and interface id, the CHqUser_ methods only name a table entry and pass
 * their arguments on.
 */
#pragma once

#include <cstdint>

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_service_interfaces.h"
#include "common/object/localize.h"

// Wrappers of the monitor and of the loader's declaration objects.

class CHqLoc_Monitor : public CHqLocalize<vt_IHqMonitor**> {
public:
    const HqGuid* InterfaceId() const override { return &IID_IHqMonitor; }
};

class CHqUser_Monitor : public CHqLoc_Monitor {
public:
    // const covers the wrapper, not the host object, which the call may still change.
    [[nodiscard]] hqresult Initialize(std::uint32_t total) const {
        return Call(&vt_IHqMonitor::Initialize, total);
    }
    [[nodiscard]] hqresult Step(std::uint32_t count) const {
        return Call(&vt_IHqMonitor::Step, count);
    }
};

class CHqLoc_LoaderInfo : public CHqLocalize<vt_IHqLoaderInfo**> {
public:
    const HqGuid* InterfaceId() const override { return &IID_IHqLoaderInfo; }
};

class CHqUser_LoaderInfo : public CHqLoc_LoaderInfo {
public:
    // iid goes on as the pointer itself, with no null test here.
    [[nodiscard]] hqresult SetClass(const HqGuid* iid) const {
        return Call(&vt_IHqLoaderInfo::SetClass, iid);
    }
    [[nodiscard]] hqresult SetFlags(std::uint32_t flags) const {
        return Call(&vt_IHqLoaderInfo::SetFlags, flags);
    }
};

class CHqLoc_SceneLoaderTarget : public CHqLocalize<vt_IHqSceneLoaderTarget**> {
public:
    const HqGuid* InterfaceId() const override { return &IID_IHqSceneLoaderTarget; }
};

class CHqUser_SceneLoaderTarget : public CHqLoc_SceneLoaderTarget {
public:
    // typeName is likewise passed on as a pointer, neither tested nor copied at this level.
    [[nodiscard]] hqresult SetRootType(const char* typeName) const {
        return Call(&vt_IHqSceneLoaderTarget::SetRootType, typeName);
    }
};
