// A script recursion without a trap overflows the call stack; the report lists the innermost
// and outermost frames with the count of those left out, and the locals of the innermost ones.
print("OUT: == e26_stack_overflow ==\n");
function down(n) {
  local left = n;
  return down(n + 1) + 1;
}
function start() {
  local total = down(0);
  return total;
}
start(); print("OUT: not reached\n");
