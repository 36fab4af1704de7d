#include "BenchNatives.h"

#include <sqrat.h>

namespace Bench {
namespace {

struct Point {
  int x = 0;
  int y = 0;
};

constexpr int kModulo = 1000003;

int Mix(const Point& p, int a, float b, int c) { return (a * 31 + p.x * 7 + p.y + static_cast<int>(b) + c) % kModulo; }

}  // namespace

void RegisterNatives(HSQUIRRELVM vm) {
  Sqrat::Class<Point> point(vm, "BenchPoint");
  point.Var("x", &Point::x).Var("y", &Point::y);
  Sqrat::RootTable(vm).Bind("BenchPoint", point).Func<&Mix>("bench_mix");
}

}  // namespace Bench
