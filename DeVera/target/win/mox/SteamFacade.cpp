/*
 * Builds the online services in Init, drives them from Update and passes the ISteam operations on
 * to them. LogOn makes the client and the transport first, because the services take raw pointers
 * to them; Shutdown takes everything down in the opposite direction. Without an account both
 * pointers stay null and the services still start. Update polls the client, whose results reach
 * the lobbies object and come back through NotifyEvent to the dispatcher. Operations before Init
 * or after Shutdown do nothing or return a neutral value.
 */
#include "mox/SteamFacade.h"

#include "mox/DebugTrace.h"
#include "mox/Logger.h"
#include "mox/OnlineAccount.h"
#include "online/OnlineIds.h"
#include "online/PeerTransport.h"
#include "online/XmppClient.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace mox {

namespace {

constexpr int kLogOnTimeoutMs = 15000;
constexpr const char kInitTag[] = "mox::Steam::Init";

}  // namespace

SteamFacade::SteamFacade(std::string accountFile, std::string achievementTable)
    : m_accountFile(std::move(accountFile)), m_achievementTable(std::move(achievementTable)) {}

// The explicit call matters: members would otherwise be destroyed in reverse order of declaration,
// the client before the lobbies object, whose destructor still calls the client.
SteamFacade::~SteamFacade() { Shutdown(); }

// Logs the detailed reason but returns only the fixed text, which Init hands to its caller. The
// reason must be a finished string by now, since Shutdown destroys the client that part of it may
// have come from.
std::string SteamFacade::Fail(const std::string& reason, const char* text) {
    Logger::GetInstance()->OutputLog(kInitTag, "%s", reason.c_str());
    Logger::GetInstance()->OutputLog(kInitTag, "%s", text);
    DebugTrace("%s\n%s\n", reason.c_str(), text);
    Shutdown();
    return text;
}

// Reads the account file and logs on; "" when there is no account (the offline service) or the log-on
// succeeded.
std::string SteamFacade::LogOn() {
    const std::string path =
        m_accountFile.empty() ? OnlineAccount::DefaultPath(program_invocation_short_name) : m_accountFile;
    OnlineAccount account;
    switch (account.Read(path)) {
        // Leaves m_client and m_transport null, which is how the other methods recognise the
        // offline service.
        case OnlineAccount::Status::Missing: return "";
        case OnlineAccount::Status::Refused: return Fail(account.Error(), kSteamInitFailedText);
        case OnlineAccount::Status::Ok: break;
    }
    m_client = std::make_unique<online::XmppClient>(account.Get());
    switch (m_client->Connect(kLogOnTimeoutMs)) {
        case online::XmppClient::LogOn::Unreachable:
            return Fail("No connection to " + account.Get().server + ":" +
                            std::to_string(account.Get().port) + ": " + m_client->Failure(),
                        kSteamInitFailedText);
        case online::XmppClient::LogOn::Refused:
            return Fail("The server " + account.Get().server + " refused the log-on of " +
                            account.Get().address + ": " + m_client->Failure(),
                        kSteamNotLoggedOnText);
        case online::XmppClient::LogOn::Ok: break;
    }
    // The own id comes from the same table as the ids of other players, so m_ids must exist before
    // LogOn runs.
    m_ownId = m_ids->User(m_client->BareAddress());
    m_client->RequestPlayedWith();
    // The transport's two functions keep this raw pointer, so the transport must be destroyed
    // before the client.
    online::XmppClient* client = m_client.get();
    m_transport = std::make_unique<online::PeerTransport>(
        [client](const std::string& to, const std::string& text) { client->SendIntroduction(to, text); },
        [client](const std::string& peer) { return client->MayMeet(peer); });
    // The port is read from the account file, which is why the failure text names that file.
    if (!m_transport->Open(m_client->LocalAddress(), account.Get().udpPort)) {
        return Fail("Account file " + path + ": " + m_transport->Failure(), kSteamInitFailedText);
    }
    // Set only once the transport is open. The handler holds a raw transport pointer and has to be
    // removed before the transport goes.
    m_client->SetIntroductionHandler(
        [transport = m_transport.get()](const std::string& from, const std::string& text) {
            transport->OnIntroduction(from, text);
        });
    // Starts as connected, so that the first Update raises no "connection restored" for the log-on
    // itself, but does report a connection lost since then.
    m_wasConnected = true;
    return "";
}

// Returns "" on success and the text to show on failure. A second call while initialised changes
// nothing; a failed call has already been cleaned up by Fail, so Init can be called again.
std::string SteamFacade::Init() {
    if (m_initialised) {
        return "";
    }
    // Each Init starts with a fresh table. Shutdown leaves the old one in place, but the services
    // that refer to it are gone by then.
    m_ids = std::make_unique<online::OnlineIds>();
    const std::string failed = LogOn();
    if (!failed.empty()) {
        return failed;
    }
    // m_initialised is still false while the services are built and started, so NotifyEvent drops
    // an event raised in that time.
    m_dispatcher = std::make_unique<SteamEventDispatcher>();
    m_lobbies = std::make_unique<SteamLobbies>(*this, m_client.get(), *m_ids);
    m_p2p = std::make_unique<SteamP2P>(*this, m_transport.get(), *m_ids);
    m_achievements = std::make_unique<SteamAchievements>(*this, m_client.get(), m_achievementTable);
    m_voice = std::make_unique<SteamVoiceChat>(*this);
    // The test stops at the first service that fails, leaving the later ones unstarted; Fail then
    // removes them all.
    if (!m_lobbies->Init() || !m_p2p->Init() || !m_achievements->Init() || !m_voice->Init()) {
        return Fail("A service of the online facade failed to start", kSteamInitFailedText);
    }
    const char* shutdownAfter = std::getenv("QZ_STEAM_SHUTDOWN_AFTER");
    // Text that is not a number gives 0, and 0 turns the event off: "3" raises it in the third
    // Update, "abc" not at all.
    m_shutdownAfter = shutdownAfter != nullptr ? std::strtol(shutdownAfter, nullptr, 10) : 0;
    m_updates = 0;
    m_initialised = true;
    return "";
}

// Also runs from Fail and from the destructor, so it must cope with members that were never built;
// resetting a null pointer does nothing. The services go first because they hold pointers to the
// transport and the client, and the lobbies object unregisters itself from the client in its
// destructor.
void SteamFacade::Shutdown() {
    m_voice.reset();
    m_achievements.reset();
    m_p2p.reset();
    m_lobbies.reset();
    m_dispatcher.reset();
    // Removes the handler that points to the transport before the transport is destroyed; the
    // client goes last because the transport's functions point to it.
    if (m_client) {
        m_client->SetIntroductionHandler(nullptr);
    }
    m_transport.reset();
    m_client.reset();
    m_initialised = false;
    m_wasConnected = false;
}

// Runs one round: server traffic, connection changes, the test shutdown event, peer packets, then
// voice.
void SteamFacade::Update() {
    if (!m_initialised) {
        return;
    }
    ++m_updates;
    if (m_client) {
        m_client->Poll();
        // Comes after Poll, so that members who appeared in this round have their ids in the table
        // before packets are received below.
        m_lobbies->RememberMembers();
        // A lost connection is logged on again by the client; each change is raised here.
        const bool connected = m_client->IsConnected();
        // Only a change raises an event: with the states connected, lost, lost, connected over
        // four updates, the second raises the disconnect, the third nothing and the fourth the
        // reconnect.
        if (connected != m_wasConnected) {
            m_wasConnected = connected;
            if (!connected) {
                // Done before the event, so that its handlers already see IsInLobby as false.
                m_lobbies->OnConnectionLost();
            }
            Logger::GetInstance()->OutputLog("mox::Steam::Update", "%s",
                                             connected ? "connection restored" : "connection lost");
            NotifyEvent(connected ? kEventServersConnected : kEventServersDisconnected, nullptr);
        }
    }
    // The equality makes this a single event, as the count moves on with the next update.
    if (m_shutdownAfter > 0 && m_updates == m_shutdownAfter) {
        NotifyEvent(kEventShutdown, nullptr);
    }
    // If a handler of an event raised just above calls Shutdown, both pointers are null here,
    // hence the tests.
    if (m_p2p) {
        m_p2p->ReceivePackets();
    }
    if (m_voice) {
        m_voice->Update();
    }
}

bool SteamFacade::IsConnected() const { return m_initialised && m_client && m_client->IsConnected(); }

// Callers recognise the null entry by its index, kNoIndex. The range is tested on the int before
// the cast, because 65536 would turn into index 0 as a 16-bit value.
LobbyEntry SteamFacade::CheckedLobby(int index) {
    if (!m_initialised || index < 0 || index >= m_lobbies->GetLobbyCount()) {
        return LobbyEntry();
    }
    return m_lobbies->FindLobbyByIndex(static_cast<std::uint16_t>(index));
}

void SteamFacade::CreateLobby(int maxMembers) {
    if (m_initialised) {
        m_lobbies->RequestCreateLobby(maxMembers);
    }
}

void SteamFacade::RequestLobbyList() {
    if (m_initialised) {
        m_lobbies->RequestLobbyList();
    }
}

void SteamFacade::JoinLobby(int index) {
    const LobbyEntry entry = CheckedLobby(index);
    if (entry.index != kNoIndex) {
        m_lobbies->RequestJoinLobby(entry.id);
    }
}

void SteamFacade::LeaveLobby() {
    if (m_initialised) {
        m_lobbies->RequestLeaveLobby();
    }
}

void SteamFacade::DeleteLobby(int index) {
    const LobbyEntry entry = CheckedLobby(index);
    if (entry.index != kNoIndex) {
        Logger::GetInstance()->OutputLog("mox::Steam::DeleteLobby", "%d -> %llu", index,
                                         static_cast<unsigned long long>(entry.id));
        m_lobbies->DeleteLobby(entry.id);
    }
}

CSteamID SteamFacade::GetLobbyId(int index) { return CheckedLobby(index).id; }

// -1 tells "not initialised" apart from an empty table, which gives 0.
int SteamFacade::GetLobbyCount() { return m_initialised ? m_lobbies->GetLobbyCount() : -1; }

// Goes from lobby index to owner id to the owner's entry in the peer table. -1 means that the
// lobby index has no entry; otherwise the answer is whatever index the peer table gives for the
// owner.
int SteamFacade::GetLobbyOwnerPeerIndex(int index) {
    const LobbyEntry entry = CheckedLobby(index);
    if (entry.index == kNoIndex) {
        return -1;
    }
    return m_p2p->FindPeer(m_lobbies->GetLobbyOwner(entry.id)).index;
}

// Tests only that the index fits into 16 bits; whether it has an entry is left to the table.
CSteamID SteamFacade::GetLobbyOwner(int index) {
    if (!m_initialised || index < 0 || index > 0xFFFF) {
        return kNilSteamID;
    }
    return m_lobbies->GetLobbyOwner(m_lobbies->FindLobbyEntry(static_cast<std::uint16_t>(index)).id);
}

bool SteamFacade::IsInLobby() { return m_initialised && m_lobbies->IsInLobby(); }

void SteamFacade::SetLobbyData(int index, const char* key, const char* text) {
    const LobbyEntry entry = CheckedLobby(index);
    if (entry.index != kNoIndex) {
        m_lobbies->SetLobbyData(entry.id, key, text);
    }
}

// Lobby data is text, so numbers are written as decimal text here and parsed again by the matching
// getter.
void SteamFacade::SetLobbyDataInt(int index, const char* key, int value) {
    char text[256];
    std::snprintf(text, sizeof text, "%d", value);
    SetLobbyData(index, key, text);
}

// "%f" keeps six decimals: 0.5 is stored as "0.500000", and 0.0000001 as "0.000000". The largest
// finite float needs 46 characters, well within the buffer.
void SteamFacade::SetLobbyDataFloat(int index, const char* key, float value) {
    char text[256];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    SetLobbyData(index, key, text);
}

std::string SteamFacade::GetLobbyData(int index, const char* key) {
    const LobbyEntry entry = CheckedLobby(index);
    return entry.index != kNoIndex ? m_lobbies->GetLobbyData(entry.id, key) : std::string();
}

// A missing key, text without a leading number and a stored 0 all give 0. Parsing stops at the
// first character that does not fit, so "12abc" gives 12.
int SteamFacade::GetLobbyDataInt(int index, const char* key) {
    int value = 0;
    return std::sscanf(GetLobbyData(index, key).c_str(), "%d", &value) == 1 ? value : 0;
}

float SteamFacade::GetLobbyDataFloat(int index, const char* key) {
    float value = 0.0f;
    return std::sscanf(GetLobbyData(index, key).c_str(), "%f", &value) == 1 ? value : 0.0f;
}

int SteamFacade::GetLobbyMemberCount(int index) {
    const LobbyEntry entry = CheckedLobby(index);
    return entry.index != kNoIndex ? m_lobbies->GetNumLobbyMembers(entry.id) : 0;
}

CSteamID SteamFacade::GetLobbyMemberByIndex(int index, int member) {
    const LobbyEntry entry = CheckedLobby(index);
    return entry.index != kNoIndex ? m_lobbies->GetLobbyMemberByIndex(entry.id, member) : kNilSteamID;
}

bool SteamFacade::IsInvitedLobby() { return m_initialised && m_lobbies->IsInvited(); }

// Reset does more than empty the table: it also leaves the lobby joined and clears the invitation.
void SteamFacade::ClearLobbies() {
    if (m_initialised) {
        m_lobbies->Reset();
    }
}

void SteamFacade::SetInvitedLobby(CSteamID lobbyId) {
    if (m_initialised) {
        m_lobbies->SetInvitedLobby(lobbyId);
    }
}

P2PPeerEntry SteamFacade::AddP2PPeer(CSteamID peer) {
    return m_initialised ? m_p2p->AddPeer(peer) : P2PPeerEntry();
}

void SteamFacade::SendP2PPacketNoDelay(CSteamID peer, const void* data, std::uint32_t length) {
    if (m_initialised) {
        m_p2p->SendPacket(peer, data, length, kP2PSendUnreliableNoDelay);
    }
}

// Voice takes the no-delay way of sending, unlike SendP2PPacket.
void SteamFacade::SendVoicePacket(CSteamID peer, const void* data, std::uint32_t length) {
    SendP2PPacketNoDelay(peer, data, length);
}

void SteamFacade::SendP2PPacket(CSteamID peer, const void* data, std::uint32_t length) {
    if (m_initialised) {
        m_p2p->SendPacket(peer, data, length, kP2PSendUnreliable);
    }
}

void SteamFacade::ClearP2PPeers() {
    if (m_initialised) {
        m_p2p->ClearPeers();
    }
}

P2PPeerEntry SteamFacade::FindP2PPeer(CSteamID peer) {
    return m_initialised ? m_p2p->FindPeer(peer) : P2PPeerEntry();
}

// An unknown peer comes back as an entry with the nil id, so the id is what is tested; the two
// ping getters below do the same with kNoPing.
std::uint16_t SteamFacade::GetP2PPeerIndex(CSteamID peer) {
    const P2PPeerEntry entry = FindP2PPeer(peer);
    return entry.id != kNilSteamID ? entry.index : kNoIndex;
}

void SteamFacade::SetP2PPeerPing(CSteamID peer, std::uint16_t milliseconds) {
    if (m_initialised) {
        m_p2p->SetPeerPing(peer, milliseconds);
    }
}

std::uint16_t SteamFacade::GetP2PPeerPing(CSteamID peer) {
    const P2PPeerEntry entry = FindP2PPeer(peer);
    return entry.id != kNilSteamID ? entry.ping : kNoPing;
}

std::uint16_t SteamFacade::GetP2PPeerPingByIndex(std::uint16_t peerIndex) {
    const P2PPeerEntry entry = m_initialised ? m_p2p->FindPeerByIndex(peerIndex) : P2PPeerEntry();
    return entry.id != kNilSteamID ? entry.ping : kNoPing;
}

// Events of the facade and its lobbies pass through here. The type behind data depends on the
// code: for kEventP2PConnectFail it must be a valid P2PSessionConnectFail, as it is cast and read
// before the handlers run. Callers in this class and in the lobbies object pass null or the
// address of a local, so handlers must not keep the pointer.
void SteamFacade::NotifyEvent(int code, void* data) {
    if (m_initialised) {
        // A peer that timed out is gone, and so is its voice stream.
        if (code == kEventP2PConnectFail && m_voice) {
            m_voice->ForgetSender(static_cast<P2PSessionConnectFail*>(data)->remote);
        }
        m_dispatcher->Notify(code, data);
    }
}

std::string SteamFacade::GetPersonaName() {
    if (!m_client) {
        return "";
    }
    const std::string& address = m_client->BareAddress();
    // "player@host" gives "player"; without an '@' find returns npos and the whole address is
    // returned.
    return address.substr(0, address.find('@'));
}

void SteamFacade::ShowInviteOverlay() {
    if (m_client) {
        m_client->InviteContacts();
    }
}

void SteamFacade::SetPlayedWith(CSteamID peer) {
    // The account's list holds addresses, so a player whose id has no address in the table is
    // skipped.
    if (m_client && m_ids && online::OnlineIds::IsUser(peer) && !m_ids->Address(peer).empty()) {
        m_client->RecordPlayedWith(m_ids->Address(peer));
    }
}

std::vector<CSteamID> SteamFacade::GetPlayedWith() {
    std::vector<CSteamID> players;
    if (m_client) {
        for (const std::string& player : m_client->PlayedWith()) {
            // User also enters the address in the id table, so a returned id can be turned back
            // into its address later.
            players.push_back(m_ids->User(player));
        }
    }
    return players;
}

void SteamFacade::ShowAddFriendOverlay(CSteamID peer) {
    if (m_client && m_ids && online::OnlineIds::IsUser(peer)) {
        m_client->AddContact(m_ids->Address(peer));
    }
}

void SteamFacade::UnlockAchievement(int index) {
    if (!m_initialised) {
        return;
    }
    // An empty name means that the index stands for no achievement. One already achieved is not
    // unlocked again.
    const std::string name = m_achievements->GetAchievementName(index);
    if (!name.empty() && !m_achievements->IsAchieved(name)) {
        m_achievements->UnlockAhievement(name);
    }
}

bool SteamFacade::IsAchievementUnlocked(int index) {
    if (!m_initialised) {
        return false;
    }
    const std::string name = m_achievements->GetAchievementName(index);
    return !name.empty() && m_achievements->IsAchieved(name);
}

bool SteamFacade::AchievementsKnown() { return m_initialised && m_achievements->IsKnown(); }

int SteamFacade::GetAchievementCount() { return m_initialised ? m_achievements->GetNumAchievements() : 0; }

void SteamFacade::SetVoiceRecording(bool on) {
    if (!m_initialised) {
        return;
    }
    if (on) {
        m_voice->StartRecording();
    } else {
        m_voice->StopRecording();
    }
}

bool SteamFacade::IsVoiceRecording() { return m_initialised && m_voice->IsRecording(); }

bool SteamFacade::DecompressVoice(CSteamID sender, PcmRecord& out, const VoiceRecord& in) {
    // Before Init the result is false and out is left untouched.
    return m_initialised && m_voice->DecompressVoice(sender, out, in);
}

}  // namespace mox
