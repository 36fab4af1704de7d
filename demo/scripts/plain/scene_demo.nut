// The demo's scene, queued again every frame: a shaded background on layer 0, a turning
// triangle on layer 2, additive squares on layer 4, a ground grid seen by the 3D camera of
// layer 3 (which the stage's layers 1 and 11 share), a moving outline on layer 6, and debug text over everything.

function V(x, y, z) { return Vector3().Set(x, y, z); }
function C(r, g, b, a) { return Color().Set(r, g, b, a); }

class SceneDemo {
  identity = null;

  constructor() {
    identity = Matrix();
    // One camera for the world of layers 1, 3 and 11 (y points down): it looks at the grid's
    // centre from above and in front of it. The stage on layer 1 lies under the grid, the figure
    // walking on it is drawn on layer 11, over the flat layers.
    foreach (layer in [1, 3, 11]) SQ_SetCamera(V(0.0, -6.0, -12.0), V(0.0, 0.0, 0.0), V(0.0, -1.0, 0.0), layer);
  }

  function Quad(m, x, y, w, h, top, bottom, layer) {
    SQ_AppendPrim(m, V(x, y, 0), V(x + w, y, 0), V(x, y + h, 0), top, top, bottom, layer, null);
    SQ_AppendPrim(m, V(x + w, y, 0), V(x + w, y + h, 0), V(x, y + h, 0), top, bottom, bottom, layer, null);
  }

  function Background() {
    Quad(identity, 0, 0, 1280, 720, C(20, 30, 70, 255), C(70, 20, 50, 255), 0);
  }

  function Triangle(frame) {
    local m = Matrix();
    // Turned about its centre, then placed (each call multiplies on the left).
    m.TransrateMatrix(320.0, 360.0, 0.0);
    m.RotateMatrixZ(frame * 2.0);
    SQ_AppendPrim(m, V(0, -140, 0), V(121, 70, 0), V(-121, 70, 0),
                  C(255, 60, 60, 255), C(60, 255, 60, 255), C(60, 60, 255, 255), 2, null);
  }

  function Squares(frame) {
    for (local i = 0; i < 3; i += 1) {
      local x = 760 + 120 * sin(frame * 0.03 + i * 2.1);
      local y = 200 + 60 * cos(frame * 0.05 + i * 2.1);
      local colors = [C(200, 40, 40, 255), C(40, 200, 40, 255), C(40, 40, 200, 255)];
      Quad(identity, x, y, 160, 160, colors[i], colors[i], 4);
    }
  }

  function Grid(frame) {
    local shift = (frame % 60) / 60.0;
    for (local i = -8; i <= 8; i += 1) {
      SQ_AppendLine(identity, V(i, 0.0, -8.0), V(i, 0.0, 8.0), C(80, 220, 255, 255), 3);
      SQ_AppendLine(identity, V(-8.0, 0.0, i + shift), V(8.0, 0.0, i + shift), C(80, 220, 255, 255), 3);
    }
  }

  function Outline(frame) {
    local x = 640 + (300 * sin(frame * 0.02)).tointeger();
    SQ_DrawBox(x, 560, 200, 100, C(255, 255, 0, 255), 6);
  }

  function Text(frame) {
    SQ_DebugPrint(16, 16, "SCENE DEMO  frame " + frame, C(255, 255, 255, 255));
    SQ_DebugPrint(16, 28, "layers 0 1 2 3 4 6 11", C(255, 200, 120, 255));
    SQ_DmgPrint(1100, 40, "" + (frame % 1000), C(255, 255, 255, 255));
  }

  function Draw(frame) {
    Background();
    Triangle(frame);
    Squares(frame);
    Grid(frame);
    Outline(frame);
    Text(frame);
  }
}
