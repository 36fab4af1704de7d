/*
 * Builds message headers and checks the framing of received messages. FixedLength is the shared
 * table: New sizes and zeroes a message from it, and HasValidLength compares the received length
 * with it, except for key messages, whose size follows from their key count.
 */
#include "net/NetMessage.h"

namespace NetMessage {

// Low byte first, independent of the machine's byte order: length 1032 (0x0408) is stored as 08
// 04, kind 36 as 24 00.
void WriteHeader(std::uint8_t* message, std::uint16_t length, std::uint16_t kind) {
    message[0] = static_cast<std::uint8_t>(length);
    message[1] = static_cast<std::uint8_t>(length >> 8);
    message[2] = static_cast<std::uint8_t>(kind);
    message[3] = static_cast<std::uint8_t>(kind >> 8);
}

std::vector<std::uint8_t> New(std::uint16_t kind) {
    const std::size_t length = FixedLength(kind);
    std::vector<std::uint8_t> message(length, 0);
    // A kind without a fixed length gives an empty vector, which has no room for a header.
    if (length != 0) WriteHeader(message.data(), static_cast<std::uint16_t>(length), kind);
    return message;
}

std::size_t FixedLength(std::uint16_t kind) {
    switch (kind) {
        case Msg_MemberStatus: return 8;
        case Msg_SessionData: return 728;
        case Msg_SessionBattlerData: return 1196;
        case Msg_SessionSelectData: return 752;
        case Msg_SessionPlayData: return 248;
        case Msg_BattlerLinkCheck: return 4;
        case Msg_BattlerInfo: return 304;
        case Msg_BattlerInfo_Res: return 8;
        case Msg_EasyMessage: return 6;
        case Msg_ForceStart: return 4;
        case Msg_ForceStart_Res: return 4;
        case Msg_DisisionSelectChar: return 6;
        case Msg_DisisionSelectCharRes: return 1198;
        case Msg_BattleOK: return 6;
        case Msg_GotoCharaSelect: return 752;
        case Msg_GotoBattle: return 752;
        case Msg_BattleNext: return 6;
        case Msg_GotoScene_Res: return 6;
        case Msg_PlayReady: return 6;
        case Msg_BattleStart: return 4;
        case Msg_KeyDataRequest: return 10;
        case Msg_ArrivalResultEnd: return 4;
        case Msg_ArrivalResultEnd_Res: return 4;
        case Msg_JoinRequest: return 46;
        case Msg_JoinAccept: return 984;
        case Msg_KickOut: return 4;
        case Msg_LobbyPing: return 14;
        case Msg_LobbyPingReply: return 14;
        case Msg_LobbyPingStamp: return 20;
        case Msg_LobbyPingEcho: return 20;
        case Msg_Ping: return 8;
        case Msg_Pong: return 8;
        case Msg_Voice: return 1032;
        default: return 0;
    }
}

bool HasValidLength(const std::uint8_t* message, std::size_t length) {
    // The size test comes before Length, which reads the first two bytes.
    if (message == nullptr || length < kHeaderSize || Length(message) != length) return false;
    const std::uint16_t kind = Kind(message);
    if (kind == Msg_KeyData) {
        if (length < kKeyDataFixedSize) return false;
        const std::size_t keys = message[8];
        // Two bytes follow the fixed ten for each key: 3 keys need exactly 16 bytes, and the most,
        // 20 keys, 50.
        return keys <= kMaxKeys && length == kKeyDataFixedSize + 2 * keys;
    }
    const std::size_t fixed = FixedLength(kind);
    // Unknown kinds have length 0 in the table and are refused here.
    return fixed != 0 && fixed == length;
}

}  // namespace NetMessage
