// A battler of a lockstep match in a process of its own, over the online facade: logs on, creates
// the lobby ("host") or joins it by id, and once the lobby holds all players forms the match's
// session from the lobby's members (side i is the member with the i-th smallest id, side 0 the
// host). Then it runs the network control's frames at about 60 a second with the real sender and
// receiver tasks, pressing a pad pattern of its own side, prints "lockstep <frame> <hash>" for every
// frame it plays up to the count, then "done", and plays on until it is stopped.
#include "NetTestPeer.h"

#include "mox/Logger.h"
#include "mox/SteamFacade.h"
#include "PeerProgram.h"
#include "net/GameP2PNetworkTasks.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// The pad of side in the frame its key is for.
std::uint16_t Pad(int side, std::uint16_t frame) {
    return static_cast<std::uint16_t>(((frame / (7 + side)) % 4 == side ? 0x0001u << side : 0u) |
                                      (frame % 5 == 0 ? 0x10u : 0u));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s <account file> host|<lobby id> <log file> <players> <frames>\n",
                     argv[0]);
        return 2;
    }
    const bool hosting = std::strcmp(argv[2], "host") == 0;
    const int players = std::atoi(argv[4]);
    const int frames = std::atoi(argv[5]);
    mox::Logger logger(argv[3]);
    mox::SteamFacade steam(argv[1]);
    if (!peerprogram::LogOn(steam)) return 1;
    mox::Listener self;
    peerprogram::EnterLobby(steam, self, hosting, argv[2]);
    const auto frame = [&steam] {
        steam.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    };
    while (!steam.IsInLobby() || steam.GetLobbyMemberCount(0) < players) frame();

    std::vector<std::uint64_t> ids;
    for (int i = 0; i < steam.GetLobbyMemberCount(0); ++i) ids.push_back(steam.GetLobbyMemberByIndex(0, i));
    std::sort(ids.begin(), ids.end());
    const std::uint64_t own = *steam.GetMySteamID();
    const int side = int(std::find(ids.begin(), ids.end(), own) - ids.begin());
    peerprogram::Say("side " + std::to_string(side));

    CGameNetworkDatabase database;
    SNetMessageBuffer messages;
    messages.AllocBuffers(0x80000);
    messages.AllocResendSlots();
    SGameNetKeyBuffer keys;
    keys.IsOnline = 1;
    CGameNetworkCtrl ctrl(database, messages, keys);
    nettest::FormBattlerSession(database, ids, own);
    ctrl.SetKeyHooks(
        {[&database, side] { return Pad(side, database.Battle.KeyData.InBuffer[side]); }, nullptr, nullptr});
    CGameP2PNetworkSender sender(steam, messages);
    CGameP2PNetworkReceiver receiver(steam, messages);
    ctrl.InitKeyData(3);
    for (int played = 0;;) {
        frame();  // packets arrive here, through the receiver
        ctrl.ManagementNetwork();
        ctrl.UpdateNetworkWait();
        ctrl.UpdateNetKeyBuffer();
        if (!ctrl.NetworkWaiting) {
            std::uint16_t words[4];
            for (int p = 0; p < 4; ++p) words[p] = keys.Key[p].Now;
            if (played < frames)
                peerprogram::Say("lockstep " + std::to_string(played) + " " +
                                 std::to_string(nettest::LockstepHash(played, words)));
            if (++played == frames)
                peerprogram::Say("done delay " + std::to_string(database.Battle.KeyData.Delay));
            ctrl.TimeStep();
        }
        sender.Update();
    }
}
