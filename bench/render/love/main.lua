-- The engine's bench programs for LOVE, chosen by QZ_BENCH_SCENE: "rects" draws QZ_BENCH_COUNT
-- moving, coloured 32 x 32 rectangles, "sprites" as many moving 32 x 32 sprites of the texture
-- QZ_BENCH_TEXTURE, at the same places (and in the same colours) as the engine's, paced to 60 frames
-- per second like the engine.
local scene = os.getenv("QZ_BENCH_SCENE") or "rects"
local count = tonumber(os.getenv("QZ_BENCH_COUNT") or "0")
local colors = {}
for i = 0, count - 1 do
  colors[i] = {((i * 40) % 256) / 255, ((i * 70) % 256) / 255, ((i * 110) % 256) / 255, 1}
end

-- The texture file from outside the game folder, as the engine reads it.
local function load_texture(path)
  local file = assert(io.open(path, "rb"))
  local bytes = file:read("*a")
  file:close()
  local data = love.filesystem.newFileData(bytes, "sprite.tga")
  return love.graphics.newImage(love.image.newImageData(data))
end

local function rects(g, frame)
  for i = 0, count - 1 do
    local x = (i * 37 + frame * 3) % 1248
    local y = (i * 53 + frame * 2) % 688
    g.setColor(colors[i])
    g.rectangle("fill", x, y, 32, 32)
  end
end

local sprite
local function sprites(g, frame)
  g.setColor(1, 1, 1, 1)
  for i = 0, count - 1 do
    local x = (i * 37 + frame * 3) % 1248
    local y = (i * 53 + frame * 2) % 688
    g.draw(sprite, x, y)
  end
end

function love.run()
  local period = 1 / 60
  local frame = 0
  local deadline = love.timer.getTime()
  local g = love.graphics
  local draw = rects
  if scene == "sprites" then
    sprite = load_texture(os.getenv("QZ_BENCH_TEXTURE"))
    draw = sprites
  end
  return function()
    love.event.pump()
    for name in love.event.poll() do
      if name == "quit" then return 0 end
    end
    frame = frame + 1
    g.origin()
    g.clear(0, 0, 0, 1)
    draw(g, frame)
    g.present()
    if frame % 30 == 0 then
      io.write("bench frame ", frame, "\n")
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
