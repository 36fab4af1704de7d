#include "sqratScript.h"

#include "sqratError.h"

#include <limits>

namespace Sqrat {

Script::Script(HSQUIRRELVM vm) : vm_(vm) {}

bool Script::CompileString(const std::string& text, const std::string& sourceName) {
    closure_.Release();
    if (text.size() > static_cast<size_t>(std::numeric_limits<SQInteger>::max())) {
        Error::Set(vm_, "the script " + sourceName + " is too long");
        return false;
    }
    const SQInteger top = sq_gettop(vm_);
    if (SQ_FAILED(sq_compilebuffer(vm_, text.data(), static_cast<SQInteger>(text.size()), sourceName.c_str(),
                                   SQTrue))) {
        Error::Set(vm_, Error::LastVmError(vm_, "the script " + sourceName + " does not compile"));
        sq_settop(vm_, top);
        return false;
    }
    closure_ = Object::FromStack(vm_, -1);
    sq_settop(vm_, top);
    return true;
}

bool Script::Run() {
    if (closure_.IsNull()) {
        Error::Set(vm_, "no compiled script to run");
        return false;
    }
    const SQInteger top = sq_gettop(vm_);
    closure_.Push();
    sq_pushroottable(vm_);
    if (SQ_FAILED(sq_call(vm_, 1, SQFalse, SQTrue))) {
        Error::Set(vm_, Error::LastVmError(vm_, "the script failed"));
        sq_settop(vm_, top);
        return false;
    }
    sq_settop(vm_, top);
    return true;
}

}  // namespace Sqrat
