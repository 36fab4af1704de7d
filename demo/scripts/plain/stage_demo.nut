// The stage on layer 1, in the world of the scene's grid: a floor with a ramp up to a platform and
// boxes on it (model/stage.bin), and a figure (model/walker.bin, on layer 11 with the same camera,
// so that the flat layers between do not hide it) walking a loop over the floor, up the ramp and
// across the platform with its walk animation playing. Each frame the figure stands
// at the ground height under it: it climbs the ramp at once and drops from the platform's side a
// little each frame.
//
// The models are made with y up; the world's y points down, so both are turned half round the x
// axis and scaled to fit the grid, which takes stage point (x, y, z) to world point
// kScale * (x, -y, -z). The ground queries work in stage space.

class StageDemo {
  stage = null;
  walker = null;
  // Corners of the loop in stage space (x, z); the figure walks towards path[next].
  path = null;
  next = 1;
  x = 0.0;
  y = 0.0;
  z = 0.0;
  heading = 90.0;

  static kStageLayer = 1;
  static kWalkerLayer = 11;
  static kSpeed = 0.05;  // stage units per frame
  static kFall = 0.1;    // the most the figure drops in a frame
  static kBelowGrid = 0.02;  // the stage lies this far under the grid, whose lines stay in front
  static kScale = 0.7;

  constructor() {
    SetMaterials();
    stage = Load("stage", "model/stage.bin");
    stage.SetPos(0.0, kBelowGrid, 0.0);
    stage.SetRotate(180.0, 0.0, 0.0);
    stage.SetScale(kScale, kScale, kScale);
    walker = Load("walker", "model/walker.bin");
    walker.SetScale(kScale, kScale, kScale);
    walker.SetLoop(true);
    walker.PlaySkinAnim("walk");
    path = [[-5.0, 3.0], [5.0, 3.0], [5.0, -1.0], [-5.0, -1.0]];
    x = path[0][0];
    z = path[0][1];
  }

  // Opaque, depth-tested materials: the stage in its vertex colours, the figure skinned.
  function SetMaterials() {
    local solid = SqMaterialInfo();
    solid.shaderType = 5;
    solid.alphablend = false;
    solid.depthtest = true;
    solid.depthmask = true;
    foreach (name in ["stage_ramp", "stage_platform", "stage_floor", "stage_box"]) SQ_SetMaterialInfo(name, solid);
    local skin = clone solid;
    skin.shaderType = 8;
    SQ_SetMaterialInfo("walker", skin);
  }

  function Load(name, path) {
    local model = CSqMeshModel();
    model.SetName(name);
    if (!model.LoadBin(path, true, true)) print("stage demo: " + path + " did not load");
    return model;
  }

  // One step along the loop, turned the way it goes, at the ground height under it.
  function Walk() {
    local dx = path[next][0] - x;
    local dz = path[next][1] - z;
    local distance = sqrt(dx * dx + dz * dz);
    if (distance <= kSpeed) {
      x = path[next][0];
      z = path[next][1];
      next = (next + 1) % path.len();
    } else {
      x += dx / distance * kSpeed;
      z += dz / distance * kSpeed;
      heading = atan2(dx, dz) * 180.0 / PI;
    }
    local ground = stage.GetGroundHight(Vector3().Set(x, 0.0, z));
    y = ground >= y - kFall ? ground : y - kFall;
  }

  function Draw(frame) {
    Walk();
    // Turned by heading about stage y, then half round x (the same as half round x, then by
    // -heading about world y).
    walker.SetPos(kScale * x, kBelowGrid - kScale * y, -kScale * z);
    walker.SetRotate(180.0, -heading, 0.0);
    walker.Update();
    stage.Draw(kStageLayer);
    walker.Draw(kWalkerLayer);
    // Halfway up the ramp by now.
    if (frame == 120) print("stage drawn, walker at x " + x + " y " + y + " z " + z);
  }
}
