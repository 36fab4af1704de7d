// The lobby script classes through the VM: the server's records as the scripts fill them, the
// orders and their effects on the database, the record initialisers, the node readers, the
// registration order, and a server the game control does not hand out.
#include "IdleNetworkServer.h"
#include "ScriptCases.h"
#include "ScriptVm.h"

#include "bind/SQ_BindNetwork.h"
#include "net/GameNetworkCtrl.h"
#include "net/IGameNetworkServer.h"

#include "IGameControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A server that records the orders it gets and answers each with its set result.
class FakeServer : public nettest::IdleNetworkServer {
public:
    std::vector<std::string> calls;
    std::int32_t answer = kDone;
    bool loggedIn = true;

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
    bool CheckNetworkLogin() override { return loggedIn; }
    std::int32_t KickOutRoomMember(std::int32_t slot) override {
        return Called(("KickOutRoomMember " + std::to_string(slot)).c_str());
    }

private:
    // The order's record must be the server's own one.
    template <class R>
    std::int32_t Record(R* record, const char* name) {
        const bool own = static_cast<const void*>(record) == &NetworkInitObj ||
                         static_cast<const void*>(record) == &CreateSessionObj ||
                         static_cast<const void*>(record) == &SearchSessionObj ||
                         static_cast<const void*>(record) == &ConnectSessionObj;
        return Called((std::string(name) + (own ? "" : " foreign")).c_str());
    }
};

class FakeControl : public Sample::IGameControl {
public:
    Sample::IGameNetworkServer* server = nullptr;
    Sample::IAutoSaveControl* GetAutoSaveControl() override { return nullptr; }
    Sample::ISystemUtilControl* GetSystemUtil() override { return nullptr; }
    Sample::IGameNetworkServer* GetNetworkServer() override { return server; }
    void Exit() override {}
    void SetLanguage(int) override {}
};

class LobbyScript : public ::testing::Test {
protected:
    void SetUp() override {
        CGameNetworkDatabase::GetInstance()->Clear();
        m_control.server = &m_server;
        Sample::SQ_BindNetwork(nullptr, &m_control);
    }
    void TearDown() override { CGameNetworkDatabase::GetInstance()->Clear(); }

    void ExpectAll(const std::vector<nettest::ScriptCase>& cases) { nettest::ExpectAll(m_vm, cases); }
    // The expression evaluated after statements, in one function.
    static std::string After(const std::string& statements, const std::string& expression) {
        return "(function() { " + statements + " return " + expression + "; })()";
    }

    FakeServer m_server;
    FakeControl m_control;
    inputtest::ScriptVm m_vm;
};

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

}  // namespace
