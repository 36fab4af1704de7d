// Recursions that nest the interpreter (threads calling threads, generators resuming
// generators, natives calling back into scripts, metamethods) stop at the nesting limit with
// a script error that a trap catches; the limit counts the nesting of all threads together,
// and the whole depth is there again afterwards (each round reaches the same depth). The
// handler is silenced: an error inside a thread is reported by that thread too.
seterrorhandler(function(e) {});
local depth = 0;
function viaThreads() {
  depth++;
  local th = newthread(viaThreads);
  return th.call();
}
function generator() {
  depth++;
  yield resume generator();
}
function viaNativeCall() {
  depth++;
  return viaNativeCall.call(this);
}
function viaSort() {
  depth++;
  [2, 1].sort(function(a, b) { viaSort(); return a <=> b; });
}
class Deep {
  function _get(key) { depth++; return this[key + "x"]; }
}
local cases = [
  ["threads", viaThreads],
  ["generators", function() { return resume generator(); }],
  ["native call", viaNativeCall],
  ["sort comparator", viaSort],
  ["metamethod", function() { return Deep().a; }],
  ["threads in a generator", function() {
    local g = (function() { depth++; yield viaThreads(); })();
    return resume g;
  }],
];
for (local round = 1; round <= 2; round++) {
  foreach (c in cases) {
    depth = 0;
    try {
      c[1]();
      print(round + " " + c[0] + ": no error\n");
    } catch (e) {
      print(round + " " + c[0] + ": " + e + " at depth " + depth + "\n");
    }
  }
}
