// Two engines meet in a lobby room with voice chat switched on. The plain script "voice_role.nut"
// beside it sets ::VoiceRole: "listen" creates the room and prints "voice speaking <side> <bool>"
// each time the talk state of the other member changes; "talk" searches for the room and joins it.

SQ_Include("voice_role.nut");

SQ_EscControl(true);

class VoiceMeeting {
  gs = null;
  nc = null;
  phase = "init";
  wait = 0;
  speaking = false;

  constructor() {
    gs = SQ_GameServer();
    nc = SQ_NetworkCtrl();
  }

  function Say(text) { print("voice " + text + "\n"); }

  function Update() {
    nc.ManagementNetwork();
    if (phase == "init") {
      gs.OrderNetworkInit();
      phase = "initialising";
    } else if (phase == "initialising" && nc.SucceedInitNetwork()) {
      phase = ::VoiceRole == "listen" ? "create" : "search";
    } else if (phase == "create") {
      gs.InitCreateObjForLobbyRoom();
      local o = gs.GetCreateSessionObj();
      o.MemberMax = 2;
      o.SetSessionName("voice room");
      o.SetUseVoiceChat();
      gs.OrderCreateSession();
      phase = "creating";
    } else if (phase == "creating" && nc.SucceedCreateRoom()) {
      Say("room created");
      phase = "hosting";
    } else if (phase == "hosting" && SQ_NetSession().GetMemberSlot(1).IsConnect()) {
      Say("member joined");
      phase = "listening";
    } else if (phase == "listening") {
      Listen();
    } else if (phase == "search" && --wait <= 0) {
      gs.InitSearchObj();
      gs.GetSearchSessionObj().MatchType = 1;
      gs.OrderSearchSession();
      phase = "searching";
    } else if (phase == "searching" && nc.SucceedRoomSearch() && gs.GetSearchResultNum() > 0) {
      gs.InitConnectObj();
      gs.GetConnectSessionObj().SearchIndex = 0;
      gs.OrderConnectSession();
      phase = "connecting";
    } else if (phase == "searching" && (nc.SucceedRoomSearch() || nc.FailedRoomSearch())) {
      wait = 60;  // no room yet: search again in a second
      phase = "search";
    } else if (phase == "connecting" && nc.SucceedConnectRoom()) {
      Say("joined");
      phase = "talking";
    }
  }

  function Listen() {
    local now = nc.IsVoiceChatSpeaking(1);
    if (now != speaking) Say("speaking 1 " + now);
    speaking = now;
  }
}

local meeting = VoiceMeeting();

function SQUpdate(step) {
  meeting.Update();
}
