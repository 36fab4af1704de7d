// Error: the per-VM error holder. Compiling, running and calling from the host never throw; the
// failure text is kept here (in the VM's registry) until the next failure or Clear.
#pragma once

#include <squirrel.h>

#include <string>

namespace Sqrat {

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
