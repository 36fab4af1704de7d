// The math and auxiliary libraries as a host uses them: registration into any table, one
// generator per registration, and error reports printed from the host and from natives.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../support/PrintCapture.h"
#include "sqstdaux.h"
#include "sqstdmath.h"
#include "squirrel.h"

namespace {

std::string g_errors;
constexpr auto CaptureError = CapturePrint<&g_errors>;

void Discard(HSQUIRRELVM, const SQChar*, ...) {}

class StdLibTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_errors.clear();
        v_ = sq_open(1024);
        sq_setprintfunc(v_, Discard, CaptureError);
        sq_pushroottable(v_);
        sqstd_register_mathlib(v_);
        sqstd_seterrorhandlers(v_);
        sq_pop(v_, 1);
    }
    void TearDown() override { sq_close(v_); }

    // Compiles and runs `script` with the root table as this; true on success.
    bool Run(const char* script) {
        const SQInteger top = sq_gettop(v_);
        bool ok = SQ_SUCCEEDED(
            sq_compilebuffer(v_, script, static_cast<SQInteger>(std::strlen(script)), "host.nut", SQTrue));
        if (ok) {
            sq_pushroottable(v_);
            ok = SQ_SUCCEEDED(sq_call(v_, 1, SQFalse, SQTrue));
        }
        sq_settop(v_, top);
        return ok;
    }

    SQInteger Global(const char* name) {
        sq_pushroottable(v_);
        sq_pushstring(v_, name, -1);
        SQInteger value = -1;
        if (SQ_SUCCEEDED(sq_get(v_, -2))) sq_getinteger(v_, -1, &value);
        sq_settop(v_, 0);
        return value;
    }

    std::string GlobalText(const char* name) {
        sq_pushroottable(v_);
        sq_pushstring(v_, name, -1);
        const SQChar* text = "";
        if (SQ_SUCCEEDED(sq_get(v_, -2))) sq_getstring(v_, -1, &text);
        std::string value = text;
        sq_settop(v_, 0);
        return value;
    }

    HSQUIRRELVM v_ = nullptr;
};

// A native that prints the call stack while it runs.
SQInteger PrintStack(HSQUIRRELVM v) {
    sqstd_printcallstack(v);
    return 0;
}

TEST_F(StdLibTest, MathRegistersIntoTheTableOnTop) {
    sq_newtable(v_);
    ASSERT_TRUE(SQ_SUCCEEDED(sqstd_register_mathlib(v_)));
    for (const char* name : {"sqrt", "rand", "srand", "abs", "PI", "RAND_MAX"}) {
        sq_pushstring(v_, name, -1);
        EXPECT_TRUE(SQ_SUCCEEDED(sq_rawget(v_, -2))) << name;
        sq_settop(v_, 1);
    }
    sq_settop(v_, 0);
}

TEST_F(StdLibTest, EachRegistrationHasItsOwnGenerator) {
    HSQUIRRELVM other = sq_open(1024);
    sq_pushroottable(other);
    sqstd_register_mathlib(other);
    sq_pop(other, 1);
    ASSERT_TRUE(Run("srand(7); rand();"));
    // draws in another VM between two draws of this one
    const char* disturb = "srand(99); rand(); rand();";
    ASSERT_TRUE(SQ_SUCCEEDED(
        sq_compilebuffer(other, disturb, static_cast<SQInteger>(std::strlen(disturb)), "other", SQTrue)));
    sq_pushroottable(other);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_call(other, 1, SQFalse, SQTrue)));
    sq_close(other);
    ASSERT_TRUE(Run("drawn <- rand();"));
    ASSERT_TRUE(Run("srand(7); rand(); expected <- rand();"));
    EXPECT_EQ(Global("expected"), Global("drawn"));
}

TEST_F(StdLibTest, CompileErrorNamesSourceLineAndColumn) {
    EXPECT_FALSE(Run("local a = 1;\nlocal b = ;\n"));
    EXPECT_EQ(0u, g_errors.find("host.nut line = (2) column = ("));
    EXPECT_NE(std::string::npos, g_errors.find(") : error expression expected\n"));
}

TEST_F(StdLibTest, RuntimeErrorReportsMessageStackAndLocals) {
    EXPECT_FALSE(Run("function inner(p) {\n  local q = p * 2;\n  throw \"bad \" + q;\n}\ninner(4);\n"));
    EXPECT_EQ(
        "\nAN ERROR HAS OCCURED [bad 8]\n"
        "\nCALLSTACK\n"
        "*FUNCTION [inner()] host.nut line [3]\n"
        "*FUNCTION [main()] host.nut line [5]\n"
        "\nLOCALS\n"
        "[q] 8\n[p] 4\n[this] TABLE\n[vargv] ARRAY\n[this] TABLE\n",
        g_errors);
}

TEST_F(StdLibTest, NativeCallerIsLeftOutOfItsOwnReport) {
    sq_pushroottable(v_);
    sq_pushstring(v_, "stack", -1);
    sq_newclosure(v_, PrintStack, 0);
    sq_setnativeclosurename(v_, -1, "stack");
    sq_newslot(v_, -3, SQFalse);
    sq_pop(v_, 1);
    ASSERT_TRUE(Run("function f(x) {\n  stack();\n}\nf(1.5);\n"));
    EXPECT_EQ(
        "\nCALLSTACK\n"
        "*FUNCTION [f()] host.nut line [2]\n"
        "*FUNCTION [main()] host.nut line [4]\n"
        "\nLOCALS\n"
        "[x] 1.5\n[this] TABLE\n[vargv] ARRAY\n[this] TABLE\n",
        g_errors);
}

TEST_F(StdLibTest, NestedThreadsEndInAScriptErrorAtTheNestingLimit) {
    // every thread starts another from inside its call: the C stack would overflow
    const std::string nest = "function t(n) { local th = newthread(t); return th.call(n + 1); }\n";
    ASSERT_TRUE(Run((nest + "try { t(0); } catch (e) { caught <- e; }\n").c_str()));
    EXPECT_EQ("Native stack overflow", GlobalText("caught"));
    g_errors.clear();
    EXPECT_FALSE(Run((nest + "t(0);\n").c_str()));
    EXPECT_NE(std::string::npos, g_errors.find("\nAN ERROR HAS OCCURED [Native stack overflow]\n"));
    ASSERT_TRUE(Run("after <- 7;"));  // the VM runs on
    EXPECT_EQ(7, Global("after"));
}

TEST_F(StdLibTest, PrintingWithNoScriptRunningShowsEmptySections) {
    sqstd_printcallstack(v_);
    EXPECT_EQ("\nCALLSTACK\n\nLOCALS\n", g_errors);
}

}  // namespace
