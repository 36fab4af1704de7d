// The scene sequence of a match between a host and members in one process: room, character
// select, loading, play, the result and back to the room, over a delivery that can drop the first
// copies of chosen kinds; and the rules of battle OK and forced start.
#include "NetTestPeer.h"
#include "net/IGameNetworkServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using nettest::Address;
using nettest::Peer;

// Runs a host and its members in one thread, with messages carried by hand between their buffers.
// Match builds sessions that already agree, as if the joins had happened; each Frame steps every
// peer's control and then moves what was sent, losing the copies that drops asks for. The walks
// repeat a step on every peer until a condition holds, so a lost order has to be made good by
// repetition. The rule tests build the same Match and also place single messages or flags by hand.
// Peer i has user id 100 + i, and peer 0 is the host.
struct Match {
    std::vector<std::unique_ptr<Peer>> peers;
    std::map<std::uint16_t, int> drops;  // kind -> copies still to drop
    int frames = 0;

    // A memberMax of 0 makes the room exactly full, while Match(3, 4) leaves one place free. The
    // order of steps matters: the host must hold every member before its slots are encoded into
    // the answer that the others join with.
    explicit Match(int count, std::uint8_t memberMax = 0) {
        for (int i = 0; i < count; ++i)
            peers.push_back(
                std::make_unique<Peer>(100 + std::uint64_t(i), ("p" + std::to_string(i)).c_str()));
        SGameSessionInfo info;
        info.MemberMax = memberMax != 0 ? memberMax : static_cast<std::uint8_t>(count);
        Host().ctrl.SetupHostSession(info);
        for (int i = 1; i < count; ++i)
            Host().ctrl.AddSessionMember(("p" + std::to_string(i)).c_str(), 100 + i, Address(100 + i));
        Sample::SNetConnectSessionObj answer;
        answer.HostAddress = Address(100);
        answer.SessionInfo = info;
        for (int i = 0; i < 4; ++i) {
            Host().Session().Slot[i].EncodeIdentity(answer.Identities + i * CGameMemberSlot::kIdentitySize,
                                                    CGameMemberSlot::kIdentitySize);
            Host().Session().Slot[i].EncodeState(answer.States + i * CGameMemberSlot::kStateSize,
                                                 CGameMemberSlot::kStateSize);
        }
        for (int i = 1; i < count; ++i) peers[std::size_t(i)]->ctrl.SetupJoinedSession(answer);
        // What the lobby server keeps on each member: the other members' addresses.
        for (int i = 1; i < count; ++i) {
            for (int s = 1; s < count; ++s)
                peers[std::size_t(i)]->Session().Slot[s].PeerAddress = Address(100 + s);
        }
    }
    Peer& Host() { return *peers[0]; }

    void Deliver(Peer& from) {
        // Resends come first, so that a copy queued by this call leaves in the Drain below instead
        // of a frame later.
        from.messages.UpdateResendSlots();
        from.messages.Send.Drain(
            [&](const SGamePeerAddress& to, const std::uint8_t* message, std::size_t length) {
                // A message to id 0 or to the sender itself goes back into its own receive buffer.
                // This comes before the drop check, so looped messages never use up a drop.
                if (to.UserID == 0 || to.UserID == from.id) {
                    from.messages.Receive.Append(message, to);
                    return;
                }
                // The count is per kind and shared by all senders and receivers: with
                // {Msg_GotoBattle, 3} the first three copies carried are lost, whether they were
                // meant for one member or for three.
                auto drop = drops.find(NetMessage::Kind(message));
                if (drop != drops.end() && drop->second > 0) {
                    --drop->second;
                    return;
                }
                for (auto& peer : peers) {
                    if (peer->id == to.UserID) peer->messages.AppendReceived(from.id, message, length);
                }
            });
    }
    void Frame() {
        // All controls step before anything is delivered, so a message sent in one frame is
        // handled in the next at the earliest, whatever the order of the peers.
        for (auto& peer : peers) peer->ctrl.ManagementNetwork();
        for (auto& peer : peers) Deliver(*peer);
        ++frames;
    }
    // Runs frames, each first doing step on every peer, until done holds; false after limit frames.
    bool RunUntil(const std::function<bool()>& done, const std::function<void(Peer&)>& step = nullptr,
                  int limit = 400) {
        // done is tested after the frame, so at least one frame runs even if it held from the
        // start.
        for (int i = 0; i < limit; ++i) {
            if (step)
                for (auto& peer : peers) step(*peer);
            Frame();
            if (done()) return true;
        }
        return false;
    }
    bool All(const std::function<bool(Peer&)>& test) {
        for (auto& peer : peers)
            if (!test(*peer)) return false;
        return true;
    }
    // Every peer tries to step to sequence each frame (as the scripts' checks do) until all have.
    bool StepAllTo(std::uint16_t sequence, bool allowAlone) {
        // Peers that have arrived are left alone. The result of UpdateSequence is ignored: only
        // the Sequence of every peer's own slot ends the run.
        return RunUntil(
            [&] { return All([&](Peer& p) { return p.Session().MySelf->Sequence == sequence; }); },
            [&](Peer& p) {
                if (p.Session().MySelf->Sequence != sequence) p.ctrl.UpdateSequence(sequence, allowAlone);
            });
    }
};

struct Walk {
    std::string name;
    int peers;
    std::map<std::uint16_t, int> drops;
};

class SceneSequence : public testing::TestWithParam<Walk> {};

TEST_P(SceneSequence, WholeMatchWalksEveryPeerThroughEveryScene) {
    const Walk& walk = GetParam();
    Match match(walk.peers);
    match.drops = walk.drops;
    // Room: every battler says OK (the scripts repeat it until it shows) and the host orders select.
    ASSERT_TRUE(match.RunUntil(
        [&] {
            // Either sign ends the wait: every peer is in scene 2 or heading for it, or the host
            // already has the all-OK flag.
            return match.All([](Peer& p) {
                return p.Session().MySelf->NextSequence == 2 || p.Session().MySelf->Sequence == 2;
            }) || (match.Host().Session().Flags & SGameNetSession::kFlagAllOK) != 0;
        },
        [](Peer& p) {
            // Each battler has its own bit, so battler 2 tests kFlagBattleOK0 << 2. A peer stops
            // sending once its own session shows its bit.
            if (!(p.Session().Flags & (SGameNetSession::kFlagBattleOK0 << p.Session().MySelf->BattlerNo())))
                p.ctrl.SendBattleOk(false);
        }));
    ASSERT_TRUE(match.StepAllTo(2, false)) << "character select";
    // Select: each side decides; the last decision makes the host order the battle.
    for (auto& peer : match.peers) {
        // Side n chooses n + 1, so a choice stored under the wrong side shows: side 0 must end
        // with 1 and side 3 with 4.
        const int side = peer->Session().MySelf->BattlerNo();
        peer->ctrl.SendDecisionCharctar(static_cast<std::uint8_t>(side), static_cast<std::uint8_t>(side + 1));
    }
    ASSERT_TRUE(match.StepAllTo(3, true)) << "loading";
    for (int side = 0; side < walk.peers; ++side)
        EXPECT_EQ(match.Host().Battle().BattlerInfo[side].SelectIndex, side + 1);
    for (auto& peer : match.peers) {
        EXPECT_EQ(peer->Battle().BattleInfo[0].RandomSeed, match.Host().Battle().BattleInfo[0].RandomSeed);
    }
    // Loading: everyone arrives; the host starts the battle once all are at play.
    for (auto& peer : match.peers) EXPECT_TRUE(peer->ctrl.SendArrivalPreBattle(0));
    EXPECT_FALSE(match.peers.back()->ctrl.SendArrivalPreBattle(0)) << "arriving twice sends once";
    // The condition does the work here: it calls UpdateSequence after each frame and stops at the
    // first success. The host therefore steps to scene 5 before SendBattleStart is called.
    ASSERT_TRUE(match.RunUntil([&] { return match.Host().ctrl.UpdateSequence(5, true); }));
    match.Host().ctrl.SendBattleStart();
    ASSERT_TRUE(match.StepAllTo(5, true)) << "play";
    // Result, then back to the room.
    for (auto& peer : match.peers) peer->ctrl.ArrivalBattleResult();
    for (auto& peer : match.peers) EXPECT_TRUE(peer->ctrl.SendArrivalResultEnd());
    ASSERT_TRUE(match.RunUntil(
        [&] {
            // Empty slots are skipped, so a walk of two peers looks at two slots only. What counts
            // is the host's copy of each member's scene, not the member's own.
            for (const CGameMemberSlot& slot : match.Host().Session().Slot)
                if (slot.IsPresent() && slot.Sequence != 1) return false;
            return true;
        },
        nullptr, 600))
        << "the host sees every member back in the room";
    for (auto& peer : match.peers) EXPECT_EQ(peer->Session().MySelf->NextSequence, 0);
    // The count runs from the start of the match, so the frames of the earlier scenes are
    // included.
    EXPECT_GT(match.frames, 61) << "the member reports its way back in a status message";
}

// Drop counts are copies, not frames. Walk::name becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Walks, SceneSequence,
                         testing::Values(Walk{"two_peers", 2, {}}, Walk{"four_peers", 4, {}},
                                         Walk{"every_order_and_answer_lost_once",
                                              2,
                                              {{Msg_GotoCharaSelect, 1},
                                               {Msg_GotoBattle, 1},
                                               {Msg_GotoScene_Res, 2},
                                               {Msg_PlayReady, 1},
                                               {Msg_BattleStart, 1},
                                               {Msg_ArrivalResultEnd, 1},
                                               {Msg_ArrivalResultEnd_Res, 1},
                                               {Msg_DisisionSelectChar, 1},
                                               {Msg_DisisionSelectCharRes, 1}}},
                                         Walk{"orders_lost_three_times_four_peers",
                                              4,
                                              {{Msg_GotoCharaSelect, 3},
                                               {Msg_GotoBattle, 3},
                                               {Msg_GotoScene_Res, 3},
                                               {Msg_PlayReady, 3}}}),
                         [](const testing::TestParamInfo<Walk>& p) { return p.param.name; });

TEST(SceneSequenceRules, HostAloneStepsOnlyWhenAllowed) {
    Match match(1);
    EXPECT_FALSE(match.Host().ctrl.UpdateSequence(2, false));
    EXPECT_TRUE(match.Host().ctrl.UpdateSequence(2, true));
    EXPECT_EQ(match.Host().Session().MySelf->Sequence, 2);
}

TEST(SceneSequenceRules, ForcedStartCountsTheSyncedSides) {
    Match match(3, 4);
    for (auto& peer : match.peers) peer->ctrl.SendBattleOk(false);
    // Three frames cover a message and its answer: it is delivered at the end of the first,
    // handled and answered in the second, and the answer is handled in the third.
    for (int i = 0; i < 3; ++i) match.Frame();
    EXPECT_EQ(match.Host().Session().Flags & SGameNetSession::kFlagAllOK, 0)
        << "three of four: no OK count suffices";
    // Members cannot force the start; the host can.
    EXPECT_FALSE(match.peers[1]->ctrl.SendForceStart());
    EXPECT_TRUE(match.Host().ctrl.SendForceStart());
    EXPECT_FALSE(match.Host().ctrl.SendForceStart()) << "already forced";
    for (int i = 0; i < 3; ++i) match.Frame();
    for (auto& peer : match.peers) EXPECT_EQ(peer->Session().ForceStart, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(match.Host().messages.GetResendSlot(i)->IsActive()) << "answered";
    // Under the forced start the OK count is compared with the synced sides.
    match.Host().Session().Flags |= SGameNetSession::kFlagSyncPlayData0 * 0x7;  // sides 0..2 synced
    // Clears the host's earlier OKs, so that the count starts again with the three sends below,
    // which match the three synced sides. The cast is needed because ~ yields an int.
    match.Host().Session().Flags &= static_cast<std::uint16_t>(~SGameNetSession::kBattleOKBits);
    match.peers[1]->ctrl.SendBattleOk(true);  // a cancel still counts as OK while forced
    match.peers[2]->ctrl.SendBattleOk(false);
    match.Host().ctrl.SendBattleOk(false);
    for (int i = 0; i < 3; ++i) match.Frame();
    EXPECT_NE(match.Host().Session().Flags & SGameNetSession::kFlagAllOK, 0);
}

TEST(SceneSequenceRules, ForcedStartFromAMemberIsIgnored) {
    Match match(2);
    // The order goes straight into the receive buffer. Id 101 is a genuine member, so the host can
    // refuse it only because of the sender's role.
    std::vector<std::uint8_t> order = NetMessage::New(Msg_ForceStart);
    match.Host().messages.AppendReceived(101, order.data(), order.size());
    match.Host().ctrl.ManagementNetwork();
    EXPECT_EQ(match.Host().Session().ForceStart, 0);
    match.peers[1]->messages.AppendReceived(555, order.data(), order.size());
    match.peers[1]->ctrl.ManagementNetwork();
    EXPECT_EQ(match.peers[1]->Session().ForceStart, 0) << "from a stranger";
}

TEST(SceneSequenceRules, LateAnswerToAnEarlierOrderKeepsTheNewOne) {
    Match match(2);
    match.Host().ctrl.SendGotoBattle();  // slot 1 holds kind 16 now
    std::vector<std::uint8_t> late = NetMessage::New(Msg_GotoScene_Res);
    // Byte 4 is the first after the four-byte header and names the scene being answered. The host
    // now orders scene 3, so an answer for 2 must neither stop the repetition nor move the
    // member's recorded scene. If only the kind were compared, a member that lost the battle order
    // would not get it again.
    late[4] = 2;  // answers the select order
    match.Host().messages.AppendReceived(101, late.data(), late.size());
    match.Host().ctrl.ManagementNetwork();
    EXPECT_TRUE(match.Host().messages.GetResendSlot(1)->IsActive());
    EXPECT_EQ(match.Host().Session().Slot[1].Sequence, 1);
}

}  // namespace
