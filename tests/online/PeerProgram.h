// What the player programs of the online tests share: lines on standard output, the log-on and
// entering the lobby.
#pragma once

#include "mox/SteamFacade.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace peerprogram {

inline void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Logs on; false, with the facade's failure said, when it cannot.
inline bool LogOn(mox::SteamFacade& steam) {
    const std::string failed = steam.Init();
    if (!failed.empty()) Say(failed);
    return failed.empty();
}

// Creates a lobby ("lobby <id>" is said once it exists) when hosting, else joins the lobby with
// the id as an invitation does.
inline void EnterLobby(mox::SteamFacade& steam, mox::Listener& self, bool hosting, const char* lobby) {
    steam.GetEventDispatcher()->Attach(mox::kEventLobbyCreated, &self, [](void* data) {
        Say("lobby " + std::to_string(static_cast<mox::LobbyEntry*>(data)->id));
    });
    if (hosting) {
        steam.CreateLobby(4);
    } else {
        steam.SetInvitedLobby(std::strtoull(lobby, nullptr, 10));
        steam.JoinLobby(0);
    }
}

}  // namespace peerprogram
