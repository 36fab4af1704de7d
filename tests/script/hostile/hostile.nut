// Calls every native the engine bound (the root table's functions and the methods of its classes)
// with hostile arguments, a few natives per frame, and reports what it did. The host prepends
// `vmOwnNames`, the root-table names the VM's own libraries define, which are not engine bindings.

// What the engine bound, taken before this script adds its own names.
local engine = [];
foreach (name, value in getroottable()) if (!(name in vmOwnNames)) engine.push([name, value]);

local inf = 3.0e38 * 10.0;
local nan = inf - inf;
local smallest = -2147483647 - 1;
local longText = "";
for (local i = 0; i < 128; ++i) longText += "0123456789abcdefghijklmnopqrstuvwxyz/\\..%s%n";

class ScriptThing {
  value = 1;
}

// Values whose text form runs script code while the binding converts them.
class ThrowingText {
  function _tostring() { throw "no text"; }
}
class ReenteringText {
  function _tostring() {
    SQ_ClearFileRequest();
    collectgarbage();
    return SQ_SJIS_Replace("re" + "entered", "e", "E");
  }
}

// The argument patterns: each is tried at every parameter position and at all numeric positions
// at once (NaN, the infinities and the largest floats reach an integer parameter as the smallest
// integer).
local patterns = [
  ["null", null],
  ["text", "x"],
  ["empty text", ""],
  ["long text", longText],  // longer than a path may be
  ["text with NUL", "a\x00b"],
  ["format text", "%s%s%s%n%n%x"],
  ["escaping path", "../hostile-escape"],
  ["absolute path", "/nonexistent-hostile/x"],
  // The engine's own files: its fonts, a texture it loads itself, the save file, the archive.
  ["debug font", "images/X68KFont.dds"],
  ["damage font", "images/dmgnum.tga"],
  ["engine texture", "images/model/water/normal01.dds"],
  ["save file", "SAVEDATA/SAVE00.BIN"],
  ["script archive", "scripts/all.bnut.a"],
  ["array", [1, 2]],
  ["table", {a = 1}],
  ["closure", function() {}],
  ["class", ScriptThing],
  ["script instance", ScriptThing()],
  ["throwing text form", ThrowingText()],
  ["re-entering text form", ReenteringText()],
  ["NaN", nan],
  ["infinity", inf],
  ["-infinity", -inf],
  ["-1", -1],
  ["-0.5", -0.5],
  ["largest integer", 2147483647],
  ["smallest integer", smallest],
  ["largest float", 3.4e38],
  ["-largest float", -3.4e38],
  ["true", true],
  ["zero", 0],
];

// Natives that are not called: the reason is the comment.
local skipped = {
  // Aborts the process by design (its only use is to stop the game at once).
  SQ_Abort = true,
  // Ends the game.
  SQ_Exit = true,
};

// Calls f with self and args; true when it returned without a script error.
function Try(f, self, args) {
  ::calls += 1;
  local all = [self];
  all.extend(args);
  try {
    f.acall(all);
    return true;
  } catch (e) {
    ::lastError = e;
    ::errors += 1;
    return false;
  }
}
::calls <- 0;
::errors <- 0;
::lastError <- null;

function IsCountError() { return typeof ::lastError == "string" && ::lastError == "wrong number of parameters"; }

function Fill(count, value) {
  local list = [];
  for (local i = 0; i < count; ++i) list.push(value);
  return list;
}

// The parameter count the binding checks: the first count of nulls it does not refuse as a wrong
// count (a native that checks no count is tried with up to three arguments).
function Arity(f, self) {
  local accepted = [];
  for (local n = 0; n <= 13; ++n) {
    if (Try(f, self, Fill(n, null)) || !IsCountError()) accepted.push(n);
  }
  if (accepted.len() == 1) return accepted[0];
  return accepted.len() == 0 ? -1 : 3;
}

// The class the last error asks for ("wrong type (Color expected, got integer)"), or null.
function ExpectedClass() {
  if (typeof ::lastError != "string") return null;
  local start = ::lastError.find("wrong type (");
  local stop = ::lastError.find(" expected, got ");
  if (start != 0 || stop == null) return null;
  return ::lastError.slice(12, stop);
}

function GotText() {
  local at = ::lastError.find(" expected, got ");
  return ::lastError.slice(at + 15, ::lastError.len() - 1);
}

function MakeValue(className) {
  local root = getroottable();
  if (className in root && typeof root[className] == "class") {
    try { return root[className](); } catch (e) { return null; }
  }
  return null;
}

// Arguments the binding accepts: 1 where a number, bool or text fits, otherwise an instance of
// the class it names (null where no such class can be made).
function Template(f, self, count) {
  local args = Fill(count, 1);
  for (local round = 0; round < count; ++round) {
    if (Try(f, self, args)) return args;
    local wanted = ExpectedClass();
    if (wanted == null) return args;
    local placed = false;
    for (local i = count - 1; i >= 0 && !placed; --i) {
      if (typeof args[i] != "integer") continue;
      args[i] = MakeValue(wanted);
      if (Try(f, self, args)) return args;
      local next = ExpectedClass();
      if (next == null || GotText() != (args[i] == null ? "null" : wanted)) placed = true;
      else args[i] = 1;
    }
    if (!placed) return args;
  }
  return args;
}

// Every hostile call of one native: wrong counts, each pattern at each position, each pattern at
// every numeric position at once.
function Attack(name, f, self) {
  if (name in skipped) return;
  local count = Arity(f, self);
  if (count < 0) return;
  local fitting = Template(f, self, count);
  foreach (pattern in patterns) {
    local together = clone fitting;
    for (local i = 0; i < count; ++i) {
      local args = clone fitting;
      args[i] = pattern[1];
      Try(f, self, args);
      if (typeof fitting[i] == "integer") together[i] = pattern[1];
    }
    Try(f, self, together);
  }
}

// The bound classes with an instance of each.
local classes = [];
foreach (entry in engine) {
  if (typeof entry[1] != "class") continue;
  local instance = MakeValue(entry[0]);
  if (instance == null) print("hostile: no instance of " + entry[0]);
  classes.push([entry[0], entry[1], instance]);
}

// The natives to attack: [name, function, this].
local targets = [];
local receivers = [];
foreach (entry in engine) {
  if (typeof entry[1] == "function") targets.push([entry[0], entry[1], getroottable()]);
}
foreach (k, c in classes) {
  local name = c[0];
  receivers.push(c[2]);
  // Receivers of the wrong kind: another bound class's instance, a table, null, a script instance.
  local wrong = [
    ["another bound class", classes[(k + 1) % classes.len()][2]],
    ["a table", {}],
    ["null", null],
    ["a script instance", ScriptThing()],
  ];
  foreach (member, method in c[1]) {
    if (typeof method != "function") continue;
    targets.push([name + "." + member, method, c[2]]);
    foreach (receiver in wrong) targets.push([name + "." + member + " on " + receiver[0], method, receiver[1]]);
  }
}
// Writes files under the hostile names first, so the texture and file functions meet files that
// are no images.
local runFirst = {SQ_SaveString = true};
targets.sort(function(a, b) {
  local order = (b[0] in runFirst ? 1 : 0) <=> (a[0] in runFirst ? 1 : 0);
  return order != 0 ? order : a[0] <=> b[0];
});
print("hostile targets " + targets.len());

// Properties of the class instances take hostile values too.
function AttackProperties(instance) {
  if (instance == null) return;
  foreach (key in ["x", "y", "z", "w", "r", "g", "b", "a", "scale", "nothing"]) {
    foreach (pattern in patterns) {
      ::calls += 1;
      try { instance[key] = pattern[1]; local v = instance[key]; } catch (e) { ::errors += 1; }
    }
  }
}

local next = 0;
local after = 0;

// The natives are spread over attackFrames frames; then afterFrames frames show that the game
// goes on.
local attackFrames = 40;
local afterFrames = 10;
local perFrame = (targets.len() + attackFrames - 1) / attackFrames;

function SQUpdate(step) {
  if (next < targets.len()) {
    for (local k = 0; k < perFrame && next < targets.len(); ++k, ++next) {
      local t = targets[next];
      // Every other native is called from a script thread, which has a VM handle of its own.
      local inThread = next % 2 == 1;
      print("hostile attack " + t[0] + (inThread ? " in a thread" : ""));
      if (inThread) newthread(Attack).call(t[0], t[1], t[2]);
      else Attack(t[0], t[1], t[2]);
    }
    if (next == targets.len()) {
      foreach (instance in receivers) AttackProperties(instance);
      print("hostile done " + targets.len() + " natives " + ::calls + " calls " + ::errors + " errors");
    }
    return;
  }
  if (after < afterFrames) {
    after += 1;
    print("hostile frame after " + after);
  }
}
