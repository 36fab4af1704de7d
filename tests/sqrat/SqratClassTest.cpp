// Bound classes: construction, receiver checks, inheritance, variables, properties, member
// re-registration, results by copy, by reference and the receiver itself, and clone.
#include "DemoBindings.h"
#include "SqratTestVm.h"

#include <string>
#include <utility>
#include <vector>

namespace {

class SqratClassTest : public SqratTestVm {
protected:
    void SetUp() override {
        SqratTestVm::SetUp();
        demo::ResetCounts();
        demo::Bind(vm);
    }

    void ExpectAll(const std::vector<std::pair<std::string, std::string>>& cases) {
        for (const auto& [expr, expected] : cases) EXPECT_EQ(expected, Eval(expr)) << expr;
    }
};

const char kWrongCount[] = "error: wrong number of parameters";

TEST_F(SqratClassTest, ConstructedWithoutArgumentsOnly) {
    ExpectAll({
        {"typeof Vec()", "Vec"},
        {"Vec().x", "0"},
        {"Vec(1)", kWrongCount},
        {"Vec(1, 2)", kWrongCount},
        {"Mat().value", "1"},
        {"SubMat().Extra()", "5"},
        {"Vec() instanceof Vec", "true"},
        {"SubMat() instanceof Mat", "true"},
        // A bound class called through a local or a parameter, whose result register is one of the
        // constructor's arguments.
        {"(function() { local c = Vec; return typeof c(); })()", "Vec"},
        {"(function(k) { return k() instanceof Mat; })(SubMat)", "true"},
    });
}

TEST_F(SqratClassTest, MethodsCheckCountsAndConversions) {
    ExpectAll({
        {"Vec().Set(1, 2).sum", "3"},
        {"Vec().Set(1)", kWrongCount},
        {"Vec().Set(1, 2, 3)", kWrongCount},
        {"Vec().Set(true, 2.5).sum", "3.5"},
        {"Vec().Set(\"a\", 2)", "error: wrong type (float expected, got string)"},
        {"Mat().GetValue(1)", kWrongCount},
    });
}

TEST_F(SqratClassTest, ReceiverMustBeTheClassOrDerived) {
    ASSERT_EQ("", Run("class ScriptMat extends Mat {} class Other {}"));
    ExpectAll({
        {"Mat.GetValue.call(Mat())", "1"},
        {"Mat.GetValue.call(SubMat())", "1"},
        {"Mat.Kind.call(SubMat())", "SubMat"},
        {"Mat.GetValue.call(ScriptMat())", "1"},
        {"Mat.GetValue.call(Vec())", "error: wrong type (Mat expected, got Vec)"},
        {"Mat.GetValue.call({})", "error: wrong type (Mat expected, got table)"},
        {"Mat.GetValue.call(null)", "error: wrong type (Mat expected, got null)"},
        {"Mat.GetValue.call(Other())", "error: wrong type (Mat expected, got instance)"},
        {"SubMat.Extra.call(Mat())", "error: wrong type (SubMat expected, got Mat)"},
        {"Vec.Set.call(Mat(), 1, 2)", "error: wrong type (Vec expected, got Mat)"},
        {"Vec().Mirror(Vec())", "true"},
        {"Vec().Mirror(null)", "false"},
        {"Vec.Mirror.call(1, null)", "error: wrong type (Vec expected, got integer)"},
        {"Vec.KeepSelf.call(null)", "error: wrong type (Vec expected, got null)"},
    });
}

TEST_F(SqratClassTest, DerivedClassesInheritMembers) {
    ExpectAll({
        {"SubMat().GetValue()", "1"},
        {"SubMat().Kind()", "SubMat"},
        {"(function() { local s = SubMat(); s.value = 9; return s.GetValue(); })()", "9"},
        {"typeof SubMat()", "SubMat"},
        {"ProbeMatRef(SubMat())", "SubMat"},
    });
}

TEST_F(SqratClassTest, ScriptClassesExtendBoundClasses) {
    ASSERT_EQ("", Run(R"(
        class Named extends Vec {
            name = null;
            constructor(n) { base.constructor(); name = n; }
            function Describe() { return name + ":" + sum; }
        }
    )"));
    ExpectAll({
        {"Named(\"a\").Set(1, 2).Describe()", "a:3"},
        {"ProbeVecCopy(Named(\"b\").Set(5, 6))", "Vec(5,6)"},
        {"(function() { local n = Named(\"c\"); n.x = 2; return n.x + n.name; })()", "2c"},
    });
}

TEST_F(SqratClassTest, VariablesReadAndWriteTheField) {
    ExpectAll({
        {"(function() { local v = Vec(); v.x = 1.5; v.y = 2; return v.x + v.y; })()", "3.5"},
        {"(function() { local v = Vec(); v.x = true; return v.x; })()", "1"},
        {"(function() { local v = Vec(); v.x = \"a\"; })()",
         "error: wrong type (float expected, got string)"},
        {"(function() { local b = Box(); b.id = 2.9; return b.id; })()", "2"},
        {"(function() { local c = Color8(); c.label = 12; return c.label; })()", "12"},
    });
    for (const char* unknown : {"Vec().nothing", "(function() { local v = Vec(); v.nothing = 1; })()"}) {
        const std::string result = Eval(unknown);
        EXPECT_EQ(0u, result.find("error: ")) << unknown << " gave " << result;
        EXPECT_NE(std::string::npos, result.find("nothing")) << unknown << " gave " << result;
    }
}

TEST_F(SqratClassTest, PropertiesGoThroughGetterAndSetter) {
    ExpectAll({
        {"(function() { local c = Color8(); c.r = 300; return c.r; })()", "44"},
        {"(function() { local c = Color8(); c.r = 2.7; return c.r; })()", "2"},
        {"(function() { local c = Color8(); c.r = true; return c.r; })()", "1"},
        {"(function() { local c = Color8(); c.r = \"x\"; })()",
         "error: wrong type (integer expected, got string)"},
        {"(function() { local c = Color8(); c.level = 65535; return c.level; })()", "-1"},
        {"(function() { local c = Color8(); c.level = 40000; return c.level; })()", "-25536"},
        {"(function() { local v = Vec(); v.Set(1, 2); return v.sum; })()", "3"},
        {"(function() { local v = Vec(); v.sum = 1; })()", "error: the index 'sum' does not exist"},
    });
}

TEST_F(SqratClassTest, ReRegisteredMemberReplacesTheFirst) { EXPECT_EQ("2", Eval("Twice().Get()")); }

TEST_F(SqratClassTest, ReceiverResultIsTheSameInstance) {
    ExpectAll({
        {"(function() { local v = Vec(); return v.Set(1, 2) == v; })()", "true"},
        {"(function() { local v = Vec(); v.Set(1, 2).Set(3, 4); return v.sum; })()", "7"},
        {"(function() { local m = SubMat(); return m.Self() == m; })()", "true"},
    });
}

TEST_F(SqratClassTest, CompileTimeMethodsConvertAndReturnLikeStoredOnes) {
    ASSERT_EQ(
        "", Run("class Named extends Vec { name = null; constructor(n) { base.constructor(); name = n; } }"));
    ExpectAll({
        {"Vec().SetFixed(1, 2).sum", "3"},
        {"Vec().SetFixed(true, 2.5).sum", "3.5"},
        {"Vec().SetFixed(1)", kWrongCount},
        {"Vec().SetFixed(1, 2, 3)", kWrongCount},
        {"Vec().SetFixed(\"a\", 2)", "error: wrong type (float expected, got string)"},
        {"Vec.SetFixed.call(Mat(), 1, 2)", "error: wrong type (Vec expected, got Mat)"},
        {"Vec.SetFixed.call(null, 1, 2)", "error: wrong type (Vec expected, got null)"},
        // The receiver itself comes back, also called through call() and on a script subclass.
        {"(function() { local v = Vec(); return v.SetFixed(1, 2) == v; })()", "true"},
        {"(function() { local v = Vec(); v.SetFixed(1, 2).SetFixed(3, 4); return v.sum; })()", "7"},
        {"(function() { local v = Vec(); return Vec.SetFixed.call(v, 1, 2) == v && v.sum == 3; })()", "true"},
        {"(function() { local n = Named(\"a\"); return n.SetFixed(1, 2) == n && n.name == \"a\"; })()",
         "true"},
        // A copy result is a new instance; the receiver stays as it was.
        {"(function() { local v = Vec().SetFixed(1, 2); local s = v.ScaledFixed(2); return (s == v) + \",\" "
         "+ s.sum + "
         "\",\" + v.sum; })()",
         "false,6,3"},
        // Base members on a derived receiver (its base at an offset), virtual members, and a base
        // pointer to the receiver itself.
        {"SubMat().BaseValueFixed()", "1"},
        {"Mat.KindFixed.call(SubMat())", "SubMat"},
        {"(function() { local m = SubMat(); return m.SelfFixed() == m; })()", "true"},
        {"(function() { local m = Mat(); return m.SelfFixed() == m; })()", "true"},
    });
}

TEST_F(SqratClassTest, CopyResultsAreIndependent) {
    ExpectAll({
        {"(function() { local v = Vec(); v.Set(1, 2); local s = v.Scaled(2); s.x = 100; return v.x + \",\" + "
         "s.y; })()",
         "1,4"},
        {"(function() { local a = MakeVec(1, 2); local b = MakeVec(1, 2); a.x = 5; return (a != b) + \",\" + "
         "b.x; })()",
         "true,1"},
    });
}

TEST_F(SqratClassTest, ReferenceResultsWriteTheNativeRecord) {
    demo::Shared().value = 1;
    EXPECT_EQ("", Run("local s = Shared(); s.value = 42;"));
    EXPECT_EQ(42, demo::Shared().value);
    ExpectAll({
        {"(function() { local b = Box(); b.pos.x = 5; return b.pos.x; })()", "5"},
        {"(function() { local b = Box(); b.Pos().Set(1, 2); return b.pos.sum; })()", "3"},
        {"(function() { local b = Box(); b.PosCopy().Set(1, 2); return b.pos.sum; })()", "0"},
    });
}

TEST_F(SqratClassTest, CloneCopiesValueClassesAndRefusesOwners) {
    ExpectAll({
        {"(function() { local a = MakeVec(1, 2); local b = clone a; b.x = 9; return a.x + \",\" + b.x + "
         "\",\" + b.y; })()",
         "1,9,2"},
        {"(function() { local b = Box(); local p = clone b.pos; p.x = 3; return b.pos.x; })()", "0"},
        {"typeof (clone SubMat())", "SubMat"},
        {"(clone SubMat()).Extra()", "5"},
        {"clone Node()", "error: Node instances cannot be cloned"},
        {"clone Shape()", "error: Shape instances cannot be cloned"},
        {"clone Circle()", "error: Circle instances cannot be cloned"},
        {"Circle().sides", "3"},
    });
    EXPECT_EQ(
        "7", Eval("(function() { local n = Node(); try { clone n; } catch (e) {} return n.Resource(); })()"));
}

}  // namespace
