// Language features beyond the conformance cases, run through the C API: each script's
// printed output is compared with the expected text.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "../support/PrintCapture.h"
#include "squirrel.h"

namespace {

std::string g_printed;

constexpr auto Print = CapturePrint<&g_printed>;

// Runs src in a fresh VM; returns what it printed, or "ERROR: <last error>".
std::string RunScript(const std::string& src) {
    g_printed.clear();
    HSQUIRRELVM v = sq_open(1024);
    sq_setprintfunc(v, Print, Print);
    std::string result;
    if (SQ_SUCCEEDED(sq_compilebuffer(v, src.data(), static_cast<SQInteger>(src.size()), "case", SQFalse))) {
        sq_pushroottable(v);
        if (SQ_SUCCEEDED(sq_call(v, 1, SQFalse, SQFalse))) {
            result = g_printed;
        } else {
            sq_getlasterror(v);
            const SQChar* e = "?";
            sq_getstring(v, -1, &e);
            result = std::string("ERROR: ") + e;
        }
    } else {
        sq_getlasterror(v);
        const SQChar* e = "?";
        sq_getstring(v, -1, &e);
        result = std::string("COMPILE: ") + e;
    }
    sq_close(v);
    return result;
}

struct LanguageCase {
    const char* name;
    const char* script;
    const char* output;
};

const LanguageCase kCases[] = {
    {"lambda and default parameters", "local add = @(a, b = 2) a + b; print(add(1) + \" \" + add(1, 5));",
     "3 6"},
    {"varargs",
     "function va(a, ...) { local s = a; foreach (v in vargv) s += v; return s + \":\" + vargv.len(); }"
     "print(va(1) + \" \" + va(1, 2, 3));",
     "1:0 6:2"},
    {"each loop iteration captures its own local",
     "local f = []; for (local i = 0; i < 3; i++) { local j = i; f.append(function() { return j; }); }"
     "print(f[0]() + \"\" + f[1]() + f[2]());",
     "012"},
    {"closures share and update an outer local",
     "local n = 0; local inc = function() { n++; return n; }; inc(); inc(); print(n);", "2"},
    {"generators in foreach and with resume",
     "function gen(n) { for (local i = 0; i < n; i++) yield i * i; return -1; }"
     "local s = \"\"; foreach (x in gen(4)) s += x + \",\"; local g = gen(1);"
     "print(s + (resume g) + \" \" + (resume g) + \" \" + g.getstatus());",
     "0,1,4,9,0 -1 dead"},
    {"a generator and its closures share a local across yields",
     "function gen() { local n = 0; local bump = function() { n += 2; }; bump(); yield n; bump(); yield n; }"
     "local g = gen(); print((resume g) + \" \" + (resume g));",
     "2 4"},
    {"a closure called while its generator is suspended changes the saved local",
     "function gen() { local n = 1; yield function() { n *= 10; return n; }; yield n; n += 1; yield n; }"
     "local g = gen(); local f = resume g; f();"
     "print(f() + \" \" + (resume g) + \" \" + (resume g) + \" \" + f());",
     "100 100 101 1010"},
    {"a generator's closures outlive it dead or released",
     "function gen() { local n = 5; yield function() { return ++n; }; yield n; }"
     "local g = gen(); local f = resume g; f(); local a = resume g; resume g; local s = g.getstatus();"
     "local h = gen(); local k = resume h; k(); h = null;"
     "print(a + \" \" + s + \" \" + f() + \" \" + f() + \" \" + k());",
     "6 dead 7 8 7"},
    {"the collector keeps a local of a collected generator that a closure holds",
     "function gen(t) { local n = {v = 3}; yield function() { return n.v; }; }"
     "local t = {}; t.g <- gen(t); local f = resume t.g; t = null; collectgarbage();"
     "print(f());",
     "3"},
    {"enum and const are compile-time",
     "enum E { A, B = 5, C } const K = 10; print(E.A + \" \" + E.B + \" \" + E.C + \" \" + K);", "0 5 1 10"},
    {"switch falls through until break",
     "switch (2) { case 1: print(\"1\"); case 2: print(\"2\"); case 3: print(\"3\"); break; default: "
     "print(\"d\"); }",
     "23"},
    {"delegate _get and _set",
     "local t = { x = 1 }; t.setdelegate({ function _get(k) { return \"got \" + k; },"
     " function _set(k, v) { ::print(\"set \" + k + \" \"); } });"
     "t.z = 3; print(t.y + \" \" + t.x + \" \" + (\"y\" in t));",
     "set z got y 1 false"},
    {"class metamethods",
     "class A { v = 1; function _cmp(o) { return v <=> o.v; } function _unm() { return \"neg\"; }"
     " function _call(self, a) { return \"called \" + a; } function _typeof() { return \"AType\"; } }"
     "local a = A(), b = A(); b.v = 2; print((a < b) + \" \" + (-a) + \" \" + a(7) + \" \" + typeof a);",
     "true neg called 7 AType"},
    {"clone runs _cloned and keeps the class",
     "class A {} class B extends A { function _cloned(o) { ::print(\"cloned \"); } }"
     "local c = clone B(); print(c instanceof A);",
     "cloned true"},
    {"literals and escapes", "print(0x1F + \" \" + 'a' + \" \" + \"t\\tq\\\"\\x41\" + @\" v \"\"q\"\"\");",
     "31 97 t\tq\"A v \"q\""},
    {"shifts and bitwise operators at 32 bits",
     "print((-8 >> 1) + \" \" + (-8 >>> 28) + \" \" + (5 ^ 3) + \" \" + (~5) + \" \" + (1 << 31));",
     "-4 15 6 -6 -2147483648"},
    {"rethrow from a catch block",
     "try { try { throw \"in\"; } catch (e) { throw e + \"2\"; } } catch (e2) { print(e2); }", "in2"},
    {"break and continue out of try blocks",
     "for (local i = 0; i < 5; i++) { try { if (i == 1) continue; if (i == 3) break; print(i); } catch (e) "
     "{} }",
     "02"},
    {"threads suspend and wake up with values",
     "local th = newthread(function(a) { local x = suspend(a * 2); return x + 1; });"
     "print(th.call(5) + \" \" + th.wakeup(10) + \" \" + th.getstatus());",
     "10 11 idle"},
    {"weak references stop at the object's death",
     "local t = {}; local w = t.weakref(); print(typeof w.ref()); t = null; print(\" \" + w.ref());",
     "table (null : 0x(nil))"},
    {"loop conditions against constants of every kind",
     "local s = \"\"; for (local f = 0.0; f < 2.5; f += 1) s += f + \",\";"
     "local i = 0; while (i <= 3) i++; s += i; if (i > 3.5) s += \"F\"; if (\"c\" > \"b\") s += \"S\";"
     "local n = null; if (n < 1) s += \"N\"; print(s);",
     "0,1,2,4FSN"},
    {"objects go as soon as the script drops them, also after being passed to calls",
     "local t = {}; local w = t.weakref(); function use(x) { return 1; } use(t); t = null;"
     "class K { constructor() {} } local k = K(); local wk = k.weakref(); k = null;"
     "print((w.ref() == null) + \" \" + (wk.ref() == null));",
     "true true"},
    {"constant operands of every operator",
     "local x = 10; print((x + 1) + \" \" + (x - 2.5) + \" \" + (x * 3) + \" \" + (x / 4) + \" \" + (x % 3) "
     "+ \" \""
     " + (x & 6) + \" \" + (x << 2) + \" \" + (x == 10) + \" \" + (x != 10.0) + \" \" + (x <=> 3) + \" \""
     " + (7 / -1) + \" \" + (7 % -1)); x += 5; x -= 1.5; print(\" \" + x);",
     "11 7.5 30 2 1 2 40 true false 1 -7 0 13.5"},
    {"runtime errors keep their texts", "local t = {}; t.nothing();",
     "ERROR: the index 'nothing' does not exist"},
    {"calling with too few arguments", "function f(a, b) {} f(1);", "ERROR: wrong number of parameters"},
    {"compile errors are reported", "local x = ;", "COMPILE: expression expected"},
};

class Language : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(Language, PrintsTheExpectedOutput) {
    EXPECT_EQ(RunScript(GetParam().script), GetParam().output) << GetParam().script;
}

std::string CaseName(const ::testing::TestParamInfo<LanguageCase>& info) {
    std::string n;
    for (const char* p = info.param.name; *p; ++p) n += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Scripts, Language, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
