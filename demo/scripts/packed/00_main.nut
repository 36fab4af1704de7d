// Demo entry: the engine calls SQUpdate once per frame with the frame step.

SQ_Include("frame_counter.nut");
SQ_Include("scene_demo.nut");
SQ_Include("players_demo.nut");

// Escape closes the demo window.
SQ_EscControl(true);
print("demo " + SQ_VersionString() + " on " + SQ_GetSystemString());

local counter = FrameCounter();
local scene = SceneDemo();
local players = PlayersDemo();

function SQUpdate(step) {
  counter.Advance(step);
  scene.Draw(counter.frames);
  players.Update();
  print("demo frame " + counter.frames);
}
