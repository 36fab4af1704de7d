// Arbitrary peer traffic into a session of a host and two members: each input is a series of
// records {u8 sender, u8 receiver, u16 length, bytes}, appended to the receivers' queues as packets
// from the chosen senders; every peer then runs its per-frame step and its messages are delivered,
// a few frames over. Memory errors, undefined behaviour and leaks are the findings.
#include "net/GameNetworkCtrl.h"
#include "net/IGameNetworkServer.h"
#include "net/NetMessage.h"

#include "mox/Logger.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kIds[] = {0, 100, 101, 102, 999};
constexpr int kPeers = 3;

struct Peer {
    std::unique_ptr<CGameNetworkDatabase> database = std::make_unique<CGameNetworkDatabase>();
    SNetMessageBuffer messages;
    SGameNetKeyBuffer keys;
    CGameNetworkCtrl ctrl{*database, messages, keys};
    std::uint64_t id;

    explicit Peer(std::uint64_t ownId) : id(ownId) {
        database->MySelf.OwnID = ownId;
        messages.AllocBuffers(0x20000);
        messages.AllocResendSlots();
        keys.IsOnline = 1;
    }
};

SGamePeerAddress Address(std::uint64_t id) {
    SGamePeerAddress address;
    address.UserID = id;
    return address;
}

void Deliver(Peer& from, std::vector<std::unique_ptr<Peer>>& peers) {
    from.messages.UpdateResendSlots();
    from.messages.Send.Drain(
        [&](const SGamePeerAddress& to, const std::uint8_t* message, std::size_t length) {
            if (to.UserID == 0 || to.UserID == from.id) {
                from.messages.Receive.Append(message, to);
                return;
            }
            for (auto& peer : peers) {
                if (peer->id == to.UserID) peer->messages.AppendReceived(from.id, message, length);
            }
        });
}

// The same three peers serve every input (their key histories are large); each input starts them
// from a fresh session.
void ResetSession(std::vector<std::unique_ptr<Peer>>& peers) {
    for (auto& peer : peers) {
        // The key history is reset by InitKeyData below; the rest of the battle block by hand.
        CGameNetworkDatabase& db = *peer->database;
        db.MySelf.Clear();
        db.MySelf.OwnID = peer->id;
        db.Session.Clear();
        db.Battle.ProcessParam = SGameBattleProcessParam();
        for (SGameBattleInfo& info : db.Battle.BattleInfo) info = SGameBattleInfo();
        for (SGameBattlerInfo& info : db.Battle.BattlerInfo) info = SGameBattlerInfo();
        db.Session.ForceStart = 0;
        peer->messages.Send.Empty();
        peer->messages.Receive.Empty();
        peer->messages.StopResendSlots();
        peer->ctrl.StatusWord = 0;
        peer->ctrl.SkipTimeStep = peer->ctrl.NetworkWaiting = peer->ctrl.LoadedStageSignal = 0;
        for (std::string& name : peer->ctrl.MemberNameCache) name.clear();
        peer->keys = SGameNetKeyBuffer();
        peer->keys.IsOnline = 1;
    }
    Peer& host = *peers[0];
    host.ctrl.SetupHostSession(SGameSessionInfo());
    for (int i = 1; i < kPeers; ++i) host.ctrl.AddSessionMember("m", 100 + i, Address(100 + i));
    Sample::SNetConnectSessionObj answer;
    answer.HostAddress = Address(100);
    for (int i = 0; i < 4; ++i) {
        host.database->Session.Slot[i].EncodeIdentity(answer.Identities + i * CGameMemberSlot::kIdentitySize,
                                                      CGameMemberSlot::kIdentitySize);
        host.database->Session.Slot[i].EncodeState(answer.States + i * CGameMemberSlot::kStateSize,
                                                   CGameMemberSlot::kStateSize);
    }
    for (int i = 1; i < kPeers; ++i) peers[std::size_t(i)]->ctrl.SetupJoinedSession(answer);
    for (auto& peer : peers) peer->ctrl.InitKeyData(2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static mox::Logger logger("/dev/null");
    // The network control's traces go to standard output: not the fuzzer's business.
    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    static std::vector<std::unique_ptr<Peer>> peers = [] {
        std::vector<std::unique_ptr<Peer>> made;
        for (int i = 0; i < kPeers; ++i) made.push_back(std::make_unique<Peer>(100 + std::uint64_t(i)));
        return made;
    }();
    ResetSession(peers);
    std::size_t at = 0;
    while (at + 4 <= size) {
        const std::uint64_t sender = kIds[data[at] % std::size(kIds)];
        Peer& receiver = *peers[data[at + 1] % kPeers];
        const std::size_t length = std::min<std::size_t>(data[at + 2] | (data[at + 3] << 8), size - at - 4);
        receiver.messages.AppendReceived(sender, data + at + 4, length);
        at += 4 + length;
    }
    for (int frame = 0; frame < 3; ++frame) {
        for (auto& peer : peers) {
            peer->ctrl.ManagementNetwork();
            peer->ctrl.UpdateNetworkWait();
            peer->ctrl.UpdateNetKeyBuffer();
            peer->ctrl.TimeStep();
        }
        for (auto& peer : peers) Deliver(*peer, peers);
    }
    return 0;
}
