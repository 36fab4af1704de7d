// A running function whose only reference is dropped while it runs (through an outer of the
// caller's variable, a deleted slot, or its own result) keeps running and returns normally;
// so do plain calls in threads that are suspended and then dropped or collected.
local f;
local g = function() { f = null; collectgarbage(); local a = [1, 2, 3]; return a.len(); };
f = function(x) { local r = g(); local s = "x" + r + x; return s; };
print(f(5) + " " + f + "\n");

local k;
k = function(n) {
  if (n == 0) { k = null; collectgarbage(); return 0; }
  return 1 + k(n - 1);
};
print(k(5) + "\n");

getroottable().h <- function() { delete getroottable().h; collectgarbage(); return "slot deleted"; };
print(h() + "\n");
print((function(a) { collectgarbage(); return a * 2; })(21) + "\n");

local tc;
local other = function(n) { collectgarbage(); return n + 100; };
tc = function(n) { tc = null; return other(n); };
print(tc(1) + "\n");

function inner(x) { local r = ::suspend(x); return r + 1; }
function outer(x) { local v = inner(x) * 2; return v; }
local th = newthread(outer);
print(th.call(3) + " " + th.getstatus() + " ");
print(th.wakeup(10) + " " + th.getstatus() + "\n");
local cyc = newthread(function(t) { local me = t; return inner(1); });
local holder = { t = cyc };
cyc.call(holder);
holder = null;
cyc = null;
collectgarbage();
local dropped = newthread(outer);
dropped.call(7);
dropped = null;
print("threads released\n");
