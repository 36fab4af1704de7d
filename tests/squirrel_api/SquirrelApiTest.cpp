// The VM's C API: life cycle and memory, native closures, calls and errors, classes and
// instances, stack inspection, threads, and deterministic table order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "../support/PrintCapture.h"
#include "sqstdaux.h"
#include "squirrel.h"

// Every VM allocation passes through these; the balance must be zero after sq_close.
static long long g_liveBytes = 0;
void* sq_vm_malloc(SQUnsignedInteger size) {
    g_liveBytes += size;
    return std::malloc(size ? size : 1);
}
void* sq_vm_realloc(void* p, SQUnsignedInteger oldsize, SQUnsignedInteger size) {
    g_liveBytes += static_cast<long long>(size) - static_cast<long long>(oldsize);
    return std::realloc(p, size ? size : 1);
}
void sq_vm_free(void* p, SQUnsignedInteger size) {
    g_liveBytes -= size;
    std::free(p);
}

namespace {

std::string g_out;
std::string g_err;

constexpr auto Print = CapturePrint<&g_out>;
constexpr auto Error = CapturePrint<&g_err>;

class SquirrelApi : public ::testing::Test {
protected:
    void SetUp() override {
        g_out.clear();
        g_err.clear();
        startBytes_ = g_liveBytes;
        v = sq_open(1024);
        sq_setprintfunc(v, Print, Error);
    }
    void TearDown() override {
        if (v) sq_close(v);
        EXPECT_EQ(g_liveBytes, startBytes_) << "memory not returned through sq_vm_free";
    }
    // Compiles and runs src with the root table as this; the result stays on the stack.
    SQRESULT Run(const std::string& src, bool raise = true) {
        if (SQ_FAILED(sq_compilebuffer(v, src.data(), static_cast<SQInteger>(src.size()), "test", raise)))
            return SQ_ERROR;
        sq_pushroottable(v);
        const SQRESULT r = sq_call(v, 1, SQTrue, raise);
        sq_remove(v, r == SQ_OK ? -2 : -1);
        return r;
    }
    std::string LastError() {
        sq_getlasterror(v);
        const SQChar* s = "";
        sq_getstring(v, -1, &s);
        std::string r = s;
        sq_pop(v, 1);
        return r;
    }
    void Register(const char* name, SQFUNCTION f, SQInteger nparams = 0, const char* mask = nullptr) {
        sq_pushroottable(v);
        sq_pushstring(v, name, -1);
        sq_newclosure(v, f, 0);
        if (nparams) sq_setparamscheck(v, nparams, mask);
        sq_setnativeclosurename(v, -1, name);
        sq_newslot(v, -3, SQFalse);
        sq_pop(v, 1);
    }
    // Root table slot name gets a new user data whose release calls hook.
    void SetHookedUserData(const char* name, SQRELEASEHOOK hook) {
        sq_pushroottable(v);
        sq_pushstring(v, name, -1);
        sq_newuserdata(v, 4);
        sq_setreleasehook(v, -1, hook);
        sq_newslot(v, -3, SQFalse);
        sq_pop(v, 1);
    }
    HSQUIRRELVM v = nullptr;
    long long startBytes_ = 0;
};

int g_released = 0;
SQInteger CountRelease(SQUserPointer, SQInteger) {
    ++g_released;
    return 1;
}

// ---- life cycle and memory ----

TEST_F(SquirrelApi, ReleaseHookRunsOnceAtTheLastReference) {
    g_released = 0;
    sq_newuserdata(v, 16);
    sq_setreleasehook(v, -1, CountRelease);
    HSQOBJECT o;
    sq_getstackobj(v, -1, &o);
    sq_addref(v, &o);
    sq_pop(v, 1);
    EXPECT_EQ(g_released, 0);
    sq_release(v, &o);
    EXPECT_EQ(g_released, 1);
    sq_collectgarbage(v);
    EXPECT_EQ(g_released, 1);
}

TEST_F(SquirrelApi, CollectorReleasesCyclesAndKeepsTheRootTable) {
    g_released = 0;
    SetHookedUserData("hooked", CountRelease);
    // a cycle holding the user data, then dropped
    ASSERT_EQ(Run("local t = {}; t.self <- t; t.ud <- hooked; delete getroottable().hooked; t = null;"),
              SQ_OK);
    sq_pop(v, 1);
    EXPECT_EQ(g_released, 0);
    EXPECT_GE(sq_collectgarbage(v), 1);
    EXPECT_EQ(g_released, 1);
    ASSERT_EQ(Run("return typeof getroottable().print;"), SQ_OK);
    const SQChar* s = nullptr;
    sq_getstring(v, -1, &s);
    EXPECT_STREQ(s, "function");
    sq_pop(v, 1);
}

TEST_F(SquirrelApi, CollectorReleasesCyclesThroughClosuresClassesAndGenerators) {
    g_released = 0;
    for (const char* name : {"u1", "u2", "u3"}) SetHookedUserData(name, CountRelease);
    ASSERT_EQ(
        Run("function make() { local keep = u1; local f; f = function() { return [f, keep]; }; return f; }\n"
            "local f = make();\n"
            "class C { me = null; ud = null; } local c = C(); c.me = c; c.ud = u2;\n"
            "function g(x) { local self = null; yield x; } local gen = g(u3); local holder = [gen]; "
            "holder.append(holder);\n"
            "foreach (n in [\"u1\", \"u2\", \"u3\"]) delete getroottable()[n];"),
        SQ_OK);
    sq_pop(v, 1);
    EXPECT_EQ(g_released, 0);
    sq_collectgarbage(v);
    EXPECT_EQ(g_released, 3);
}

TEST_F(SquirrelApi, CloseRunsTheHooksOfLiveInstances) {
    g_released = 0;
    sq_newclass(v, SQFalse);
    sq_createinstance(v, -1);
    sq_setreleasehook(v, -1, CountRelease);
    HSQOBJECT inst;
    sq_getstackobj(v, -1, &inst);
    sq_addref(v, &inst);
    sq_pop(v, 2);
    sq_close(v);
    v = nullptr;
    EXPECT_EQ(g_released, 1);
}

// A hook that looks at the running calls, as a host logging where an object died would.
HSQUIRRELVM g_hookVm = nullptr;
std::string g_hookFrames;
SQInteger RecordFrames(SQUserPointer, SQInteger) {
    SQStackInfos si;
    for (SQInteger level = 0; SQ_SUCCEEDED(sq_stackinfos(g_hookVm, level, &si)); ++level)
        g_hookFrames += std::string(si.funcname ? si.funcname : "?") + ":" + std::to_string(si.line) + " ";
    return 1;
}

TEST_F(SquirrelApi, ReleaseHookOfAReturningClosuresValueSeesOnlyLiveFrames) {
    // The closure alone holds the user data, and the only reference to the closure is the
    // register its own result goes to.
    g_hookVm = v;
    g_hookFrames.clear();
    SetHookedUserData("ud", RecordFrames);
    ASSERT_EQ(Run("function make() {\n"
                  "  local u = ud; delete getroottable().ud;\n"
                  "  return function() { return u ? 2 : 1; };\n"
                  "}\n"
                  "local r = make()();\n"
                  "return r;"),
              SQ_OK);
    SQInteger r = 0;
    sq_getinteger(v, -1, &r);
    sq_pop(v, 1);
    EXPECT_EQ(r, 2);
    EXPECT_EQ(g_hookFrames, "main:5 ");
}

// Release hooks of user data made by hooked(id): each logs its id; with g_hookRecurses it also
// calls the script function deep(n) with n growing at each release, which grows the stack again
// and again while slots of the frame being left still wait for their release.
std::vector<int> g_releasedIds;
bool g_hookRecurses = false;
SQInteger LogRelease(SQUserPointer p, SQInteger) {
    g_releasedIds.push_back(*static_cast<int*>(p));
    if (g_hookRecurses) {
        const SQInteger top = sq_gettop(g_hookVm);
        sq_pushroottable(g_hookVm);
        sq_pushstring(g_hookVm, "deep", -1);
        sq_get(g_hookVm, -2);
        sq_pushroottable(g_hookVm);
        sq_pushinteger(g_hookVm, 300 * static_cast<SQInteger>(g_releasedIds.size()));
        sq_call(g_hookVm, 2, SQFalse, SQFalse);
        sq_settop(g_hookVm, top);
    }
    return 1;
}
SQInteger MakeHooked(HSQUIRRELVM v) {
    SQInteger id = 0;
    sq_getinteger(v, 2, &id);
    *static_cast<int*>(sq_newuserdata(v, sizeof(int))) = static_cast<int>(id);
    sq_setreleasehook(v, -1, LogRelease);
    return 1;
}

TEST_F(SquirrelApi, ReturningFrameReleasesEveryRegisterTopDown) {
    // Frames of several sizes (the release tests registers in groups), each register holding
    // its own object, entered in each way a script calls a function; the hooks either only log
    // or also run script calls that grow the stack.
    g_hookVm = v;
    Register("hooked", MakeHooked, 2, ".i");
    ASSERT_EQ(Run("function deep(n) { return n == 0 ? 0 : 1 + deep(n - 1); }\n"
                  "function via() { return frame(); }\n"
                  "function dropping() { frame(); return 1; }"),
              SQ_OK);
    sq_pop(v, 1);
    struct Form {
        const char* head;  // the function's head
        const char* call;  // the expression that calls it
    };
    const Form forms[] = {
        {"function frame()", "frame()"},        {"function frame(k = 0)", "frame()"},
        {"function frame(...)", "frame(5, 6)"}, {"function frame()", "via()"},
        {"function frame()", "dropping()"},     {"function frame()", "[0].map(@(a) frame())[0]"},
    };
    for (const Form& form : forms)
        for (bool recurse : {false, true}) {
            for (int n : {1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 24}) {
                std::string body;
                for (int i = 0; i < n; ++i)
                    body += "local u" + std::to_string(i) + " = hooked(" + std::to_string(i) + ");\n";
                g_releasedIds.clear();
                g_hookRecurses = recurse;
                ASSERT_EQ(Run(std::string(form.head) + " {\n" + body + "return 1;\n}\nreturn " + form.call +
                              " + deep(3);"),
                          SQ_OK)
                    << n << " " << form.call;
                SQInteger r = 0;
                sq_getinteger(v, -1, &r);
                sq_pop(v, 1);
                EXPECT_EQ(r, 4) << n << " " << form.call;
                std::vector<int> expected;
                for (int i = n - 1; i >= 0; --i) expected.push_back(i);
                // a hook's own calls reuse the stack above the caller's frame, which may release the
                // objects there first: then only each release once counts
                std::vector<int> got = g_releasedIds;
                if (recurse) {
                    std::sort(got.begin(), got.end(), std::greater<int>());
                }
                EXPECT_EQ(got, expected)
                    << n << " " << form.call << (recurse ? " with hooks that call the VM" : "");
            }
        }
    g_hookRecurses = false;
}

// ---- native closures ----

SQInteger AddFree(HSQUIRRELVM v) {
    SQInteger a = 0, bias = 0;
    sq_getinteger(v, 2, &a);
    sq_getinteger(v, 3, &bias);  // the free variable follows the parameters
    sq_pushinteger(v, a + bias);
    return 1;
}

TEST_F(SquirrelApi, NativeClosureSeesItsFreeVariables) {
    sq_pushroottable(v);
    sq_pushstring(v, "addbias", -1);
    sq_pushinteger(v, 100);
    sq_newclosure(v, AddFree, 1);
    sq_setparamscheck(v, 2, ".n");
    sq_newslot(v, -3, SQFalse);
    sq_pop(v, 1);
    ASSERT_EQ(Run("return addbias(5);"), SQ_OK);
    SQInteger r = 0;
    sq_getinteger(v, -1, &r);
    EXPECT_EQ(r, 105);
    sq_pop(v, 1);
}

SQInteger Nop(HSQUIRRELVM) { return 0; }

TEST_F(SquirrelApi, ParameterChecksRaiseTheStandardTexts) {
    Register("two", Nop, 3, ".is");
    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        {"two(1);", "wrong number of parameters"},
        {"two(1, 2, 3);", "wrong number of parameters"},
        {"two(\"x\", \"y\");", "parameter 1 has an invalid type 'string' ; expected: 'integer'"},
        {"two(1, 2);", "parameter 2 has an invalid type 'integer' ; expected: 'string'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.script, false), SQ_ERROR) << c.script;
        EXPECT_EQ(LastError(), c.error) << c.script;
    }
    EXPECT_EQ(Run("two(1, \"a\");", false), SQ_OK);
    sq_pop(v, 1);
}

// ---- calls and errors ----

TEST_F(SquirrelApi, CallReturnsValuesAndReportsErrors) {
    ASSERT_EQ(Run("function add(a, b = 10) { return a + b; }"), SQ_OK);
    sq_pop(v, 1);
    sq_pushroottable(v);
    sq_pushstring(v, "add", -1);
    ASSERT_EQ(sq_get(v, -2), SQ_OK);
    sq_pushroottable(v);
    sq_pushinteger(v, 5);
    ASSERT_EQ(sq_call(v, 2, SQTrue, SQFalse), SQ_OK);
    SQInteger r = 0;
    sq_getinteger(v, -1, &r);
    EXPECT_EQ(r, 15);
    sq_pop(v, 1);
    sq_pushroottable(v);
    sq_newtable(v);
    EXPECT_EQ(sq_call(v, 2, SQTrue, SQFalse), SQ_ERROR);
    EXPECT_EQ(LastError(), "arith op + on between 'table' and 'integer'");
    sq_pop(v, 2);
    EXPECT_EQ(sq_gettop(v), 0);
}

SQInteger Recorder(HSQUIRRELVM v) {
    const SQChar* s = "?";
    sq_getstring(v, 2, &s);
    g_err += std::string("handler:") + s;
    return 0;
}

TEST_F(SquirrelApi, RuntimeErrorsReachTheHandlerOnlyWhenUncaught) {
    sq_newclosure(v, Recorder, 0);
    sq_seterrorhandler(v);
    EXPECT_EQ(Run("try { throw \"inner\"; } catch (e) {} local t = {}; return t.missing;"), SQ_ERROR);
    EXPECT_EQ(g_err, "handler:the index 'missing' does not exist");
}

TEST_F(SquirrelApi, UncaughtStackOverflowGetsTheStandardReport) {
    sqstd_seterrorhandlers(v);
    EXPECT_EQ(Run("function f(n) { return 1 + f(n + 1); }\nf(0);"), SQ_ERROR);
    EXPECT_EQ(LastError(), "stack overflow");
    EXPECT_EQ(g_err.rfind("\nAN ERROR HAS OCCURED [stack overflow]\n\nCALLSTACK\n"
                          "*FUNCTION [f()] test line [1]\n",
                          0),
              0u)
        << g_err.substr(0, 200);
    const size_t locals = g_err.find("\nLOCALS\n[n] ");
    ASSERT_NE(locals, std::string::npos);
    EXPECT_NE(g_err.find("*FUNCTION [main()] test line [2]\n"), std::string::npos);
    // the VM stays usable and reports the next overflow too
    g_err.clear();
    EXPECT_EQ(Run("return f(0);"), SQ_ERROR);
    EXPECT_EQ(g_err.rfind("\nAN ERROR HAS OCCURED [stack overflow]\n", 0), 0u);
}

std::vector<std::string> g_compileErrors;
void CompileError(HSQUIRRELVM, const SQChar* desc, const SQChar* src, SQInteger line, SQInteger col) {
    g_compileErrors.push_back(std::string(src) + ":" + std::to_string(line) + ":" + std::to_string(col) +
                              ":" + desc);
}

TEST_F(SquirrelApi, CompileErrorsNameSourceLineAndColumn) {
    g_compileErrors.clear();
    sq_setcompilererrorhandler(v, CompileError);
    const std::string src = "local a = 1;\nlocal b = ;\n";
    EXPECT_EQ(sq_compilebuffer(v, src.data(), static_cast<SQInteger>(src.size()), "file.nut", SQTrue),
              SQ_ERROR);
    ASSERT_EQ(g_compileErrors.size(), 1u);
    EXPECT_EQ(g_compileErrors[0], "file.nut:2:12:expression expected");
    EXPECT_EQ(LastError(), "expression expected");
    EXPECT_EQ(sq_compilebuffer(v, src.data(), static_cast<SQInteger>(src.size()), "file.nut", SQFalse),
              SQ_ERROR);
    EXPECT_EQ(g_compileErrors.size(), 1u);
}

// ---- stack inspection ----

std::string g_trace;
SQInteger Trace(HSQUIRRELVM v) {
    SQStackInfos si;
    for (SQInteger level = 0; SQ_SUCCEEDED(sq_stackinfos(v, level, &si)); ++level) {
        g_trace += std::string(si.funcname ? si.funcname : "unknown") + "@" + std::to_string(si.line) + " ";
    }
    for (SQUnsignedInteger i = 0; const SQChar* name = sq_getlocal(v, 1, i); ++i) {
        SQInteger n = -1;
        sq_getinteger(v, -1, &n);
        g_trace += std::string(name) + "=" + std::to_string(n) + " ";
        sq_pop(v, 1);
    }
    return 0;
}

TEST_F(SquirrelApi, StackInfosAndLocalsOfTheCallingFrames) {
    g_trace.clear();
    Register("trace", Trace);
    ASSERT_EQ(Run("function inner(a) {\n  local b = a * 2;\n  trace();\n}\nfunction outer() { inner(21); "
                  "}\nouter();"),
              SQ_OK);
    sq_pop(v, 1);
    EXPECT_EQ(g_trace, "trace@-1 inner@3 outer@5 main@6 b=42 a=21 this=-1 ");
}

// ---- classes and instances ----

int g_tagA, g_tagB;

TEST_F(SquirrelApi, InstanceUserPointersCheckTypeTagsAlongTheBaseChain) {
    sq_newclass(v, SQFalse);
    sq_settypetag(v, -1, &g_tagA);
    sq_newclass(v, SQTrue);  // derived from the class on top
    sq_createinstance(v, -1);
    int payload = 7;
    ASSERT_EQ(sq_setinstanceup(v, -1, &payload), SQ_OK);
    SQUserPointer p = nullptr;
    EXPECT_EQ(sq_getinstanceup(v, -1, &p, &g_tagA), SQ_OK);
    EXPECT_EQ(p, &payload);
    EXPECT_EQ(sq_getinstanceup(v, -1, &p, &g_tagB), SQ_ERROR);
    EXPECT_EQ(sq_getinstanceup(v, -1, &p, nullptr), SQ_OK);
    // The same answers for a value already read from the stack; a class is no instance.
    HSQOBJECT inst, cls;
    sq_getstackobj(v, -1, &inst);
    sq_getstackobj(v, -2, &cls);
    EXPECT_EQ(sq_objinstanceup(&inst, &g_tagA), &payload);
    EXPECT_EQ(sq_objinstanceup(&inst, &g_tagB), nullptr);
    EXPECT_EQ(sq_objinstanceup(&inst, nullptr), &payload);
    EXPECT_EQ(sq_objinstanceup(&cls, nullptr), nullptr);
    sq_pop(v, 2);
}

TEST_F(SquirrelApi, StackValuesAreReadTogetherWithinTheFrame) {
    const SQInteger base = sq_gettop(v);
    sq_pushinteger(v, 5);
    sq_pushstring(v, "s", -1);
    sq_pushnull(v);
    HSQOBJECT out[3];
    ASSERT_EQ(sq_getstackobjs(v, base + 1, 3, out), SQ_OK);
    EXPECT_EQ(sq_type(out[0]), OT_INTEGER);
    EXPECT_EQ(out[0]._unVal.nInteger, 5);
    EXPECT_EQ(sq_type(out[1]), OT_STRING);
    EXPECT_EQ(sq_type(out[2]), OT_NULL);
    EXPECT_EQ(sq_getstackobjs(v, base + 1, 0, out), SQ_OK);
    // beyond the top, before the first slot, a negative count
    EXPECT_EQ(sq_getstackobjs(v, base + 2, 3, out), SQ_ERROR);
    EXPECT_EQ(sq_getstackobjs(v, 0, 1, out), SQ_ERROR);
    EXPECT_EQ(sq_getstackobjs(v, base + 1, -1, out), SQ_ERROR);
    sq_pop(v, 3);
}

TEST_F(SquirrelApi, ClassMembersMetamethodsAndReplacedSlots) {
    ASSERT_EQ(Run("class V { x = 0; constructor(a) { x = a; } function _add(o) { return V(x + o.x); }"
                  " function _tostring() { return \"V\" + x; } }\n"
                  "V.f <- function() { return 1; }; V.f <- function() { return 2; };\n"
                  "local r = V(2) + V(3); return r + \" \" + r.f() + \" \" + (r instanceof V);"),
              SQ_OK);
    const SQChar* s = nullptr;
    sq_getstring(v, -1, &s);
    EXPECT_STREQ(s, "V5 2 true");
    sq_pop(v, 1);
}

TEST_F(SquirrelApi, ArrayFunctionsEditAndReportBadIndices) {
    sq_newarray(v, 0);
    for (SQInteger i = 1; i <= 3; ++i) {
        sq_pushinteger(v, i);
        ASSERT_EQ(sq_arrayappend(v, -2), SQ_OK);
    }
    sq_pushinteger(v, 9);
    ASSERT_EQ(sq_arrayinsert(v, -2, 1), SQ_OK);    // 1 9 2 3
    ASSERT_EQ(sq_arrayremove(v, -1, 3), SQ_OK);    // 1 9 2
    ASSERT_EQ(sq_arrayreverse(v, -1), SQ_OK);      // 2 9 1
    ASSERT_EQ(sq_arraypop(v, -1, SQTrue), SQ_OK);  // pops 1
    SQInteger popped = 0;
    sq_getinteger(v, -1, &popped);
    EXPECT_EQ(popped, 1);
    sq_pop(v, 1);
    ASSERT_EQ(sq_arrayresize(v, -1, 4), SQ_OK);  // 2 9 null null
    EXPECT_EQ(sq_getsize(v, -1), 4);
    std::string items;
    sq_pushnull(v);
    while (SQ_SUCCEEDED(sq_next(v, -2))) {
        items += sq_gettype(v, -1) == OT_NULL ? std::string("n") : std::to_string([&] {
            SQInteger i = 0;
            sq_getinteger(v, -1, &i);
            return i;
        }());
        sq_pop(v, 2);
    }
    sq_pop(v, 1);
    EXPECT_EQ(items, "29nn");
    sq_pushinteger(v, 0);
    EXPECT_EQ(sq_arrayinsert(v, -2, 9), SQ_ERROR);
    EXPECT_EQ(LastError(), "index out of range");
    EXPECT_EQ(sq_arrayremove(v, -1, -1), SQ_ERROR);
    EXPECT_EQ(sq_arrayresize(v, -1, -2), SQ_ERROR);
    EXPECT_EQ(LastError(), "negative size");
    sq_arrayresize(v, -1, 0);
    EXPECT_EQ(sq_arraypop(v, -1, SQFalse), SQ_ERROR);
    EXPECT_EQ(LastError(), "empty array");
    sq_pop(v, 1);
    EXPECT_EQ(sq_gettop(v), 0);
}

TEST_F(SquirrelApi, AttributesEnvironmentsAndWeakReferences) {
    ASSERT_EQ(Run("class A </ kind = \"a\" /> { </ tag = 5 /> x = 1; function who() { return name; } }"
                  " return A;"),
              SQ_OK);
    sq_pushstring(v, "x", -1);
    ASSERT_EQ(sq_getattributes(v, -2), SQ_OK);
    sq_pushstring(v, "tag", -1);
    ASSERT_EQ(sq_get(v, -2), SQ_OK);
    SQInteger tag = 0;
    sq_getinteger(v, -1, &tag);
    EXPECT_EQ(tag, 5);
    sq_pop(v, 2);
    sq_pushnull(v);
    ASSERT_EQ(sq_getattributes(v, -2), SQ_OK);
    sq_pushstring(v, "kind", -1);
    ASSERT_EQ(sq_get(v, -2), SQ_OK);
    const SQChar* kind = "";
    sq_getstring(v, -1, &kind);
    EXPECT_STREQ(kind, "a");
    sq_pop(v, 2);
    // a method bound to another environment sees that environment as this
    sq_pushstring(v, "who", -1);
    ASSERT_EQ(sq_get(v, -2), SQ_OK);
    sq_newtable(v);
    sq_pushstring(v, "name", -1);
    sq_pushstring(v, "env", -1);
    sq_newslot(v, -3, SQFalse);
    HSQOBJECT env;  // bindenv holds the environment weakly: keep it
    sq_getstackobj(v, -1, &env);
    sq_addref(v, &env);
    ASSERT_EQ(sq_bindenv(v, -2), SQ_OK);
    sq_weakref(v, -2);  // a weak reference to the unbound method
    sq_push(v, -2);     // the bound closure
    sq_pushroottable(v);
    ASSERT_EQ(sq_call(v, 1, SQTrue, SQFalse), SQ_OK);
    const SQChar* who = "";
    sq_getstring(v, -1, &who);
    EXPECT_STREQ(who, "env");
    sq_pop(v, 2);  // result, called closure
    ASSERT_EQ(sq_getweakrefval(v, -1), SQ_OK);
    EXPECT_EQ(sq_gettype(v, -1), OT_CLOSURE);
    sq_pop(v, 1);
    sq_pop(v, 2);  // weak reference, bound closure
    sq_pop(v, 2);  // method, class
    EXPECT_EQ(sq_gettop(v), 0);
    sq_release(v, &env);
}

// ---- numbers ----

TEST_F(SquirrelApi, IntegersAre32BitAndFloatsSingle) {
    struct Case {
        const char* expr;
        const char* text;
    } cases[] = {
        {"2147483647 + 1", "-2147483648"},
        {"-2147483647 - 2", "2147483647"},
        {"65536 * 65536", "0"},
        {"-1 >>> 28", "15"},
        {"1 << 33", "2"},
        {"0.1 + 0.2", "0.3"},
        {"16777217.0", "1.67772e+07"},
        {"7 / 2", "3"},
        {"-7 % 3", "-1"},
        {"(-2147483647 - 1) / -1", "-2147483648"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Run(std::string("return \"\" + (") + c.expr + ");"), SQ_OK) << c.expr;
        const SQChar* s = nullptr;
        sq_getstring(v, -1, &s);
        EXPECT_STREQ(s, c.text) << c.expr;
        sq_pop(v, 1);
    }
}

// ---- threads ----

TEST_F(SquirrelApi, ThreadsSuspendAndWakeUp) {
    ASSERT_EQ(Run("function body(a) { local b = ::suspend(a + 1); return b * 10; }"), SQ_OK);
    sq_pop(v, 1);
    HSQUIRRELVM t = sq_newthread(v, 256);
    sq_pushroottable(t);
    sq_pushstring(t, "body", -1);
    ASSERT_EQ(sq_get(t, -2), SQ_OK);
    sq_pushroottable(t);
    sq_pushinteger(t, 1);
    ASSERT_EQ(sq_call(t, 2, SQTrue, SQFalse), SQ_OK);
    EXPECT_EQ(sq_getvmstate(t), SQ_VMSTATE_SUSPENDED);
    SQInteger r = 0;
    sq_getinteger(t, -1, &r);
    EXPECT_EQ(r, 2);
    sq_pop(t, 1);
    sq_pushinteger(t, 4);
    ASSERT_EQ(sq_wakeupvm(t, SQTrue, SQTrue, SQFalse, SQFalse), SQ_OK);
    sq_getinteger(t, -1, &r);
    EXPECT_EQ(r, 40);
    EXPECT_EQ(sq_getvmstate(t), SQ_VMSTATE_IDLE);
    sq_pop(v, 1);  // the thread
}

TEST_F(SquirrelApi, CallingAGeneratorFunctionMakesAGenerator) {
    ASSERT_EQ(Run("function gen() { yield 1; yield 2; } return gen;"), SQ_OK);
    sq_pushroottable(v);
    ASSERT_EQ(sq_call(v, 1, SQTrue, SQFalse), SQ_OK);
    ASSERT_EQ(sq_gettype(v, -1), OT_GENERATOR);
    std::string got;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(sq_resume(v, SQTrue, SQFalse), SQ_OK);
        SQInteger n = 0;
        sq_getinteger(v, -1, &n);
        got += std::to_string(n);
        sq_pop(v, 1);
    }
    EXPECT_EQ(got, "12");
    sq_pop(v, 2);
}

// ---- deterministic order ----

std::string InstanceKeyOrder() {
    HSQUIRRELVM vm = sq_open(256);
    const std::string src =
        "class K { id = 0; constructor(i) { id = i; } }\n"
        "local t = {}; for (local i = 0; i < 40; i++) t[K(i)] <- i;\n"
        "local s = \"\"; foreach (k, v in t) s += v + \",\"; return s;";
    sq_compilebuffer(vm, src.data(), static_cast<SQInteger>(src.size()), "order", SQTrue);
    sq_pushroottable(vm);
    sq_call(vm, 1, SQTrue, SQTrue);
    const SQChar* s = "";
    sq_getstring(vm, -1, &s);
    std::string r = s;
    sq_close(vm);
    return r;
}

TEST_F(SquirrelApi, TablesKeyedByObjectsIterateAlikeInEveryVm) {
    const std::string a = InstanceKeyOrder();
    sq_newtable(v);  // allocate something first: order must not depend on addresses
    const std::string b = InstanceKeyOrder();
    sq_pop(v, 1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.size(), std::string("0,1,2,3,4,5,6,7,8,9,").size() + 30 * 3);
}

TEST_F(SquirrelApi, NextVisitsSlotsInForeachOrder) {
    ASSERT_EQ(Run("local t = {b = 1, a = 2, zz = 3, [7] = 4}; local s = \"\";"
                  "foreach (k, x in t) s += k; getroottable().order <- s; return t;"),
              SQ_OK);
    std::string viaNext;
    sq_pushnull(v);
    while (SQ_SUCCEEDED(sq_next(v, -2))) {
        sq_tostring(v, -2);
        const SQChar* k = "";
        sq_getstring(v, -1, &k);
        viaNext += k;
        sq_pop(v, 3);
    }
    sq_pop(v, 2);
    ASSERT_EQ(Run("return order;"), SQ_OK);
    const SQChar* s = "";
    sq_getstring(v, -1, &s);
    EXPECT_EQ(viaNext, s);
    sq_pop(v, 1);
}

}  // namespace
