#pragma once

#include <type_traits>
#include <utility>

#include "common/object/hq_object.h"
#include "common/object/hq_result.h"
#include "common/object/hq_unknown.h"

// The wrappers through which the plug-in holds host interface pointers. A wrapper holds at most
// one pointer of its interface together with one reference to it, and releases that reference
// when it is cleared, rebound or destroyed.
//
//   Set      adds a reference (the caller keeps its own): Set(host object), CopyFrom(wrapper)
//   Take     adopts the caller's reference, whether or not the object has the interface
//
// No operation raises.
class CHqLocalizedObject : public CHqObject {
public:
    ~CHqLocalizedObject() override = default;
    // Null: clears and answers false. Else queries the object for InterfaceId; on success the old
    // pointer is released and the query's reference held, true; on failure the wrapper is left
    // empty, false.
    [[nodiscard]] virtual bool Set(void* object) = 0;
    // Set(object), then releases the caller's reference once; answers Test. Null: clears, false.
    [[nodiscard]] virtual bool Take(void* object) = 0;
    // Set with the other wrapper's pointer; an empty other empties this one.
    [[nodiscard]] virtual bool CopyFrom(const CHqLocalizedObject& other) = 0;
    // A pointer is held.
    [[nodiscard]] virtual bool Test() const = 0;
    // Releases the held pointer, if any.
    virtual void Clear() = 0;
    // Empty: ResultNotFound, out untouched. Else adds a reference for the caller, ResultOk. A null
    // out: ResultFailed.
    [[nodiscard]] virtual hqresult Get(void** out) const = 0;
    // The held pointer without a reference added; null when empty.
    virtual void* Raw() const = 0;
    // The identifier of the wrapped interface.
    virtual const HqGuid* InterfaceId() const = 0;
};

// The wrapper of one interface, named after its method table pointer type vt_IHqX**.
template <class P> class CHqLocalize;

template <class VT> class CHqLocalize<VT**> : public CHqLocalizedObject {
public:
    using Pointer = VT**;
    using Table = VT;

    CHqLocalize() = default;
    CHqLocalize(const CHqLocalize&) = delete;
    CHqLocalize& operator=(const CHqLocalize&) = delete;

    ~CHqLocalize() override {
        if (held_ != nullptr) {
            HqRelease(held_);
        }
        held_ = nullptr;
    }

    [[nodiscard]] bool Set(void* object) override {
        if (object == nullptr) {
            Clear();
            return false;
        }
        void* found = nullptr;
        if (HqFailed(HqQueryInterface(object, *InterfaceId(), &found)) || found == nullptr) {
            Clear();
            return false;
        }
        // The old pointer goes only after the new query succeeded: rebinding to the same object
        // never lets its count touch 0.
        Pointer old = held_;
        held_ = static_cast<Pointer>(found);
        if (old != nullptr) {
            HqRelease(old);
        }
        return true;
    }

    [[nodiscard]] bool Take(void* object) override {
        if (object == nullptr) {
            Clear();
            return false;
        }
        (void)Set(object); // answered by Test below, after the caller's reference is given back
        HqRelease(object);
        return Test();
    }

    [[nodiscard]] bool CopyFrom(const CHqLocalizedObject& other) override {
        return Set(other.Raw());
    }

    [[nodiscard]] bool Test() const override { return held_ != nullptr; }

    void Clear() override {
        Pointer old = held_;
        held_ = nullptr;
        if (old != nullptr) {
            HqRelease(old);
        }
    }

    [[nodiscard]] hqresult Get(void** out) const override {
        if (out == nullptr) {
            return ResultFailed;
        }
        if (held_ == nullptr) {
            return ResultNotFound;
        }
        HqAddRef(held_);
        *out = held_;
        return ResultOk;
    }

    void* Raw() const override { return held_; }

    // Calls an operation of the held interface with the caller's arguments and answers its
    // result; an empty wrapper answers ResultNotFound (or a zero value for an operation that
    // answers no code) without calling.
    template <class Op, class... A> [[nodiscard]] auto Call(Op VT::*op, A&&... args) const {
        using R = decltype((held_[0][0].*op)(held_, std::forward<A>(args)...));
        if (held_ == nullptr) {
            if constexpr (std::is_same<R, hqresult>::value) {
                return ResultNotFound;
            } else {
                return R();
            }
        }
        return ((*held_)->*op)(held_, std::forward<A>(args)...);
    }

    // Calls an operation that hands out a new host object through its last argument and puts
    // the object into the wrapper into: Take on success, Clear on failure. An object without the
    // wrapper's interface answers ResultNoInterface (the object is released all the same); a
    // success without an object answers ResultNotFound.
    template <class Op, class... A>
    [[nodiscard]] hqresult CallNew(CHqLocalizedObject& into, Op VT::*op, A&&... args) const {
        if (held_ == nullptr) {
            into.Clear();
            return ResultNotFound;
        }
        void* made = nullptr;
        hqresult result = ((*held_)->*op)(held_, std::forward<A>(args)..., &made);
        if (HqFailed(result)) {
            into.Clear();
            return result;
        }
        if (made == nullptr) {
            into.Clear();
            return ResultNotFound;
        }
        return into.Take(made) ? result : ResultNoInterface;
    }

private:
    Pointer held_ = nullptr;
};
