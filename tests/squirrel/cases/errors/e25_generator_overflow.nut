// A generator resuming itself without a trap overflows the nesting of natives and
// generators; the uncaught error is reported, its call stack bounded.
print("OUT: == e25_generator_overflow ==\n");
function spin(n) {
  local level = n;
  yield resume spin(n + 1);
}
resume spin(0); print("OUT: not reached\n");
