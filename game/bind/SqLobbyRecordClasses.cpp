/*
 * Binds the lobby's plain data records to script classes and keeps the list of ids a script fills
 * for a search update. A Sqrat class is built around each native struct and then bound in the root
 * table under the name scripts use. Simple members go through field templates or Var, while text
 * and flag members go through small lambdas or templates that convert the value. SQ_GameServer
 * hands out the order records and consumes the id list.
 */
#include "bind/SqLobbyRecordClasses.h"

#include "bind/SqRecordFields.h"
#include "net/IGameNetworkServer.h"

#include <string>

namespace Sample {

// Scripts can write UpdateNum directly, so the unsigned comparison guards both ends: -1 becomes
// 4294967295 and is refused just as 20 is. A refused id is dropped without any report.
void SQ_SearchUpdateObj::AddID(std::int32_t id) {
    if (static_cast<std::uint32_t>(UpdateNum) >= static_cast<std::uint32_t>(kIdCount)) return;
    IDs[UpdateNum] = id;
    ++UpdateNum;
}

namespace {

// The bit is a template argument, so each flag gives a separate function of the same signature for
// Func to bind. It can switch a bit on but not off: with Bit 0x10, flags 0x0003 become 0x0013, and
// a second call changes nothing. InitCreateObj starts the flags afresh.
template <unsigned Bit>
void AddSessionFlag(SNetCreateSessionObj& record) {
    record.SessionFlags = static_cast<std::uint16_t>(record.SessionFlags | Bit);
}

void RegisterRoomInfo(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    using Info = NET_ROOM_GAME_INFO;
    Sqrat::Class<Info> info(vm, "SQ_RoomInfo");
    info.Func("GetGameType", &GetField<Info, &Info::GameType>)
        .Func("SetGameType", &SetField<Info, &Info::GameType>)
        .Func("GetGameTime", &GetField<Info, &Info::GameTime>)
        .Func("SetGameTime", &SetField<Info, &Info::GameTime>)
        .Func("GetPlayCount", &GetField<Info, &Info::PlayCount>)
        .Func("SetPlayCount", &SetField<Info, &Info::PlayCount>)
        .Func("GetCourseNo", &GetField<Info, &Info::CourseNo>)
        .Func("SetCourseNo", &SetField<Info, &Info::CourseNo>)
        .Func("GetCourseName", [](Info& i) { return GetText(i.CourseName); })
        .Func("SetCourseName",
              [](Info& i, const std::string& name) { SetTerminatedText(i.CourseName, name); })
        .Func("GetBgmNo", &GetField<Info, &Info::BgmNo>)
        .Func("SetBgmNo", &SetField<Info, &Info::BgmNo>)
        .Func("IsUseExtraPram", [](Info& i) { return i.UseExtraPram != 0; })
        .Func("SetUseExtraPram", [](Info& i, bool on) { i.UseExtraPram = on ? 1 : 0; });
    root.Bind("SQ_RoomInfo", info);
}

// The bound strings are what scripts call, so their spelling, SetUseEditCource included, must stay
// as it is unless the scripts change too.
void RegisterCreateObj(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    using Obj = SNetCreateSessionObj;
    using Info = SGameSessionInfo;
    Sqrat::Class<Obj> obj(vm, "SQ_RoomCreateObj");
    obj.Var("MemberMax", &Obj::MemberMax)
        .Func("SetSessionName",
              [](Obj& o, const std::string& name) { SetTerminatedText(o.SessionName, name); })
        .Func("GetGameInfo", [](Obj& o, int i) { return PointerAt(o.GameInfo, i); })
        .Func("SetFormatTag", &AddSessionFlag<Info::kFormatTag>)
        .Func("SetRuleArrange", &AddSessionFlag<Info::kRuleArrange>)
        .Func("SetUseEditCource", &AddSessionFlag<Info::kUseEditCourse>)
        .Func("SetJoinLimit", &AddSessionFlag<Info::kJoinLimit>)
        .Func("SetUseEditTeam", &AddSessionFlag<Info::kUseEditTeam>)
        .Func("SetUseVoiceChat", &AddSessionFlag<Info::kUseVoiceChat>);
    root.Bind("SQ_RoomCreateObj", obj);
}

void RegisterSearchObj(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    using Obj = SNetSearchSessionObj;
    Sqrat::Class<Obj> obj(vm, "SQ_RoomSearchObj");
    obj.Var("MatchType", &Obj::MatchType)
        .Var("InRoomFilter", &Obj::InRoomFilter)
        .Var("PlayTypeFilter", &Obj::PlayTypeFilter)
        .Var("PlayFromatFilter", &Obj::PlayFromatFilter)
        .Var("UseEditTeamFilter", &Obj::UseEditTeamFilter)
        .Var("UseEditCourseFilter", &Obj::UseEditCourseFilter)
        .Var("PlayRuleFilter", &Obj::PlayRuleFilter)
        .Var("HostRTTFilter", &Obj::HostRTTFilter)
        .Var("MemberNum", &Obj::MemberNum);
    root.Bind("SQ_RoomSearchObj", obj);
}

void RegisterConnectObj(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    using Obj = SNetConnectSessionObj;
    Sqrat::Class<Obj> obj(vm, "SQ_RoomConnectObj");
    obj.Var("AppVer", &Obj::AppVer).Var("SearchIndex", &Obj::SearchIndex);
    root.Bind("SQ_RoomConnectObj", obj);
}

// Clear resets the member index to -1 and nothing else; the message text stays until SetReqMessage
// replaces it.
void RegisterRequestFriendObj(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    using Obj = SNetRequestFriendObj;
    Sqrat::Class<Obj> obj(vm, "SQ_NetRequestFriendObj");
    obj.Func("Clear", [](Obj& o) { o.MemberIndex = -1; })
        .Func("SetMemberIndex", [](Obj& o, int index) { o.MemberIndex = index; })
        .Func("SetReqMessage",
              [](Obj& o, const std::string& text) { SetTerminatedText(o.ReqMessage, text); });
    root.Bind("SQ_NetRequestFriendObj", obj);
}

}  // namespace

void RegisterLobbyRecordClasses(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    RegisterRoomInfo(vm, root);
    RegisterCreateObj(vm, root);
    RegisterSearchObj(vm, root);
    RegisterConnectObj(vm, root);
    RegisterRequestFriendObj(vm, root);
}

// A script empties the list for reuse by writing 0 to UpdateNum; the old ids stay in the array
// until later AddID calls overwrite them.
void RegisterSearchUpdateClass(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    using Obj = SQ_SearchUpdateObj;
    Sqrat::Class<Obj> obj(vm, "SQ_SearchUpdateObj");
    obj.Var("UpdateNum", &Obj::UpdateNum).Func("AddID", &Obj::AddID);
    root.Bind("SQ_SearchUpdateObj", obj);
}

}  // namespace Sample
