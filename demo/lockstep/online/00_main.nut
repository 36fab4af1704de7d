// The online demo's entry: two engines meet in a lobby room and play the lockstep match. The
// plain script "online_role.nut" beside the scripts sets ::OnlineRole ("create": make the room and
// wait for a second member; "join": search for the room until one is found and join it) and
// ::OnlineFrames (after that many match frames the script prints "online done"; the match plays on
// until the engine is stopped).

SQ_Include("lockstep/lockstep_game.nut");
SQ_Include("online_role.nut");

SQ_EscControl(true);
print("online demo as " + ::OnlineRole + "\n");

// Each side's own pad pattern, so that both squares move without a player: side 0 goes right and
// left, side 1 down and up, each turning every 90 frames; a real pad's keys add to it.
function ConvertKeyBuffer(key) {
  local side = SQ_NetSession().GetMySelfSlot().BattlerNo();
  local turn = (SQ_GetInBuffer(side) / 90) % 2;
  local pattern = side == 0 ? (turn == 0 ? ::LockstepPad.RIGHT : ::LockstepPad.LEFT)
                            : (turn == 0 ? ::LockstepPad.DOWN : ::LockstepPad.UP);
  return key | pattern;
}

class OnlineMeeting {
  gs = null;
  nc = null;
  phase = "init";
  wait = 0;
  match = null;
  identity = null;

  constructor() {
    gs = SQ_GameServer();
    nc = SQ_NetworkCtrl();
    identity = Matrix();
  }

  function Say(text) { print("online " + text + "\n"); }

  // The lobby's steps until the session has two members, then the match's frames.
  function Update() {
    if (match != null) return Play();
    nc.ManagementNetwork();
    if (phase == "init") {
      Say("init " + gs.OrderNetworkInit());
      phase = "initialising";
    } else if (phase == "initialising" && nc.SucceedInitNetwork()) {
      phase = ::OnlineRole == "create" ? "create" : "search";
    } else if (phase == "create") {
      gs.InitCreateObjForLobbyRoom();
      local o = gs.GetCreateSessionObj();
      o.MemberMax = 2;
      o.SetSessionName("lockstep demo");
      Say("create " + gs.OrderCreateSession());
      phase = "creating";
    } else if (phase == "creating" && nc.SucceedCreateRoom()) {
      Say("created");
      phase = "hosting";
    } else if (phase == "hosting" && SQ_NetSession().GetMemberSlot(1).IsConnect()) {
      Start();
    } else if (phase == "search" && --wait <= 0) {
      gs.InitSearchObj();
      gs.GetSearchSessionObj().MatchType = 1;
      gs.OrderSearchSession();
      phase = "searching";
    } else if (phase == "searching" && nc.SucceedRoomSearch()) {
      if (gs.GetSearchResultNum() == 0) {
        wait = 60;  // no room yet: search again in a second
        phase = "search";
        return;
      }
      local r = SQ_NetSearchResult();
      r.BindValue(0);
      Say("found " + r.GetSessionName() + " of " + r.GetHostName());
      gs.InitConnectObj();
      gs.GetConnectSessionObj().SearchIndex = 0;
      Say("connect " + gs.OrderConnectSession());
      phase = "connecting";
    } else if (phase == "searching" && nc.FailedRoomSearch()) {
      wait = 60;
      phase = "search";
    } else if (phase == "connecting" && nc.SucceedConnectRoom()) {
      Start();
    }
  }

  function Start() {
    local me = SQ_NetSession().GetMySelfSlot();
    Say("start as side " + me.BattlerNo());
    match = LockstepMatch(3);
  }

  function Play() {
    if (match.Frame() && match.frame == ::OnlineFrames) Say("done");
    match.Draw(identity);
  }
}

local meeting = OnlineMeeting();

function SQUpdate(step) {
  meeting.Update();
}
