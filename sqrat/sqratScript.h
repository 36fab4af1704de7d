// Script: source text compiled into a closure and run with the root table as `this`. Compile
// errors are printed by the VM's compiler error handler, run errors by its runtime error handler;
// both are recorded in the Error holder and answered with false, never thrown.
#pragma once

#include "sqratDefaultVM.h"
#include "sqratObject.h"

#include <squirrel.h>

#include <string>

namespace Sqrat {

class Script {
public:
    explicit Script(HSQUIRRELVM vm = DefaultVM::Get());

    // Replaces any earlier compiled text; sourceName names the text in errors and call stacks.
    bool CompileString(const std::string& text, const std::string& sourceName = "");
    // Runs the compiled text; false (nothing run) when there is none.
    bool Run();
    void Release() { closure_.Release(); }

private:
    HSQUIRRELVM vm_;
    Object closure_;
};

}  // namespace Sqrat
