#include "sqratFunction.h"

namespace Sqrat {

Function::Function(const Object& environment, const Object& closure) {
    const SQObjectType type = closure.GetType();
    if (type != OT_CLOSURE && type != OT_NATIVECLOSURE) return;
    environment_ = environment;
    closure_ = closure;
}

void Function::Release() {
    environment_.Release();
    closure_.Release();
}

bool Function::Begin(SQInteger& top) const {
    HSQUIRRELVM vm = closure_.GetVM();
    if (vm == nullptr) return false;
    top = sq_gettop(vm);
    closure_.Push();
    if (environment_.GetVM() == nullptr)
        sq_pushroottable(vm);
    else
        environment_.Push();
    return true;
}

void Function::Abandon(SQInteger top, const char* what) const {
    HSQUIRRELVM vm = closure_.GetVM();
    sq_settop(vm, top);
    Error::Set(vm, what);
}

bool Function::Finish(SQInteger top, SQInteger nargs, bool retval) const {
    HSQUIRRELVM vm = closure_.GetVM();
    if (SQ_FAILED(sq_call(vm, nargs + 1, retval ? SQTrue : SQFalse, SQTrue))) {
        Error::Set(vm, Error::LastVmError(vm, "the call failed"));
        sq_settop(vm, top);
        return false;
    }
    if (retval) {
        sq_remove(vm, -2);
        return true;
    }
    sq_settop(vm, top);
    return true;
}

}  // namespace Sqrat
