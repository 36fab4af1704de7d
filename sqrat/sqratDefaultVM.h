// The process-wide current VM that binding objects use when no VM is given.
#pragma once

#include <squirrel.h>

namespace Sqrat {

class DefaultVM {
public:
    static HSQUIRRELVM Get() { return vm_; }
    static void Set(HSQUIRRELVM vm) { vm_ = vm; }

private:
    static inline HSQUIRRELVM vm_ = nullptr;
};

}  // namespace Sqrat
