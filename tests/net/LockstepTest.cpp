// The lockstep key exchange between 2 and 4 peers in one process, over a frame-stepped virtual
// network with seeded loss, loss bursts, delay with jitter (so reordering) and duplication, and
// the exchange's rules one by one.
#include "IdleNetworkServer.h"
#include "net/GameNetworkCtrl.h"
#include "net/IGameNetworkServer.h"
#include "net/NetMessage.h"

#include "NetTestPeer.h"
#include "VirtualNetwork.h"

#include "mox/Logger.h"

#include <gtest/gtest.h>

#include <ostream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kFirstId = 1000;

// The key a side's player presses in a frame: engine bits never set, so the keys come back as is.
std::uint16_t InjectedKey(int side, std::uint16_t frame) {
    return static_cast<std::uint16_t>((side * 977 + frame * 31 + (frame >> 3)) & 0x03FF);
}

struct Peer {
    std::unique_ptr<CGameNetworkDatabase> database = std::make_unique<CGameNetworkDatabase>();
    std::unique_ptr<SNetMessageBuffer> messages = std::make_unique<SNetMessageBuffer>();
    SGameNetKeyBuffer keys;
    std::unique_ptr<CGameNetworkCtrl> ctrl;
    int side = 0;
    std::uint64_t id = 0;
    std::vector<std::vector<std::uint16_t>> played;  // the four keys of each frame played, in order
    int longestWait = 0;
    int wait = 0;
    std::vector<std::uint8_t> delays;
};

using nettest::Impairment;
using nettest::VirtualNetwork;

// The message buffers of peers, by id.
std::function<SNetMessageBuffer&(std::uint64_t)> BuffersOf(std::vector<Peer>& peers) {
    return [&peers](std::uint64_t id) -> SNetMessageBuffer& {
        return *peers[std::size_t(id - kFirstId)].messages;
    };
}

// Every peer a battler of its own side, in a present slot with its id as the peer address.
std::vector<Peer> MakePeers(int count) {
    std::vector<Peer> peers(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Peer& peer = peers[std::size_t(i)];
        peer.side = i;
        peer.id = kFirstId + std::uint64_t(i);
        peer.keys.IsOnline = 1;
        peer.ctrl = std::make_unique<CGameNetworkCtrl>(*peer.database, *peer.messages, peer.keys);
        peer.messages->AllocBuffers(0x80000);
        peer.messages->AllocResendSlots();
        std::vector<std::uint64_t> ids;
        for (int s = 0; s < count; ++s) ids.push_back(kFirstId + std::uint64_t(s));
        nettest::FormBattlerSession(*peer.database, ids, peer.id);
        Peer* self = &peer;
        peer.ctrl->SetKeyHooks({[self] {
                                    const auto& data = self->database->Battle.KeyData;
                                    return InjectedKey(self->side, data.InBuffer[self->side]);
                                },
                                nullptr, nullptr});
    }
    return peers;
}

// One frame of a peer as the scripts run it: the network step (received messages), the wait,
// the key buffer, the time step unless waiting; then the sender task.
void RunFrame(Peer& peer, VirtualNetwork& network, int now) {
    CGameNetworkCtrl& ctrl = *peer.ctrl;
    ctrl.SkipTimeStep = 0;
    ctrl.DrainReceivedMessages();
    ctrl.UpdateNetworkWait();
    ctrl.UpdateNetKeyBuffer();
    if (!ctrl.NetworkWaiting) {
        std::vector<std::uint16_t>& keys = peer.played.emplace_back();
        for (const auto& key : peer.keys.Key) keys.push_back(key.Now);
        ctrl.TimeStep();
        peer.wait = 0;
    } else {
        peer.longestWait = std::max(peer.longestWait, ++peer.wait);
    }
    peer.delays.push_back(peer.database->Battle.KeyData.Delay);
    network.Flush(peer.id, *peer.messages, now);
}

// The keys played that are not the owners' keys of their frame (the first firstDelay frames play
// key 0); the first three are reported.
int WrongKeys(const Peer& peer, int sides, int firstDelay) {
    int wrong = 0;
    for (std::size_t n = 0; n < peer.played.size(); ++n) {
        const std::vector<std::uint16_t>& keys = peer.played[n];
        const auto frame = static_cast<std::uint16_t>(n);  // frames count from 0 and wrap
        for (int side = 0; side < sides; ++side) {
            const std::uint16_t expected = n < std::size_t(firstDelay) ? 0 : InjectedKey(side, frame);
            if (keys[std::size_t(side)] != expected && ++wrong <= 3) {
                ADD_FAILURE() << "frame " << frame << " side " << side << " played "
                              << keys[std::size_t(side)] << " instead of " << expected;
            }
        }
    }
    return wrong;
}

// Runs a match of frames over network from InitKeyData(firstDelay) on every peer.
void PlayMatch(std::vector<Peer>& peers, VirtualNetwork& network, int firstDelay, int frames) {
    for (Peer& peer : peers) {
        peer.played.clear();
        peer.delays.clear();
        peer.ctrl->InitKeyData(firstDelay);
    }
    for (int now = 0; now < frames; ++now) {
        network.Deliver(now, BuffersOf(peers));
        for (Peer& peer : peers) RunFrame(peer, network, now);
    }
}

class Lockstep : public testing::TestWithParam<Impairment> {};

TEST_P(Lockstep, EveryPeerPlaysEveryOwnersKeysInEveryFrame) {
    const Impairment& c = GetParam();
    std::vector<Peer> peers = MakePeers(c.peers);
    VirtualNetwork network(c);
    PlayMatch(peers, network, c.firstDelay, c.frames);
    for (const Peer& peer : peers) {
        SCOPED_TRACE("peer " + std::to_string(peer.side));
        EXPECT_GT(peer.played.size(), std::size_t(c.frames / 4)) << "the match hardly moved";
        EXPECT_LT(peer.longestWait, 200) << "a stall longer than the bound";
        for (std::size_t i = 1; i < peer.delays.size(); ++i) ASSERT_GE(peer.delays[i], peer.delays[i - 1]);
        EXPECT_LE(peer.delays.back(), CGameNetworkCtrl::kMaxDelay);
        EXPECT_EQ(WrongKeys(peer, c.peers, c.firstDelay), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Networks, Lockstep,
    testing::Values(Impairment{"clean_pair", 2, 3, 0.0, 0, 0, 0, 0.0, 600},
                    Impairment{"ten_percent_loss", 2, 3, 0.10, 0, 0, 2, 0.0, 1500},
                    Impairment{"thirty_percent_loss_four_peers", 4, 3, 0.30, 0, 0, 3, 0.05, 1500},
                    Impairment{"loss_bursts", 2, 3, 0.02, 97, 25, 2, 0.0, 2000},
                    Impairment{"jitter_reorders_and_duplicates", 4, 1, 0.05, 0, 0, 8, 0.2, 1500},
                    Impairment{"large_delays_with_bursts", 2, 12, 0.05, 61, 30, 4, 0.05, 2000},
                    Impairment{"frames_wrap_around", 2, 3, 0.02, 997, 20, 2, 0.0, 67000},
                    Impairment{"three_peers_long_match_thirty_percent_loss_bursts_of_40", 3, 3, 0.30, 499, 40,
                               3, 0.05, 36000}),
    [](const testing::TestParamInfo<Impairment>& p) { return p.param.name; });

// A slow network grows the delay on every battler alike during the match; the next match starts
// from half of it (InitKeyData(-1)), and a clean network does not grow it again.
TEST(LockstepDelay, GrowsUnderLagAndComesBackDownAtTheNextMatch) {
    std::vector<Peer> peers = MakePeers(2);
    VirtualNetwork slow(Impairment{"slow", 2, 1, 0.10, 0, 0, 10, 0.0, 3000});
    PlayMatch(peers, slow, 1, 3000);
    const std::uint8_t grown = peers[0].database->Battle.KeyData.Delay;
    EXPECT_GT(grown, 4);
    for (const Peer& peer : peers) {
        SCOPED_TRACE("peer " + std::to_string(peer.side));
        EXPECT_EQ(peer.database->Battle.KeyData.Delay, grown);
        EXPECT_EQ(WrongKeys(peer, 2, 1), 0);
    }

    VirtualNetwork clean(Impairment{"clean", 2, -1, 0.0, 0, 0, 0, 0.0, 1500});
    PlayMatch(peers, clean, -1, 1500);
    const int halved = grown / 2 + 1;
    for (const Peer& peer : peers) {
        SCOPED_TRACE("peer " + std::to_string(peer.side));
        EXPECT_EQ(peer.delays.front(), halved);
        EXPECT_EQ(peer.delays.back(), halved);
        EXPECT_GT(peer.played.size(), 1400u);
        EXPECT_EQ(WrongKeys(peer, 2, halved), 0);
    }
}

// A host whose lobby server removes the members that the heartbeat gives up.
class RemovingServer : public nettest::IdleNetworkServer {
public:
    explicit RemovingServer(CGameNetworkCtrl& host) : m_host(host) {}
    std::int32_t LeaveSession(std::int32_t slot) override { return m_host.RemoveSessionMember(slot); }

private:
    CGameNetworkCtrl& m_host;
};

// A battler that stops answering is given up by the host's heartbeat; the host's next member lists
// tell the others, and the match goes on for the two that are left.
TEST(LockstepLeave, SilentBattlerIsDroppedAndTheOthersPlayOn) {
    mox::Logger logger("/dev/null");
    std::vector<Peer> peers = MakePeers(3);
    RemovingServer server(*peers[0].ctrl);
    peers[0].ctrl->SetServer(&server);
    VirtualNetwork network(Impairment{"clean", 3, 3, 0.0, 0, 0, 1, 0.0, 0});
    for (Peer& peer : peers) peer.ctrl->InitKeyData(3);
    constexpr int kLeaveAt = 600;
    std::uint16_t timeAtLeave[2] = {};
    for (int now = 0; now < 2000; ++now) {
        network.Deliver(now, BuffersOf(peers));
        if (now >= kLeaveAt) peers[2].messages->Receive.Empty();  // its machine is gone
        for (int i = 0; i < (now < kLeaveAt ? 3 : 2); ++i) {
            Peer& peer = peers[std::size_t(i)];
            peer.ctrl->ManagementNetwork();
            peer.ctrl->UpdateNetworkWait();
            peer.ctrl->UpdateNetKeyBuffer();
            const bool waiting = peer.ctrl->NetworkWaiting != 0;
            if (!waiting) {
                std::vector<std::uint16_t>& keys = peer.played.emplace_back();
                for (const auto& key : peer.keys.Key) keys.push_back(key.Now);
                peer.ctrl->TimeStep();
            }
            network.Flush(peer.id, *peer.messages, now);
        }
        if (now == kLeaveAt)
            for (int i = 0; i < 2; ++i)
                timeAtLeave[i] = peers[std::size_t(i)].database->Battle.KeyData.CurTime;
    }
    EXPECT_FALSE(peers[0].database->Session.Slot[2].IsPresent()) << "the host removed the silent member";
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("peer " + std::to_string(i));
        const SGameNetKeyData& data = peers[std::size_t(i)].database->Battle.KeyData;
        EXPECT_EQ(peers[std::size_t(i)].database->Session.Battler[2], nullptr);
        EXPECT_GT(static_cast<std::uint16_t>(data.CurTime - timeAtLeave[i]), 900) << "the match went on";
    }
    // The two that are left agree on their own sides' keys in every frame both played.
    const std::size_t both = std::min(peers[0].played.size(), peers[1].played.size());
    for (std::size_t n = 0; n < both; ++n) {
        for (int side = 0; side < 2; ++side)
            ASSERT_EQ(peers[0].played[n][std::size_t(side)], peers[1].played[n][std::size_t(side)])
                << "frame " << n << " side " << side;
    }
}

// Two peers wired directly, for the single rules.
struct Pair {
    std::vector<Peer> peers = MakePeers(2);
    CGameNetworkCtrl& Side(int side) { return *peers[std::size_t(side)].ctrl; }
    SGameNetKeyData& Data(int side) { return peers[std::size_t(side)].database->Battle.KeyData; }
    // The messages a side queued, taken out of its send queue.
    std::vector<std::vector<std::uint8_t>> Sent(int side) {
        std::vector<std::vector<std::uint8_t>> out;
        peers[std::size_t(side)].messages->Send.Drain([&](const SGamePeerAddress&, const std::uint8_t* m,
                                                          std::size_t n) { out.emplace_back(m, m + n); });
        return out;
    }
};

std::uint16_t U16(const std::vector<std::uint8_t>& m, std::size_t at) {
    return static_cast<std::uint16_t>(m[at] | (m[at + 1] << 8));
}

TEST(LockstepRules, FirstKeyOfSideOneAfterInitKeyData) {
    Pair pair;
    pair.Side(1).InitKeyData(3);
    EXPECT_EQ(pair.Data(1).Delay, 3);
    for (auto known : pair.Data(1).InBuffer) EXPECT_EQ(known, 3);
    EXPECT_EQ(pair.Data(1).CurTime, 0);
    EXPECT_EQ(pair.Side(1).SkipTimeStep, 1);
    pair.Side(1).SendKeyData(0x0021);
    const auto sent = pair.Sent(1);
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<std::uint8_t>& m = sent[0];
    EXPECT_EQ(NetMessage::Kind(m.data()), Msg_KeyData);
    EXPECT_EQ(U16(m, 4), 4) << "frame";
    EXPECT_EQ(m[7], 1) << "player";
    ASSERT_EQ(m[8], 5) << "frames 4, 3, 2, 1, 0";
    EXPECT_EQ(m.size(), 20u);
    EXPECT_EQ(U16(m, 10), 0) << "frame 4 is not known yet";
    EXPECT_EQ(U16(m, 12), 0x0021 | CGameNetworkCtrl::kKeyNotSideZero);
}

TEST(LockstepRules, NegativeDelayHalvesTheLastAndTheDelayIsCapped) {
    Pair pair;
    pair.Data(0).Delay = 7;
    pair.Side(0).InitKeyData(-1);
    EXPECT_EQ(pair.Data(0).Delay, 4);
    pair.Side(0).InitKeyData(300);
    EXPECT_EQ(pair.Data(0).Delay, CGameNetworkCtrl::kMaxDelay);
}

TEST(LockstepRules, KeyMessageWindowAndRegression) {
    Pair pair;
    pair.Side(0).InitKeyData(9);
    pair.Side(1).InitKeyData(9);
    SGamePeerAddress fromSide1;
    fromSide1.UserID = kFirstId + 1;
    std::uint8_t message[50];
    // Twenty frames ahead would leave frame 9 without its key: ignored; nineteen ahead is taken.
    pair.Data(1).InBuffer[1] = 29;
    std::size_t length = pair.Side(1).BuildKeyDataMsg(1, 29, message);
    pair.Side(0).RecvKeyData(fromSide1, message, length);
    EXPECT_EQ(pair.Data(0).InBuffer[1], 9);
    length = pair.Side(1).BuildKeyDataMsg(1, 28, message);
    pair.Side(0).RecvKeyData(fromSide1, message, length);
    EXPECT_EQ(pair.Data(0).InBuffer[1], 28);
    // An old message arriving late never moves what is known back.
    length = pair.Side(1).BuildKeyDataMsg(1, 12, message);
    pair.Side(0).RecvKeyData(fromSide1, message, length);
    EXPECT_EQ(pair.Data(0).InBuffer[1], 28);
}

TEST(LockstepRules, ForeignAndMalformedKeyMessagesAreIgnored) {
    Pair pair;
    pair.Side(0).InitKeyData(3);
    pair.Side(1).InitKeyData(3);
    std::uint8_t message[50];
    const std::size_t length = pair.Side(1).BuildKeyDataMsg(1, 5, message);
    SGamePeerAddress stranger;
    stranger.UserID = 4242;
    pair.Side(0).RecvKeyData(stranger, message, length);
    EXPECT_EQ(pair.Data(0).InBuffer[1], 3) << "keys of side 1 only from side 1's member";
    SGamePeerAddress fromSide1;
    fromSide1.UserID = kFirstId + 1;
    std::uint8_t ownSide[50];
    std::copy(message, message + length, ownSide);
    ownSide[7] = 0;
    pair.Side(0).RecvKeyData(fromSide1, ownSide, length);
    EXPECT_EQ(pair.Data(0).InBuffer[0], 3) << "never keys for the own side";
    // Through the drain: a key count beyond twenty, or a player beyond 3, never reaches a handler.
    struct Bad {
        std::uint8_t count;
        std::uint8_t player;
        std::size_t length;
    };
    for (const Bad& bad : {Bad{21, 1, 52}, Bad{255, 1, 520}, Bad{3, 4, 16}, Bad{3, 1, 14}}) {
        std::vector<std::uint8_t> hostile(bad.length, 0xFF);
        NetMessage::WriteHeader(hostile.data(), static_cast<std::uint16_t>(bad.length), Msg_KeyData);
        hostile[4] = 5;
        hostile[5] = 0;
        hostile[7] = bad.player;
        hostile[8] = bad.count;
        pair.peers[0].messages->AppendReceived(fromSide1.UserID, hostile.data(), hostile.size());
    }
    pair.Side(0).DrainReceivedMessages();
    EXPECT_EQ(pair.Data(0).InBuffer[1], 3);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pair.Data(0).Ring[1].Head->Frame, 0);
}

TEST(LockstepRules, MissingKeyIsAskedAtOnceThenEveryDelayPlusOneFrames) {
    Pair pair;
    pair.Side(0).InitKeyData(3);
    pair.Data(0).InBuffer[1] = 0;  // side 1's key of frame 0 is missing
    std::vector<int> askedIn;
    for (int frame = 0; frame < 9; ++frame) {
        pair.Side(0).UpdateNetworkWait();
        EXPECT_EQ(pair.Side(0).NetworkWaiting, 1);
        for (const auto& m : pair.Sent(0)) {
            EXPECT_EQ(NetMessage::Kind(m.data()), Msg_KeyDataRequest);
            EXPECT_EQ(U16(m, 4), 0);
            EXPECT_EQ(U16(m, 6), 1);
            askedIn.push_back(frame);
        }
    }
    EXPECT_EQ(askedIn, (std::vector<int>{0, 4, 8}));
    EXPECT_EQ(pair.Data(0).ReqNum, 3);
}

TEST(LockstepRules, RequestIsAnsweredWithTheWantedFrameInside) {
    Pair pair;
    pair.Side(1).InitKeyData(3);
    pair.Data(1).InBuffer[1] = 60;
    std::uint8_t request[10] = {};
    NetMessage::WriteHeader(request, 10, Msg_KeyDataRequest);
    request[4] = 30;
    request[6] = 1;
    SGamePeerAddress fromSide0;
    fromSide0.UserID = kFirstId;
    pair.Side(1).RecvKeyDataRequest(fromSide0, request, sizeof(request));
    const auto sent = pair.Sent(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(U16(sent[0], 4), 30 + 19);
    SGamePeerAddress stranger;
    stranger.UserID = 5;
    pair.Side(1).RecvKeyDataRequest(stranger, request, sizeof(request));
    EXPECT_TRUE(pair.Sent(1).empty()) << "only present members are answered";
}

TEST(LockstepRules, StageLoadedMarkSurvivesTheRoundTrip) {
    Pair pair;
    pair.Side(0).InitKeyData(1);
    pair.Side(1).InitKeyData(1);
    pair.Side(1).LoadedStageSignal = 1;
    pair.Side(1).SendKeyData(0x0003);
    EXPECT_EQ(pair.Side(1).LoadedStageSignal, 0);
    pair.Side(1).SendKeyData(0x0003);
    pair.Data(1).CurTime = 1;
    EXPECT_EQ(pair.Side(1).GetKeyData(1), 0x0003 | CGameNetworkCtrl::kKeyStageLoaded);
    pair.Data(1).CurTime = 2;
    EXPECT_EQ(pair.Side(1).GetKeyData(1), 0x0003);
}

}  // namespace
