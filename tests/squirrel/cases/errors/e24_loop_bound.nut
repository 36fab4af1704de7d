// A loop bound that stops being comparable fails at the loop's condition line, with the
// loop's locals in scope.
print("OUT: == e24_loop_bound ==\n");
function walk(limit) {
  local seen = 0;
  for (local i = 0;
       i < limit;
       i++) {
    local step = i * 2;
    seen += step;
    if (i == 2) limit = "end";
  }
  return seen;
}
function wait(limit) {
  local n = 0;
  while (n < limit) {
    n++;
    if (n == 3) limit = null;
  }
  return n;
}
print("OUT: wait " + wait(10) + "\n");
print("OUT: walk " + walk(10) + "\n");
