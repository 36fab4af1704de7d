// The host side: compiling and running scripts, looking up and calling script functions, the
// error holder, and natives that compile and run scripts from inside a call.
#include "DemoBindings.h"
#include "SqratTestVm.h"

#include <string>

namespace {

class SqratHostCallTest : public SqratTestVm {
protected:
    void SetUp() override {
        SqratTestVm::SetUp();
        demo::ResetCounts();
        demo::Bind(vm);
    }
};

TEST_F(SqratHostCallTest, CompileErrorIsPrintedRecordedAndRunsNothing) {
    Sqrat::Script script;
    EXPECT_FALSE(script.CompileString("ran <- true; function Broken( {", "scripts/broken.nut"));
    EXPECT_TRUE(Sqrat::Error::Occurred(vm));
    EXPECT_FALSE(Sqrat::Error::Message(vm).empty());
    EXPECT_NE(std::string::npos, output.find("scripts/broken.nut")) << output;
    EXPECT_FALSE(script.Run());
    EXPECT_TRUE(Sqrat::RootTable().GetSlot("ran").IsNull());
}

TEST_F(SqratHostCallTest, RunsWithTheRootTableAsThis) {
    Sqrat::Script script;
    ASSERT_TRUE(
        script.CompileString("this.viaThis <- 5; count <- (\"count\" in this) ? count + 1 : 1;", "top"));
    EXPECT_TRUE(script.Run());
    EXPECT_TRUE(script.Run());
    EXPECT_EQ("5,2", Eval("viaThis + \",\" + count"));
}

TEST_F(SqratHostCallTest, RuntimeErrorIsPrintedWithTheCallStackAndRecorded) {
    Sqrat::Error::Clear(vm);
    EXPECT_FALSE(Sqrat::Error::Occurred(vm));
    Sqrat::Script script;
    ASSERT_TRUE(script.CompileString("function Fails() { local x = null; return x.y; }\nFails();",
                                     "scripts/fails.nut"));
    EXPECT_FALSE(script.Run());
    EXPECT_TRUE(Sqrat::Error::Occurred(vm));
    EXPECT_NE(std::string::npos, output.find("Fails")) << output;
    EXPECT_NE(std::string::npos, output.find("scripts/fails.nut")) << output;
}

TEST_F(SqratHostCallTest, FunctionLookupIsNullWhenAbsentOrNotCallable) {
    ASSERT_EQ("", Run("number <- 3; function Defined() {} class K {}"));
    Sqrat::RootTable root;
    EXPECT_TRUE(root.GetFunction("Missing").IsNull());
    EXPECT_TRUE(root.GetFunction("number").IsNull());
    EXPECT_TRUE(root.GetFunction("K").IsNull());
    EXPECT_FALSE(root.GetFunction("Defined").IsNull());
    EXPECT_FALSE(root.GetFunction("Count0").IsNull());
    EXPECT_FALSE(Sqrat::Function().Execute());
}

TEST_F(SqratHostCallTest, FrameCallsGoOnAfterARuntimeError) {
    ASSERT_EQ("", Run(R"(
        total <- 0.0;
        function SQUpdate(step) {
            total += step;
            if (total == 2.0) throw "second frame";
        }
    )"));
    Sqrat::Function update = Sqrat::RootTable().GetFunction("SQUpdate");
    EXPECT_TRUE(update.Execute(1.0f));
    EXPECT_FALSE(update.Execute(1.0f));
    EXPECT_EQ("second frame", Sqrat::Error::Message(vm));
    EXPECT_NE(std::string::npos, output.find("second frame")) << output;
    EXPECT_TRUE(update.Execute(1.0f));
    EXPECT_EQ("3", Eval("total"));
    EXPECT_FALSE(update.Execute()) << "missing argument";
}

TEST_F(SqratHostCallTest, EvaluateConvertsTheResult) {
    ASSERT_EQ("", Run(R"(
        function Twice(k) { return k * 2; }
        function Half(k) { return k / 2.0; }
        function Flag(k) { return k > 0; }
        function Text(k) { return "k" + k; }
        function Bad(k) { throw "no"; }
        function Table(k) { return {}; }
    )"));
    Sqrat::RootTable root;
    int result = -1;
    EXPECT_TRUE(root.GetFunction("Twice").Evaluate(result, 21));
    EXPECT_EQ(42, result);
    EXPECT_TRUE(root.GetFunction("Half").Evaluate(result, 5));
    EXPECT_EQ(2, result);
    EXPECT_TRUE(root.GetFunction("Flag").Evaluate(result, 5));
    EXPECT_EQ(1, result);
    result = 7;
    EXPECT_FALSE(root.GetFunction("Bad").Evaluate(result, 5));
    EXPECT_EQ(7, result);
    EXPECT_FALSE(root.GetFunction("Table").Evaluate(result, 5));
    EXPECT_EQ("wrong type (integer expected, got table)", Sqrat::Error::Message(vm));
    EXPECT_EQ(7, result);
    std::string text;
    EXPECT_TRUE(root.GetFunction("Text").Evaluate(text, 3));
    EXPECT_EQ("k3", text);
}

TEST_F(SqratHostCallTest, ArgumentsOfEveryBoundKind) {
    ASSERT_EQ("", Run(R"(
        function Describe(i, f, b, s, n, v, m) {
            local out = typeof i + "," + typeof f + "," + b + "," + s + "," + typeof n + "," + typeof v + "," + typeof m;
            v.x = 100;
            m.value = 77;
            return out;
        }
    )"));
    demo::Vec vec(1, 2);
    demo::Mat mat;
    std::string text;
    EXPECT_TRUE(Sqrat::RootTable()
                    .GetFunction("Describe")
                    .Evaluate(text, 1, 2.5f, true, std::string("s"), nullptr, vec, &mat));
    EXPECT_EQ("integer,float,true,s,null,Vec,Mat", text);
    EXPECT_EQ(1, vec.x) << "a class value is passed as a copy";
    EXPECT_EQ(77, mat.value) << "a class pointer is passed by reference";
    ASSERT_EQ("", Run("function TypeOf(x) { return typeof x; } kept <- {};"));
    Sqrat::Function typeOf = Sqrat::RootTable().GetFunction("TypeOf");
    EXPECT_TRUE(typeOf.Evaluate(text, Sqrat::RootTable().GetSlot("kept")));
    EXPECT_EQ("table", text);
    EXPECT_TRUE(typeOf.Evaluate(text, "literal"));
    EXPECT_EQ("string", text);
    EXPECT_TRUE(typeOf.Evaluate(text, static_cast<demo::Mat*>(nullptr)));
    EXPECT_EQ("null", text);
    demo::Vec back;
    ASSERT_EQ("", Run("function Make() { local v = Vec(); v.Set(3, 4); return v; }"));
    EXPECT_TRUE(Sqrat::RootTable().GetFunction("Make").Evaluate(back));
    EXPECT_EQ(7, back.x + back.y);
}

TEST_F(SqratHostCallTest, NativesCompileAndRunScriptsInsideACall) {
    Sqrat::RootTable().Func("Include", [](const char* source) {
        Sqrat::Script script;
        return script.CompileString(source, "include") && script.Run();
    });
    EXPECT_EQ("true,6", Eval("Include(\"included <- 6;\") + \",\" + included"));
    EXPECT_EQ("false", Eval("Include(\"included <- ;\")"));
    EXPECT_EQ("false", Eval("Include(\"throw 1;\")"));
    EXPECT_EQ("true", Eval("Include(\"Include(\\\"nested <- 1;\\\");\") && nested == 1"));
}

TEST_F(SqratHostCallTest, TableBindsValuesAndRawNatives) {
    Sqrat::Table settings;
    settings.SetValue("volume", 0.5f)
        .SetValue("name", std::string("demo"))
        .SetValue("origin", demo::Vec(1, 2));
    settings.SquirrelFunc("Top", [](HSQUIRRELVM v) -> SQInteger {
        sq_pushinteger(v, sq_gettop(v));
        return 1;
    });
    Sqrat::RootTable().Bind("settings", settings);
    EXPECT_EQ("0.5,demo,3,3",
              Eval("settings.volume + \",\" + settings.name + \",\" + settings.origin.sum + \",\" + "
                   "settings.Top(1, 2)"));
    EXPECT_EQ(0.5f, [&] {
        float volume = 0;
        Sqrat::RootTable().Func("GetVolume", [] { return 0.5f; });
        Sqrat::RootTable().GetFunction("GetVolume").Evaluate(volume);
        return volume;
    }());
}

}  // namespace
