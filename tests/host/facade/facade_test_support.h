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

    // The interface pointer: the object's first word is its method table.
    void* Pointer() { return &face_; }
    int references = 0;

private:
    struct Face {
        const vt_IHqVisitor* table;
        TestVisitor* owner;
    };

    static TestVisitor* Self(void* pointer) { return static_cast<Face*>(pointer)->owner; }
    static hqresult Query(void* self, const HqGuid* iid, void** out) {
        if (*iid == IID_IHqVisitor || *iid == IID_IHqUnknown) {
            ++Self(self)->references;
            *out = self;
            return ResultOk;
        }
        *out = nullptr;
        return ResultNoInterface;
    }
    static std::uint32_t AddRef(void* self) { return std::uint32_t(++Self(self)->references); }
    static std::uint32_t Release(void* self) { return std::uint32_t(--Self(self)->references); }
    static hqresult Visit(void* self) { return Self(self)->onVisit_(); }

    static constexpr vt_IHqVisitor kTable = {{Query, AddRef, Release}, Visit};

    Face face_{&kTable, this};
    std::function<hqresult()> onVisit_;
};

} // namespace hqhost
