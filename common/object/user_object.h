#pragma once

#include <cstdint>

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_plugin_interfaces.h"
#include "common/object/localize.h"

// Wrappers of the object-model interfaces that the host also sees.

class CHqLoc_Visitor : public CHqLocalize<vt_IHqVisitor**> {
public:
    const HqGuid* InterfaceId() const override { return &IID_IHqVisitor; }
};

class CHqUser_Visitor : public CHqLoc_Visitor {
public:
    [[nodiscard]] hqresult Visit() const { return Call(&vt_IHqVisitor::Visit); }
};

// IHqObject has a wrapper but no user class: its operations are called through Call.
class CHqLoc_Object : public CHqLocalize<vt_IHqObject**> {
public:
    const HqGuid* InterfaceId() const override { return &IID_IHqObject; }
};
