// Array sort: comparator errors and results, natives, changes to the array, nesting, weak
// references and the collector.
print("== 45_array_sort ==\n");
function show(label, v) { print(label + ": " + v + "\n"); }
function join(a) {
  local s = "[";
  foreach (i, v in a) {
    if (i > 0) s += ",";
    s += (v == null ? "null" : typeof v == "table" ? "t" + v.id : v);
  }
  return s + "]";
}
function trysort(label, arr, cmp) {
  try {
    if (cmp == null) arr.sort(); else arr.sort(cmp);
    show(label, join(arr));
  } catch (e) {
    show(label + " error", e);
    show(label + " left", join(arr));
  }
}

// results: integers, floats (truncated), and the values that are not numbers
local calls = 0;
trysort("int", [5, 3, 9, 1, 7], function(a, b) { calls++; return a <=> b; });
show("int calls", calls);
trysort("float", [5, 3, 9, 1, 7], @(a, b) (a - b) * 0.3);
trysort("string result", [2, 1, 3], @(a, b) "x");
trysort("null result", [2, 1, 3], function(a, b) {});
trysort("table result", [2, 1, 3], @(a, b) {});
trysort("inconsistent", [4, 1, 3, 2, 5, 0], @(a, b) -1);
trysort("always equal", [4, 1, 3, 2, 5, 0], @(a, b) 0);
trysort("always greater", [4, 1, 3, 2, 5, 0], @(a, b) 1);

// errors raised by the comparator, after some calls
local n = 0;
trysort("throws string", [6, 2, 8, 4, 1], function(a, b) { if (++n == 4) throw "stop"; return a <=> b; });
n = 0;
trysort("throws int", [6, 2, 8, 4, 1], function(a, b) { if (++n == 4) throw 7; return a <=> b; });
trysort("runtime error", [6, 2, 8], @(a, b) a.nofield);
trysort("wrong arity", [2, 1], @(a) 0);
trysort("default arg", [3, 1, 2], function(a, b, c = 10) { return (a - b) * c; });
trysort("varargs", [3, 1, 2], function(...) { return vargv[0] <=> vargv[1]; });
trysort("generator", [2, 1], function(a, b) { yield 1; });
local env = { dir = -1 };
trysort("bound environment", [3, 1, 2], (function(a, b) { return dir * (a <=> b); }).bindenv(env));
trysort("caught inside", [3, 1, 2], function(a, b) {
  try { throw "inner"; } catch (e) {}
  return a <=> b;
});

// native comparators
trysort("native", [3, -1, 2, -4], ::atan2);
trysort("native arity", [3, 1, 2], print);
trysort("native param type", ["b", "a"], ::atan2);
trysort("native error", [2, 1], ::suspend);
trysort("native result", [2, 1], ::array);

// the VM's own ordering
trysort("default", [3, 1.5, -2, 8, 0], null);
trysort("default strings", ["pear", "apple", "fig"], null);
trysort("default incomparable", [1, "x", 2], null);
class Num {
  v = 0;
  constructor(v) { this.v = v; }
  function _cmp(o) { return v <=> o.v; }
  function _tostring() { return "N" + v; }
}
trysort("default _cmp", [Num(3), Num(1), Num(2)], null);
class Bad {
  function _cmp(o) { throw "cmp failed"; }
}
trysort("default _cmp throws", [Bad(), Bad()], null);
class Caught {
  v = 0;
  constructor(v) { this.v = v; }
  function _cmp(o) { try { throw "x"; } catch (e) {} return v <=> o.v; }
  function _tostring() { return "C" + v; }
}
trysort("default _cmp catches", [Caught(2), Caught(1)], null);

// the array changed by the comparator: reads see the order before the sort, the sorted
// items are written back over what is left
local arr = [5, 4, 3, 2, 1];
local seen = "";
arr.sort(function(a, b) { seen += arr[0]; return a <=> b; });
show("reads during sort", seen + " " + join(arr));
arr = [5, 4, 3, 2, 1];
arr.sort(function(a, b) { if (arr.len() > 3) arr.pop(); return a <=> b; });
show("shrunk", join(arr));
arr = [5, 4, 3, 2, 1];
arr.sort(function(a, b) { if (arr.len() < 8) arr.push(9); return a <=> b; });
show("grown", join(arr));
arr = [5, 4, 3, 2, 1];
arr.sort(function(a, b) { arr.clear(); return a <=> b; });
show("cleared", join(arr));
arr = [5, 4, 3, 2, 1];
arr.sort(function(a, b) { arr[0] = 100; return a <=> b; });
show("overwritten", join(arr));

// sorts nested in a comparator
local inner = [];
local outer = [3, 1, 2];
outer.sort(function(a, b) {
  local x = [b, a, 7];
  x.sort(@(p, q) q <=> p);
  inner.push(x[0]);
  return a <=> b;
});
show("nested", join(outer) + " " + inner.len() + " " + inner[0]);
local same = [4, 2, 3, 1];
local depth = 0;
same.sort(function(a, b) {
  if (depth++ < 3) same.sort(@(p, q) q <=> p);
  return a <=> b;
});
show("same array nested", join(same));

// items that are tables, removed from the array and collected during the sort
local objs = [];
for (local i = 0; i < 6; i++) { local t = { id = i }; t.self <- t; objs.push(t); }
local collected = false;
objs.sort(function(a, b) {
  if (!collected) { collected = true; objs.clear(); collectgarbage(); }
  return b.id <=> a.id;
});
show("collected during sort", join(objs));
objs = [];
for (local i = 0; i < 6; i++) { local t = { id = i }; t.self <- t; objs.push(t); }
local order = objs.slice(0);
collected = false;
objs.sort(function(a, b) {
  if (!collected) { collected = true; objs.resize(2); collectgarbage(); }
  return b.id <=> a.id;
});
show("kept after collect", join(objs) + " " + order[5].self.id);

// weak references in the array come back as the objects they point to
local keep = { id = 1 };
local other = { id = 2 };
local w = [keep.weakref(), other.weakref()];
w.sort(@(a, b) b.id <=> a.id);
show("weakrefs", typeof w[0] + " " + w[0].id);

// larger arrays against a known order
local big = [];
local seed = 7;
for (local i = 0; i < 300; i++) { seed = (seed * 75 + 74) % 65537; big.push(seed % 50); }
local ties = big.map(@(k) k);
big.sort(@(a, b) a <=> b);
local ok = true;
for (local i = 1; i < big.len(); i++) if (big[i - 1] > big[i]) ok = false;
show("big sorted", ok + " " + big[0] + " " + big[299]);
local recs = [];
foreach (i, k in ties) recs.push({ k = k, id = i });
recs.sort(@(a, b) a.k <=> b.k);
local s = "";
for (local i = 0; i < 20; i++) s += recs[i].id + " ";
show("big ties", s);
local lone = [];
for (local i = 0; i < 6; i++) { local t = { id = i }; t.self <- t; lone.push(t); }
collected = false;
lone.sort(function(a, b) {
  if (!collected) { collected = true; lone.resize(3); collectgarbage(); }
  return b.id <=> a.id;
});
show("held by the sort only", join(lone) + " " + lone[0].self.id);
show("serial after sort", {});
// the last comparator stays referenced by the VM until the next call from native code
local cf = function(a, b) { return a <=> b; };
local wc = cf.weakref();
[2, 1].sort(cf);
cf = null;
show("comparator after sort", typeof wc.ref());

// the debug hook sees each comparator call and return
local events = [];
function hook(type, src, line, fname) {
  if (type != 'l') events.push(type.tochar() + (fname == null ? "-" : fname));
}
enabledebuginfo(true);
local hooked = compilestring("local a = [3, 1, 2]; a.sort(@(x, y) x <=> y); return a;");
setdebughook(hook);
local hr = hooked();
setdebughook(null);
local es = "";
foreach (e in events) es += e + " ";
show("hooked sort", join(hr) + " " + es);
