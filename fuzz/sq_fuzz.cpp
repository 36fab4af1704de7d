// libFuzzer target: arbitrary text goes to the Squirrel compiler; what compiles runs with the
// base and math libraries under a step budget and a memory budget, then the VM is closed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sqstdaux.h"
#include "sqstdmath.h"
#include "squirrel.h"

namespace {

constexpr long kStepBudget = 20000;              // debug-hook events per run
constexpr long long kMemoryBudget = 64ll << 20;  // live bytes before a run is stopped
constexpr SQInteger kLargestArray = 1 << 16;     // array() and resize() sizes a run may ask for

long long g_liveBytes = 0;
long g_steps = 0;
long g_budget = kStepBudget;

void Discard(HSQUIRRELVM, const SQChar*, ...) {}

// Debug hook: counts events and stops the script once a budget is spent.
SQInteger StepHook(HSQUIRRELVM v) {
    if (++g_steps > g_budget) return sq_throwerror(v, "step budget exhausted");
    if (g_liveBytes > kMemoryBudget) return sq_throwerror(v, "memory budget exhausted");
    return 0;
}

// A size parameter (stack index 2) above the cap ends the call with an error; otherwise the
// original function (free variable after the parameters) runs with the same arguments.
SQInteger CappedSize(HSQUIRRELVM v) {
    SQInteger size = 0;
    if (SQ_SUCCEEDED(sq_getinteger(v, 2, &size)) && size > kLargestArray)
        return sq_throwerror(v, "size above the fuzzing cap");
    const SQInteger top = sq_gettop(v);
    sq_push(v, top);  // the original function
    for (SQInteger i = 1; i < top; ++i) sq_push(v, i);
    if (SQ_FAILED(sq_call(v, top - 1, SQTrue, SQFalse))) return SQ_ERROR;
    return 1;
}

// Replaces slot `name` of the table on top of the stack by CappedSize around the original.
void CapSlot(HSQUIRRELVM v, const SQChar* name) {
    sq_pushstring(v, name, -1);
    sq_pushstring(v, name, -1);
    if (SQ_FAILED(sq_rawget(v, -3))) {
        sq_pop(v, 1);
        return;
    }
    sq_newclosure(v, CappedSize, 1);
    sq_newslot(v, -3, SQFalse);
}

void Prepare(HSQUIRRELVM v) {
    sq_setprintfunc(v, Discard, Discard);
    sq_pushroottable(v);
    sqstd_register_mathlib(v);
    sqstd_seterrorhandlers(v);
    CapSlot(v, "array");
    sq_pop(v, 1);
    if (SQ_SUCCEEDED(sq_getdefaultdelegate(v, OT_ARRAY))) {
        CapSlot(v, "resize");
        sq_pop(v, 1);
    }
    sq_enabledebuginfo(v, SQTrue);
    sq_newclosure(v, StepHook, 0);
    sq_setdebughook(v);
}

// Compiles and runs `text` in a fresh VM; true when it compiled and ran without error.
bool CompileAndRun(const SQChar* text, SQInteger size) {
    g_steps = 0;
    HSQUIRRELVM v = sq_open(1024);
    Prepare(v);
    bool ok = false;
    if (SQ_SUCCEEDED(sq_compilebuffer(v, text, size, "fuzz", SQTrue))) {
        sq_pushroottable(v);
        ok = SQ_SUCCEEDED(sq_call(v, 1, SQFalse, SQTrue));
        sq_pop(v, 1);
    }
    sq_collectgarbage(v);
    sq_close(v);
    return ok;
}

// Scripts run only when the debug hook can stop a loop; otherwise only the compiler is fuzzed.
bool HookStopsLoops() {
    static const char kLoop[] = "local n = 0;\nfor (local i = 0; i < 1000; i++) {\n  n += i;\n}\n";
    g_budget = 10;
    const bool ran = CompileAndRun(kLoop, static_cast<SQInteger>(sizeof kLoop - 1));
    g_budget = kStepBudget;
    return !ran;
}

}  // namespace

// The VM's memory goes through these, so a run can be stopped before it exhausts the machine.
// Like the VM's own hooks they never return null (zero sizes get one byte).
void* sq_vm_malloc(SQUnsignedInteger size) {
    g_liveBytes += size;
    void* p = std::malloc(size ? size : 1);
    if (!p) std::abort();
    return p;
}

void* sq_vm_realloc(void* p, SQUnsignedInteger oldsize, SQUnsignedInteger size) {
    g_liveBytes += size;
    g_liveBytes -= oldsize;
    void* n = std::realloc(p, size ? size : 1);
    if (!n) std::abort();
    return n;
}

void sq_vm_free(void* p, SQUnsignedInteger size) {
    g_liveBytes -= size;
    std::free(p);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool run = [] {
        const bool stops = HookStopsLoops();
        std::fprintf(
            stderr, "sq_fuzz: %s\n",
            stops ? "scripts run under the step budget" : "compile only (the hook cannot stop a loop)");
        return stops;
    }();
    const auto* text = reinterpret_cast<const SQChar*>(data);
    if (run) {
        CompileAndRun(text, static_cast<SQInteger>(size));
        return 0;
    }
    HSQUIRRELVM v = sq_open(1024);
    Prepare(v);
    sq_compilebuffer(v, text, static_cast<SQInteger>(size), "fuzz", SQTrue);
    sq_close(v);
    return 0;
}
