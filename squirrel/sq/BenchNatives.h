// Natives the runner binds for the script benchmark's native-call pair: a bound class and a free
// function taking an instance of it, integers and a float, as the engine's draw functions do.
#pragma once

#include "squirrel.h"

namespace Bench {

// Binds `BenchPoint` (fields x and y) and `bench_mix(point, a, b, c)` into the root table.
void RegisterNatives(HSQUIRRELVM vm);

}  // namespace Bench
