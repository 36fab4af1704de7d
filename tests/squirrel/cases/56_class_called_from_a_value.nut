// A class called through a local, a parameter or an array element gives the instance, with
// the constructor run on it (the constructor's arguments share registers with the result).
class A { x = 0; constructor(v, w = 3) { x = v + w; } }
local c = A;
local o = c(4);
print(o.x + "\n");
print(typeof c(1, 2) + " " + c(1, 2).x + "\n");
function mk(k, a) { return k(a); }
print(mk(A, 10).x + "\n");
local arr = [A];
print(arr[0](5).x + "\n");
class B extends A { constructor() { base.constructor(1, 1); } }
local b = B;
print(b().x + "\n");
// a class without a constructor
class Plain { y = 9; }
local p = Plain;
print(p().y + "\n");
