// Script calls nest 20000 frames deep (the main frame counts); one more is "stack overflow",
// which a trap catches, and the VM goes on with its full depth afterwards.
local depth = 0;
function dive(limit) {
  depth++;
  if (depth < limit) dive(limit);
}
foreach (limit in [19999, 30000, 19999]) {
  depth = 0;
  try {
    dive(limit);
    print("reached " + depth + "\n");
  } catch (e) {
    print(e + " at depth " + depth + "\n");
  }
}
