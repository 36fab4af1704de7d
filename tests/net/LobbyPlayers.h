// Steps of the lobby for players of the in-process server hub, through the server's real orders
// and the frames of every player: the network start, hosting a room, and joining the first room a
// search finds.
#pragma once

#include "ServerHub.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace nettest {

// Frames beyond the longest wait of the server.
inline constexpr int kLobbyBound = Sample::Win::CGameNetworkServer::kAnswerWaitFrames + 60;

// One frame of everything a test runs: the hub players and any other frame (a script's).
using FrameRunner = std::function<void()>;

inline bool RunUntilStatus(const FrameRunner& frame, Player& player, std::uint64_t bits) {
    for (int i = 0; i < kLobbyBound; ++i) {
        frame();
        if (player.peer.ctrl.HasStatus(bits)) return true;
    }
    return false;
}

inline bool StartNetwork(const FrameRunner& frame, Player& player) {
    player.server.NetworkInit(&player.server.NetworkInitObj);
    return RunUntilStatus(frame, player, CGameNetworkCtrl::kStatusInitSucceeded);
}

inline bool HostRoom(const FrameRunner& frame, Player& host, const char* name) {
    Sample::SNetCreateSessionObj& record = host.server.CreateSessionObj;
    record.GameVersion = 4102;
    record.MemberMax = 4;
    record.SessionFlags = SGameSessionInfo::kLobbyMatch;
    std::strncpy(record.SessionName, name, sizeof(record.SessionName) - 1);
    if (host.server.CreateSession(&record) != Sample::Win::CGameNetworkServer::kDone) return false;
    return RunUntilStatus(frame, host, CGameNetworkCtrl::kStatusCreateSucceeded);
}

inline bool JoinFirstRoom(const FrameRunner& frame, Player& player) {
    Sample::SNetSearchSessionObj& search = player.server.SearchSessionObj;
    search = Sample::SNetSearchSessionObj();
    search.GameVersion = 4102;
    search.MatchType = 1;
    for (std::uint8_t* filter :
         {&search.InRoomFilter, &search.PlayTypeFilter, &search.PlayFromatFilter, &search.UseEditTeamFilter,
          &search.UseEditCourseFilter, &search.PlayRuleFilter})
        *filter = 255;
    player.server.SearchSession(&search);
    if (!RunUntilStatus(frame, player, CGameNetworkCtrl::kStatusSearchSucceeded)) return false;
    Sample::SNetConnectSessionObj& connect = player.server.ConnectSessionObj;
    connect.SearchIndex = 0;
    connect.AppVer = 4102;
    if (player.server.ConnectSession(&connect) != Sample::Win::CGameNetworkServer::kDone) return false;
    return RunUntilStatus(frame, player, CGameNetworkCtrl::kStatusConnectSucceeded);
}

}  // namespace nettest
