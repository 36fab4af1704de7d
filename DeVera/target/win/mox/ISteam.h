// The online facade's operations, in slot order, and the records its events carry. The network
// code takes an ISteam&, so several facades can run in one process.
#pragma once

#include <cstdint>
#include <string>

namespace mox {

// A user or lobby id; 0 is the nil id.
using CSteamID = std::uint64_t;
inline constexpr CSteamID kNilSteamID = 0;
inline constexpr std::uint16_t kNoIndex = 0xFFFF;
inline constexpr std::uint16_t kNoPing = 0xFFFF;

// The codes of the Steam events on the dispatcher.
enum SteamEvent : int {
    kEventServersConnected = 0,
    kEventServersDisconnected = 1,
    kEventShutdown = 2,
    kEventLobbyCreated = 3,
    kEventLobbyList = 4,
    kEventLobbyEntered = 5,
    kEventLobbyDataUpdate = 6,
    kEventInviteAccepted = 7,
    kEventUnused = 8,
    kEventP2PPacket = 9,
    kEventP2PConnectFail = 10,
    kEventVoiceCaptured = 11,
};

struct LobbyEntry {
    CSteamID id = kNilSteamID;
    std::uint16_t index = kNoIndex;
};

struct P2PPeerEntry {
    CSteamID id = kNilSteamID;
    std::uint16_t index = kNoIndex;
    std::uint16_t ping = kNoPing;
};

// Data of event 6.
struct LobbyDataUpdate {
    CSteamID lobbyId = kNilSteamID;
    CSteamID memberId = kNilSteamID;
    std::uint8_t success = 0;
};

// Data of event 9; length is the number of bytes received (at most kMaxPacketSize).
struct P2PPacketRecord {
    CSteamID sender = kNilSteamID;
    const std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
};

// Data of event 10; error 4 is the time-out.
struct P2PSessionConnectFail {
    CSteamID remote = kNilSteamID;
    std::uint8_t error = 0;
};
inline constexpr std::uint8_t kP2PErrorTimeout = 4;

// Data of event 11, and the input of DecompressVoice.
struct VoiceRecord {
    std::uint8_t data[1024] = {};
    std::uint32_t size = 0;
};

// Decompressed voice: 16-bit mono samples at 11000 per second, one second at most.
inline constexpr int kVoicePcmRate = 11000;
inline constexpr int kVoicePcmChannels = 1;
inline constexpr int kVoicePcmBytesPerSample = 2;

struct PcmRecord {
    std::uint8_t data[22000] = {};
    std::uint32_t size = 0;
};

inline constexpr std::uint32_t kMaxPacketSize = 1200;

class SteamEventDispatcher;
class SteamLobbies;
class SteamP2P;
class SteamVoiceChat;

class ISteam {
public:
    virtual ~ISteam() = default;
    virtual std::string Init() = 0;
    virtual void Shutdown() = 0;
    virtual void Update() = 0;
    virtual void CreateLobby(int maxMembers) = 0;
    virtual void RequestLobbyList() = 0;
    virtual void JoinLobby(int index) = 0;
    virtual void LeaveLobby() = 0;
    virtual void DeleteLobby(int index) = 0;
    virtual CSteamID GetLobbyId(int index) = 0;
    virtual int GetLobbyCount() = 0;
    virtual int GetLobbyOwnerPeerIndex(int index) = 0;
    virtual CSteamID GetLobbyOwner(int index) = 0;
    virtual bool IsInLobby() = 0;
    virtual void SetLobbyData(int index, const char* key, const char* text) = 0;
    virtual void SetLobbyDataInt(int index, const char* key, int value) = 0;
    virtual void SetLobbyDataFloat(int index, const char* key, float value) = 0;
    virtual std::string GetLobbyData(int index, const char* key) = 0;
    virtual int GetLobbyDataInt(int index, const char* key) = 0;
    virtual float GetLobbyDataFloat(int index, const char* key) = 0;
    virtual int GetLobbyMemberCount(int index) = 0;
    virtual CSteamID GetLobbyMemberByIndex(int index, int member) = 0;
    virtual bool IsInvitedLobby() = 0;
    virtual void ClearLobbies() = 0;
    virtual void SetInvitedLobby(CSteamID lobbyId) = 0;
    virtual P2PPeerEntry AddP2PPeer(CSteamID peer) = 0;
    virtual void SendP2PPacketNoDelay(CSteamID peer, const void* data, std::uint32_t length) = 0;
    virtual void SendVoicePacket(CSteamID peer, const void* data, std::uint32_t length) = 0;
    virtual void SendP2PPacket(CSteamID peer, const void* data, std::uint32_t length) = 0;
    virtual void ClearP2PPeers() = 0;
    virtual P2PPeerEntry FindP2PPeer(CSteamID peer) = 0;
    virtual std::uint16_t GetP2PPeerIndex(CSteamID peer) = 0;
    virtual void SetP2PPeerPing(CSteamID peer, std::uint16_t milliseconds) = 0;
    virtual std::uint16_t GetP2PPeerPing(CSteamID peer) = 0;
    virtual std::uint16_t GetP2PPeerPingByIndex(std::uint16_t peerIndex) = 0;
    virtual SteamEventDispatcher* GetEventDispatcher() = 0;
    virtual void NotifyEvent(int code, void* data) = 0;
    virtual const CSteamID* GetMySteamID() = 0;
    virtual std::string GetPersonaName() = 0;
    virtual void ShowInviteOverlay() = 0;
    virtual void SetPlayedWith(CSteamID peer) = 0;
    virtual void ShowAddFriendOverlay(CSteamID peer) = 0;
    virtual void UnlockAchievement(int index) = 0;
    virtual bool IsAchievementUnlocked(int index) = 0;
    virtual int GetAchievementCount() = 0;
    virtual void SetVoiceRecording(bool on) = 0;
    virtual bool IsVoiceRecording() = 0;
    // The record of a voice message from sender, decoded in that sender's own stream.
    virtual bool DecompressVoice(CSteamID sender, PcmRecord& out, const VoiceRecord& in) = 0;
    virtual SteamEventDispatcher* GetDispatcher() = 0;
    virtual SteamLobbies* GetLobbies() = 0;
    virtual SteamP2P* GetP2P() = 0;
    virtual SteamVoiceChat* GetVoiceChat() = 0;
};

}  // namespace mox
