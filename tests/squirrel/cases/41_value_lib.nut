// Number, bool, string and weak reference delegates: conversions and edge cases.
print("== 41_value_lib ==\n");
function show(label, v) { print(label + ": " + v + "\n"); }

show("int tochar", (72).tochar() + (105).tochar());
show("float tochar", (65.9).tochar());
show("bool tointeger", true.tointeger() + false.tointeger());
show("bool tofloat typeof", typeof true.tofloat());
show("bool tostring", false.tostring());
show("float tointeger trunc", (-7.9).tointeger());
show("int weakref is the value", typeof (5).weakref() + " " + (5).weakref());

// strings parse their leading number; a '.' makes it a float
show("float text to integer", "3.99".tointeger());
show("negative float text", "-2.5".tointeger());
show("leading blanks", " 42".tointeger());
show("hex text is decimal", "0x10".tointeger());
show("exponent without dot", "1e3".tofloat());
show("exponent with dot", "1.5e3".tofloat());
show("integer text saturates", "99999999999".tointeger());
show("trailing text", "7 dwarves".tointeger());
try { "".tointeger(); } catch (e) { show("empty text", e); }
try { "x1".tofloat(); } catch (e) { show("no number", e); }

show("find empty in empty", typeof "".find(""));
show("find empty at 1", "abc".find("", 1));
show("find past end", typeof "abc".find("c", 5));
show("find negative start", typeof "abc".find("a", -1));
show("slice whole", "abc".slice(0));
show("slice to end", "abcdef".slice(2, 6));
show("slice empty", "abc".slice(1, 1).len());
try { "abc".slice(-5); } catch (e) { show("slice neg oob", e); }
show("case of non-letters", "Ab1_Z!".tolower() + " " + "Ab1_z!".toupper());
show("len with nul", ("a\x00" + "b").len());
show("case at letter edges", "@AZ[`az{".tolower() + " " + "@AZ[`az{".toupper());
show("case leaves high bytes", "\xc9\xe9x".toupper() == "\xc9\xe9X");
show("integer text extremes", (-2147483647 - 1) + " " + 2147483647 + " " + -0 + " " + -9);

// keys of many lengths, joined at varied points, keep their iteration order
local keyed = {};
local long = "";
for (local i = 0; i < 40; i++) {
  long += "k" + i;
  keyed[long] <- i;
  keyed[long.len() + long] <- -i;
}
local order = "";
foreach (k, v in keyed) order += v + ",";
show("long key order", order);

// weak references
local t = { a = 1 };
local w = t.weakref();
show("weakref typeof", typeof w);
show("ref", w.ref().a);
show("ref same object", w.ref() == t);
function weak_to_local() { local gone = { b = 2 }; return gone.weakref(); }
show("ref after release", typeof weak_to_local().ref());
local arr = [1, 2];
local wa = arr.weakref();
show("array weakref len", wa.ref().len());
local holder = { r = null };
local kept = [7];
holder.r = kept.weakref();
show("weakref slot reads the target", typeof holder.r + " " + holder.r[0]);
