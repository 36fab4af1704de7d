// Global natives: every parameter kind against every kind of script value, argument counts, and
// the rule that a native only runs when all its arguments converted; each case runs against the
// natives bound with a stored callable (root table) and by the compile-time form (table Static).
#include "DemoBindings.h"
#include "SqratTestVm.h"

#include <map>
#include <string>
#include <vector>

namespace {

class SqratFunctionTest : public SqratTestVm {
protected:
    void SetUp() override {
        SqratTestVm::SetUp();
        demo::ResetCounts();
        demo::Bind(vm);
        ASSERT_EQ("", Run(R"(
            ValTable <- {};
            ValArray <- [];
            ValClosure <- function() {};
            class Plain {}
            ValPlain <- Plain();
            class Odd { function _typeof() { return 5; } }
            ValOdd <- Odd();
            function Gen() { yield 1; }
            ValGen <- Gen();
            ValThread <- newthread(function() {});
            ValVec <- MakeVec(3, 4);
            ValMat <- Mat();
            ValSubMat <- SubMat();
            class ScriptMat extends Mat {}
            ValScriptMat <- ScriptMat();
        )"));
    }
};

struct Value {
    const char* expr;
    const char* type;  // as the error texts name it
};

const Value kValues[] = {
    {"7", "integer"},        {"0", "integer"},           {"-1.5", "float"},
    {"0.0", "float"},        {"true", "bool"},           {"false", "bool"},
    {"null", "null"},        {"\"12\"", "string"},       {"ValTable", "table"},
    {"ValArray", "array"},   {"ValClosure", "function"}, {"print", "function"},
    {"Vec", "class"},        {"ValPlain", "instance"},   {"ValOdd", "unknown"},
    {"ValGen", "generator"}, {"ValThread", "thread"},    {"ValTable.weakref()", "weakref"},
    {"ValVec", "Vec"},       {"ValMat", "Mat"},          {"ValSubMat", "SubMat"},
    {"ValScriptMat", "Mat"},
};

struct Kind {
    const char* probe;
    const char* expected;                         // the expected kind in the error text
    std::map<std::string, std::string> accepted;  // value expression -> what the native received
};

const std::map<std::string, std::string> kNumbers = {{"7", "7"},   {"0", "0"},    {"-1.5", "-1"},
                                                     {"0.0", "0"}, {"true", "1"}, {"false", "0"}};
const std::map<std::string, std::string> kBytes = {{"7", "7"},   {"0", "0"},    {"-1.5", "255"},
                                                   {"0.0", "0"}, {"true", "1"}, {"false", "0"}};
const std::map<std::string, std::string> kFloats = {{"7", "7"},   {"0", "0"},    {"-1.5", "-1.5"},
                                                    {"0.0", "0"}, {"true", "1"}, {"false", "0"}};
const std::map<std::string, std::string> kMats = {
    {"ValMat", "Mat"}, {"ValSubMat", "SubMat"}, {"ValScriptMat", "Mat"}};
const std::map<std::string, std::string> kNullableMats = {
    {"ValMat", "Mat"}, {"ValSubMat", "SubMat"}, {"ValScriptMat", "Mat"}, {"null", "null"}};

// The two binding forms: a case's "$" is replaced by the prefix that reaches one of them.
const char* const kForms[] = {"", "Static."};

std::string In(const char* form, const std::string& expr) {
    std::string out;
    for (const char c : expr) {
        if (c == '$')
            out += form;
        else
            out += c;
    }
    return out;
}

std::string Expected(const Kind& kind, const Value& value) {
    const auto accepted = kind.accepted.find(value.expr);
    if (accepted != kind.accepted.end()) return accepted->second;
    return std::string("error: wrong type (") + kind.expected + " expected, got " + value.type + ")";
}

TEST_F(SqratFunctionTest, EveryParameterKindAgainstEveryValue) {
    const std::vector<Kind> kinds = {
        {"ProbeInt", "integer", kNumbers},
        {"ProbeByte", "integer", kBytes},
        {"ProbeFloat", "float", kFloats},
        {"ProbeVecCopy", "Vec", {{"ValVec", "Vec(3,4)"}}},
        {"ProbeVecConst", "Vec", {{"ValVec", "Vec(3,4)"}}},
        {"ProbeMatRef", "Mat", kMats},
        {"ProbeMatPtr", "Mat", kNullableMats},
        {"ProbeMatHandle", "Mat", kNullableMats},
    };
    for (const char* form : kForms) {
        for (const Kind& kind : kinds) {
            for (const Value& value : kValues) {
                const std::string call = std::string(form) + kind.probe + "(" + value.expr + ")";
                EXPECT_EQ(Expected(kind, value), Eval(call)) << call;
            }
        }
    }
}

TEST_F(SqratFunctionTest, BoolTakesTheTruthOfAnyValue) {
    const std::map<std::string, std::string> falsy = {
        {"0", "false"}, {"0.0", "false"}, {"false", "false"}, {"null", "false"}};
    for (const char* form : kForms) {
        for (const Value& value : kValues) {
            const auto f = falsy.find(value.expr);
            const std::string call = std::string(form) + "ProbeBool(" + value.expr + ")";
            EXPECT_EQ(f != falsy.end() ? f->second : "true", Eval(call)) << call;
        }
    }
}

TEST_F(SqratFunctionTest, StringsTakeTheStringFormOfAnyValue) {
    for (const char* probe : {"ProbeCString", "ProbeString", "Static.ProbeCString", "Static.ProbeString"}) {
        for (const Value& value : kValues) {
            const std::string same = std::string("(function() { local v = ") + value.expr + "; return " +
                                     probe + "(v) == (\"\" + v); })()";
            EXPECT_EQ("true", Eval(same)) << probe << "(" << value.expr << ") gave "
                                          << Eval(std::string(probe) + "(" + value.expr + ")");
        }
    }
    EXPECT_EQ("12", Eval("ProbeString(12)"));
    EXPECT_EQ("1.5", Eval("ProbeString(1.5)"));
    EXPECT_EQ("a\xC3\xA9", Eval("ProbeCString(\"a\xC3\xA9\")"));
    // A value whose string form raises: the call raises that error, the native never runs.
    Run("class Loud { function _tostring() { throw \"no text\"; } }");
    EXPECT_EQ("error: no text", Eval("ProbeString(Loud())"));
    EXPECT_EQ("error: no text", Eval("ProbeCString(Loud())"));
}

TEST_F(SqratFunctionTest, IntegersKeepTheLowBitsOfTheirType) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"$ProbeByte(256)", "0"},
        {"$ProbeByte(257.5)", "1"},
        {"$ProbeByte(-1)", "255"},
        {"$ProbeInt(1.9)", "1"},
        {"$ProbeInt(-1.9)", "-1"},
        {"$ProbeInt(2147483647)", "2147483647"},
        {"$ProbeFloat(16777217)", "1.67772e+07"},
        {"$ProbeInt(1e10)", "-2147483648"},
        {"$ProbeInt(-1e10)", "-2147483648"},
        {"$ProbeInt(-3e9) == (-3e9).tointeger().tostring()", "true"},
    };
    for (const char* form : kForms)
        for (const auto& [expr, expected] : cases)
            EXPECT_EQ(expected, Eval(In(form, expr))) << In(form, expr);
}

TEST_F(SqratFunctionTest, ResultsReachScriptsByKind) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"typeof $MakeVec(1, 2)", "Vec"},  {"$MakeVec(1, 2).sum", "3"},
        {"$NullMat() == null", "true"},    {"$BigId()", "591751049"},
        {"$BigSeed()", "-2147483647"},     {"typeof $Count0()", "integer"},
        {"typeof $ProbeInt(1)", "string"}, {"$Counted(1, 1.0) == null", "true"},
    };
    for (const char* form : kForms)
        for (const auto& [expr, expected] : cases)
            EXPECT_EQ(expected, Eval(In(form, expr))) << In(form, expr);
}

TEST_F(SqratFunctionTest, ArgumentCountMustMatchExactly) {
    const std::string wrong = "error: wrong number of parameters";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"$Count0()", "0"},
        {"$Count0(1)", wrong},
        {"$Count1()", wrong},
        {"$Count1(4)", "4"},
        {"$Count1(4, 5)", wrong},
        {"$Count5(1, 2, 3, 4)", wrong},
        {"$Count5(1, 2, 3, 4, 5)", "15"},
        {"$Count5(1, 2, 3, 4, 5, 6)", wrong},
        {"$Count12(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11)", wrong},
        {"$Count12(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12)", "78"},
        {"$Count12(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13)", wrong},
        {"$Count12(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, \"x\")",
         "error: wrong type (integer expected, got string)"},
    };
    for (const char* form : kForms)
        for (const auto& [expr, expected] : cases)
            EXPECT_EQ(expected, Eval(In(form, expr))) << In(form, expr);
}

TEST_F(SqratFunctionTest, NativeRunsOnlyWhenEveryArgumentConverted) {
    for (const char* form : kForms) {
        demo::ResetCounts();
        EXPECT_EQ("error: wrong type (integer expected, got string)", Eval(In(form, "$Counted(\"a\", 1.0)")));
        EXPECT_EQ("error: wrong type (float expected, got table)", Eval(In(form, "$Counted(1, {})")));
        EXPECT_EQ("error: wrong number of parameters", Eval(In(form, "$Counted(1)")));
        EXPECT_EQ(0, demo::g_calls) << form;
        EXPECT_EQ("true", Eval(In(form, "$Counted(1, 2.0) == null")));
        EXPECT_EQ(1, demo::g_calls) << form;
    }
}

TEST_F(SqratFunctionTest, ConversionErrorsAreCatchableScriptErrors) {
    EXPECT_EQ("", Run("caught <- \"\"; try { ProbeInt(\"x\"); } catch (e) { caught = e; }"));
    EXPECT_EQ("wrong type (integer expected, got string)", Eval("caught"));
    EXPECT_NE("", Run("ProbeInt(\"x\");"));
    EXPECT_NE(std::string::npos, output.find("wrong type (integer expected, got string)")) << output;
}

}  // namespace
