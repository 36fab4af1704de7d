// A Squirrel VM for the script-function tests: the memory manager and a VM with the error
// handlers, whose print output is captured, as the current default VM.
#pragma once

#include <squirrel.h>

#include <string>

namespace inputtest {

class ScriptVm {
public:
    ScriptVm();
    ~ScriptVm();
    ScriptVm(const ScriptVm&) = delete;
    ScriptVm& operator=(const ScriptVm&) = delete;

    // What a statement prints (a script error's report included).
    std::string Run(const std::string& statement);
    // What the expression evaluates to, printed.
    std::string Eval(const std::string& expression) { return Run("print(" + expression + ")"); }

private:
    HSQUIRRELVM m_vm = nullptr;
};

}  // namespace inputtest
