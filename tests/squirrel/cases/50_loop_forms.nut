// Loop conditions and assignments in the forms the compiler folds: every comparison operator
// on each kind of operand, loops left by break and continue, and results of ternaries and
// logical operators stored in locals.
function show(label, v) { print(label + ": " + v + "\n"); }

function countUp(x) { for (; x < 3;) x++; return x; }
show("condition first, already false", countUp(5));
show("condition first, true", countUp(0));
function countWhile(x) { while (x < 3) x++; return x; }
show("while first, already false", countWhile(7));

function trips(a, b) {
  local r = [];
  for (local i = a; i < b; i += 1) r.push(i);
  for (local i = a; i <= b; i += 1) r.push(i);
  for (local i = b; i > a; i -= 1) r.push(i);
  for (local i = b; i >= a; i -= 1) r.push(i);
  return r.len();
}
local bounds = [[0, 3], [0.5, 3.5], [0, 2.5], [1.5, 4], [3, 0]];
foreach (p in bounds) show("trips " + p[0] + " " + p[1], trips(p[0], p[1]));

local nan = 0.0 / 0.0;
local n = 0;
for (local i = 0; i < nan && n < 5; i++) n++;
show("below nan", n);
n = 0;
for (local f = 0.0; f >= nan && n < 5; f += 1) n++;
show("at least nan", n);
n = 0;
for (local k = 0; k < 5; k++) { if (k == nan) n += 100; n++; }
show("against literal", n);

local s = "";
for (local c = "a"; c < "aaaa"; c += "a") s += c.len();
show("strings", s);
n = 0;
for (local v = null; v < 1; v = 1) n++;
show("null below one", n);

class Box {
  v = 0;
  constructor(x) { v = x; }
  function _cmp(o) { return v - o.v; }
}
local calls = 0, hi = Box(4);
for (local b = Box(0); b < hi; b = Box(b.v + 1)) calls++;
show("metamethod", calls);

local sum = 0;
for (local i = 0; i < 10; i++) {
  if (i % 3 == 0) continue;
  if (i == 8) break;
  sum += i;
}
show("continue and break", sum);
local w = 0, steps = 0;
while (w < 20) {
  w += 3;
  if (w % 2) continue;
  steps++;
}
show("while continue", w + " " + steps);

local a = 5, b = 7, x = 0, y = 0;
x = a + b * 2;
show("sum", x);
x = x * 2 + x;
show("self", x);
x = y = a - b;
show("chain", x + " " + y);
x = a < b ? a + 1 : b + 2;
show("ternary", x);
x = a > b ? a + 1 : a < 0 ? b + 2 : b * 3;
show("nested ternary", x);
x = (a > b ? a : b) + 1;
show("ternary operand", x);
x = a && b + 1;
show("and", x);
x = null || a * 4;
show("or", x);
x = a < b;
show("compare", x);
x = !(a > b) && b > a;
show("compare and", x);
if (x = a > b) show("unreachable", x); else show("assigned in condition", x);
local t = {k = 3};
x = t.k;
show("field", x);

// a ?:, && or || as the operand of an operator, an index or a compound assignment
foreach (c in [true, false]) {
  local a = 5, tab = {x = "X", y = "Y"}, r = [];
  r.push(10 + (c ? a : 1));
  r.push(10 * (c ? a : 2.5));
  r.push((c ? a : 1) - 1);
  r.push(tab[c ? "x" : "y"]);
  r.push(a * (c || 2 ? 1 : 2));
  r.push(a - (c && 3 ? 3 : 1));
  if (a < (c ? a : 6)) r.push("lt"); else r.push("ge");
  if ((c ? 4 : a) == 4) r.push("eq"); else r.push("ne");
  local x = 1;
  x += c ? 1 : 2;
  r.push(x);
  x = c ? x + 1 : x;
  r.push(x);
  x = c ? x : x * 2;
  r.push(x);
  x = c ? (a > 3 ? 1 : 2) : 3;
  r.push(x);
  x = a = c ? 7 : 8;
  r.push(x + a);
  local s = "";
  foreach (v in r) s += v + " ";
  show("operands " + c, s);
}
