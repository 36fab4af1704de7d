// foreach over arrays changed while they are walked, holding weak references, nested and
// left early; arithmetic on every mix of integer and float operands.
function walk(a) {
  local s = "";
  foreach (i, v in a) s += i + "=" + v + " ";
  return s;
}
print("empty [" + walk([]) + "]\n");
local grow = [1, 2, 3];
local seen = "";
foreach (i, v in grow) {
  seen += v;
  if (i < 3) grow.push(v * 10);
}
print("grow " + seen + " " + grow.len() + "\n");
local shrink = [1, 2, 3, 4, 5, 6];
seen = "";
foreach (v in shrink) {
  seen += v;
  shrink.pop();
}
print("shrink " + seen + "\n");
local t = {};
local w = [t.weakref(), 5];
foreach (v in w) print("weak " + typeof v + "\n");
local m = [1, 2, 3];
seen = "";
foreach (a in m) {
  foreach (b in m) {
    if (b == 2) continue;
    if (b > a) break;
    seen += a + "" + b + " ";
  }
}
print("nested " + seen + "\n");
foreach (i, v in [7, 8]) if (i == 1) print("last " + v + "\n");
local ops = [3, -7, 2.5, -0.5, 0.0, 1e30, 0x7fffffff];
local line = "";
foreach (x in ops) foreach (y in ops) line += (x + y) + " " + (x - y) + " " + (x * y) + "|";
print(line + "\n");
