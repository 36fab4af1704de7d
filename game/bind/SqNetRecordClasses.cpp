/*
 * Gives scripts access to the network database: the session with its member slots, and the battle
 * with its settings, battlers and process parameters. SQ_NetSession and SQ_NetBattle hold a
 * pointer to one block of the database, and from them scripts reach the inner records, often by
 * index, and read or change them in place. The session's marks are bits packed into one Flags
 * field, and many record setters narrow a script integer to a small stored type. The setters
 * change memory only; nothing here sends the result.
 */
#include "bind/SqNetRecordClasses.h"

#include "bind/SqRecordFields.h"
#include "net/GameNetworkDatabase.h"

#include <string>

namespace Sample {

namespace {

// Views of the process's database blocks; a copy refers to the same block.
struct SqNetworkDatabaseView {};
// The pointer is taken when the object is constructed, so the database must outlive it. Two
// SQ_NetSession objects show the same session, and a change made through one is visible through
// the other.
struct SqNetSessionView {
    SGameNetSession* session = &CGameNetworkDatabase::GetInstance()->Session;
};
struct SqNetBattleView {
    SGameNetBattle* battle = &CGameNetworkDatabase::GetInstance()->Battle;
};

template <unsigned Bit>
bool SessionFlag(SGameSessionInfo& info) {
    return HasBits(info.SessionFlags, Bit);
}

template <unsigned FirstBit>
bool SessionSideBit(SqNetSessionView& view, int side) {
    // The range is tested before the shift, because shifting by a negative count is undefined; a
    // side out of range simply answers false. With a FirstBit of 0x10, side 2 tests 0x40.
    return side >= 0 && side < SGameNetSession::kSlotCount && HasBits(view.session->Flags, FirstBit << side);
}

int CountBits(unsigned bits) {
    int count = 0;
    // Each pass removes the lowest set bit, so the loop runs once per set bit: binary 1011 becomes
    // 1010, then 1000, then 0, giving 3. Zero skips the loop and gives 0.
    for (; bits != 0; bits &= bits - 1) ++count;
    return count;
}

// Values are cut to fit on the way: MemberID hands over its low 32 bits, and the mask in GetFPS
// limits its answer to 0 to 255. SetEasyMessage casts to a signed byte, so 200 reads back as -56.
// The message and the failure counter are the only members a script can write here, and the
// counter can only be reset to 0.
void RegisterMemberSlot(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    using Slot = CGameMemberSlot;
    Sqrat::Class<Slot> slot(vm, "CSqNetMemberSlot");
    slot.Func("BattlerNo", [](Slot& s) { return s.BattlerNo(); })
        .Func("IsHost", [](Slot& s) { return HasBits(s.Flags, Slot::kFlagHost); })
        .Func("IsConnect", [](Slot& s) { return s.IsPresent(); })
        .Func("MemberName", [](Slot& s) { return GetText(s.MemberName); })
        .Func("MemberID", [](Slot& s) { return static_cast<int>(static_cast<std::uint32_t>(s.MemberID)); })
        .Func("GetRTT", [](Slot& s) { return static_cast<int>(s.RTT); })
        .Func("GetFPS", [](Slot& s) { return static_cast<int>(s.FPS & 0xFF); })
        .Func("GetEasyMessage", [](Slot& s) { return static_cast<int>(s.EasyMessage); })
        .Func("SetEasyMessage", [](Slot& s, int v) { s.EasyMessage = static_cast<std::int8_t>(v); })
        .Func("GetSequence", [](Slot& s) { return static_cast<int>(s.Sequence); })
        .Func("GetNextSequence", [](Slot& s) { return static_cast<int>(s.NextSequence); })
        .Func("IsHeadsetPresent", [](Slot& s) { return HasBits(s.Flags, Slot::kFlagHeadset); })
        .Func("FailedSendBatterInfo", [](Slot& s) { return static_cast<int>(s.FailedSendBatterInfo); })
        .Func("ResetFailedSendBatterInfo", [](Slot& s) { s.FailedSendBatterInfo = 0; });
    root.Bind("CSqNetMemberSlot", slot);
}

// Bits 0 to 3 of Flags are the battle-OK marks and bits 4 to 7 the play-data marks. The two All
// checks want the full four bits of their group, however many slots are taken: with Flags 0x00F7,
// IsSyncPlayDataAll is true and IsBattleOKAll false. ResetBattleOK then leaves 0x00F0, keeping the
// play-data marks. GetSyncDataNum shifts the upper group down before counting, so 0x00B7 becomes
// 0x0B and gives 3.
void RegisterSession(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    using View = SqNetSessionView;
    using Session = SGameNetSession;
    Sqrat::Class<View> session(vm, "SQ_NetSession");
    session.Func("IsBattleOK", &SessionSideBit<Session::kFlagBattleOK0>)
        .Func("IsSyncPlayData", &SessionSideBit<Session::kFlagSyncPlayData0>)
        .Func("IsBattleOKAll", [](View& v) { return (v.session->Flags & 0x000F) == 0x000F; })
        .Func("IsSyncPlayDataAll", [](View& v) { return (v.session->Flags & 0x00F0) == 0x00F0; })
        .Func("BattlerCount",
              [](View& v) {
                  int count = 0;
                  // A slot counts as soon as its State is not 0, whatever the value; the mark bits
                  // in the session's Flags play no part.
                  for (const CGameMemberSlot& slot : v.session->Slot) count += slot.State != 0 ? 1 : 0;
                  return count;
              })
        .Func("ResetBattleOK", [](View& v) { v.session->Flags &= static_cast<std::uint16_t>(~0x000F); })
        .Func("GetStartCount", [](View& v) { return static_cast<int>(v.session->StartCount); })
        .Func("SetStartCount", [](View& v, int n) { v.session->StartCount = static_cast<std::uint32_t>(n); })
        .Func("GetTagType", [](View& v) { return static_cast<int>(v.session->TagType); })
        .Func("SetTagType", [](View& v, int n) { v.session->TagType = static_cast<std::uint32_t>(n); })
        .Func("IsForceStart", [](View& v) { return v.session->ForceStart == 1; })
        .Func("SetForceStart", [](View& v) { v.session->ForceStart = 0; })
        .Func("GetSessionInfo", [](View& v) { return &v.session->SessionInfo; })
        .Func("GetSyncDataNum", [](View& v) { return CountBits((v.session->Flags >> 4) & 0x0F); })
        .Func("GetMemberSlot", [](View& v, int i) { return PointerAt(v.session->Slot, i); })
        .Func("GetMySelfSlot", [](View& v) { return v.session->MySelf; })
        .Func("GetHostSlot", [](View& v) { return v.session->Host; });
    root.Bind("SQ_NetSession", session);
}

// The three clearing functions differ in reach: Clear calls the battle block's own method,
// ClearBattleParam clears the key data, and ClearNetBattleProcess resets the process parameters.
// The last one assigns in place, so an SQ_BattleProsParam that a script already holds still points
// at the live record and reads the fresh values.
void RegisterBattle(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    using View = SqNetBattleView;
    Sqrat::Class<View> battle(vm, "SQ_NetBattle");
    battle.Func("Clear", [](View& v) { v.battle->Clear(); })
        .Func("ClearBattleParam", [](View& v) { v.battle->KeyData.Clear(); })
        .Func("ClearNetBattleProcess", [](View& v) { v.battle->ProcessParam = SGameBattleProcessParam(); })
        .Func("GetBattleProsParam", [](View& v) { return &v.battle->ProcessParam; })
        .Func("GetBattleInfo", [](View& v, int i) { return PointerAt(v.battle->BattleInfo, i); })
        // The key data has no script class: scripts read its figures through the debug functions.
        .Func("GetBattleParam", [](View&) { return Sqrat::Object(); })
        .Func("GetBattlerInfo", [](View& v, int i) { return PointerAt(v.battle->BattlerInfo, i); });
    root.Bind("SQ_NetBattle", battle);
}

// Name, skin, colour and status go through helpers that take the array, while CurTairyoku is
// exposed as a plain variable. SetIsEdit stores one byte and IsEdit compares it with 0, so 2
// counts as true, but 256 is cut to 0 and counts as false.
void RegisterCharaState(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    using State = SGameCharaState;
    Sqrat::Class<State> chara(vm, "SQ_NetCharaState");
    chara.Func("GetName", [](State& s) { return GetText(s.Name); })
        .Func("SetName", [](State& s, const std::string& name) { SetText(s.Name, name); })
        .Func("GetSkin", [](State& s, int i) { return GetAt(s.Skin, i); })
        .Func("SetSkin", [](State& s, int i, int v) { SetAt(s.Skin, i, v); })
        .Func("GetColor", [](State& s, int i) { return GetAt(s.Color, i); })
        .Func("SetColor", [](State& s, int i, int v) { SetAt(s.Color, i, v); })
        .Func("GetStatus", [](State& s, int i) { return GetAt(s.Status, i); })
        .Func("SetStatus", [](State& s, int i, int v) { SetAt(s.Status, i, v); })
        .Func("IsEdit", [](State& s) { return s.IsEdit != 0; })
        .Func("SetIsEdit", [](State& s, int v) { s.IsEdit = static_cast<std::uint8_t>(v); })
        .Var("CurTairyoku", &State::CurTairyoku);
    root.Bind("SQ_NetCharaState", chara);
}

// SelectIndex, TeamID and CheerGirlNo are cast to signed bytes on writing: -1 comes back as -1,
// but 200 comes back as -56, so values must stay within -128 to 127. GetCharaState leads on to the
// character records of this battler.
void RegisterBattlerInfo(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    using Info = SGameBattlerInfo;
    Sqrat::Class<Info> info(vm, "SQ_NetBattlerInfo");
    info.Func("IsReceived", [](Info& i) { return HasBits(i.Flags, Info::kReceived); })
        .Func("SetReceived", [](Info& i, bool on) { SetBits(i.Flags, Info::kReceived, on); })
        .Func("IsFixed", [](Info& i) { return HasBits(i.Flags, Info::kFixed); })
        .Func("SetFixed", [](Info& i, bool on) { SetBits(i.Flags, Info::kFixed, on); })
        .Func("IsNPC", [](Info& i) { return HasBits(i.Flags, Info::kNpc); })
        .Func("SetNPC", [](Info& i, bool on) { SetBits(i.Flags, Info::kNpc, on); })
        .Func("IsCustomNPC", [](Info& i) { return HasBits(i.Flags, Info::kCustomNpc); })
        .Func("SetCustomNPC", [](Info& i, bool on) { SetBits(i.Flags, Info::kCustomNpc, on); })
        .Func("IsUseEditTeam", [](Info& i) { return HasBits(i.Flags, Info::kCustomNpc); })
        .Func("SetUseEditTeam", [](Info& i, bool on) { SetBits(i.Flags, Info::kCustomNpc, on); })
        .Func("GetSelectIndex", [](Info& i) { return static_cast<int>(i.SelectIndex); })
        .Func("SetSelectIndex", [](Info& i, int v) { i.SelectIndex = static_cast<std::int8_t>(v); })
        .Func("GetCharaState", [](Info& i, int n) { return PointerAt(i.CharaState, n); })
        .Func("GetTeamName", [](Info& i) { return GetText(i.TeamName); })
        .Func("SetTeamName", [](Info& i, const std::string& name) { SetText(i.TeamName, name); })
        .Func("GetTeamID", [](Info& i) { return static_cast<int>(i.TeamID); })
        .Func("SetTeamID", [](Info& i, int v) { i.TeamID = static_cast<std::int8_t>(v); })
        .Func("GetCheerGirlNo", [](Info& i) { return static_cast<int>(i.CheerGirlNo); })
        .Func("SetCheerGirlNo", [](Info& i, int v) { i.CheerGirlNo = static_cast<std::int8_t>(v); });
    root.Bind("SQ_NetBattlerInfo", info);
}

// The setters cast to an unsigned byte, so the usable range is 0 to 255: 300 is stored as 44 and
// -1 as 255. IsMirror treats any stored value other than 0 as true.
void RegisterCourseInfo(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    using Course = SGameCourseInfo;
    Sqrat::Class<Course> course(vm, "SQ_CourseInfo");
    course.Func("GetCourseNo", [](Course& c) { return static_cast<int>(c.CourseNo); })
        .Func("SetCourseNo", [](Course& c, int v) { c.CourseNo = static_cast<std::uint8_t>(v); })
        .Func("IsMirror", [](Course& c) { return c.IsMirror != 0; })
        .Func("SetIsMirror", [](Course& c, int v) { c.IsMirror = static_cast<std::uint8_t>(v); })
        .Func("GetItemNum", [](Course& c) { return static_cast<int>(c.ItemNum); })
        .Func("SetItemNum", [](Course& c, int v) { c.ItemNum = static_cast<std::uint8_t>(v); })
        .Func("GetExtraParam", [](Course& c) { return static_cast<int>(c.ExtraParam); })
        .Func("SetExtraParam", [](Course& c, int v) { c.ExtraParam = static_cast<std::uint8_t>(v); });
    root.Bind("SQ_CourseInfo", course);
}

// GetCourse goes one level down, to the course entries held inside this record. RandomSeed is a
// plain variable that scripts read and assign directly. SetUseExtraParam stores the low byte of an
// integer, unlike SetUseExtraPram of SQ_RoomInfo, which stores exactly 1 or 0 from a bool.
void RegisterBattleInfo(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    using Info = SGameBattleInfo;
    Sqrat::Class<Info> info(vm, "SQ_BattleInfo");
    info.Func("IsReceived", [](Info& i) { return HasBits(i.Flags, Info::kReceived); })
        .Func("SetIsReceived", [](Info& i, bool on) { SetBits(i.Flags, Info::kReceived, on); })
        .Func("IsUseEdit", [](Info& i) { return HasBits(i.Flags, Info::kUseEdit); })
        .Func("SetUseEdit", [](Info& i, bool on) { SetBits(i.Flags, Info::kUseEdit, on); })
        .Func("GetGameType", &GetField<Info, &Info::GameType>)
        .Func("SetGameType", &SetField<Info, &Info::GameType>)
        .Func("GetTimeLimit", &GetField<Info, &Info::TimeLimit>)
        .Func("SetTimeLimit", &SetField<Info, &Info::TimeLimit>)
        .Func("GetPlayNum", &GetField<Info, &Info::PlayNum>)
        .Func("SetPlayNum", &SetField<Info, &Info::PlayNum>)
        .Func("GetStageNo", &GetField<Info, &Info::StageNo>)
        .Func("SetStageNo", &SetField<Info, &Info::StageNo>)
        .Func("GetBGM", &GetField<Info, &Info::BGM>)
        .Func("SetBGM", &SetField<Info, &Info::BGM>)
        .Func("IsUseExtraParam", [](Info& i) { return i.UseExtraParam != 0; })
        .Func("SetUseExtraParam", [](Info& i, int v) { i.UseExtraParam = static_cast<std::uint8_t>(v); })
        .Func("GetCourseName", [](Info& i) { return GetText(i.CourseName); })
        .Func("SetCourseName", [](Info& i, const std::string& name) { SetText(i.CourseName, name); })
        .Func("GetBallLife", &GetField<Info, &Info::BallLife>)
        .Func("SetBallLife", &SetField<Info, &Info::BallLife>)
        .Func("GetCourseNum", &GetField<Info, &Info::CourseNum>)
        .Func("SetCourseNum", &SetField<Info, &Info::CourseNum>)
        .Func("GetCourse", [](Info& i, int n) { return PointerAt(i.Course, n); })
        .Var("RandomSeed", &Info::RandomSeed);
    root.Bind("SQ_BattleInfo", info);
}

// GameCount and PlayCount are cast to a byte, so a script that counts on from 255 to 256 stores 0.
// AddTotalPoint reads one entry, adds v and writes the sum back through the same helper as
// SetTotalPoint; a negative v subtracts, so 7 held and -2 added stores 5.
void RegisterProcessParam(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    using Param = SGameBattleProcessParam;
    Sqrat::Class<Param> param(vm, "SQ_BattleProsParam");
    param.Func("GetGameCount", [](Param& p) { return static_cast<int>(p.GameCount); })
        .Func("SetGameCount", [](Param& p, int v) { p.GameCount = static_cast<std::uint8_t>(v); })
        .Func("GetPlayCount", [](Param& p) { return static_cast<int>(p.PlayCount); })
        .Func("SetPlayCount", [](Param& p, int v) { p.PlayCount = static_cast<std::uint8_t>(v); })
        .Func("GetTotalPoint", [](Param& p, int i) { return GetAt(p.TotalPoint, i); })
        .Func("SetTotalPoint", [](Param& p, int i, int v) { SetAt(p.TotalPoint, i, v); })
        .Func("AddTotalPoint",
              [](Param& p, int i, int v) { SetAt(p.TotalPoint, i, GetAt(p.TotalPoint, i) + v); });
    root.Bind("SQ_BattleProsParam", param);
}

}  // namespace

// SQ_NetSessionParam is not among the classes bound here; RegisterNetSessionParamClass adds it, so
// both functions must run for scripts to have the full set.
void RegisterNetRecordClasses(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    Sqrat::Class<SqNetworkDatabaseView> database(vm, "SQ_NetworkDatabase");
    // This object holds no pointer: both of its calls fetch the database instance again, unlike
    // the session and battle views, which keep the one they found.
    database.Func("Clear", [](SqNetworkDatabaseView&) { CGameNetworkDatabase::GetInstance()->Clear(); })
        .Func("CheckPlayerTeamID", [](SqNetworkDatabaseView&, int team) {
            return CGameNetworkDatabase::GetInstance()->CheckPlayerTeamID(team);
        });
    root.Bind("SQ_NetworkDatabase", database);
    RegisterMemberSlot(vm, root);
    RegisterSession(vm, root);
    RegisterBattle(vm, root);
    RegisterCharaState(vm, root);
    RegisterBattlerInfo(vm, root);
    RegisterCourseInfo(vm, root);
    RegisterBattleInfo(vm, root);
    RegisterProcessParam(vm, root);
}

// Read-only for scripts, as no setter is bound. The bits tested are the same SGameSessionInfo
// constants that InitCreateObj and the SQ_RoomCreateObj setters put into a create record, which is
// where a script chooses them before ordering a session.
void RegisterNetSessionParamClass(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    using Info = SGameSessionInfo;
    Sqrat::Class<Info> info(vm, "SQ_NetSessionParam");
    info.Func("IsQuickMatching", &SessionFlag<Info::kQuickMatch>)
        .Func("IsLobbyMatching", &SessionFlag<Info::kLobbyMatch>)
        .Func("IsRuleArrange", &SessionFlag<Info::kRuleArrange>)
        .Func("IsUseEditCourse", &SessionFlag<Info::kUseEditCourse>)
        .Func("IsJoinLimit", &SessionFlag<Info::kJoinLimit>)
        .Func("IsUseEditTeam", &SessionFlag<Info::kUseEditTeam>)
        .Func("IsUseVoiceChat", &SessionFlag<Info::kUseVoiceChat>)
        .Func("IsFormatTag", &SessionFlag<Info::kFormatTag>)
        .Func("GetMemberMax", [](Info& i) { return static_cast<int>(i.MemberMax); });
    root.Bind("SQ_NetSessionParam", info);
}

}  // namespace Sample
