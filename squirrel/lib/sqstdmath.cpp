// The math library. Functions take integers or floats and compute in double precision, then
// return the VM's float; rand is the library's own generator, one per registration.
#include "sqstdmath.h"

#include <cmath>
#include <new>

#include "SqFunctionTable.h"
#include "SqRandom.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double ArgFloat(HSQUIRRELVM v, SQInteger idx) {
  SQFloat f = 0;
  sq_getfloat(v, idx, &f);
  return static_cast<double>(f);
}

SQInteger PushFloat(HSQUIRRELVM v, double d) {
  sq_pushfloat(v, static_cast<SQFloat>(d));
  return 1;
}

template <double (*Fn)(double)>
SQInteger Unary(HSQUIRRELVM v) {
  return PushFloat(v, Fn(ArgFloat(v, 2)));
}

template <double (*Fn)(double, double)>
SQInteger Binary(HSQUIRRELVM v) {
  return PushFloat(v, Fn(ArgFloat(v, 2), ArgFloat(v, 3)));
}

double Sqrt(double x) { return std::sqrt(x); }
double Fabs(double x) { return std::fabs(x); }
double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double Asin(double x) { return std::asin(x); }
double Acos(double x) { return std::acos(x); }
double Log(double x) { return std::log(x); }
double Log10(double x) { return std::log10(x); }
double Tan(double x) { return std::tan(x); }
double Atan(double x) { return std::atan(x); }
double Exp(double x) { return std::exp(x); }
double Floor(double x) { return std::floor(x); }
double Ceil(double x) { return std::ceil(x); }
double Atan2(double y, double x) { return std::atan2(y, x); }
double Pow(double x, double y) { return std::pow(x, y); }

// abs works on the integer value of its argument (abs(2.5) is 2).
SQInteger Abs(HSQUIRRELVM v) {
  SQInteger i = 0;
  sq_getinteger(v, 2, &i);
  const auto u = static_cast<SQUnsignedInteger>(i);
  sq_pushinteger(v, static_cast<SQInteger>(i < 0 ? 0 - u : u));
  return 1;
}

// The generator travels as the userdata free variable of rand and srand, after the parameters.
SqRandom* Generator(HSQUIRRELVM v) {
  SQUserPointer p = nullptr;
  sq_getuserdata(v, sq_gettop(v), &p, nullptr);
  return static_cast<SqRandom*>(p);
}

SQInteger Srand(HSQUIRRELVM v) {
  SQInteger seed = 0;
  sq_getinteger(v, 2, &seed);
  Generator(v)->Seed(static_cast<uint32_t>(seed));
  return 0;
}

SQInteger Rand(HSQUIRRELVM v) {
  sq_pushinteger(v, Generator(v)->Next());
  return 1;
}

const SqFunctionEntry kMathFunctions[] = {
    {"sqrt", Unary<Sqrt>, 2, ".n"},   {"fabs", Unary<Fabs>, 2, ".n"},     {"sin", Unary<Sin>, 2, ".n"},
    {"cos", Unary<Cos>, 2, ".n"},     {"asin", Unary<Asin>, 2, ".n"},     {"acos", Unary<Acos>, 2, ".n"},
    {"log", Unary<Log>, 2, ".n"},     {"log10", Unary<Log10>, 2, ".n"},   {"tan", Unary<Tan>, 2, ".n"},
    {"atan", Unary<Atan>, 2, ".n"},   {"atan2", Binary<Atan2>, 3, ".nn"}, {"pow", Binary<Pow>, 3, ".nn"},
    {"floor", Unary<Floor>, 2, ".n"}, {"ceil", Unary<Ceil>, 2, ".n"},     {"exp", Unary<Exp>, 2, ".n"},
    {"srand", Srand, 2, ".n"},        {"rand", Rand, 1, nullptr},         {"abs", Abs, 2, ".n"}};

bool UsesGenerator(const SqFunctionEntry& e) { return e.function == Srand || e.function == Rand; }

void PushGenerator(HSQUIRRELVM v) { new (sq_newuserdata(v, sizeof(SqRandom))) SqRandom(); }

}  // namespace

SQRESULT sqstd_register_mathlib(HSQUIRRELVM v) {
  const SQInteger table = sq_gettop(v);
  PushGenerator(v);
  const SQInteger generator = sq_gettop(v);
  for (const SqFunctionEntry& e : kMathFunctions) {
    sq_pushstring(v, e.name, -1);
    SQUnsignedInteger freeVars = 0;
    if (UsesGenerator(e)) {
      sq_push(v, generator);
      freeVars = 1;
    }
    sqlib_pushfunction(v, e, freeVars);
    sq_newslot(v, table, SQFalse);
  }
  sq_pop(v, 1);
  sq_pushstring(v, "RAND_MAX", -1);
  sq_pushinteger(v, SqRandom::kMax);
  sq_newslot(v, table, SQFalse);
  sq_pushstring(v, "PI", -1);
  sq_pushfloat(v, static_cast<SQFloat>(kPi));
  sq_newslot(v, table, SQFalse);
  return SQ_OK;
}
