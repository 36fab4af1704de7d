// A player in a process of its own for the online tests: logs on with the account file, joins the
// lobby by id as an invitation does, prints "joined" or "not joined", then answers every packet with
// the same bytes until it is stopped.
#include "mox/Logger.h"
#include "mox/SteamFacade.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <account file> <lobby id> <log file>\n", argv[0]);
        return 2;
    }
    mox::Logger logger(argv[3]);
    mox::SteamFacade steam(argv[1]);
    const std::string failed = steam.Init();
    if (!failed.empty()) {
        std::printf("%s\n", failed.c_str());
        return 1;
    }
    mox::Listener self;
    std::vector<std::pair<mox::CSteamID, std::string>> received;
    steam.GetEventDispatcher()->Attach(mox::kEventP2PPacket, &self, [&received](void* data) {
        const auto* record = static_cast<mox::P2PPacketRecord*>(data);
        received.emplace_back(record->sender,
                              std::string(reinterpret_cast<const char*>(record->data), record->length));
    });
    bool entered = false;
    steam.GetEventDispatcher()->Attach(mox::kEventLobbyEntered, &self, [&entered](void*) { entered = true; });
    steam.SetInvitedLobby(std::strtoull(argv[2], nullptr, 10));
    steam.JoinLobby(0);
    for (;;) {
        steam.Update();
        if (entered) {
            entered = false;
            std::printf("%s\n", steam.IsInLobby() ? "joined" : "not joined");
            std::fflush(stdout);
        }
        for (const auto& [sender, bytes] : received) {
            steam.SendP2PPacket(sender, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        }
        received.clear();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
