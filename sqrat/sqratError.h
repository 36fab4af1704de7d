// Error: the per-VM error holder. Compiling, running and calling from the host never throw; the
// failure text is kept here (in the VM's registry) until the next failure or Clear.
#pragma once

#include <squirrel.h>

#include <stdexcept>
#include <string>

namespace Sqrat {

// Thrown by a bound native to raise a script error with this text instead of returning; the
// binding's call trampolines turn it into the error the script sees (catchable with try/catch).
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Error {
public:
    static void Set(HSQUIRRELVM vm, const std::string& message);
    static bool Occurred(HSQUIRRELVM vm);
    static std::string Message(HSQUIRRELVM vm);
    static void Clear(HSQUIRRELVM vm);

    // The text of the VM's last error (its string form), or fallback when there is none.
    static std::string LastVmError(HSQUIRRELVM vm, const std::string& fallback);
};

}  // namespace Sqrat
