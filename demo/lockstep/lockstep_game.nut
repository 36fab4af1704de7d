// A lockstep match between the battlers of an online session that is already formed: each battler
// moves its own square by its pad. The match reads every side's pad from the network key buffer
// (SQ_GetButtonState of a side while online), so every engine moves every square alike, and logs
// each frame it plays as "lockstep <frame> <hash>", the hash of that frame's four keys.

::LockstepPad <- {LEFT = 0x0001, RIGHT = 0x0002, UP = 0x0004, DOWN = 0x0008};

// The hash of a frame's keys: a polynomial over the frame number and the four keys, kept below 2^24
// so that no step leaves the 32-bit integers.
function LockstepHash(frame, keys) {
  local modulus = 16777213;
  local hash = frame % modulus;
  foreach (key in keys) hash = (hash * 127 + (key & 0xFFFF)) % modulus;
  return hash;
}

class LockstepSquare {
  side = 0;
  x = 0;
  y = 0;

  static kSize = 60;
  static kStep = 4;
  static kColours = [[230, 80, 60], [70, 200, 90], [80, 120, 240], [240, 210, 60]];

  constructor(ofSide) {
    side = ofSide;
    x = 200 + ofSide * 240;
    y = 330;
  }

  function Move(word) {
    if (word & ::LockstepPad.LEFT) x -= kStep;
    if (word & ::LockstepPad.RIGHT) x += kStep;
    if (word & ::LockstepPad.UP) y -= kStep;
    if (word & ::LockstepPad.DOWN) y += kStep;
    x = x < 0 ? 0 : (x > 1280 - kSize ? 1280 - kSize : x);
    y = y < 0 ? 0 : (y > 720 - kSize ? 720 - kSize : y);
  }

  function V(px, py) { return Vector3().Set(px, py, 0); }

  function Draw(identity) {
    local rgb = kColours[side];
    local c = Color().Set(rgb[0], rgb[1], rgb[2], 255);
    SQ_AppendPrim(identity, V(x, y), V(x + kSize, y), V(x, y + kSize), c, c, c, 6, null);
    SQ_AppendPrim(identity, V(x + kSize, y), V(x + kSize, y + kSize), V(x, y + kSize), c, c, c, 6, null);
    SQ_DebugPrint(x, y - 12, "side " + side, Color().Set(255, 255, 255, 255));
  }
}

class LockstepMatch {
  ctrl = null;
  squares = null;
  frame = 0;  // the frames played

  // Starts the key exchange with the delay (negative: half the last match's, plus one).
  constructor(delay) {
    ctrl = SQ_NetworkCtrl();
    squares = [];
    for (local side = 0; side < 4; side++) squares.append(LockstepSquare(side));
    SQ_SetOnline();
    ctrl.InitKeyData(delay);
  }

  // One frame of the engine: the network's step, then, unless a battler's key is still missing, one
  // frame of the match on every side's key. Whether a frame was played.
  function Frame() {
    ctrl.ManagementNetwork();
    SQ_UpdateNetworkWait();
    SQ_UpdateNetKeyBuffer();
    if (SQ_IsNetworkWaiting()) return false;
    local keys = [];
    for (local side = 0; side < 4; side++) keys.append(SQ_GetButtonState(side));
    foreach (side, square in squares) square.Move(keys[side]);
    print("lockstep " + frame + " " + LockstepHash(frame, keys) + "\n");
    frame++;
    SQ_TimeStep();
    return true;
  }

  // Draws the squares of the sides that have a battler.
  function Draw(identity) {
    local session = SQ_NetSession();
    for (local slot = 0; slot < 4; slot++) {
      local member = session.GetMemberSlot(slot);
      local side = member.BattlerNo();
      if (member.IsConnect() && side >= 0 && side < 4) squares[side].Draw(identity);
    }
  }
}
