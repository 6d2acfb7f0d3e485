#pragma once

#include <exception>
#include <utility>

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_object.h"
#include "common/object/hq_plugin_interfaces.h"
#include "common/object/hq_result.h"
#include "common/object/object_interface.h"
#include "common/object/polymorph.h"

// A plain visitor of the plug-in: VisitOne runs once per element of a host enumeration, with the
// element current in the enumerating accessor. ResultOk goes on to the next element; a failure
// asks the host to stop, leaving the element current.
class CHqImpl_AbstractVisitor : public CHqObject {
public:
    ~CHqImpl_AbstractVisitor() override = default;
    [[nodiscard]] virtual hqresult VisitOne() = 0;
};

// Calls a plain visitor that it does not own.
class CHqGenericVisitor : public CHqObject {
public:
    explicit CHqGenericVisitor(CHqImpl_AbstractVisitor* visitor = nullptr) : visitor_(visitor) {}
    ~CHqGenericVisitor() override = default;
    // The visitor's VisitOne, or ResultFailed without one.
    [[nodiscard]] virtual hqresult Evaluate() {
        return visitor_ != nullptr ? visitor_->VisitOne() : ResultFailed;
    }

private:
    CHqImpl_AbstractVisitor* visitor_;
};

// Makes a plain visitor a host-visible IHqVisitor for one enumeration: a factory whose one class
// object is itself. Construct it on the stack around the visitor, hand HostVisitor to one host
// enumeration, and let it go out of scope; the visitor must outlive it.
template <class V> class CHqInst_OneVisitor : public CHqGenericPolymorph, public CHqImpl_Visitor {
public:
    explicit CHqInst_OneVisitor(CHqImpl_AbstractVisitor& visitor) : visitor_(&visitor) {
        auto& vt = AddInterface<vt_IHqVisitor>(IID_IHqVisitor);
        vt.Visit = HqForward<CHqInst_OneVisitor, &CHqImpl_Visitor::Visit>;
        host_ = Spawn(nullptr);
    }

    // Releases the adapter's own reference; an object the host still holds is detached by the
    // factory's destruction and freed later without touching the adapter or the visitor.
    ~CHqInst_OneVisitor() override {
        if (host_ != nullptr) {
            HqRelease(host_);
        }
        host_ = nullptr;
    }

    // The host-visible IHqVisitor, valid while the adapter exists; null when the spawn failed,
    // and then not to be handed to the host.
    void* HostVisitor() const { return host_; }

    void* NewObject() override { return static_cast<CHqInst_OneVisitor*>(this); }
    void DeleteObject(void*) override {}

    // A visit that raises stops the host's enumeration with the code of what it raised, and the
    // exception is kept for RaiseKept: memory running out in a visit must end the caller's
    // operation, not look to it like an enumeration the host ended early.
    [[nodiscard]] hqresult Visit() override {
        try {
            return visitor_.Evaluate();
        } catch (...) {
            kept_ = std::current_exception();
            return HqCaughtResult();
        }
    }

    // Raises again, on the plug-in's side of the host's enumeration, what a visit raised.
    void RaiseKept() {
        if (kept_ != nullptr) {
            std::rethrow_exception(std::exchange(kept_, nullptr));
        }
    }

private:
    void* host_ = nullptr;
    std::exception_ptr kept_;
    V visitor_;
};

// Stops the enumeration on its first element, leaving it current.
class CFirstMapVisitor : public CHqImpl_AbstractVisitor {
public:
    [[nodiscard]] hqresult VisitOne() override { return ResultFailed; }
};
