// + and - with an integer literal on the right, and comparisons against small integer literals,
// on every kind of left operand: integers wrap at 32 bits, floats stay floats, strings
// concatenate or fail, metamethods of instances and of table delegates get the literal, the
// literal's sign and size (beyond 8 bits) do not change the result, in expressions, compound
// assignments, branches and loop conditions.
function show(what, f) {
  local r;
  try { r = f(); } catch (e) { r = "error " + e; }
  print(what + ": " + r + " (" + typeof r + ")\n");
}

class Num {
  v = 0;
  constructor(x) { v = x; }
  function _add(o) { return "Num+" + o + "(" + typeof o + ")"; }
  function _sub(o) { return "Num-" + o + "(" + typeof o + ")"; }
  function _tostring() { return "Num(" + v + ")"; }
}
local deleg = { _add = function(o) { return "table+" + o; }, _sub = function(o) { return "table-" + o; } };
local withmeta = {}.setdelegate(deleg);

local lefts = [0, 5, -5, 2147483647, -2147483648, 1.5, -0.0, "s", null, true, Num(3), withmeta, [1]];
foreach (x in lefts) {
  local name = typeof x == "string" ? "\"" + x + "\"" : "" + x;
  if (typeof x == "table") name = "table";
  if (typeof x == "array") name = "array";
  show(name + " + 1", @() x + 1);
  show(name + " - 1", @() x - 1);
  show(name + " + -1", @() x + -1);
  show(name + " - -128", @() x - -128);
  show(name + " + 127", @() x + 127);
  show(name + " + 100000", @() x + 100000);
  show(name + " - 2147483647", @() x - 2147483647);
  show(name + " += 2", function() { local y = x; y += 2; return y; });
  show(name + " -= 3", function() { local y = x; y -= 3; return y; });
  show(name + " < 2", @() x < 2);
  show(name + " >= -128", @() x >= -128);
  show(name + " > 127", @() x > 127);
  show(name + " <= 128", @() x <= 128);
  show(name + " == 5", @() x == 5);
  show(name + " != 0", @() x != 0);
  show(name + " if < 2", function() { if (x < 2) return "yes"; return "no"; });
  show(name + " if == 5", function() { if (x == 5) return "yes"; return "no"; });
  show(name + " if != -5", function() { if (x != -5) return "yes"; return "no"; });
  show(name + " if > -129", function() { if (x > -129) return "yes"; return "no"; });
}

// Loop conditions against literals (the test repeated at the loop's end) and counters stepped
// by literals; the wrap of a counter at the top of the integer range.
local s = "";
for (local i = -3; i < 3; i += 1) s += i + " ";
print("for += 1: " + s + "\n");
s = "";
for (local i = 10; i >= -2; i -= 4) s += i + " ";
print("for -= 4: " + s + "\n");
s = "";
local f = 0.5;
while (f < 3) { s += f + " "; f = f + 1; }
print("while float < 3: " + s + "\n");
local w = 2147483645;
local steps = 0;
while (w > 0) { w = w + 1; steps++; }
print("wrap after " + steps + " steps: " + w + "\n");

// Recursion through the two forms, also past the small range.
function fib(k) {
  if (k < 2) return k;
  return fib(k - 1) + fib(k - 2);
}
function down(k) { return k <= -200 ? k : down(k - 100); }
print("fib 20: " + fib(20) + ", down: " + down(1000) + "\n");
