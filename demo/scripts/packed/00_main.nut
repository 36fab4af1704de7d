// Demo entry: the engine calls SQUpdate once per frame with the frame step.

SQ_Include("frame_counter.nut");
SQ_Include("scene_demo.nut");
SQ_Include("players_demo.nut");
SQ_Include("stage_demo.nut");

// Escape closes the demo window.
SQ_EscControl(true);
print("demo " + SQ_VersionString() + " on " + SQ_GetSystemString());

local counter = FrameCounter();
local scene = SceneDemo();
local players = PlayersDemo();
local stage = StageDemo();

// Music from the start (its cue is the file's name), a short effect once a second.
SQ_PlayBGMFile("bgm/title.wav", true, 1.0);
local decide = SQ_LoadWav("se/decide.wav");
// A test-pattern movie looping in the top right corner of layer 12.
SQ_PlayMovie("intro.wmv", true, false, 1084, 16, 180, 135, 12);

function SQUpdate(step) {
  counter.Advance(step);
  if (counter.frames % 60 == 1) SQ_PlaySE(decide, false, 1.0);
  scene.Draw(counter.frames);
  stage.Draw(counter.frames);
  players.Update();
  print("demo frame " + counter.frames);
}
