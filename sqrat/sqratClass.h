// Class<T> and DerivedClass<T, B>: a C++ class as a script class. Scripts construct it with no
// arguments (the native is default-constructed and deleted by the release hook when the last
// reference goes, or at sq_close). Members: methods (member functions or callables whose first
// parameter is the receiver), variables (direct field access) and properties (getter and optional
// setter). Registering a name again replaces the member. `clone` copies the native (CloneCopies)
// or raises a script error (CloneRefused, for classes that own native resources).
#pragma once

#include "sqratCall.h"
#include "sqratClassType.h"
#include "sqratObject.h"
#include "sqratTypes.h"

#include <squirrel.h>

#include <string>
#include <type_traits>
#include <utility>

namespace Sqrat {

struct CloneCopies {};
struct CloneRefused {};

namespace detail {

struct ClassObjects {
    Object cls;
    Object getters;
    Object setters;
};

// The natives every bound class has. refuseClone replaces copyClone when the class refuses clone
// (copyClone is null) or derives from a class that does.
struct ClassNatives {
    SQFUNCTION constructor;
    SQFUNCTION copyClone;
    SQFUNCTION refuseClone;
};

// Creates the script class of tag (derived from the class of baseTag when that is not null), or
// reopens it when this VM has it already.
ClassObjects OpenClass(HSQUIRRELVM vm, void* tag, const SQChar* name, void* baseTag, const CastLink* up,
                       const ClassNatives& natives);

// Detaches anything the VM copied into a refused clone, then raises the error.
SQInteger RefuseClone(HSQUIRRELVM vm, void* tag);
void ClearOwner(HSQUIRRELVM vm, SQInteger idx);

template <class T>
SQInteger Construct(HSQUIRRELVM vm) {
    if (sq_gettop(vm) != 1) return sq_throwerror(vm, kWrongParameterCount);
    SQUserPointer up = nullptr;
    if (SQ_SUCCEEDED(sq_getinstanceup(vm, 1, &up, nullptr)) && up != nullptr) return 0;
    AttachRecord(vm, 1, new OwnedNative<T>());
    return 0;
}

// _cloned(original) on the new instance.
template <class T>
SQInteger CloneNative(HSQUIRRELVM vm) {
    const T* original = InstanceOf<T>(vm, 2);
    if (original == nullptr)
        return sq_throwerror(vm, WrongTypeText(vm, 2, ClassNameOf(vm, TagOf<T>())).c_str());
    AttachRecord(vm, 1, new OwnedNative<T>(*original));
    ClearOwner(vm, 1);
    return 0;
}

template <class T>
SQInteger RefuseNativeClone(HSQUIRRELVM vm) {
    return RefuseClone(vm, TagOf<T>());
}

template <class T, class Policy>
constexpr ClassNatives NativesOf() {
    if constexpr (std::is_same_v<Policy, CloneRefused>)
        return ClassNatives{&Construct<T>, nullptr, &RefuseNativeClone<T>};
    else
        return ClassNatives{&Construct<T>, &CloneNative<T>, &RefuseNativeClone<T>};
}

// A member function as a callable taking the receiver T& first.
template <class T, class R, class C, class... A>
auto AsCallable(R (C::*method)(A...)) {
    static_assert(std::is_base_of_v<C, T>, "a method of another class");
    return [method](T& self, A... a) -> R { return (self.*method)(std::forward<A>(a)...); };
}
template <class T, class R, class C, class... A>
auto AsCallable(R (C::*method)(A...) const) {
    static_assert(std::is_base_of_v<C, T>, "a method of another class");
    return [method](T& self, A... a) -> R { return (self.*method)(std::forward<A>(a)...); };
}
template <class T, class R, class C, class... A>
auto AsCallable(R (C::*method)(A...) noexcept) {
    static_assert(std::is_base_of_v<C, T>, "a method of another class");
    return [method](T& self, A... a) -> R { return (self.*method)(std::forward<A>(a)...); };
}
template <class T, class R, class C, class... A>
auto AsCallable(R (C::*method)(A...) const noexcept) {
    static_assert(std::is_base_of_v<C, T>, "a method of another class");
    return [method](T& self, A... a) -> R { return (self.*method)(std::forward<A>(a)...); };
}
template <class T, class F>
void PushMethod(HSQUIRRELVM vm, const F& f, const SQChar* name) {
    if constexpr (std::is_member_function_pointer_v<F>)
        PushReceiverClosure(vm, AsCallable<T>(f), name);
    else
        PushReceiverClosure(vm, f, name);
}

}  // namespace detail

template <class T, class ClonePolicy = CloneCopies>
class Class : public Object {
public:
    static_assert(std::is_default_constructible_v<T>, "scripts construct bound classes without arguments");

    Class(HSQUIRRELVM vm, const SQChar* name) : Class(vm, name, nullptr, nullptr) {}

    template <class F>
    Class& Func(const SQChar* name, F method) {
        detail::PushMethod<T>(GetVM(), method, name);
        SetSlotFromTop(name);
        return *this;
    }

    // The same for a member function named when compiling (the call need not fetch it).
    template <auto Method>
    Class& Func(const SQChar* name) {
        detail::PushStaticMethodClosure<T, Method>(GetVM(), name);
        SetSlotFromTop(name);
        return *this;
    }

    // A raw native: it sees the receiver at stack index 1 and the arguments above it.
    Class& SquirrelFunc(const SQChar* name, SQFUNCTION function) {
        sq_newclosure(GetVM(), function, 0);
        sq_setnativeclosurename(GetVM(), -1, name);
        SetSlotFromTop(name);
        return *this;
    }

    // A field read and written directly (a const field is read-only); a class-typed field is handed
    // out by reference, keeping the instance that holds it alive (a const one as a copy).
    template <class V, class C>
    Class& Var(const SQChar* name, V C::*field) {
        static_assert(!std::is_function_v<V> && !std::is_pointer_v<V> && !std::is_array_v<V>,
                      "variables are plain values or bound classes");
        static_assert(std::is_base_of_v<C, T>, "a field of another class");
        detail::PushReceiverClosure(
            GetVM(), [field](T& self) -> V& { return self.*field; }, name);
        getters_.SetSlotFromTop(name);
        if constexpr (!std::is_const_v<V>) {
            detail::PushReceiverClosure(
                GetVM(), [field](T& self, const V& value) { self.*field = value; }, name);
            setters_.SetSlotFromTop(name);
        }
        return *this;
    }

    template <class G>
    Class& Prop(const SQChar* name, G getter) {
        detail::PushMethod<T>(GetVM(), getter, name);
        getters_.SetSlotFromTop(name);
        return *this;
    }

    template <class G, class S>
    Class& Prop(const SQChar* name, G getter, S setter) {
        Prop(name, getter);
        detail::PushMethod<T>(GetVM(), setter, name);
        setters_.SetSlotFromTop(name);
        return *this;
    }

protected:
    Class(HSQUIRRELVM vm, const SQChar* name, void* baseTag, const detail::CastLink* up) {
        detail::ClassObjects objects =
            detail::OpenClass(vm, detail::TagOf<T>(), name, baseTag, up, detail::NativesOf<T, ClonePolicy>());
        Object::operator=(std::move(objects.cls));
        getters_ = std::move(objects.getters);
        setters_ = std::move(objects.setters);
    }

private:
    Object getters_;
    Object setters_;
};

// T bound as derived from the bound class of B: it has B's members (as registered so far), its
// instances are accepted wherever B is expected, and it refuses clone when B does.
template <class T, class B, class ClonePolicy = CloneCopies>
class DerivedClass : public Class<T, ClonePolicy> {
public:
    static_assert(std::is_base_of_v<B, T>, "DerivedClass<T, B> needs T derived from B");

    DerivedClass(HSQUIRRELVM vm, const SQChar* name)
        : Class<T, ClonePolicy>(vm, name, detail::TagOf<B>(), &detail::CastTo<T, B>::link) {}
};

}  // namespace Sqrat
