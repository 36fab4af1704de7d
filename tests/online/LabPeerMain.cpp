// A player in a process of its own for the network lab tests, in one of two roles until it is stopped:
// - joining: logs on with the account file, joins the lobby by id as an invitation does, prints
//   "joined" or "not joined", then answers every packet with the same bytes;
// - hosting ("host" for the lobby id): creates a lobby and prints "lobby <id>"; once another member
//   is in, sends it the numbers 0 to count - 1 as packets of send type 0, prints "sent to <id>" and
//   "echo <n>" for every packet that comes back, and "timeout" when the facade reports the member's
//   time-out; a connection that timed out before anything came back is tried again with the same
//   packets, as a game sends again.
#include "mox/Logger.h"
#include "mox/SteamFacade.h"
#include "PeerProgram.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The other member of the lobby, or nil.
mox::CSteamID OtherMember(mox::SteamFacade& steam) {
    const mox::CSteamID self = *steam.GetMySteamID();
    for (int i = 0; i < steam.GetLobbyMemberCount(0); ++i) {
        const mox::CSteamID member = steam.GetLobbyMemberByIndex(0, i);
        if (member != self) return member;
    }
    return mox::kNilSteamID;
}

}  // namespace

int main(int argc, char** argv) {
    const bool hosting = argc == 5 && std::strcmp(argv[2], "host") == 0;
    if (argc != 4 && !hosting) {
        std::fprintf(stderr,
                     "usage: %s <account file> <lobby id> <log file>\n"
                     "       %s <account file> host <log file> <count>\n",
                     argv[0], argv[0]);
        return 2;
    }
    mox::Logger logger(argv[3]);
    mox::SteamFacade steam(argv[1]);
    if (!peerprogram::LogOn(steam)) return 1;
    mox::Listener self;
    mox::SteamEventDispatcher& events = *steam.GetEventDispatcher();
    std::vector<std::pair<mox::CSteamID, std::string>> received;
    events.Attach(mox::kEventP2PPacket, &self, [&received](void* data) {
        const auto* record = static_cast<mox::P2PPacketRecord*>(data);
        received.emplace_back(record->sender,
                              std::string(reinterpret_cast<const char*>(record->data), record->length));
    });
    bool entered = false;
    events.Attach(mox::kEventLobbyEntered, &self, [&entered](void*) { entered = true; });
    const int count = hosting ? std::atoi(argv[4]) : 0;
    int toSend = count;
    bool echoed = false;
    events.Attach(mox::kEventP2PConnectFail, &self, [&](void* data) {
        if (static_cast<mox::P2PSessionConnectFail*>(data)->error != mox::kP2PErrorTimeout) return;
        peerprogram::Say("timeout");
        if (!echoed) toSend = count;
    });
    peerprogram::EnterLobby(steam, self, hosting, argv[2]);
    for (;;) {
        steam.Update();
        if (entered && !hosting) peerprogram::Say(steam.IsInLobby() ? "joined" : "not joined");
        entered = false;
        const mox::CSteamID member = hosting && toSend > 0 ? OtherMember(steam) : mox::kNilSteamID;
        for (int n = 0; member != mox::kNilSteamID && n < toSend; ++n) {
            const std::string number = std::to_string(n);
            steam.SendP2PPacket(member, number.data(), static_cast<std::uint32_t>(number.size()));
        }
        if (member != mox::kNilSteamID) {
            peerprogram::Say("sent to " + std::to_string(member));
            toSend = 0;
        }
        for (const auto& [sender, bytes] : received) {
            if (hosting) {
                echoed = true;
                peerprogram::Say("echo " + bytes);
            } else {
                steam.SendP2PPacket(sender, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            }
        }
        received.clear();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
