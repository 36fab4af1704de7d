// Every op that can fail reports the line it is on, also in a frame entered by a plain call:
// the error handler sees the failing function's line and its caller's.
function where(e) {
  local s = "";
  for (local level = 2; level < 4; level++) {
    local i = getstackinfos(level);
    s += i.func + ":" + i.line + " ";
  }
  print(s + e + "\n");
}
class A {
  function _add(o) { throw "_add throws"; }
  function _cmp(o) { throw "_cmp throws"; }
}
local cases = [
  function() { local t = {};
    return t + 1; },
  function() { local a = [];
    return a - 2.0; },
  function() { local x = "s";
    return x * 3; },
  function() { local x = 1;
    return x / 0; },
  function() { local x = {};
    return x & 1; },
  function() { local x = {};
    return x < 1; },
  function() { local x = "a";
    return x <=> 1; },
  function() { local x = {};
    if (x > 2) return 1; },
  function() { local x = {};
    if (x == 1 || x >= "k") return 1; },
  function() { local x = {};
    return x.nope; },
  function() { local x = {}; local k = "zz";
    return x[k]; },
  function() { local x = [1];
    return x[5]; },
  function() { local x = [1];
    x[7] = 3; },
  function() { local x = 5;
    x.y = 3; },
  function() { local x = null;
    x(); },
  function() { local x = A();
    return x + 1; },
  function() { local x = A();
    return x < A(); },
  function() { local x = {};
    x++; },
  function() { local x = {};
    return -x; },
  function() { local x = 1.5;
    return ~x; },
  function() { local x = {};
    return x.nope(); },
  function() { local s = "";
    return s.nope(); },
  function() { local f = function(a, b) { return a + b; };
    return f(1); },
  function() { local x = {};
    return x - 1; },
  function() { local x = [];
    x += 1; },
  function() { local x = null;
    x -= 300; },
  function() { local x = 0;
    while (x < 3)
      x = {}; },
  function() { local x = A();
    for (local i = 0; i < 2; i++) x = x + 1; },
]
function run(c) {
  local r = c();
  return r;
}
seterrorhandler(where);
foreach (c in cases) {
  try { run.call(this, c); } catch (e) {}
}
