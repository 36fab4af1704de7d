// The lobby script classes through the VM: the server's records as the scripts fill them, the
// orders and their effects on the database, the record initialisers, the node readers, the
// registration order, and a server the game control does not hand out.
#include "FakeVoiceChat.h"
#include "IdleNetworkServer.h"
#include "LobbyPlayers.h"
#include "ScriptCases.h"
#include "ScriptVm.h"

#include "bind/SQ_BindNetwork.h"
#include "net/GameNetworkCtrl.h"
#include "net/IGameNetworkServer.h"

#include "IGameControl.h"
#include "mox/Logger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A server that records the orders it gets and answers each with its set result.
class FakeServer : public nettest::IdleNetworkServer {
public:
    // One entry for each order received, such as "CreateSession error=0". Tests clear it between
    // cases.
    std::vector<std::string> calls;
    std::int32_t answer = kDone;
    bool loggedIn = true;
    bool changing = false;

    // Writes down the LastServerError found on entry and then leaves 7 behind. An entry with
    // error=0 therefore shows that the error was cleared before the call, and error=7 that an
    // earlier order's value was still there.
    std::int32_t Called(const char* name) {
        calls.push_back(std::string(name) + " error=" + std::to_string(LastServerError));
        LastServerError = 7;
        return answer;
    }
    std::int32_t NetworkInit(Sample::SNetNetworkInitObj* r) override { return Record(r, "NetworkInit"); }
    std::int32_t CreateSession(Sample::SNetCreateSessionObj* r) override {
        return Record(r, "CreateSession");
    }
    std::int32_t DeleteSession(Sample::SNetCreateSessionObj* r) override {
        return Record(r, "DeleteSession");
    }
    std::int32_t SearchSession(Sample::SNetSearchSessionObj* r) override {
        return Record(r, "SearchSession");
    }
    std::int32_t ConnectSession(Sample::SNetConnectSessionObj* r) override {
        return Record(r, "ConnectSession");
    }
    std::int32_t ConnectInviteSession(Sample::SNetConnectSessionObj* r) override {
        return Record(r, "ConnectInviteSession");
    }
    std::int32_t DisconnectSession(Sample::SNetConnectSessionObj* r) override {
        return Record(r, "DisconnectSession");
    }
    std::int32_t ClearServerData() override { return Called("ClearServerData"); }
    // While loggedIn is false, the script initialisers are expected to refuse and leave the
    // records alone.
    bool CheckNetworkLogin() override { return loggedIn; }
    bool IsChangingHost() override { return changing; }
    std::int32_t KickOutRoomMember(std::int32_t slot) override {
        return Called(("KickOutRoomMember " + std::to_string(slot)).c_str());
    }

private:
    // The order's record must be the server's own one.
    template <class R>
    std::int32_t Record(R* record, const char* name) {
        // Compares plain addresses, so one template serves the differing record types. Deleting
        // uses the create record and disconnecting the connect record, which is why four records
        // cover seven orders. Any other object adds " foreign" to the entry, which makes a
        // comparison of the log fail.
        const bool own = static_cast<const void*>(record) == &NetworkInitObj ||
                         static_cast<const void*>(record) == &CreateSessionObj ||
                         static_cast<const void*>(record) == &SearchSessionObj ||
                         static_cast<const void*>(record) == &ConnectSessionObj;
        return Called((std::string(name) + (own ? "" : " foreign")).c_str());
    }
};

class FakeControl : public Sample::IGameControl {
public:
    // Null until a fixture sets it, and handed out by GetNetworkServer as it is.
    Sample::IGameNetworkServer* server = nullptr;
    Sample::IAutoSaveControl* GetAutoSaveControl() override { return nullptr; }
    Sample::ISystemUtilControl* GetSystemUtil() override { return nullptr; }
    Sample::IGameNetworkServer* GetNetworkServer() override { return server; }
    void Exit() override {}
    void SetLanguage(int) override {}
};

class LobbyScript : public ::testing::Test {
protected:
    // The database is one object for the whole process, so it is cleared before and after each
    // test; otherwise a State or identity left by one test would show in the next.
    void SetUp() override {
        CGameNetworkDatabase::GetInstance()->Clear();
        m_control.server = &m_server;
        Sample::SQ_BindNetwork(nullptr, &m_control);
    }
    void TearDown() override { CGameNetworkDatabase::GetInstance()->Clear(); }

    void ExpectAll(const std::vector<nettest::ScriptCase>& cases) { nettest::ExpectAll(m_vm, cases); }
    // The expression evaluated after statements, in one function.
    static std::string After(const std::string& statements, const std::string& expression) {
        // Wraps the statements in a function that is called at once, so its locals don't leak into
        // the next case. After("local i = 1;", "i + 1") becomes (function() { local i = 1; return
        // i + 1; })().
        return "(function() { " + statements + " return " + expression + "; })()";
    }

    // Members go in reverse order, so the VM is destroyed before the control and the server that
    // its bindings reach.
    FakeServer m_server;
    FakeControl m_control;
    inputtest::ScriptVm m_vm;
};

// Writes values that don't fit and reads back what the record kept. A game type of 300 comes back
// as 44, which is 300 - 256, the low byte. A 70-character course name is cut to 31. AddID stops
// counting at 20 although 21 ids are added, and leaves an UpdateNum of -1 as it is. An index of -1
// or 4 gives no game info.
TEST_F(LobbyScript, RecordClassesKeepTheirFieldWidths) {
    const std::string long70(70, 'r');
    ExpectAll({
        {After("local o = SQ_RoomCreateObj(); o.MemberMax = 4;", "o.MemberMax"), "4"},
        {After("local o = SQ_RoomCreateObj();", "o.GetGameInfo(4) == null && o.GetGameInfo(-1) == null"),
         "true"},
        {After("local i = SQ_RoomInfo(); i.SetGameType(300);", "i.GetGameType()"), "44"},
        {After("local i = SQ_RoomInfo(); i.SetBgmNo(-3);", "i.GetBgmNo()"), "-3"},
        {After("local i = SQ_RoomInfo(); i.SetCourseName(\"" + long70 + "\");", "i.GetCourseName().len()"),
         "31"},
        {After("local i = SQ_RoomInfo(); i.SetUseExtraPram(true);", "i.IsUseExtraPram()"), "true"},
        {After("local o = SQ_RoomSearchObj(); o.PlayFromatFilter = 2; o.MemberNum = 3;",
               "o.PlayFromatFilter * 10 + o.MemberNum"),
         "23"},
        {After("local o = SQ_RoomConnectObj(); o.AppVer = 4102; o.SearchIndex = 7;",
               "o.AppVer + o.SearchIndex"),
         "4109"},
        {After("local u = SQ_SearchUpdateObj(); for (local i = 0; i < 21; i++) u.AddID(i);", "u.UpdateNum"),
         "20"},
        {After("local u = SQ_SearchUpdateObj(); u.UpdateNum = -1; u.AddID(5);", "u.UpdateNum"), "-1"},
        {"SQ_NetSessionParam().GetMemberMax()", "0"},
    });
}

// Runs each order with the server answering done and then failed. The script must get the server's
// answer unchanged, the error must be cleared before the server is called, and the session's State
// may move only if the order started.
TEST_F(LobbyScript, OrdersClearTheLastErrorAndMarkTheSession) {
    struct Case {
        const char* order;
        const char* call;
        std::int32_t stateStarted;  // the session block's State after an order that started
    } cases[] = {
        {"OrderNetworkInit", "NetworkInit", 0},
        {"OrderCreateSession", "CreateSession", 1},
        {"OrderDeleteSession", "DeleteSession", 3},
        {"OrderSearchSession", "SearchSession", 0},
        {"OrderConnectSession", "ConnectSession", 1},
        {"OrderConnectInviteSession", "ConnectInviteSession", 1},
        {"OrderDisconnectSession", "DisconnectSession", 3},
    };
    for (std::int32_t answer : {Sample::IGameNetworkServer::kDone, Sample::IGameNetworkServer::kFailed}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.order) + " answering " + std::to_string(answer));
            // Cleared for each case, so a State set by the order before can't pass for this one's.
            CGameNetworkDatabase::GetInstance()->Clear();
            m_server.calls.clear();
            m_server.answer = answer;
            // 9 is neither the 0 expected in the log nor the 7 that Called leaves, so error=0 can
            // only come from a clearing by the order itself.
            m_server.LastServerError = 9;
            EXPECT_EQ(m_vm.Eval("SQ_GameServer()." + std::string(c.order) + "()"), std::to_string(answer));
            ASSERT_EQ(m_server.calls.size(), 1u);
            // The exact comparison also rules out the " foreign" mark, which proves that the
            // script order passed the server's own record.
            EXPECT_EQ(m_server.calls[0], std::string(c.call) + " error=0");
            const SGameNetSession& session = CGameNetworkDatabase::GetInstance()->Session;
            EXPECT_EQ(session.State, answer == 0 ? c.stateStarted : 0);
        }
    }
    // The loop ends with the failed answer, so the orders below need done set again.
    m_server.answer = 0;
    // A started create order copies its session id into the connect record, and a started connect
    // order copies its own back. Using 5 and then 8 shows both directions.
    m_server.CreateSessionObj.SessionID = 5;
    m_vm.Run("SQ_GameServer().OrderCreateSession()");
    EXPECT_EQ(m_server.ConnectSessionObj.SessionID, 5u);
    m_server.ConnectSessionObj.SessionID = 8;
    m_vm.Run("SQ_GameServer().OrderConnectSession()");
    EXPECT_EQ(m_server.CreateSessionObj.SessionID, 8u);
    m_vm.Run("SQ_GameServer().OrderNetworkInit()");
    EXPECT_EQ(CGameNetworkDatabase::GetInstance()->MySelf.InitState, SGameMySelfInfo::kInitOrdered);
    // The init order above left LastServerError at 7, which the two calls below are expected to
    // find untouched.
    m_server.calls.clear();
    ExpectAll(
        {{"SQ_GameServer().KickOutRoomMember(2)", "0"}, {"SQ_GameServer().OrderClearServerData()", "0"}});
    EXPECT_EQ(m_server.calls,
              (std::vector<std::string>{"KickOutRoomMember 2 error=7", "ClearServerData error=7"}))
        << "only the orders clear the last error";
    ExpectAll(
        {{"SQ_GameServer().GetLastServerError()", "7"},
         {After("SQ_GameServer().ClearLastServerError();", "SQ_GameServer().GetLastServerError()"), "0"}});
}

// Calls the initialisers first without a login, where nothing may change, and then with one. The
// references taken below point at the live records, so the later checks see what the scripts have
// written since.
TEST_F(LobbyScript, InitialisersFillTheRecordsFromTheOwnIdentity) {
    SGameMySelfInfo& own = CGameNetworkDatabase::GetInstance()->MySelf;
    // Needs more than 32 bits, so a cut on the way into HostID or OwnID would show.
    own.OwnID = 0x1234567890ull;
    std::strcpy(own.OwnName, "Ann Lee");
    // These three values differ from what the initialisers write, so a refused call that still
    // wrote something would be noticed.
    m_server.CreateSessionObj.SessionFlags = 0x04;
    m_server.SearchSessionObj.MatchType = 9;
    m_server.SearchResultCount = 4;
    m_server.loggedIn = false;
    ExpectAll({{"SQ_GameServer().InitCreateObjForQuickRoom()", "false"},
               {"SQ_GameServer().InitSearchObj()", "false"},
               {"SQ_GameServer().InitConnectObj()", "false"}});
    EXPECT_EQ(m_server.CreateSessionObj.SessionFlags, 0x04) << "nothing changed while not logged in";
    EXPECT_EQ(m_server.SearchSessionObj.MatchType, 9);
    EXPECT_EQ(m_server.SearchResultCount, 4);

    m_server.loggedIn = true;
    ExpectAll({{"SQ_GameServer().InitCreateObjForQuickRoom()", "true"}});
    const Sample::SNetCreateSessionObj& create = m_server.CreateSessionObj;
    EXPECT_EQ(create.SessionFlags, SGameSessionInfo::kQuickMatch);
    EXPECT_EQ(create.HostID, own.OwnID);
    EXPECT_EQ(create.GameVersion, 4102);
    EXPECT_EQ(create.Reserved0, 255);
    EXPECT_EQ(create.Reserved1, 0);
    // SetFormatTag is called twice to show that it sets its bit and does not toggle it: the flags
    // hold the bit once beside the quick-match and voice-chat ones. The session name is cut from
    // 70 to 60 characters, and the game info is edited in place.
    m_vm.Run(
        "local o = SQ_GameServer().GetCreateSessionObj(); o.MemberMax = 3; o.SetFormatTag(); "
        "o.SetFormatTag(); "
        "o.SetUseVoiceChat(); o.SetSessionName(\"" +
        std::string(70, 's') + "\"); o.GetGameInfo(2).SetCourseNo(6);");
    EXPECT_EQ(create.MemberMax, 3);
    EXPECT_EQ(create.SessionFlags,
              SGameSessionInfo::kQuickMatch | SGameSessionInfo::kFormatTag | SGameSessionInfo::kUseVoiceChat);
    EXPECT_EQ(std::string(create.SessionName), std::string(60, 's'));
    EXPECT_EQ(create.GameInfo[2].CourseNo, 6);
    // Initialising again replaces the flags as a whole and puts MemberMax back from 3 to 0, so a
    // script has to call the initialiser before its own settings.
    ExpectAll({{"SQ_GameServer().InitCreateObjForLobbyRoom()", "true"}});
    EXPECT_EQ(create.SessionFlags, SGameSessionInfo::kLobbyMatch) << "the initialiser clears the added bits";
    EXPECT_EQ(create.MemberMax, 0);

    ExpectAll({{"SQ_GameServer().InitSearchObj()", "true"}});
    const Sample::SNetSearchSessionObj& search = m_server.SearchSessionObj;
    // Preparing a search also drops the earlier results: the count set to 4 above is 0 now.
    EXPECT_EQ(m_server.SearchResultCount, 0);
    EXPECT_EQ(search.OwnID, own.OwnID);
    EXPECT_EQ(search.GameVersion, 4102);
    EXPECT_EQ(search.MatchType, 0);
    // JoinFirstRoom puts the same 255 into these six filters before its search.
    for (std::uint8_t filter : {search.InRoomFilter, search.PlayTypeFilter, search.PlayFromatFilter,
                                search.UseEditTeamFilter, search.UseEditCourseFilter, search.PlayRuleFilter})
        EXPECT_EQ(filter, 255);
    EXPECT_EQ(search.MemberNum, 3);
    EXPECT_EQ(search.Reserved0, 255) << "the reserved byte after MemberNum";
    EXPECT_EQ(search.HostRTTFilter, 0);
    EXPECT_EQ(search.Reserved1, 0);
    m_vm.Run("local o = SQ_GameServer().GetSearchSessionObj(); o.MatchType = 1; o.HostRTTFilter = 2;");
    EXPECT_EQ(search.MatchType, 1);
    EXPECT_EQ(search.HostRTTFilter, 2);

    // Set to 7 so that the reset to 0 by the initialiser can be seen.
    m_server.ConnectSessionObj.SearchIndex = 7;
    ExpectAll({{"SQ_GameServer().InitConnectObj()", "true"}});
    const Sample::SNetConnectSessionObj& connect = m_server.ConnectSessionObj;
    EXPECT_EQ(connect.OwnID, own.OwnID);
    EXPECT_STREQ(connect.OwnName, "Ann Lee");
    EXPECT_EQ(connect.AppVer, 4102);
    EXPECT_EQ(connect.SearchIndex, 0);
    m_vm.Run("SQ_GameServer().GetConnectSessionObj().SearchIndex = 2;");
    EXPECT_EQ(connect.SearchIndex, 2);

    // The message is cut from 600 characters to 511, and Clear puts the member index to -1, not to
    // 0.
    m_vm.Run("local f = SQ_GameServer().GetFriendRequestObj(); f.SetMemberIndex(3); f.SetReqMessage(\"" +
             std::string(600, 'm') + "\");");
    EXPECT_EQ(m_server.RequestFriendObj.MemberIndex, 3);
    EXPECT_EQ(std::string(m_server.RequestFriendObj.ReqMessage).size(), 511u);
    m_vm.Run("SQ_GameServer().GetFriendRequestObj().Clear();");
    EXPECT_EQ(m_server.RequestFriendObj.MemberIndex, -1);
}

// The counts come straight from the server's fields, while the calls that update results or load
// friends answer 100, the same answer a refused order gives. InviteSeq is changed by later cases
// of the list, so the case reading 3 has to stand before them.
TEST_F(LobbyScript, QueriesAndStubsAnswerTheServersFigures) {
    m_server.SearchResultCount = 3;
    m_server.FriendCount = 2;
    m_server.InviteSeq = 3;
    ExpectAll({
        {"SQ_GameServer().GetSearchResultNum()", "3"},
        {"SQ_GameServer().GetFriendListNum()", "2"},
        {"SQ_GameServer().IsRoomCreater()", "false"},
        {"SQ_GameServer().StartUpdateAllSeachResult()", "100"},
        {"SQ_GameServer().CheckUpdateSeachResult()", "100"},
        {"SQ_GameServer().StartUpdateSeachResult(SQ_SearchUpdateObj())", "100"},
        {"SQ_GameServer().StartUpdateSeachResult(null)", "100"},
        {"SQ_GameServer().LoadFriendList()", "100"},
        {"SQ_Networker().CheckNetworkLogin()", "true"},
        {"SQ_Networker().GetInviteSeq()", "3"},
        {After("SQ_Networker().ResetInviteSeq();", "SQ_Networker().GetInviteSeq()"), "0"},
        {After("SQ_Networker().SetInviteSeq(2);", "SQ_Networker().GetInviteSeq()"), "2"},
        {"SQ_Networker().CheckVoiceChatEnable()", "true"},
    });
    // Null is accepted above, but an object of another script class raises an error. The script
    // catches and prints it, so the text comes back from Run. The comparison covers just the
    // start, up to where the actual type is named.
    const std::string wrong =
        m_vm.Run("try { SQ_GameServer().StartUpdateSeachResult(SQ_RoomInfo()); } catch (e) { print(e); }");
    EXPECT_EQ(wrong.find("wrong type (SQ_SearchUpdateObj expected, got "), 0u) << wrong;
    m_vm.Run("SQ_GameServer().ClearNetworkInitObject()");
}

// Fills nodes on the C++ side and reads them through script objects bound to a position. A reader
// that is unbound, or bound past the end at 20 or 100, must report inactive, and an unbound one
// gives neutral values.
TEST_F(LobbyScript, NodeReadersBindPoolPositions) {
    // The node pointers are dereferenced below, so the test stops here if a pool can't be made.
    ASSERT_TRUE(m_server.CreateSearchResultNodes());
    ASSERT_TRUE(m_server.CreateFriendNodes());
    Sample::CNetSearchResultNode& result = *m_server.GetSearchResultNode(2);
    // The script is expected to see 3, the lower 32 bits of this id; the upper half, 0x12345678,
    // does not reach it.
    result.SetSessionID(0x1234567800000003ull);
    result.SetSessionName("Friday room");
    result.SetHostName("Ann Lee");
    result.SetMemberMax(4);
    result.SetMemberNow(2);
    // 0x0086 is 128 + 4 + 2, so the script reads 134.
    result.SetSessionFlag(0x0086);
    result.SetHostRTT(35);
    result.EditGameInfo(1)->CourseNo = -2;
    // Limits the global readers: positions 0 to 2 count as searched rooms, so asking for the host
    // of 3 gets no name, and neither does -1.
    m_server.SearchResultCount = 3;
    Sample::CNetFriendNode& member = *m_server.GetFriendNode(1);
    member.SetName("Bob");
    member.SetBattlerNo(2);
    const std::string bound = "local r = SQ_NetSearchResult(); r.BindValue(2);";
    // Without a BindValue, the member maximum reads 0 and the RTT -1; joined behind a missing name
    // they give the expected "0-1". The friend reader gives "-1" in the same way.
    const std::string unbound = "local r = SQ_NetSearchResult();";
    ExpectAll({
        {After(bound, "r.IsActive()"), "true"},
        {After(bound, "r.GetSessionID()"), "3"},
        {After(bound, "r.GetSessionName()"), "Friday room"},
        {After(bound, "r.GetHostName()"), "Ann Lee"},
        {After(bound, "r.GetHostID()"), "0"},
        {After(bound, "r.GetMemberMax() * 10 + r.GetMemberNow()"), "42"},
        {After(bound, "r.GetSessionFlag()"), "134"},
        {After(bound, "r.GetHostRTT()"), "35"},
        {After(bound, "r.GetGameInfo(1).GetCourseNo()"), "-2"},
        {After(bound, "r.GetGameInfo(4) == null"), "true"},
        {After(bound, "r.GetCatalogVersion()"), "0"},
        {After("local r = SQ_NetSearchResult(); r.BindValue(-1);", "r.IsActive()"), "true"},
        {After("local r = SQ_NetSearchResult(); r.BindValue(20);", "r.IsActive()"), "false"},
        {After(unbound, "r.IsActive()"), "false"},
        {After(unbound, "r.GetSessionName() + r.GetMemberMax() + r.GetHostRTT()"), "0-1"},
        {After(unbound, "r.GetGameInfo(0) == null"), "true"},
        {After("local f = SQ_NetFriend(); f.BindValue(1);", "f.GetName() + f.GetBattlerNo()"), "Bob2"},
        {After("local f = SQ_NetFriend(); f.BindValue(100);", "f.IsActive()"), "false"},
        {After("local f = SQ_NetFriend();", "f.GetName() + f.GetBattlerNo()"), "-1"},
        {"SQ_GetSearchedRoomNum()", "3"},
        {"SQ_GetSearchedRoomHost(2)", "Ann Lee"},
        {"SQ_GetSearchedRoomHost(3)", ""},
        {"SQ_GetSearchedRoomHost(-1)", ""},
    });
}

// The same bindings answer before and after the server's fields change, so the script side must
// ask the server each time and not keep an earlier answer.
TEST_F(LobbyScript, HostChangeQueriesFollowTheServer) {
    ExpectAll({{"SQ_IsChangingHost()", "false"}, {"SQ_IsHostChangePopup()", "false"}});
    m_server.changing = true;
    m_server.HostSilenceCount = 1;
    ExpectAll({{"SQ_IsChangingHost()", "true"}, {"SQ_IsHostChangePopup()", "true"}});
}

// A voice-chat manager that keeps the headset switch.
class HeadsetSwitch : public nettest::FakeVoiceChat {
public:
    // Public so that the test can compare the switch itself with what the script reads back.
    bool enabled = false;
    bool SetHeadSetEnable(bool enable) override {
        enabled = enable;
        return true;
    }
    bool GetHeadSetEnable() override { return enabled; }
};

TEST_F(LobbyScript, VoiceChatManagerSwitchesTheHeadsetOfTheControlsManager) {
    HeadsetSwitch voice;
    CGameNetworkCtrl::GetInstance()->SetVoiceChatManager(&voice);
    m_vm.Run("SQ_VoiceChatManager().SetHeadSetEnable(true)");
    EXPECT_TRUE(voice.enabled);
    ExpectAll({{"SQ_VoiceChatManager().GetHeadSetEnable()", "true"}});
    // The manager is a local object, so the process-wide control has to let go of it before the
    // test returns. It also sets up the second half: with no manager, switching on has no effect
    // and the query answers false.
    CGameNetworkCtrl::GetInstance()->SetVoiceChatManager(nullptr);
    ExpectAll(
        {{After("SQ_VoiceChatManager().SetHeadSetEnable(true);", "SQ_VoiceChatManager().GetHeadSetEnable()"),
          "false"}});
}

// Binds with no game control at all. Orders must answer 100, record getters null, counts 0 and
// yes-or-no queries false, all without raising a script error.
TEST(LobbyScriptWithoutServer, OrdersAreRefusedAndQueriesNeutral) {
    CGameNetworkDatabase::GetInstance()->Clear();
    inputtest::ScriptVm vm;
    Sample::SQ_BindNetwork(nullptr, nullptr);
    nettest::ExpectAll(vm, {
                               {"SQ_GameServer().OrderCreateSession()", "100"},
                               {"SQ_GameServer().KickOutRoomMember(1)", "100"},
                               {"SQ_GameServer().GetCreateSessionObj() == null", "true"},
                               {"SQ_GameServer().InitSearchObj()", "false"},
                               {"SQ_GameServer().GetSearchResultNum()", "0"},
                               {"SQ_Networker().CheckNetworkLogin()", "false"},
                               {"SQ_Networker().GetInviteSeq()", "0"},
                               {"SQ_IsChangingHost()", "false"},
                               {"SQ_IsHostChangePopup()", "false"},
                               {"SQ_GetSearchedRoomHost(0)", ""},
                           });
    // OrderCreateSession would have set State to 1 if it had started; a refused order leaves the
    // session block alone.
    EXPECT_EQ(CGameNetworkDatabase::GetInstance()->Session.State, 0);
}

// The classes and globals enter the root table in their registration order, as a new-slot
// delegate of the root table sees them.
TEST(LobbyScriptOrder, BindingsEnterTheRootTableInTheirOrder) {
    inputtest::ScriptVm vm;
    // The delegate must be in place before the binding, or the first names would be missed.
    // g_entered is created before it and so isn't listed itself. rawset stores the value without
    // calling _newslot again, which would otherwise recurse.
    vm.Run(
        "::g_entered <- [];"
        "getroottable().setdelegate({ _newslot = function(k, v) { ::g_entered.push(k); rawset(k, v); } });");
    Sample::SQ_BindNetwork(nullptr, nullptr);
    // Prints a blank after each name, the last one included, so the expected text ends with a
    // blank too.
    const std::string entered = vm.Run("foreach (k in ::g_entered) print(k + \" \");");
    EXPECT_EQ(
        entered,
        "SQ_Networker SQ_GameServer SQ_NetworkCtrl SQ_NetworkDatabase CSqNetMemberSlot SQ_NetSession "
        "SQ_NetBattle SQ_NetCharaState SQ_NetBattlerInfo SQ_CourseInfo SQ_BattleInfo SQ_BattleProsParam "
        "SQ_RoomInfo SQ_RoomCreateObj SQ_RoomSearchObj SQ_RoomConnectObj SQ_NetRequestFriendObj "
        "SQ_NetSessionParam SQ_SearchUpdateObj SQ_VoiceChatManager SQ_UpdateNetKeyBuffer SQ_InitKeyData "
        "SQ_TimeStep "
        "SQ_IsNetworkWaiting SQ_UpdateNetworkWait SQ_SetOnline SQ_SetOffline SQ_IsOnline "
        "SQ_SetNetwrokPause SQ_IsNetwrokPause SQ_IsChangingHost SQ_IsHostChangePopup SQ_NetSearchResult "
        "SQ_NetFriend SQ_NetworkDebugSetting SQ_GetSearchedRoomNum SQ_GetSearchedRoomHost SQ_GetRoomNum "
        "SQ_GetRoomMemberInfo SQ_CheckGotoPlayScene SQ_CheckPlayStart SQ_GetDelay SQ_GetCurTime "
        "SQ_GetInBuffer SQ_GetSkipSum SQ_GetSkipSumLongSpan SQ_GetReqNum SQ_DumpKeyBufferData ");
}

// The process's own player, driven by scripts: the process's network control, database and
// message buffer, with a server on a hub facade that the game control hands to the bindings.
struct ScriptPlayer {
    // Declared first because the server, the sender and the receiver are constructed on this
    // facade, and members are built in the order of declaration.
    nettest::HubSteam steam;
    Sample::Win::CGameNetworkServer server;
    CGameP2PNetworkSender sender;
    CGameP2PNetworkReceiver receiver;
    FakeControl control;

    ScriptPlayer(nettest::ServerHub& hub, mox::CSteamID id, const char* name)
        : steam(hub, id, name),
          server(steam, *CGameNetworkCtrl::GetInstance()),
          sender(steam, *GetNetMessageBuffer()),
          receiver(steam, *GetNetMessageBuffer()) {
        // Gives the process-wide parts what the flow tests need: the message buffer its memory,
        // the database a clean state and the control its server. The node pools are made here as
        // well, since scripts bind search results and friends to positions in them.
        GetNetMessageBuffer()->AllocBuffers(0x80000);
        GetNetMessageBuffer()->AllocResendSlots();
        CGameNetworkDatabase::GetInstance()->Clear();
        CGameNetworkCtrl::GetInstance()->SetServer(&server);
        server.CreateSearchResultNodes();
        server.CreateFriendNodes();
        control.server = &server;
    }
    ~ScriptPlayer() {
        // The server is a member and dies right after this body, so the control must drop its
        // pointer first. The session reset then runs with no server set.
        CGameNetworkCtrl::GetInstance()->SetServer(nullptr);
        CGameNetworkCtrl::GetInstance()->ResetSessionData();
        CGameNetworkDatabase::GetInstance()->Clear();
    }
};

// A script player and hub players; each frame runs the hub players, then the script's Step().
class LobbyScriptFlow : public ::testing::Test {
protected:
    mox::Logger m_log{"/dev/null"};
    nettest::ServerHub m_hub;
    std::vector<std::unique_ptr<nettest::Player>> m_others;
    inputtest::ScriptVm m_vm;
    // Comes after m_hub, so it is destroyed first and its facade never refers to a hub that is
    // gone.
    ScriptPlayer m_me{m_hub, 300, "Cy Young"};
    std::string m_printed;

    void SetUp() override {
        Sample::SQ_BindNetwork(nullptr, &m_me.control);
        // gs, nc and phase go into the root table so that every later Step() can reach them. This
        // first Step just drives the network control; a test replaces it with its own steps, and
        // frames run before that use this one.
        m_vm.Run(
            "::gs <- SQ_GameServer(); ::nc <- SQ_NetworkCtrl(); ::phase <- 0;"
            "function Step() { nc.ManagementNetwork(); }");
    }
    nettest::Player& Other(mox::CSteamID id, const char* name) {
        m_others.push_back(std::make_unique<nettest::Player>(m_hub, id, name));
        EXPECT_TRUE(nettest::StartNetwork(Frame(), *m_others.back()));
        return *m_others.back();
    }
    nettest::FrameRunner Frame() {
        return [this] {
            for (auto& other : m_others) other->Frame();
            m_me.steam.Update();
            // Output is gathered over all frames, so a test can compare the whole course of a flow
            // and not just its last frame.
            m_printed += m_vm.Run("Step()");
            // Runs after Step(), so what the script's orders put into the message buffer can go
            // out in the same frame.
            m_me.sender.Update();
        };
    }
    // Frames until the script has printed text.
    bool RunUntilPrinted(const std::string& text) {
        const nettest::FrameRunner frame = Frame();
        for (int i = 0; i < nettest::kLobbyBound; ++i) {
            frame();
            // Looks through everything printed so far, so the text must not occur in an earlier
            // message.
            if (m_printed.find(text) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(LobbyScriptFlow, ScriptSearchesAndJoinsAHostedRoom) {
    nettest::Player& host = Other(500, "Ann Lee");
    ASSERT_TRUE(nettest::HostRoom(Frame(), host, "Friday room"));
    // Step is a small state machine kept in phase: one branch gives an order and moves on, and the
    // next branch waits until its success shows. ManagementNetwork has to run in every frame,
    // before the branches, because it drives the pending checks. The order of phases matters, as a
    // search needs the finished start, and the connect order needs the search result at index 0.
    m_vm.Run(
        "function Step() {\n"
        "  nc.ManagementNetwork();\n"
        "  if (phase == 0) { gs.OrderNetworkInit(); phase = 1; }\n"
        "  else if (phase == 1 && nc.SucceedInitNetwork()) {\n"
        "    gs.InitSearchObj(); gs.GetSearchSessionObj().MatchType = 1;\n"
        "    print(\"search \" + gs.OrderSearchSession() + \"\\n\"); phase = 2;\n"
        "  } else if (phase == 2 && nc.SucceedRoomSearch()) {\n"
        "    local r = SQ_NetSearchResult(); r.BindValue(0);\n"
        "    print(\"found \" + gs.GetSearchResultNum() + \" \" + r.GetHostName() + \" / \" + "
        "r.GetSessionName() + \"\\n\");\n"
        "    gs.InitConnectObj(); gs.GetConnectSessionObj().SearchIndex = 0;\n"
        "    print(\"connect \" + gs.OrderConnectSession() + \"\\n\"); phase = 3;\n"
        "  } else if (phase == 3 && nc.SucceedConnectRoom()) {\n"
        "    local s = SQ_NetSession();\n"
        "    print(\"connected \" + s.GetMySelfSlot().MemberName() + \" as \" + "
        "s.GetMySelfSlot().BattlerNo() +\n"
        "          \", host \" + s.GetHostSlot().MemberName() + \"\\n\"); phase = 4;\n"
        "  }\n"
        "}");
    // Waits for "connected" because a shorter "connect" would already match the line "connect 0"
    // printed with the order.
    ASSERT_TRUE(RunUntilPrinted("connected")) << m_printed;
    // The player is number 1 because the host holds slot 0. The printed zeros are the answers of
    // the two orders, meaning they were taken.
    EXPECT_EQ(m_printed,
              "search 0\nfound 1 Ann Lee / Friday room\nconnect 0\nconnected Cy Young as 1, host Ann Lee\n");
    EXPECT_EQ(m_vm.Eval("gs.IsRoomCreater()"), "false");
    const SGameNetSession& hostSession = host.peer.Session();
    // The same join seen from the host: its session block and the lobby data must name the
    // script's player too.
    EXPECT_EQ(hostSession.Slot[1].MemberID, 300u);
    EXPECT_STREQ(hostSession.Slot[1].MemberName, "Cy Young");
    EXPECT_EQ(host.steam.GetLobbyData(0, "player1 info"), "2 300 Cy Young");
}

TEST_F(LobbyScriptFlow, ScriptHostsListsItsMemberAndKicksIt) {
    // The same kind of state machine for hosting. The record is initialised first and filled
    // afterwards, since the initialiser resets the member maximum and the flags. After phase 3 no
    // branch applies, and Step just goes on driving the network, which the join and the kick below
    // depend on.
    m_vm.Run(
        "function Step() {\n"
        "  nc.ManagementNetwork();\n"
        "  if (phase == 0) { gs.OrderNetworkInit(); phase = 1; }\n"
        "  else if (phase == 1 && nc.SucceedInitNetwork()) {\n"
        "    gs.InitCreateObjForLobbyRoom(); local o = gs.GetCreateSessionObj();\n"
        "    o.MemberMax = 4; o.SetSessionName(\"Cy's room\"); o.SetUseVoiceChat();\n"
        "    print(\"create \" + gs.OrderCreateSession() + \"\\n\"); phase = 2;\n"
        "  } else if (phase == 2 && nc.SucceedCreateRoom()) { print(\"created\\n\"); phase = 3; }\n"
        "}");
    // "create 0" is printed with the order, so the wait is for "created", which appears once the
    // room exists.
    ASSERT_TRUE(RunUntilPrinted("created")) << m_printed;
    EXPECT_EQ(m_vm.Eval("gs.IsRoomCreater()"), "true");
    // Added after the room exists. The frames that start and join bob run the script's player as
    // well, so the host can answer him.
    nettest::Player& bob = Other(501, "Bob van Dijk");
    ASSERT_TRUE(nettest::JoinFirstRoom(Frame(), bob));
    // The list holds the one other member and not the host itself: bob, with battler number 1.
    EXPECT_EQ(m_vm.Run("gs.CreateFriendReqList(); local f = SQ_NetFriend(); f.BindValue(0);"
                       "print(gs.GetFriendListNum() + \" \" + f.GetName() + \" \" + f.GetBattlerNo());"),
              "1 Bob van Dijk 1");
    EXPECT_EQ(m_vm.Eval("gs.KickOutRoomMember(1)"), "0");
    const nettest::FrameRunner frame = Frame();
    bool kicked = false;
    for (int i = 0; i < nettest::kLobbyBound && !kicked; ++i) {
        frame();
        // Watches bob's own control for the status, while the frame keeps the hosting script
        // running beside him.
        kicked = bob.peer.ctrl.HasStatus(CGameNetworkCtrl::kStatusKicked);
    }
    EXPECT_TRUE(kicked);
    ASSERT_TRUE(nettest::RunUntil(
        {},
        [&] {
            // No players are handed to RunUntil, so the condition runs the frame itself; that way
            // the script's player, which is no hub player, gets its frames too.
            Frame()();
            // This is the process's own database, here the host's view, so bob must have left the
            // host's slots and not just been told of the kick.
            return !CGameNetworkDatabase::GetInstance()->Session.Slot[1].IsPresent();
        },
        nettest::kLobbyBound));
    EXPECT_EQ(m_me.steam.GetLobbyData(0, "player1 info"), "");
    // The kicked id stands behind a blank, and it stays in the lobby's data after the member's own
    // entry has been emptied.
    EXPECT_EQ(m_me.steam.GetLobbyData(0, "kick out"), " 501");
}

}  // namespace
