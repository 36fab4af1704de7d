// Every way a call is entered returns its value to the right register and leaves the caller's
// registers as they were: plain calls with the result kept, dropped or returning nothing, default
// parameters, variable arguments, tail calls, a closure whose register an outer is open on, an
// environment bound with bindenv, calls from natives (sort, map, call, acall), generators and
// threads that suspend in a nested call; each deep enough to nest several frames of each kind.
function plain(n) { if (n < 2) return n; return plain(n - 1) + plain(n - 2); }
function nothing(n) { if (n > 0) nothing(n - 1); return; }
function dropped(n) {
  if (n > 0) { dropped(n - 1); dropped(n - 1); }
  return n;
}
function defaults(n, k = 1) { if (n < 2) return n * k; return defaults(n - 1) + defaults(n - 2, k); }
function varargs(n, ...) { if (n < 2) return n + vargv.len(); return varargs(n - 1, 0) + varargs(n - 2); }
function tail(n, acc) { if (n == 0) return acc; return tail(n - 1, acc + n); }
function viatail(n) { return plain(n); }
local env = { bias = 100 };
local bound = function(n) { if (n < 2) return n + this.bias; return callee()(n - 1) + callee()(n - 2); }.bindenv(env);
local withouter = function(n) { return n; };
local reader = function() { return withouter; };
function outered(n) { if (n < 2) return withouter(n); return outered(n - 1) + withouter(n); }
function gen(n) { for (local i = 0; i < n; i++) yield plain(i); }
function thread_body(n) { local a = plain(n); local b = ::suspend(a); return plain(b) + a; }
// A frame entered after a generator's frame left (returned, raised, or suspended inside a try) may
// reuse its call entry: it holds no generator or trap of that frame.
function counted() { yield 1; yield 2; return 3; }
function raising() { yield 1; throw "gone"; }
function trapped() { try { yield 1; yield 2; } catch (e) { yield "lost " + e; } }
function fails(n) { if (n > 0) return fails(n - 1) + 1; throw "failed"; }
function after_generator(g) {
  local s = "";
  try { foreach (v in g) s += v; } catch (e) { s += " (" + e + ")"; }
  g = null;
  try { fails(3); } catch (e) { s += " caught " + e; }
  return s + " " + tail(5000, 0);
}

local cases = [
  ["plain", @() plain(15)],
  ["no value", @() nothing(20)],
  ["result dropped", @() dropped(10)],
  ["default parameters", @() defaults(12)],
  ["variable arguments", @() varargs(12)],
  ["tail calls", @() tail(1000, 0)],
  ["tail call into a plain call", @() viatail(12)],
  ["bound environment", @() bound(8)],
  ["outer on the closure's register", @() outered(30)],
  ["native call", @() plain.call(this, 12)],
  ["native acall", @() plain.acall([this, 11])],
  ["sort comparator", function() {
    local a = [5, 3, 9, 1, 7];
    a.sort(function(x, y) { return plain(x % 4) <=> plain(y % 4) || x <=> y; });
    local s = "";
    foreach (v in a) s += v + ",";
    return s;
  }],
  ["map", function() {
    local s = "";
    foreach (v in [3, 4, 5].map(@(x) plain(x) + defaults(x))) s += v + ",";
    return s;
  }],
  ["generator", function() {
    local s = "";
    foreach (v in gen(8)) s += v + ",";
    return s;
  }],
  ["after a returned generator", @() after_generator(counted())],
  ["after a raising generator", @() after_generator(raising())],
  ["after a generator suspended in a try", function() {
    local g = trapped();
    local s = "" + resume g;
    try { fails(2); } catch (e) { s += " caught " + e; }
    return s + " then " + resume g + " " + tail(5000, 0);
  }],
  ["thread", function() {
    local t = newthread(thread_body);
    local first = t.call(10);
    return first + " then " + t.wakeup(12) + " " + t.getstatus();
  }],
];
foreach (c in cases) {
  // registers of the caller around the call keep their values
  local before = "b", after = [1];
  local r = c[1]();
  print(c[0] + ": " + r + " " + before + after.len() + "\n");
}
print("outer still reads " + reader()(7) + "\n");
