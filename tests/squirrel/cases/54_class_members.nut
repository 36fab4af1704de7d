// Members read from a class object: fields, methods, statics, inherited ones, a weak
// reference default, default-delegate functions, and a missing member.
local t = {};
class Base {
  count = 3;
  static kind = "base";
  weak = t.weakref();
  function hello() { return "hello " + count; }
}
class Derived extends Base {
  extra = 1.5;
  function hello() { return "derived " + Base.hello.call(this); }
}
print(Base.count + " " + Base.kind + " " + Derived.count + " " + Derived.kind + " " + Derived.extra + "\n");
print(typeof Base.weak + " " + typeof Base.hello + " " + Derived().hello() + "\n");
print((Derived.getbase() == Base) + " " + typeof Base.instance + " " + (Base.rawin("count")) + "\n");
try { print(Base.nothing); } catch (e) { print("error: " + e + "\n"); }
local n = 0;
for (local i = 0; i < 5; i++) n += Derived.count + Base.count;
print(n + "\n");
