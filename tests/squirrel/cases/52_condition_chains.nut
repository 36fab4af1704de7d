// Statement conditions built from && (alone and mixed with ||, ?:, commas and assignments):
// which operands run, in which order, and which branch is taken.
local log = "";
function t(tag, v) { log += tag; return v; }
function run(label, f) {
  log = "";
  local r = f();
  print(label + ": " + r + " [" + log + "]\n");
}
local yes = true, no = false, one = 1, zero = 0;
function check(a, b, c) {
  local r = "";
  if (t("a", a) && t("b", b)) r += "1"; else r += "0";
  if (t("a", a) && t("b", b) && t("c", c)) r += "1"; else r += "0";
  if (t("a", a) && t("b", b) || t("c", c)) r += "1"; else r += "0";
  if (t("a", a) || t("b", b) && t("c", c)) r += "1"; else r += "0";
  if ((t("a", a) && t("b", b)) ? t("c", c) : false) r += "1"; else r += "0";
  if (t("a", a), t("b", b) && t("c", c)) r += "1"; else r += "0";
  if (t("a", a) && t("b", b), t("c", c)) r += "1"; else r += "0";
  if (t("a", a) && (t("b", b) ? t("c", c) : 0)) r += "1";
  if (t("a", a) && (t("b", b) || t("c", c))) r += "1"; else r += "0";
  if (!(t("a", a) && t("b", b)) && t("c", c)) r += "1"; else r += "0";
  if (t("a", a) && t("b", b) < 2 && t("c", c) >= 1) r += "1"; else r += "0";
  local x = 0;
  if (x = t("a", a) && t("b", b)) r += "1" + x; else r += "0" + x;
  if (a && b && c) r += "1"; else r += "0";
  if (a && one < 2 && c) r += "1";
  return r;
}
local vals = [0, 1, 2, null, 1.5];
foreach (a in vals) foreach (b in vals) foreach (c in [0, 1]) run(a + " " + b + " " + c, @() check(a, b, c));

function loops(limit) {
  local n = 0, i = 0, k = 0, s = "";
  while (i < limit && n != 7) { i++; n += 2; }
  s += i + "," + n;
  for (k = 0; k < limit && k * k < 20; k++) s += ".";
  s += k;
  for (local j = 0; j < 10 && t("j", j) != 3;) j++;
  do { k--; } while (k > 0 && k != 2);
  s += ";" + k;
  while (limit > 0 && (function(v) { return v > 2 && v != 5; })(limit)) limit--;
  return s + ";" + limit;
}
foreach (l in [0, 3, 10]) run("loops " + l, @() loops(l));

// equality tests as conditions, as loop tests, and ending a branch of ?: or &&
function eqforms(a, b, c) {
  local r = "";
  if (a == b) r += "1"; else r += "0";
  if (a != b) r += "1"; else r += "0";
  if (a == 1) r += "1"; else r += "0";
  if (a != "x") r += "1"; else r += "0";
  if (t("a", a) ? t("b", b) : a == c) r += "1"; else r += "0";
  if (t("a", a) ? b != c : t("c", c)) r += "1"; else r += "0";
  if (t("a", a) && b != c) r += "1"; else r += "0";
  if (t("a", a) || b == c) r += "1"; else r += "0";
  local n = 0;
  while (n < 4 && n != b) n++;
  r += n;
  for (n = 0; n != 3 && n != a; n++) {}
  r += n;
  return r;
}
local objs = [0, 1, 1.0, 2, "x", null, [], 3];
foreach (i, a in objs) foreach (j, b in objs) run("eq " + i + " " + j, @() eqforms(a, b, 1));

// an || or ?: ending in a literal as the right operand of a comparison in a && chain
local p = 2147483646, q = 1;
for (local i = 0; i < 1 && (p <= (2 || 0)); i++) print("wrong: or operand\n");
for (local i = 0; i < 1 && (p <= (q ? 2 : 0)); i++) print("wrong: ternary operand\n");
if (q && p > (q || 5)) print("right: or operand\n");
if (q && p < (q ? 5 : 0)) print("wrong: ternary operand\n"); else print("right: ternary operand\n");
