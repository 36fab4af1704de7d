// The online demo's entry: engines meet in a lobby room and play the lockstep match. The plain
// script "online_role.nut" beside the scripts sets ::OnlineRole ("create": make the room and wait
// for the other members; "join": search for the room until one is found and join it),
// ::OnlineFrames (after that many match frames the script prints "online done"; the match plays on
// until the engine is stopped) and, optionally, ::OnlineMembers (the room's members, 2 to 4;
// 2 when unset).

SQ_Include("lockstep/lockstep_game.nut");
SQ_Include("online_role.nut");

if (!("OnlineMembers" in getroottable())) ::OnlineMembers <- 2;

SQ_EscControl(true);
print("online demo as " + ::OnlineRole + " of " + ::OnlineMembers + "\n");

// Each side's own pad pattern, so that the squares move without a player, each turning every 90
// frames: side 0 goes right and left, side 1 down and up, side 2 down-right and up-left, side 3
// up-right and down-left. A real pad's keys add to it.
::OnlinePatterns <- [
  [::LockstepPad.RIGHT, ::LockstepPad.LEFT],
  [::LockstepPad.DOWN, ::LockstepPad.UP],
  [::LockstepPad.DOWN | ::LockstepPad.RIGHT, ::LockstepPad.UP | ::LockstepPad.LEFT],
  [::LockstepPad.UP | ::LockstepPad.RIGHT, ::LockstepPad.DOWN | ::LockstepPad.LEFT]
];

function ConvertKeyBuffer(key) {
  local side = SQ_NetSession().GetMySelfSlot().BattlerNo();
  if (side < 0 || side > 3) return key;
  return key | ::OnlinePatterns[side][(SQ_GetInBuffer(side) / 90) % 2];
}

// Whether the session, as this engine sees it, holds all ::OnlineMembers members, each present
// and playing a side of its own, the own one among them. The host's records decide it for every
// member alike, so every engine starts the match on the same battlers.
function SessionComplete() {
  local session = SQ_NetSession();
  if (session.GetMySelfSlot() == null) return false;
  local sides = 0;
  local count = 0;
  for (local slot = 0; slot < 4; slot++) {
    local member = session.GetMemberSlot(slot);
    if (!member.IsConnect()) continue;
    local side = member.BattlerNo();
    if (side < 0 || side > 3 || (sides & (1 << side)) != 0) return false;
    sides = sides | (1 << side);
    count++;
  }
  return count == ::OnlineMembers;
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

  // The lobby's steps until the session holds every member, then the match's frames.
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
      o.MemberMax = ::OnlineMembers;
      o.SetSessionName("lockstep demo");
      Say("create " + gs.OrderCreateSession());
      phase = "creating";
    } else if (phase == "creating" && nc.SucceedCreateRoom()) {
      Say("created");
      phase = "gathering";
    } else if (phase == "search" && --wait <= 0) {
      gs.InitSearchObj();
      gs.GetSearchSessionObj().MatchType = 1;
      gs.OrderSearchSession();
      phase = "searching";
    } else if (phase == "searching" && nc.SucceedRoomSearch()) {
      if (gs.GetSearchResultNum() == 0) return SearchAgain();
      local r = SQ_NetSearchResult();
      r.BindValue(0);
      Say("found " + r.GetSessionName() + " of " + r.GetHostName());
      gs.InitConnectObj();
      gs.GetConnectSessionObj().SearchIndex = 0;
      Say("connect " + gs.OrderConnectSession());
      phase = "connecting";
    } else if (phase == "searching" && nc.FailedRoomSearch()) {
      SearchAgain();
    } else if (phase == "connecting" && nc.SucceedConnectRoom()) {
      Say("joined");
      phase = "gathering";
    } else if (phase == "connecting" && nc.FailedConnectRoom()) {
      Say("join failed");
      SearchAgain();
    } else if (phase == "gathering" && SessionComplete()) {
      Start();
    }
  }

  // No room yet, or none to be had: search again in a second.
  function SearchAgain() {
    wait = 60;
    phase = "search";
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
