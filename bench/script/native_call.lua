-- Native calls as the engine's draw code makes them: a method calls a C function, a global, with a
-- userdata, two integers and a float.
require("benchnative")
local Drawer = {}
Drawer.__index = Drawer
function Drawer.new()
  return setmetatable({ point = bench_point(3, 5) }, Drawer)
end
function Drawer:run(n)
  local sum = 0
  for i = 0, n - 1 do sum = bench_mix(self.point, sum, i * 0.25, i) end
  return sum
end
print("checksum " .. Drawer.new():run(4000000))
