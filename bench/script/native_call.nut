// Native calls as the engine's draw code makes them: a method calls a bound C++ function, a global,
// with an instance, two integers and a float.
class Drawer {
  point = null;
  constructor() {
    point = BenchPoint();
    point.x = 3;
    point.y = 5;
  }
  function Run(n) {
    local sum = 0;
    for (local i = 0; i < n; i++) sum = bench_mix(point, sum, i * 0.25, i);
    return sum;
  }
}
print("checksum " + Drawer().Run(4000000) + "\n");
