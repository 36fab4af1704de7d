/*
 * Connects the facade's events to the server's handlers and supplies pieces that its orders share:
 * the log, the per-state frame counter, voice switching and the reset of the session data. The
 * constructor attaches the handlers and the destructor detaches them. Session start, arbitration
 * and session end do no work here beyond a log line and report failure.
 */
#include "net/GameNetworkServer.h"

#include "net/GameNetworkCtrl.h"
#include "net/GameVoiceChatManager.h"

#include "mox/Logger.h"
#include "mox/Time.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace Sample {
namespace Win {

namespace {

constexpr char kTagPrefix[] = "Sample::Win::CGameNetworkServer::";

}  // namespace

CGameNetworkServer::CGameNetworkServer(mox::ISteam& steam, CGameNetworkCtrl& ctrl)
    : Room(steam, ctrl.Database()),
      m_steam(steam),
      m_ctrl(ctrl),
      m_clock([] { return mox::Time::GetTickMs(); }),
      m_connected([] { return true; }) {
    mox::SteamEventDispatcher* events = m_steam.GetEventDispatcher();
    if (events == nullptr) return;
    events->Attach(mox::kEventServersConnected, this, [this](void*) { ServersConnected = 1; });
    events->Attach(mox::kEventServersDisconnected, this, [this](void*) { ServersConnected = 0; });
    // Missing data still reaches the handler as the nil id, and a missing list below as an empty
    // one, whereas the data update and connect failure events are ignored without data.
    events->Attach(mox::kEventLobbyCreated, this, [this](void* data) {
        OnLobbyCreated(data != nullptr ? static_cast<mox::LobbyEntry*>(data)->id : mox::kNilSteamID);
    });
    events->Attach(mox::kEventLobbyList, this, [this](void* data) {
        static const std::vector<std::uint16_t> kNone;
        OnLobbyListReceived(data != nullptr ? *static_cast<std::vector<std::uint16_t>*>(data) : kNone);
    });
    events->Attach(mox::kEventLobbyEntered, this, [this](void*) { OnJoindedLobby(); });
    events->Attach(mox::kEventLobbyDataUpdate, this, [this](void* data) {
        if (data != nullptr) OnLobbyDataUpdate(*static_cast<mox::LobbyDataUpdate*>(data));
    });
    events->Attach(mox::kEventInviteAccepted, this, [this](void*) { SetInviteSeq(3); });
    events->Attach(mox::kEventP2PConnectFail, this, [this](void* data) {
        if (data != nullptr) OnConnectFail(static_cast<mox::P2PSessionConnectFail*>(data)->remote);
    });
}

CGameNetworkServer::~CGameNetworkServer() {
    mox::SteamEventDispatcher* events = m_steam.GetEventDispatcher();
    if (events == nullptr) return;
    // The handlers capture this, so they must be gone before the object is; a code attached in the
    // constructor has to be in this list as well.
    for (int code : {mox::kEventServersConnected, mox::kEventServersDisconnected, mox::kEventLobbyCreated,
                     mox::kEventLobbyList, mox::kEventLobbyEntered, mox::kEventLobbyDataUpdate,
                     mox::kEventInviteAccepted, mox::kEventP2PConnectFail})
        events->Detach(code, this);
}

void CGameNetworkServer::OutputLog(const char* operation, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    const std::string tag = std::string(kTagPrefix) + operation;
    // The text is already formatted, and passing it through %s keeps a percent sign in it from
    // being read as a format again. Texts are cut at 511 characters.
    mox::Logger::GetInstance()->OutputLog(tag.c_str(), "%s", text);
}

std::uint64_t CGameNetworkServer::OwnID() {
    const mox::CSteamID* id = m_steam.GetMySteamID();
    return id != nullptr ? *id : 0;
}

// Change the state through here: writing LobbyState directly would let the new state inherit the
// frames already counted.
void CGameNetworkServer::SetLobbyState(std::int32_t state) {
    LobbyState = state;
    m_stateFrames = 0;
}

// Counts by being called, so a check should ask once per poll. With 600 frames the first 600 calls
// give false and the 601st true.
bool CGameNetworkServer::WaitedTooLong(int frames) { return ++m_stateFrames > frames; }

std::int32_t CGameNetworkServer::StartSession() {
    OutputLog("StartSession", "%s", "");
    return kFailed;
}

std::int32_t CGameNetworkServer::ArbitrationRegister() {
    OutputLog("ArbitrationRegister", "%s", "");
    return kFailed;
}

std::int32_t CGameNetworkServer::EndSession() {
    OutputLog("EndSession", "%s", "");
    return kFailed;
}

std::int32_t CGameNetworkServer::ClearServerData() {
    m_steam.ClearP2PPeers();
    m_steam.ClearLobbies();
    Room.Close();
    CGameNetworkDatabase& database = m_ctrl.Database();
    database.MySelf.Clear();
    database.Battle.Clear();
    database.Session.Clear();
    SNetMessageBuffer& messages = m_ctrl.Messages();
    messages.Send.Empty();
    messages.Receive.Empty();
    messages.StopResendSlots();
    // PendingPings counts hosts that are listed here, so both are reset together.
    m_pingedHosts.clear();
    PendingPings = 0;
    // The microphone does not outlive the room.
    SetVoiceChatEnable(false);
    return kDone;
}

void CGameNetworkServer::SetVoiceChatEnable(bool on) {
    m_voiceChatOn = on;
    if (CGameVoiceChatManager* voice = m_ctrl.GetVoiceChat()) {
        voice->SetVoiceChatEnable(on);
    } else {
        m_steam.SetVoiceRecording(on);
    }
}

bool CGameNetworkServer::IsRoomCreater() { return Room.IsHost(); }

std::int32_t CGameNetworkServer::ShowInviteInterface(std::int32_t) {
    m_steam.ShowInviteOverlay();
    return 0;
}

}  // namespace Win
}  // namespace Sample
