// Function: a script function looked up by the host, with the environment (`this`) it was found
// in. Calls never throw script errors at the host: a failed call is printed by the VM's runtime
// error handler, recorded in the Error holder, and reported as false. A C++ exception thrown by a
// native inside the call passes through unchanged, with the VM's frames left for
// sqstd_printcallstack.
#pragma once

#include "sqratError.h"
#include "sqratObject.h"
#include "sqratTypes.h"

#include <squirrel.h>

#include <string>
#include <type_traits>

namespace Sqrat {

class Function {
public:
    Function() = default;
    // A closure or native closure with its environment; anything else gives a null Function.
    Function(const Object& environment, const Object& closure);

    bool IsNull() const { return closure_.IsNull(); }
    void Release();

    template <class... A>
    bool Execute(const A&... args) const {
        return Call(false, args...);
    }

    // Calls and converts the result to R (as a native parameter of type R would be).
    template <class R, class... A>
    bool Evaluate(R& result, const A&... args) const {
        static_assert(!std::is_pointer_v<R> && !std::is_reference_v<R>,
                      "results are taken by value: the script value may go away after the call");
        if (!Call(true, args...)) return false;
        HSQUIRRELVM vm = closure_.GetVM();
        std::string error;
        const SQInteger top = sq_gettop(vm);
        const detail::ArgFor<R> value(vm, top, detail::StackObject(vm, top), error);
        if (error.empty()) result = value.Get();
        sq_settop(vm, top - 1);
        if (!error.empty()) {
            Error::Set(vm, error);
            return false;
        }
        return true;
    }

private:
    // Pushes the closure and the environment; false (and recorded) when there is nothing to call.
    bool Begin(SQInteger& top) const;
    // Calls with nargs pushed arguments; with retval the result stays on top.
    bool Finish(SQInteger top, SQInteger nargs, bool retval) const;
    void Abandon(SQInteger top, const char* what) const;

    template <class... A>
    bool Call(bool retval, const A&... args) const {
        SQInteger top = 0;
        if (!Begin(top)) return false;
        [[maybe_unused]] HSQUIRRELVM vm = closure_.GetVM();
        const bool pushed = (detail::PushValue(vm, args) && ...);
        if (!pushed) {
            Abandon(top, "an argument's class is not bound");
            return false;
        }
        return Finish(top, static_cast<SQInteger>(sizeof...(A)), retval);
    }

    Object environment_;
    Object closure_;
};

}  // namespace Sqrat
