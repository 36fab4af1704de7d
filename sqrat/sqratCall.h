// Native closures: a C++ callable stored in the closure's one free variable, and the trampolines
// that check the argument count, convert every argument, call, and push the result.
// Free calls take their parameters from the script arguments; receiver calls take their first
// parameter from `this` (a bound instance, never null) and the rest from the arguments.
#pragma once

#include "sqratError.h"
#include "sqratTypes.h"

#include <squirrel.h>

#include <cstring>
#include <new>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Sqrat {
namespace detail {

template <class F>
struct FunctionTraits : FunctionTraits<decltype(&F::operator())> {};
template <class R, class... A>
struct FunctionTraits<R (*)(A...)> {
    using Sig = R(A...);
};
template <class R, class... A>
struct FunctionTraits<R (*)(A...) noexcept> {
    using Sig = R(A...);
};
template <class R, class L, class... A>
struct FunctionTraits<R (L::*)(A...)> {
    using Sig = R(A...);
};
template <class R, class L, class... A>
struct FunctionTraits<R (L::*)(A...) noexcept> {
    using Sig = R(A...);
};
template <class R, class L, class... A>
struct FunctionTraits<R (L::*)(A...) const> {
    using Sig = R(A...);
};
template <class R, class L, class... A>
struct FunctionTraits<R (L::*)(A...) const noexcept> {
    using Sig = R(A...);
};

template <class F>
void PushCallable(HSQUIRRELVM vm, const F& f) {
    static_assert(std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>,
                  "bound callables are stored as plain bytes");
    std::memcpy(sq_newuserdata(vm, sizeof(F)), &f, sizeof(F));
}

// A copy of the callable kept in the userdata at idx.
template <class F>
class StoredCallable {
public:
    StoredCallable(HSQUIRRELVM vm, SQInteger idx) {
        SQUserPointer p = nullptr;
        sq_getuserdata(vm, idx, &p, nullptr);
        std::memcpy(bytes_, p, sizeof(F));
    }
    const F& Get() const { return *std::launder(reinterpret_cast<const F*>(bytes_)); }

private:
    alignas(F) unsigned char bytes_[sizeof(F)];
};

// The readers of parameters A... from the values objects, read from stack index first on.
template <class... A, size_t... I>
std::tuple<ArgFor<A>...> ReadArgs([[maybe_unused]] HSQUIRRELVM vm, [[maybe_unused]] SQInteger first,
                                  [[maybe_unused]] const HSQOBJECT* objects,
                                  [[maybe_unused]] std::string& error, std::index_sequence<I...>) {
    return std::tuple<ArgFor<A>...>{ArgFor<A>(vm, first + static_cast<SQInteger>(I), objects[I], error)...};
}

// The values of stack slots 1 .. N (this and the arguments), read with one call.
template <size_t N>
struct StackValues {
    explicit StackValues(HSQUIRRELVM vm) { sq_getstackobjs(vm, 1, static_cast<SQInteger>(N), values); }
    HSQOBJECT values[N];
};

template <class P>
constexpr auto SelectReceiverClass() {
    using D = std::remove_cv_t<std::remove_reference_t<P>>;
    if constexpr (IsHandle<D>::value)
        return Type<typename IsHandle<D>::Native>{};
    else if constexpr (kIsClassPointer<D>)
        return Type<std::remove_cv_t<std::remove_pointer_t<D>>>{};
    else if constexpr (std::is_class_v<D>)
        return Type<D>{};
    else
        static_assert(kAlwaysFalse<P>, "the first parameter of a method is its bound receiver");
}

// The class a receiver parameter of type P names.
template <class P>
using ReceiverClass = typename decltype(SelectReceiverClass<P>())::type;

// The receiver (`this`) as the callable's first parameter P.
template <class P>
class ReceiverArg {
public:
    using Class = ReceiverClass<P>;

    ReceiverArg(HSQUIRRELVM vm, SQInteger idx, const HSQOBJECT& o, std::string& error)
        : vm_(vm), idx_(idx), instance_(vm, idx, o, error) {}

    decltype(auto) Get() const {
        using D = std::remove_cv_t<std::remove_reference_t<P>>;
        if constexpr (IsHandle<D>::value)
            return Handle<Class>(instance_.Pointer(), Object::FromStack(vm_, idx_));
        else if constexpr (kIsClassPointer<D>)
            return instance_.Pointer();
        else
            return instance_.Get();
    }
    Class* Pointer() const { return instance_.Pointer(); }

private:
    HSQUIRRELVM vm_;
    SQInteger idx_;
    InstanceArg<Class> instance_;
};

// Whether a result refers to the receiver itself (then the receiver instance is returned).
template <class R, class C>
bool IsReceiver(const R& result, const C* receiver) {
    using D = std::remove_cv_t<std::remove_reference_t<R>>;
    if constexpr (std::is_lvalue_reference_v<R> && std::is_class_v<D> && std::is_base_of_v<D, C>)
        return receiver != nullptr && &result == static_cast<const D*>(receiver);
    else if constexpr (kIsClassPointer<D> && std::is_base_of_v<std::remove_cv_t<std::remove_pointer_t<D>>, C>)
        return receiver != nullptr && result == static_cast<const std::remove_pointer_t<D>*>(receiver);
    else
        return false;
}

// Calls invoke and pushes its result; ownerIdx is kept alive by reference results. A ScriptError
// from the native becomes the script error.
template <class R, class C, class Invoke>
SQInteger CallAndPush(HSQUIRRELVM vm, const Invoke& invoke, SQInteger ownerIdx, const C* receiver) {
    try {
        if constexpr (std::is_void_v<R>) {
            invoke();
            return 0;
        } else {
            decltype(auto) result = invoke();
            if (IsReceiver<R>(result, receiver)) {
                // The receiver's own slot becomes the top: it is returned with no new reference.
                sq_settop(vm, ownerIdx);
                return 1;
            }
            if (!PushResult(vm, std::forward<R>(result), ownerIdx)) return sq_throwerror(vm, kUnboundResult);
            return 1;
        }
    } catch (const ScriptError& error) {
        return sq_throwerror(vm, error.what());
    }
}

// Stack slots a call needs besides one per converted argument (lookups, the result).
inline constexpr SQInteger kStackPerCall = 8;

template <class F, class Sig = typename FunctionTraits<F>::Sig>
struct FreeCall;

template <class F, class R, class... A>
struct FreeCall<F, R(A...)> {
    // Stack: this, the arguments, then `extra` values (the callable of a stored one).
    static SQInteger Call(HSQUIRRELVM vm, const F& f, SQInteger extra) {
        if (sq_gettop(vm) - 1 - extra != static_cast<SQInteger>(sizeof...(A)))
            return sq_throwerror(vm, kWrongParameterCount);
        sq_reservestack(vm, kStackPerCall + static_cast<SQInteger>(sizeof...(A)));
        const StackValues<sizeof...(A) + 1> stack(vm);
        std::string error;
        auto args = ReadArgs<A...>(vm, 2, stack.values + 1, error, std::index_sequence_for<A...>{});
        if (!error.empty()) return sq_throwerror(vm, error.c_str());
        const auto invoke = [&]() -> R {
            return std::apply([&](auto&... a) -> R { return f(a.Get()...); }, args);
        };
        return CallAndPush<R, void>(vm, invoke, 0, nullptr);
    }

    // The callable stored in the closure's free variable, on top of the stack.
    static SQInteger Run(HSQUIRRELVM vm) {
        const StoredCallable<F> f(vm, sq_gettop(vm));
        return Call(vm, f.Get(), 1);
    }
};

// A function known when compiling: the closure needs no free variable to hold it.
template <auto Function>
struct StaticFreeCall {
    static SQInteger Run(HSQUIRRELVM vm) { return FreeCall<decltype(Function)>::Call(vm, Function, 0); }
};

template <class F, class Sig = typename FunctionTraits<F>::Sig>
struct ReceiverCall;

template <class F, class R, class P0, class... A>
struct ReceiverCall<F, R(P0, A...)> {
    // Stack: this, the arguments, then `extra` values (the callable of a stored one).
    static SQInteger Call(HSQUIRRELVM vm, const F& f, SQInteger extra) {
        if (sq_gettop(vm) - 1 - extra != static_cast<SQInteger>(sizeof...(A)))
            return sq_throwerror(vm, kWrongParameterCount);
        sq_reservestack(vm, kStackPerCall + static_cast<SQInteger>(sizeof...(A)));
        const StackValues<sizeof...(A) + 1> stack(vm);
        std::string receiverError;
        std::string error;
        const ReceiverArg<P0> self(vm, 1, stack.values[0], receiverError);
        auto args = ReadArgs<A...>(vm, 2, stack.values + 1, error, std::index_sequence_for<A...>{});
        if (!receiverError.empty()) return sq_throwerror(vm, receiverError.c_str());
        if (!error.empty()) return sq_throwerror(vm, error.c_str());
        const auto invoke = [&]() -> R {
            return std::apply([&](auto&... a) -> R { return f(self.Get(), a.Get()...); }, args);
        };
        return CallAndPush<R, typename ReceiverArg<P0>::Class>(vm, invoke, 1, self.Pointer());
    }

    // The callable stored in the closure's free variable, on top of the stack.
    static SQInteger Run(HSQUIRRELVM vm) {
        const StoredCallable<F> f(vm, sq_gettop(vm));
        return Call(vm, f.Get(), 1);
    }
};

// A member function of T's bound class known when compiling, called on the receiver.
template <class T, auto Method, class Sig = typename FunctionTraits<decltype(Method)>::Sig>
struct StaticMethodCall;

template <class T, auto Method, class R, class... A>
struct StaticMethodCall<T, Method, R(A...)> {
    static R Invoke(T& self, A... a) { return (self.*Method)(std::forward<A>(a)...); }
    static SQInteger Run(HSQUIRRELVM vm) { return ReceiverCall<decltype(&Invoke)>::Call(vm, &Invoke, 0); }
};

// Pushes a native closure named name that calls f without a receiver.
template <class F>
void PushFreeClosure(HSQUIRRELVM vm, const F& f, const SQChar* name) {
    PushCallable(vm, f);
    sq_newclosure(vm, &FreeCall<F>::Run, 1);
    sq_setnativeclosurename(vm, -1, name);
}

// Pushes a native closure named name that calls Function without a receiver.
template <auto Function>
void PushStaticFreeClosure(HSQUIRRELVM vm, const SQChar* name) {
    sq_newclosure(vm, &StaticFreeCall<Function>::Run, 0);
    sq_setnativeclosurename(vm, -1, name);
}

// Pushes a native closure named name that calls f with the receiver as its first parameter.
template <class F>
void PushReceiverClosure(HSQUIRRELVM vm, const F& f, const SQChar* name) {
    PushCallable(vm, f);
    sq_newclosure(vm, &ReceiverCall<F>::Run, 1);
    sq_setnativeclosurename(vm, -1, name);
}

// Pushes a native closure named name that calls Method on the receiver, a T.
template <class T, auto Method>
void PushStaticMethodClosure(HSQUIRRELVM vm, const SQChar* name) {
    static_assert(std::is_member_function_pointer_v<decltype(Method)>, "a member function of the class");
    sq_newclosure(vm, &StaticMethodCall<T, Method>::Run, 0);
    sq_setnativeclosurename(vm, -1, name);
}

}  // namespace detail
}  // namespace Sqrat
