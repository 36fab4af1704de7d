// Script calls nest 20000 frames deep (the main frame counts); one more is "stack overflow",
// which a trap catches, and the VM goes on with its full depth afterwards, also after an
// error handler has seen an overflow (and taken frames beyond the limit to report it).
local depth = 0;
function dive(limit) {
  depth++;
  if (depth < limit) dive(limit);
}
function measure(limits) {
  foreach (limit in limits) {
    depth = 0;
    try {
      dive(limit);
      print("reached " + depth + "\n");
    } catch (e) {
      print(e + " at depth " + depth + "\n");
    }
  }
}
measure([19998, 30000, 19998]);  // main and measure take two frames
seterrorhandler(function(e) { print("handler: " + e + "\n"); });
depth = 0;
try { dive.call(this, 30000); } catch (e) { print("nested call: " + e + " at depth " + depth + "\n"); }
measure([30000, 19998]);
