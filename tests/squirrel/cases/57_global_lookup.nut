// Names that `this` does not hold resolve through its delegate, its _get, the default delegate of
// its type and then the root table, at every lookup: rebinding, deleting or shadowing a global
// between calls and swapping the root table take effect at the next call, from plain reads and
// calls alike, in functions whose `this` is an instance, a table or the root table.
function show(what, value) { print(what + ": " + value + "\n"); }
function attempt(what, f) {
  try { show(what, f()); } catch (e) { show(what, "error " + e); }
}

::g <- function() { return "g1"; };
::v <- 10;

class Caller {
  function Call() { return g(); }
  function Read() { return v; }
}
local c = Caller();
// A table as `this`: its functions are called as its methods.
local env = { CallG = function() { return g(); }, ReadV = function() { return v; } };

function CallG() { return g(); }
function ReadV() { return v; }

// Each row runs the lookups: a call and a read from an instance, a table and the root table as `this`.
function row(what) {
  attempt(what + " root call", function() { return CallG(); });
  attempt(what + " root read", function() { return ReadV(); });
  attempt(what + " instance call", function() { return c.Call(); });
  attempt(what + " instance read", function() { return c.Read(); });
  attempt(what + " table call", function() { return env.CallG(); });
  attempt(what + " table read", function() { return env.ReadV(); });
}

row("first");
::g = function() { return "g2"; };
::v = 20;
row("rebound with =");
::g <- function() { return "g3"; };
::v <- 30;
row("rebound with <-");
delete ::g;
delete ::v;
row("deleted");
::g <- function() { return "g4"; };
::v <- 40;
row("added again");

// A root table that grows (and rehashes) between calls still finds the same slots.
for (local i = 0; i < 200; i++) getroottable()["filler" + i] <- i;
row("after growth");
for (local i = 0; i < 200; i++) delete getroottable()["filler" + i];

// Shadowing: a delegate of the table `this`, a method added to the class, a _get of the class.
env.setdelegate({ g = function() { return "delegate g"; }, v = "delegate v" });
row("table with delegate");
env.setdelegate(null);
row("delegate removed");
Caller.g <- function() { return "method g"; };
row("method added");
Caller._get <- function(key) { return "_get " + key; };
row("_get added");
class Reader {
  function Read() { return v; }
  function Missing() { return missing_name; }
}
Reader._get <- function(key) { return "_get " + key; };
local r = Reader();
attempt("class with _get read", function() { return r.Read(); });
attempt("class with _get missing", function() { return r.Missing(); });

// A delegate of the root table serves lookups on the root table itself, not the fallback of others.
getroottable().setdelegate({ dv = "root delegate v" });
class DelegateReader { function Read() { return dv; } }
local delegated = { Read = function() { return dv; } };
function ReadDv() { return dv; }
attempt("root delegate from instance", function() { return DelegateReader().Read(); });
attempt("root delegate from table", function() { return delegated.Read(); });
attempt("root delegate from root", function() { return ReadDv(); });
getroottable().setdelegate(null);
attempt("root delegate removed", function() { return ReadDv(); });

// The default delegate of `this`'s type comes before the root table.
::len <- function() { return "root len"; };
local pair = { a = 1, CallLen = function() { return len(); } };
attempt("table default delegate", function() { return pair.CallLen(); });
::getclass <- function() { return "root getclass"; };
class Plain { function Kind() { return getclass() == Plain; } }
attempt("instance default delegate", function() { return Plain().Kind(); });

// A weak reference in the root table reads as its object.
local target = { name = "weak target" };
::w <- target.weakref();
class WeakReader { function Read() { return w.name; } }
attempt("weak reference", function() { return WeakReader().Read(); });

// Another root table: the next lookups use it; the old one again after it is restored.
class Fresh {
  function Call() { return g(); }
  function Read() { return v; }
}
local f = Fresh();
local root = getroottable();
local other = { g = function() { return "other g"; }, v = "other v" };
local results = [f.Call(), f.Read(), env.CallG()];
setroottable(other);
results.extend([f.Call(), f.Read(), env.CallG(), env.ReadV()]);
setroottable(root);
results.extend([f.Call(), f.Read()]);
show("root swapped and restored", results.reduce(@(a, b) a + " " + b));
row("root restored");

// A key of another type on a table `this` that holds it answers before the root table.
getroottable()[7] <- function() { return "root 7"; };
local keyed = { [7] = function() { return "table 7"; }, Call7 = function() { return this[7](); } };
local seven = 7;
keyed.CallVar <- function() { return this[seven](); };
attempt("integer key on table", function() { return keyed.Call7(); });
attempt("integer key in a local on table", function() { return keyed.CallVar(); });
delete keyed[7];
attempt("integer key left to the root", function() { return keyed.Call7(); });
delete getroottable()[7];

// An environment given with bindenv (held weakly, so kept in a local) is `this`: its slots, then
// the root table's.
local holding = { g = function() { return "bound env g"; } };
local lacking = {};
attempt("bindenv env holds it", CallG.bindenv(holding));
attempt("bindenv env without it", CallG.bindenv(lacking));
holding.g = function() { return "bound env g rebound"; };
attempt("bindenv env slot rebound", CallG.bindenv(holding));

// A global function calling itself: rebinding it during the recursion takes effect at the next call.
function countdown(n) {
  if (n == 2) ::countdown = function(n) { return "rebound at " + n; };
  return n == 0 ? "end" : countdown(n - 1);
}
attempt("recursion rebound", function() { return countdown(4); });
