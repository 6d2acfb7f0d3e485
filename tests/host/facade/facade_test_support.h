#pragma once

#include "host/host_session.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_plugin_interfaces.h"

#include <functional>

namespace hqhost {

// The method table of an interface pointer.
template <class Table> const Table& Vt(void* object) {
    return **static_cast<const Table* const*>(object);
}

// A plug-in side visitor for enumerations: counts its own references and calls onVisit.
class TestVisitor {
public:
    explicit TestVisitor(std::function<hqresult()> onVisit) : onVisit_(std::move(onVisit)) {}

    void* Pointer() { return this; }
    int references = 0;

private:
    static hqresult Query(void* self, const HqGuid* iid, void** out) {
        if (*iid == IID_IHqVisitor || *iid == IID_IHqUnknown) {
            ++static_cast<TestVisitor*>(self)->references;
            *out = self;
            return ResultOk;
        }
        *out = nullptr;
        return ResultNoInterface;
    }
    static std::uint32_t AddRef(void* self) {
        return std::uint32_t(++static_cast<TestVisitor*>(self)->references);
    }
    static std::uint32_t Release(void* self) {
        return std::uint32_t(--static_cast<TestVisitor*>(self)->references);
    }
    static hqresult Visit(void* self) { return static_cast<TestVisitor*>(self)->onVisit_(); }

    static constexpr vt_IHqVisitor kTable = {{Query, AddRef, Release}, Visit};

    const vt_IHqVisitor* table_ = &kTable;
    std::function<hqresult()> onVisit_;
};

} // namespace hqhost
