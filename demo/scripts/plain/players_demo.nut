// One box per local player on layer 6, moved by that player's pad or keyboard keys: the d-pad or
// left stick (W A S D for keyboard player 0, the arrows for keyboard player 1) moves it, A (U, or
// keypad 4) changes its colour, START (M, or keypad .) puts it back at its start.

// Pad-word bits.
::Pad <- {LEFT = 0x0001, RIGHT = 0x0002, UP = 0x0004, DOWN = 0x0008, A = 0x0010, START = 0x4000};

class PlayerBox {
  pad = 0;
  x = 0;
  y = 0;
  startX = 0;
  startY = 0;
  colour = 0;

  static kSize = 80;
  static kStep = 6;
  static kColours = [[230, 80, 60], [70, 200, 90], [80, 120, 240], [240, 210, 60]];

  constructor(padNumber) {
    pad = padNumber;
    startX = 160 + padNumber * 280;
    startY = 400;
    x = startX;
    y = startY;
    colour = padNumber;
  }

  function Step() {
    local word = SQ_GetButtonState(pad);
    if (word & ::Pad.LEFT) x -= kStep;
    if (word & ::Pad.RIGHT) x += kStep;
    if (word & ::Pad.UP) y -= kStep;
    if (word & ::Pad.DOWN) y += kStep;
    x = x < 0 ? 0 : (x > 1280 - kSize ? 1280 - kSize : x);
    y = y < 0 ? 0 : (y > 720 - kSize ? 720 - kSize : y);
    if (SQ_IsPressJustButton(pad, ::Pad.A)) colour = (colour + 1) % kColours.len();
    if (SQ_IsPressJustButton(pad, ::Pad.START)) {
      x = startX;
      y = startY;
    }
  }

  function V(px, py) { return Vector3().Set(px, py, 0); }

  function Draw(identity) {
    local rgb = kColours[colour];
    local c = Color().Set(rgb[0], rgb[1], rgb[2], 255);
    SQ_AppendPrim(identity, V(x, y), V(x + kSize, y), V(x, y + kSize), c, c, c, 6, null);
    SQ_AppendPrim(identity, V(x + kSize, y), V(x + kSize, y + kSize), V(x, y + kSize), c, c, c, 6, null);
    local source = SQ_IsKeyboard(pad) ? "keys" : "pad";
    SQ_DebugPrint(x, y - 12, "P" + (pad + 1) + " " + source, Color().Set(255, 255, 255, 255));
  }
}

class PlayersDemo {
  identity = null;
  boxes = null;

  constructor() {
    identity = Matrix();
    boxes = [];
  }

  // One box for each local player; the count follows pads plugged in or out.
  function Update() {
    local players = SQ_GetLocalPlayerCount();
    while (boxes.len() < players) boxes.append(PlayerBox(boxes.len()));
    if (boxes.len() > players) boxes.resize(players);
    foreach (box in boxes) {
      box.Step();
      box.Draw(identity);
    }
  }
}
