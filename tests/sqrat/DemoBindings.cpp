#include "DemoBindings.h"

#include <cstdio>
#include <vector>

namespace demo {

namespace {

std::string Text(float f) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(f));
    return buffer;
}

std::string ProbeInt(int v) { return std::to_string(v); }
std::string ProbeByte(std::uint8_t v) { return std::to_string(v); }
std::string ProbeFloat(float v) { return Text(v); }
std::string ProbeBool(bool v) { return v ? "true" : "false"; }
std::string ProbeCString(const char* v) { return v; }
std::string ProbeString(const std::string& v) { return v; }
std::string ProbeVecCopy(Vec v) { return "Vec(" + Text(v.x) + "," + Text(v.y) + ")"; }
std::string ProbeVecConst(const Vec& v) { return ProbeVecCopy(v); }
std::string ProbeMatRef(Mat& m) { return m.Kind(); }
std::string ProbeMatPtr(Mat* m) { return m != nullptr ? m->Kind() : "null"; }
std::string ProbeMatHandle(Sqrat::Handle<Mat> m) { return m ? m->Kind() : "null"; }

int Count0() { return 0; }
int Count1(int a) { return a; }
int Count5(int a, int b, int c, int d, int e) { return a + b + c + d + e; }
int Count12(int a, int b, int c, int d, int e, int f, int g, int h, int i, int j, int k, int l) {
    return a + b + c + d + e + f + g + h + i + j + k + l;
}
void Counted(int, float) { ++g_calls; }

Vec MakeVec(float x, float y) { return Vec(x, y); }
Mat* NullMat() { return nullptr; }
std::int64_t BigId() { return 0x123456789LL; }
std::uint32_t BigSeed() { return 0x80000001u; }
void Thrower() { throw std::runtime_error("invalid string position"); }

// Calls the script function named name from a native: native -> script -> native.
void CallBack(const char* name) { Sqrat::RootTable().GetFunction(name).Execute(); }

std::vector<Sqrat::Handle<Vec>>& Kept() {
    static std::vector<Sqrat::Handle<Vec>> kept;
    return kept;
}

void Keep(Sqrat::Handle<Vec> v) { Kept().push_back(v); }

}  // namespace

Mat& Shared() {
    static Mat shared;
    return shared;
}

void ResetCounts() {
    Vec::counts = Counts{};
    Box::counts = Counts{};
    Mat::counts = Counts{};
    Node::counts = Counts{};
    g_calls = 0;
}

void ReleaseKept() { Kept().clear(); }

int KeptCount() { return static_cast<int>(Kept().size()); }

void Bind(HSQUIRRELVM vm) {
    Sqrat::Class<Vec> vec(vm, "Vec");
    vec.Var("x", &Vec::x)
        .Var("y", &Vec::y)
        .Func("Set", &Vec::Set)
        .Func("Scaled", &Vec::Scaled)
        .Prop("sum", &Vec::Sum);
    // Members bound by the compile-time form (no stored callable), named ...Fixed.
    vec.Func<&Vec::Set>("SetFixed").Func<&Vec::Scaled>("ScaledFixed");
    vec.Func("KeepSelf", [](Sqrat::Handle<Vec> self) { Keep(self); });
    vec.Func("Mirror", [](const Vec& self, Vec* other) {
        return other != nullptr ? other->Sum() == self.Sum() : false;
    });

    Sqrat::Class<Color8> color(vm, "Color8");
    color.Prop("r", &Color8::GetR, &Color8::SetR)
        .Prop("level", &Color8::GetLevel, &Color8::SetLevel)
        .Var("label", &Color8::label);

    Sqrat::Class<Box> box(vm, "Box");
    box.Var("pos", &Box::pos).Var("id", &Box::id).Func("Pos", &Box::Pos).Func("PosCopy", &Box::PosCopy);

    Sqrat::Class<Mat> mat(vm, "Mat");
    mat.Func("GetValue", &Mat::GetValue)
        .Func("Self", &Mat::Self)
        .Func("Kind", &Mat::Kind)
        .Var("value", &Mat::value);
    Sqrat::DerivedClass<SubMat, Mat> subMat(vm, "SubMat");
    subMat.Func("Extra", &SubMat::Extra);
    mat.Func<&Mat::Self>("SelfFixed").Func<&Mat::Kind>("KindFixed");
    subMat.Func<&Mat::GetValue>("BaseValueFixed").Func<&Mat::Self>("SelfFixed");

    Sqrat::Class<Node, Sqrat::CloneRefused> node(vm, "Node");
    node.Func("Resource", &Node::Resource).Func("Hold", &Node::Hold);

    Sqrat::Class<Shape, Sqrat::CloneRefused> shape(vm, "Shape");
    shape.Var("sides", &Shape::sides);
    Sqrat::DerivedClass<Circle, Shape> circle(vm, "Circle");
    circle.Var("radius", &Circle::radius);

    Sqrat::Class<Twice> twice(vm, "Twice");
    twice.Func("Get", &Twice::First).Func("Get", &Twice::Second);

    Sqrat::RootTable(vm)
        .Bind("Vec", vec)
        .Bind("Color8", color)
        .Bind("Box", box)
        .Bind("Mat", mat)
        .Bind("SubMat", subMat)
        .Bind("Node", node)
        .Bind("Twice", twice)
        .Bind("Shape", shape)
        .Bind("Circle", circle)
        .Func("ProbeInt", &ProbeInt)
        .Func("ProbeByte", &ProbeByte)
        .Func("ProbeFloat", &ProbeFloat)
        .Func("ProbeBool", &ProbeBool)
        .Func("ProbeCString", &ProbeCString)
        .Func("ProbeString", &ProbeString)
        .Func("ProbeVecCopy", &ProbeVecCopy)
        .Func("ProbeVecConst", &ProbeVecConst)
        .Func("ProbeMatRef", &ProbeMatRef)
        .Func("ProbeMatPtr", &ProbeMatPtr)
        .Func("ProbeMatHandle", &ProbeMatHandle)
        .Func("Count0", &Count0)
        .Func("Count1", &Count1)
        .Func("Count5", &Count5)
        .Func("Count12", &Count12)
        .Func("Counted", &Counted)
        .Func("MakeVec", &MakeVec)
        .Func("Shared", &Shared)
        .Func("NullMat", &NullMat)
        .Func("BigId", &BigId)
        .Func("BigSeed", &BigSeed)
        .Func("Thrower", &Thrower)
        .Func("CallBack", &CallBack)
        .Func("Keep", &Keep);

    // The same natives bound by the compile-time form (no stored callable), in table Static.
    Sqrat::Table statics(vm);
    statics.Func<&ProbeInt>("ProbeInt")
        .Func<&ProbeByte>("ProbeByte")
        .Func<&ProbeFloat>("ProbeFloat")
        .Func<&ProbeBool>("ProbeBool")
        .Func<&ProbeCString>("ProbeCString")
        .Func<&ProbeString>("ProbeString")
        .Func<&ProbeVecCopy>("ProbeVecCopy")
        .Func<&ProbeVecConst>("ProbeVecConst")
        .Func<&ProbeMatRef>("ProbeMatRef")
        .Func<&ProbeMatPtr>("ProbeMatPtr")
        .Func<&ProbeMatHandle>("ProbeMatHandle")
        .Func<&Count0>("Count0")
        .Func<&Count1>("Count1")
        .Func<&Count5>("Count5")
        .Func<&Count12>("Count12")
        .Func<&Counted>("Counted")
        .Func<&MakeVec>("MakeVec")
        .Func<&NullMat>("NullMat")
        .Func<&BigId>("BigId")
        .Func<&BigSeed>("BigSeed");
    Sqrat::RootTable(vm).Bind("Static", statics);
}

}  // namespace demo
