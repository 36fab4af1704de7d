// Every comparison operator, as a value and as a branch, on integers, floats, -0.0, NaN and
// integers beyond float precision.
local nan = 0.0 / 0.0, negzero = -0.0;
local values = [1, 2, 1.0, 1.5, -0.0, 0.0, 0, nan, 16777217, 16777216.0];
local rows = [];
foreach (a in values) {
  local line = "";
  foreach (b in values) {
    line += (a == b ? "=" : "-") + (a != b ? "n" : "-") + (a < b ? "<" : "-") + (a <= b ? "l" : "-") +
            (a > b ? ">" : "-") + (a >= b ? "g" : "-") + (a <=> b) + " ";
    if (a < b) line += "L"; else line += "_";
    if (a >= b) line += "G "; else line += "_ ";
  }
  print(line + "\n");
}
local same = nan;
print((nan == same) + " " + (nan < same) + " " + (nan <= same) + " " + (nan < 1.5) + " " + (nan > 1.5) + "\n");
