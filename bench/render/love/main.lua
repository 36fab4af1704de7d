-- The engine's rectangle program for LOVE: QZ_BENCH_RECTS moving, coloured 32 x 32 rectangles at
-- the same places and in the same colours, paced to 60 frames per second like the engine.
local count = tonumber(os.getenv("QZ_BENCH_RECTS") or "0")
local colors = {}
for i = 0, count - 1 do
  colors[i] = {((i * 40) % 256) / 255, ((i * 70) % 256) / 255, ((i * 110) % 256) / 255, 1}
end

function love.run()
  local period = 1 / 60
  local frame = 0
  local deadline = love.timer.getTime()
  local g = love.graphics
  return function()
    love.event.pump()
    for name in love.event.poll() do
      if name == "quit" then return 0 end
    end
    frame = frame + 1
    g.origin()
    g.clear(0, 0, 0, 1)
    for i = 0, count - 1 do
      local x = (i * 37 + frame * 3) % 1248
      local y = (i * 53 + frame * 2) % 688
      g.setColor(colors[i])
      g.rectangle("fill", x, y, 32, 32)
    end
    g.present()
    if frame % 30 == 0 then
      io.write("rects frame ", frame, "\n")
      io.stdout:flush()
    end
    deadline = deadline + period
    local now = love.timer.getTime()
    if deadline > now then
      love.timer.sleep(deadline - now)
    else
      deadline = now
    end
  end
end
