// A native that throws a C++ exception: it reaches the host through the VM call, and the script
// call stack can be printed afterwards, as the host does before it aborts.
#include "DemoBindings.h"
#include "SqratTestVm.h"

#include <sqstdaux.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

void PrintToStderr(HSQUIRRELVM, const SQChar* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

class SqratExceptionTest : public SqratTestVm {
protected:
    void SetUp() override {
        SqratTestVm::SetUp();
        demo::Bind(vm);
        ASSERT_EQ("", Run(R"(
            function Inner() { Thrower(); }
            function Outer() { CallBack("Inner"); }
            function SQUpdate(step) { Outer(); }
        )"));
    }

    // What the host does around its frame call.
    [[noreturn]] void HostFrame() {
        sq_setprintfunc(vm, &PrintToStderr, &PrintToStderr);
        try {
            Sqrat::RootTable().GetFunction("SQUpdate").Execute(1.0f);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Squirrel Error! %s\n", e.what());
            sqstd_printcallstack(vm);
            std::abort();
        }
        std::fprintf(stderr, "no exception\n");
        std::exit(0);
    }
};

TEST_F(SqratExceptionTest, HostPrintsTheMessageAndTheCallStack) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(HostFrame(), "Squirrel Error! invalid string position\n.*Inner.*Outer.*SQUpdate");
}

}  // namespace

namespace {

int NonNegative(int value) {
    if (value < 0) throw Sqrat::ScriptError("negative value " + std::to_string(value));
    return value;
}

struct Counter {
    int count = 0;
};

class SqratScriptErrorTest : public SqratTestVm {};

// A native that throws ScriptError raises that text as a script error, which the script can catch;
// the call has no result and the VM goes on.
TEST_F(SqratScriptErrorTest, BecomesACatchableScriptError) {
    Sqrat::RootTable(vm).Func("NonNegative", &NonNegative);
    Sqrat::Class<Counter> counter(vm, "Counter");
    counter.Func("Add", [](Counter& self, int step) {
        self.count += NonNegative(step);
        return self.count;
    });
    Sqrat::RootTable(vm).Bind("Counter", counter);

    EXPECT_EQ(Eval("NonNegative(4)"), "4");
    EXPECT_EQ(Eval("NonNegative(-2)"), "error: negative value -2");
    EXPECT_EQ(Run("c <- Counter(); c.Add(2); local r; try { c.Add(-1); r = \"no\"; } catch (e) { r = e; }"
                  "result <- r + \" \" + c.Add(3);"),
              "");
    EXPECT_EQ(Eval("result"), "negative value -1 5");
}

}  // namespace
