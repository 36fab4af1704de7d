#include "net/NetSearchResultNode.h"

#include <cstring>

namespace Sample {
namespace Win {

namespace {

template <std::size_t N>
void CopyText(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    if (text != nullptr) std::strncpy(field, text, N - 1);
}

}  // namespace

const NET_ROOM_GAME_INFO* CWinSearchResultNode::GetGameInfo(std::int32_t i) const {
    return i >= 0 && i < kGameCount ? &GameInfo[i] : nullptr;
}

NET_ROOM_GAME_INFO* CWinSearchResultNode::EditGameInfo(std::int32_t i) {
    return i >= 0 && i < kGameCount ? &GameInfo[i] : nullptr;
}

void CWinSearchResultNode::Clear() {
    SessionID = 0;
    CopyText(SessionName, nullptr);
    CopyText(HostName, nullptr);
    GameVersion = 0;
    MemberMax = MemberNow = 0;
    SessionFlag = 0;
    PlayRule = PlayFormat = 0;
    for (NET_ROOM_GAME_INFO& game : GameInfo) game = NET_ROOM_GAME_INFO();
    UseEditTeam = UseEditCourse = ValidVoiceChat = FriendOnly = 0;
    HostRTT = -1;
}

void CWinSearchResultNode::SetSessionName(const char* text) { CopyText(SessionName, text); }

void CWinSearchResultNode::SetHostName(const char* text) { CopyText(HostName, text); }

}  // namespace Win
}  // namespace Sample
