#include "ScriptTestSupport.h"

#include "Files.h"

#include <sqstdmath.h>
#include <squirrel.h>

namespace ScriptTest {

namespace {

std::string VmOwnNames() {
    HSQUIRRELVM vm = sq_open(1024);
    sq_pushroottable(vm);
    sqstd_register_mathlib(vm);
    std::string table = "local vmOwnNames = {\n";
    sq_pushnull(vm);
    while (SQ_SUCCEEDED(sq_next(vm, -2))) {
        const SQChar* key = nullptr;
        if (sq_gettype(vm, -2) == OT_STRING && SQ_SUCCEEDED(sq_getstring(vm, -2, &key)))
            table += "  [\"" + std::string(key) + "\"] = true,\n";
        sq_pop(vm, 2);
    }
    sq_pop(vm, 2);
    sq_close(vm);
    return table + "};\n";
}

}  // namespace

std::string HostileScript() { return VmOwnNames() + testsupport::ReadFile(QZ_HOSTILE_SCRIPT); }

}  // namespace ScriptTest
