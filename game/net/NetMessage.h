// The peer message set's framing (u16 total length, u16 kind, payload) and its kinds, with the one
// length rule per kind that every received message must meet before a handler reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum ENetMessageKind : std::uint16_t {
    Msg_MemberStatus = 1,
    Msg_SessionData = 2,
    Msg_SessionBattlerData = 3,
    Msg_SessionSelectData = 4,
    Msg_SessionPlayData = 5,
    Msg_BattlerLinkCheck = 6,
    Msg_BattlerInfo = 7,
    Msg_BattlerInfo_Res = 8,
    Msg_EasyMessage = 9,
    Msg_ForceStart = 10,
    Msg_ForceStart_Res = 11,
    Msg_DisisionSelectChar = 12,
    Msg_DisisionSelectCharRes = 13,
    Msg_BattleOK = 14,
    Msg_GotoCharaSelect = 15,
    Msg_GotoBattle = 16,
    Msg_BattleNext = 17,
    Msg_GotoScene_Res = 18,
    Msg_PlayReady = 19,
    Msg_BattleStart = 20,
    Msg_KeyData = 21,
    Msg_KeyDataRequest = 22,
    Msg_ArrivalResultEnd = 23,
    Msg_ArrivalResultEnd_Res = 24,
    Msg_JoinRequest = 27,
    Msg_JoinAccept = 28,
    Msg_KickOut = 29,
    Msg_LobbyPing = 30,
    Msg_LobbyPingReply = 31,
    Msg_LobbyPingStamp = 32,
    Msg_LobbyPingEcho = 33,
    Msg_Ping = 34,
    Msg_Pong = 35,
    Msg_Voice = 36,
};

namespace NetMessage {

inline constexpr std::size_t kHeaderSize = 4;
inline constexpr std::size_t kLargest = 1198;
// Keys per key message, and the size of its fixed part.
inline constexpr std::size_t kMaxKeys = 20;
inline constexpr std::size_t kKeyDataFixedSize = 10;

inline std::uint16_t Length(const std::uint8_t* message) {
    return static_cast<std::uint16_t>(message[0] | (message[1] << 8));
}
inline std::uint16_t Kind(const std::uint8_t* message) {
    return static_cast<std::uint16_t>(message[2] | (message[3] << 8));
}
// Writes the header of a message of length bytes.
void WriteHeader(std::uint8_t* message, std::uint16_t length, std::uint16_t kind);
// A message of a fixed-length kind: its header and zero payload.
std::vector<std::uint8_t> New(std::uint16_t kind);

// The fixed length of a kind; 0 for kinds of variable length and for unknown kinds.
std::size_t FixedLength(std::uint16_t kind);
// True when message (length bytes as received, header included) is a known kind whose length
// field equals the received length and matches the kind's layout; handlers read nothing else.
bool HasValidLength(const std::uint8_t* message, std::size_t length);

}  // namespace NetMessage
