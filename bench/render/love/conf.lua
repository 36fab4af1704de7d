-- The rectangle program's window: 1280 x 720, no vertical sync, no sound.
function love.conf(t)
  t.window.title = "rects"
  t.window.width = 1280
  t.window.height = 720
  t.window.vsync = 0
  t.modules.audio = false
  t.modules.sound = false
  t.modules.joystick = false
  t.modules.physics = false
end
