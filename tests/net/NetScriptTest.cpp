// The network record classes and the online globals through the VM: live records against
// script-made ones, the value conventions (text widths, indices outside the arrays, low bits), and
// the frame of a match while online and offline.
#include "FakeVoiceChat.h"
#include "ScriptCases.h"
#include "ScriptVm.h"

#include "bind/SQ_BindNetwork.h"
#include "net/GameNetworkCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The database, the key buffer and the network control are process-wide singletons, so what one
// test leaves in them would be seen by the next. Clearing them before and after each test keeps
// the cases independent of their order and leaves nothing behind for other suites in the same
// binary.
class NetScript : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        Sample::SQ_BindNetwork(nullptr, nullptr);
    }
    void TearDown() override { Reset(); }
    // Of the control, just the two wait-related fields are put back here. A test that sets other
    // fields of it, such as StatusWord, LoadedStageSignal or the voice chat manager, has to
    // restore them itself before it ends.
    static void Reset() {
        CGameNetworkDatabase::GetInstance()->Clear();
        *SGameNetKeyBuffer::GetInstance() = SGameNetKeyBuffer();
        CGameNetworkCtrl::GetInstance()->SkipTimeStep = 0;
        CGameNetworkCtrl::GetInstance()->NetworkWaiting = 0;
    }

    // The member hides the namespace function of the same name, so the nettest:: qualifier is
    // needed for the call to reach the helper. Each case pairs a script expression with the text
    // its result should have.
    void ExpectAll(const std::vector<nettest::ScriptCase>& cases) { nettest::ExpectAll(m_vm, cases); }

    // A reference to the live singleton: what a test writes through it is what the scripts read,
    // and the other way round.
    CGameNetworkDatabase& Database() { return *CGameNetworkDatabase::GetInstance(); }
    inputtest::ScriptVm m_vm;
};

// Checks sharing in both directions: scripts write and C++ reads, then C++ writes TagType and a
// script reads it. A getter that handed out a copy would leave the database unchanged and fail the
// first expectations.
TEST_F(NetScript, RecordsFromMethodsAreTheDatabasesOwn) {
    m_vm.Run(
        "SQ_NetBattle().GetBattleInfo(0).SetStageNo(12); SQ_NetBattle().GetBattleInfo(1).RandomSeed = 77;");
    EXPECT_EQ(Database().Battle.BattleInfo[0].StageNo, 12);
    EXPECT_EQ(Database().Battle.BattleInfo[1].RandomSeed, 77u);
    // The stage number 3 differs from the 12 already stored, so a script-made record that aliased
    // slot 0 would show up here.
    m_vm.Run("local info = SQ_BattleInfo(); info.SetStageNo(3);");
    EXPECT_EQ(Database().Battle.BattleInfo[0].StageNo, 12) << "a script-made record is its own";
    m_vm.Run("SQ_NetBattle().GetBattlerInfo(2).GetCharaState(5).SetSkin(3, -2)");
    EXPECT_EQ(Database().Battle.BattlerInfo[2].CharaState[5].Skin[3], -2);
    Database().Session.TagType = 9;
    // Apart from TagType, these read fields nothing has written since SetUp cleared the database.
    // Unset pointers arrive in the script as null, while an untouched slot's RTT is -1 and an
    // untouched battle's game type is 4, so a cleared record is not all zeros.
    ExpectAll({{"SQ_NetSession().GetTagType()", "9"},
               {"(SQ_NetSession().GetMySelfSlot()) == null", "true"},
               {"(SQ_NetSession().GetHostSlot()) == null", "true"},
               {"SQ_NetSession().GetMemberSlot(2).GetRTT()", "-1"},
               {"SQ_NetBattle().GetBattleInfo(0).GetGameType()", "4"},
               {"(SQ_NetBattle().GetBattleParam()) == null", "true"}});
    m_vm.Run("SQ_NetworkDatabase().Clear()");
    EXPECT_EQ(Database().Battle.BattleInfo[0].StageNo, 0);
}

TEST_F(NetScript, ValueConventions) {
    // The two ids differ in their upper halves and share the low 32 bits, 0x00000005. The script
    // finds them equal, so scripts cannot tell members apart by MemberID() when just the upper
    // half differs.
    Database().Session.Slot[1].MemberID = 0x1234567800000005ull;
    Database().Session.Slot[2].MemberID = 0x0000000100000005ull;
    // 0x013C is 316, but the script reads the low byte, 0x3C, which is 60.
    Database().Session.Slot[1].FPS = 0x013C;
    Database().Battle.ProcessParam.TotalPoint[1] = 65534;
    ExpectAll({
        {"SQ_NetSession().GetMemberSlot(1).MemberID() == SQ_NetSession().GetMemberSlot(2).MemberID()",
         "true"},
        {"SQ_NetSession().GetMemberSlot(1).GetFPS()", "60"},
        {"(SQ_NetSession().GetMemberSlot(4)) == null", "true"},
        {"(SQ_NetSession().GetMemberSlot(-1)) == null", "true"},
        {"(SQ_NetBattle().GetBattleInfo(4)) == null", "true"},
        {"(SQ_NetBattle().GetBattlerInfo(0).GetCharaState(6)) == null", "true"},
        {"(SQ_NetBattle().GetBattleInfo(0).GetCourse(20)) == null", "true"},
    });
    // 65534 + 5 is 65539, and less 65536 that leaves 3.
    m_vm.Run("SQ_NetBattle().GetBattleProsParam().AddTotalPoint(1, 5)");
    EXPECT_EQ(Database().Battle.ProcessParam.TotalPoint[1], 3) << "wraps at 16 bits";
    // Cases that need several statements are wrapped in a function called on the spot, because a
    // case is one expression. The 20-letter name is cut to 16 and the 40-letter team name to 30.
    // Skin writes at 4 and -1 have no effect, so reading index 4 gives 0. Colour 300 keeps its low
    // byte, 300 - 256 = 44, while the team id keeps its sign.
    ExpectAll({
        {"(function() { local c = SQ_NetCharaState(); c.SetName(\"abcdefghijklmnopqrst\"); return "
         "c.GetName(); })()",
         "abcdefghijklmnop"},
        {"(function() { local c = SQ_NetCharaState(); c.SetSkin(4, 9); c.SetSkin(-1, 9); return "
         "c.GetSkin(4); })()",
         "0"},
        {"(function() { local c = SQ_NetCharaState(); c.SetColor(0, 300); return c.GetColor(0); })()", "44"},
        {"(function() { local b = SQ_NetBattlerInfo(); b.SetCustomNPC(true); return b.IsUseEditTeam(); })()",
         "true"},
        {"(function() { local b = SQ_NetBattlerInfo(); b.SetTeamID(-3); return b.GetTeamID(); })()", "-3"},
        {"(function() { local b = SQ_NetBattlerInfo(); b.SetTeamName(\"" + std::string(40, 'x') +
             "\"); return b.GetTeamName().len(); })()",
         "30"},
        {"SQ_NetSession().GetSessionInfo().IsQuickMatching()", "false"},
    });
    Database().Session.SessionInfo.SessionFlags =
        SGameSessionInfo::kQuickMatch | SGameSessionInfo::kFormatTag;
    Database().Session.SessionInfo.MemberMax = 4;
    // 0x00B0 has bits 4, 5 and 7 set. Read as one bit per index from bit 4 up, that is indices 0,
    // 1 and 3: the count is 3, index 1 is in, index 2 is not, and so the check for all fails.
    Database().Session.Flags = 0x00B0;
    ExpectAll({{"SQ_NetSession().GetSessionInfo().IsQuickMatching()", "true"},
               {"SQ_NetSession().GetSessionInfo().IsFormatTag()", "true"},
               {"SQ_NetSession().GetSessionInfo().GetMemberMax()", "4"},
               {"SQ_NetSession().GetSyncDataNum()", "3"},
               {"SQ_NetSession().IsSyncPlayData(1)", "true"},
               {"SQ_NetSession().IsSyncPlayData(2)", "false"},
               {"SQ_NetSession().IsSyncPlayData(4)", "false"},
               {"SQ_NetSession().IsSyncPlayDataAll()", "false"}});
}

// Nothing goes online here, so the queries have to give harmless answers: false, null or 0, for
// indices inside and outside the room alike.
TEST_F(NetScript, OfflineTheFrameOfAMatchDoesNothing) {
    ExpectAll({{"SQ_IsOnline()", "false"},
               {"SQ_UpdateNetworkWait()", "false"},
               {"SQ_IsNetworkWaiting()", "false"},
               {"(SQ_GetRoomMemberInfo(3)) == null", "true"},
               {"(SQ_GetRoomMemberInfo(4)) == null", "true"},
               {"(SQ_GetRoomMemberInfo(-1)) == null", "true"},
               {"SQ_GetInBuffer(9)", "0"},
               {"SQ_IsHostChangePopup()", "false"}});
    // The frame counter stays at 0 offline; the online test below makes the same call and sees it
    // move to 1.
    m_vm.Run("SQ_TimeStep()");
    EXPECT_EQ(Database().Battle.KeyData.CurTime, 0);
    // Pausing works without a session, since the flag lives in the key buffer. The spelling is
    // that of the bound name, so scripts have to use it as it stands.
    m_vm.Run("SQ_SetNetwrokPause(true)");
    EXPECT_EQ(SGameNetKeyBuffer::GetInstance()->IsNetworkPause, 1);
    ExpectAll({{"SQ_IsNetwrokPause()", "true"}});
}

// Follows one key through a frame: converted by the script, stored for a later frame, then
// converted back when its frame is played.
TEST_F(NetScript, OnlineKeysPassThroughTheScriptsConverters) {
    SGameNetSession& session = Database().Session;
    session.Slot[0].State = CGameMemberSlot::kStatePresent;
    session.Slot[0].Flags =
        CGameMemberSlot::kFlagHost | CGameMemberSlot::kFlagBattler | CGameMemberSlot::kFlagSide0;
    // One slot is the own member, the host and the battler of side 0 at once, so there is no
    // remote peer whose keys the wait could be held up by.
    session.MySelf = session.Host = session.Battler[0] = &session.Slot[0];
    m_vm.Run(
        "function ConvertKeyBuffer(k) { return k | 0x0421; } "
        "function ReConvertKeyBuffer(k) { return k + 7; }");
    m_vm.Run("SQ_SetOnline(); SQ_InitKeyData();");
    EXPECT_EQ(Database().Battle.KeyData.Delay, 1);
    CGameNetworkCtrl::GetInstance()->SkipTimeStep = 0;
    m_vm.Run("SQ_UpdateNetKeyBuffer()");
    // With a delay of 1, the key taken in frame 0 is stored for frame 1. ConvertKeyBuffer turns
    // key 0 into 0x0421, and 0x0021 is kept, so bit 0x0400 is the one dropped.
    const SGameKeyNode* newest = Database().Battle.KeyData.Ring[0].Head;
    EXPECT_EQ(newest->Frame, 1);
    EXPECT_EQ(newest->Key, 0x0021) << "converted, the engine's bits cleared";
    EXPECT_EQ(SGameNetKeyBuffer::GetInstance()->Key[0].Now, 7) << "frame 0's key 0, reconverted";
    ExpectAll(
        {{"SQ_UpdateNetworkWait()", "true"}, {"SQ_IsNetworkWaiting()", "false"}, {"SQ_GetDelay()", "1"}});
    m_vm.Run("SQ_TimeStep()");
    EXPECT_EQ(Database().Battle.KeyData.CurTime, 1);
}

TEST_F(NetScript, NetworkCtrlReadsTheFramesStatusBits) {
    CGameNetworkCtrl& ctrl = *CGameNetworkCtrl::GetInstance();
    // With just these two bits set, both the failed-connect and the failed-disconnect query answer
    // true. 256 and -255 have the low bytes 0 and 1, which would look like valid indices if cut to
    // 8 bits; the send calls still return false.
    ctrl.StatusWord = CGameNetworkCtrl::kStatusConnectFailed | CGameNetworkCtrl::kStatusKicked;
    ExpectAll({{"SQ_NetworkCtrl().FailedConnectRoom()", "true"},
               {"SQ_NetworkCtrl().FailedDisconnectRoom()", "true"},
               {"SQ_NetworkCtrl().SucceedConnectRoom()", "false"},
               {"SQ_NetworkCtrl().CheckKickedRoom()", "true"},
               {"SQ_NetworkCtrl().CheckHostLost()", "false"},
               {"SQ_NetworkCtrl().IsExistSession()", "false"},
               {"SQ_NetworkCtrl().CheckCharaDecision(4)", "false"},
               {"SQ_NetworkCtrl().IsVoiceChatSpeaking(-1)", "false"},
               {"SQ_NetworkCtrl().SendBattlerInfo(256)", "false"},
               {"SQ_NetworkCtrl().SendDecisionCharctar(-255, 1)", "false"}});
    // Every instance acts on the one controller.
    m_vm.Run("local a = SQ_NetworkCtrl(); local b = SQ_NetworkCtrl(); a.SetLoadedStageSignal();");
    EXPECT_EQ(ctrl.LoadedStageSignal, 1);
    // Reset does not touch these two fields, so they are put back by hand.
    ctrl.LoadedStageSignal = 0;
    ctrl.StatusWord = 0;
    Database().Battle.BattlerInfo[2].Flags = SGameBattlerInfo::kFixed;
    ExpectAll({{"SQ_NetworkCtrl().CheckCharaDecision(2)", "true"}});
}

TEST_F(NetScript, AVoiceChatSpeakerIsABattlerWithAHeadsetWhoTalks) {
    nettest::FakeVoiceChat voice;
    CGameNetworkCtrl::GetInstance()->SetVoiceChatManager(&voice);
    SGameNetSession& session = Database().Session;
    CGameMemberSlot& slot = session.Slot[1];
    slot.State = CGameMemberSlot::kStatePresent;
    slot.MemberID = 77;
    // Slot 1 is placed as battler 2 on purpose: the script's argument is a battler index. Asking
    // for 2 finds the talking member, and asking for 1 gives false although that is the member's
    // slot number.
    session.Battler[2] = &slot;
    const struct {
        bool headset, talking;
        const char* speaking;
    } cases[] = {{true, true, "true"}, {false, true, "false"}, {true, false, "false"}};
    for (const auto& c : cases) {
        // Flags and talkers are both rebuilt for each case, so nothing carries over from the one
        // before.
        slot.Flags = c.headset ? CGameMemberSlot::kFlagHeadset : 0;
        voice.talkers.clear();
        if (c.talking) voice.talkers.insert(77);
        ExpectAll({{"SQ_NetworkCtrl().IsVoiceChatSpeaking(2)", c.speaking},
                   {"SQ_NetworkCtrl().IsVoiceChatSpeaking(1)", "false"}});
    }
    // The control holds a pointer to a local object, so it has to be cleared before voice goes out
    // of scope.
    CGameNetworkCtrl::GetInstance()->SetVoiceChatManager(nullptr);
}

}  // namespace
