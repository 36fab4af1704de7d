// foreach over every container kind, with the container, its contents and the loop variables
// changed while the loop runs; native calls with wrong parameters, their results, callbacks
// into scripts and errors.
local function show(label, f) {
  local out = [];
  try { f(out); } catch (e) { out.push("error: " + e); }
  local s = label + ":";
  foreach (x in out) s += " " + x;
  print(s + "\n");
}
show("array", function(o) { foreach (i, v in [10, 20, 30]) o.push(i + "=" + v); });
show("empty array", function(o) { foreach (v in []) o.push(v); o.push("none"); });
show("array shrinks", function(o) { local a = [1, 2, 3, 4, 5]; foreach (i, v in a) { o.push(v); if (i == 1) a.resize(3); } });
show("array grows", function(o) { local a = [1, 2]; foreach (i, v in a) { o.push(v); if (a.len() < 5) a.push(v * 10); } });
show("array cleared", function(o) { local a = [1, 2, 3]; foreach (v in a) { o.push(v); a.clear(); } });
show("key reassigned", function(o) { foreach (i, v in [1, 2, 3]) { o.push(i + ":" + v); i = {}; v = [i]; } });
show("container swapped to table", function(o) {
  local c = [1, 2, 3, 4];
  foreach (k, v in c) { o.push(k + "=" + v); if (k == 0) c = {a = 1, b = 2, c = 3}; }
});
show("container swapped to array", function(o) {
  local c = {x = 1, y = 2, z = 3, w = 4};
  local n = 0;
  foreach (k, v in c) { o.push(k + "=" + v); if (n++ == 0) c = [7, 8, 9, 10, 11, 12, 13, 14]; }
});
show("container swapped to string", function(o) {
  local c = [1, 2, 3];
  foreach (k, v in c) { o.push(k + "=" + v); c = "abcdef"; }
});
show("container swapped to null", function(o) {
  local c = [1, 2, 3];
  foreach (k, v in c) { o.push(k + "=" + v); c = null; }
});
show("table", function(o) { local t = {}; for (local i = 0; i < 12; i++) t["k" + i] <- i; foreach (k, v in t) o.push(k + "=" + v); });
show("table delete during", function(o) {
  local t = {}; for (local i = 0; i < 8; i++) t[i] <- i * i;
  foreach (k, v in t) { o.push(k + "=" + v); if (k + 1 in t) delete t[k + 1]; }
});
show("table insert during", function(o) {
  local t = {a = 1};
  local n = 0;
  foreach (k, v in t) { o.push(k + "=" + v); if (n < 20) t["n" + n++] <- n; }
});
show("table cleared", function(o) { local t = {a = 1, b = 2, c = 3}; foreach (k, v in t) { o.push(k); t.clear(); } });
show("empty table", function(o) { foreach (k, v in {}) o.push(k); o.push("none"); });
class C { a = 1; b = "two"; function f() { return 3; } static s = 4; }
show("class", function(o) { foreach (k, v in C) o.push(k + "=" + typeof v); });
show("string", function(o) { foreach (i, c in "hey") o.push(i + "=" + c); });
show("string empty", function(o) { foreach (c in "") o.push(c); o.push("none"); });
show("generator", function(o) {
  local function gen(n) { for (local i = 0; i < n; i++) yield i * 2; return 99; }
  foreach (i, v in gen(4)) o.push(i + "=" + v);
});
show("nexti", function(o) {
  class R { n = 0; constructor(n_) { n = n_; }
    function _nexti(prev) { if (prev == null) return 0; return prev + 1 < n ? prev + 1 : null; }
    function _get(k) { return k * 100; } }
  foreach (k, v in R(3)) o.push(k + "=" + v);
});
show("nexti string keys", function(o) {
  class S { keys = null; constructor() { keys = ["p", "q"]; }
    function _nexti(prev) { if (prev == null) return keys[0]; return prev == "p" ? "q" : null; }
    function _get(k) { return k + k; } }
  foreach (k, v in S()) o.push(k + "=" + v);
});
show("foreign iterator", function(o) {
  // a negative position left by _nexti ends the loop over whatever container follows
  class N { function _nexti(p) { return p == null ? -5 : null; } function _get(k) { return k; } }
  foreach (next in [{a = 1}, "abc", [1, 2], class { x = 1; }]) {
    local c = N();
    local n = 0;
    foreach (k, v in c) { o.push(k); c = next; if (++n > 3) break; }
  }
});
show("weak values", function(o) {
  local t = {}, keep = {};
  local a = [t.weakref(), keep.weakref(), 5];
  foreach (v in a) o.push(typeof v);
  local tt = {w = keep.weakref()};
  foreach (k, v in tt) o.push(k + ":" + typeof v);
});
show("nested", function(o) { local s = 0; foreach (a in [[1, 2], [3], []]) foreach (b in a) s += b; o.push(s); });
show("break continue", function(o) { foreach (i, v in [1, 2, 3, 4, 5, 6]) { if (v % 2) continue; if (v > 4) break; o.push(v); } });
show("closure over loop vars", function(o) {
  local fs = [];
  foreach (i, v in ["a", "b", "c"]) fs.push(function() { return i + v; });
  foreach (f in fs) o.push(f());
});
show("not iterable", function(o) { foreach (v in 5) o.push(v); });
show("throw in body", function(o) { try { foreach (v in [1, 2, 3]) { o.push(v); if (v == 2) throw "stop"; } } catch (e) { o.push("caught " + e); } });
// natives: parameter counts and types, results, callbacks, errors
show("native params", function(o) {
  local a = [3, 1, 2];
  o.push(a.len());
  try { a.len(1); } catch (e) { o.push(e); }
  try { "x".slice(); } catch (e) { o.push(e); }
  try { "abc".slice("a"); } catch (e) { o.push(e); }
  try { a.push(); } catch (e) { o.push(e); }
  try { [].top(); } catch (e) { o.push(e); }
  o.push("abcdef".slice(1, 3));
  o.push("abc".find("c"));
  o.push([1, 2].pop());
  o.push(a.map(function(x) { return x * 2; }).len());
  a.apply(function(x) { return x + 1; });
  foreach (v in a) o.push(v);
  o.push(a.reduce(function(p, c) { return p + c; }));
  o.push([1, 2, 3].filter(function(i, v) { return v > 1; }).len());
  try { [1, 2].map(function(x) { throw "inner " + x; }); } catch (e) { o.push(e); }
  local b = [];
  b.push(b);
  o.push(b.len() + " " + (b[0] == b));
  o.push(typeof a.push(4));
  o.push(a.len());
});
show("native self result", function(o) {
  o.push(typeof [].append(1));
  local t = {};
  o.push(t.rawset("a", 1) == t);
  o.push(t.rawget("a"));
  o.push(t.len());
});
show("native via call", function(o) {
  local f = [].len;
  o.push(f.call([1, 2, 3]));
  o.push(f.acall([[1]]));
  local p = [5, 6].push;
  try { p.call(null, 1); } catch (e) { o.push(e); }
});
show("native tail call", function(o) {
  local function g(a) { return a.len(); }
  local function h(a) { return g(a); }
  o.push(h([1, 2]));
  local function k(s) { return s.toupper(); }
  o.push(k("ab"));
});
