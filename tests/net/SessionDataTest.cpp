// The host's session broadcasts and the battler records and easy messages members send it, between
// a host and members in one process.
#include "FakeGameManager.h"
#include "NetTestPeer.h"
#include "net/GameNetworkCtrl.h"
#include "net/NetMessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using nettest::Address;
using nettest::Deliver;
using nettest::Peer;
using nettest::Sent;

// A host with two members that have joined and taken the host's first member lists.
struct Room {
    // Declared ahead of the peers, so it is destroyed after them; the host's control is given a
    // pointer to it.
    testsupport::FakeGameManager gameManager;
    Peer host{100, "host"};
    Peer first{101, "first"};
    Peer second{102, "second"};

    Room() {
        host.ctrl.SetGameManager(&gameManager);
        host.ctrl.SetupHostSession(SGameSessionInfo());
        host.ctrl.AddSessionMember("first", 101, Address(101));
        host.ctrl.AddSessionMember("second", 102, Address(102));
        for (Peer* member : {&first, &second}) {
            // What joining leaves behind: the host known by its address.
            SGameNetSession& s = member->Session();
            s.Slot[0].State = CGameMemberSlot::kStatePresent;
            s.Slot[0].Flags = CGameMemberSlot::kFlagHost;
            s.Slot[0].PeerAddress = Address(100);
            s.Host = &s.Slot[0];
            // The slot numbers match the order of the AddSessionMember calls above: "first" got
            // slot 1 and "second" slot 2. Host and MySelf point into the member's own Slot array,
            // not into the host's session.
            s.MySelf = &s.Slot[member == &first ? 1 : 2];
            s.MySelf->State = CGameMemberSlot::kStatePresent;
        }
        // Has to follow the loop, because members ignore session messages from a sender they do
        // not know as the host.
        Broadcast();
    }
    // Runs one full round: the host queues its messages, Deliver carries them to both members, and
    // draining makes the members apply them. Nothing is left over, so a test can count exactly
    // what its next step sends.
    std::vector<Sent> Broadcast() {
        host.ctrl.BroadcastSessionData();
        std::vector<Sent> sent = Deliver(host, {&first, &second});
        first.ctrl.DrainReceivedMessages();
        second.ctrl.DrainReceivedMessages();
        return sent;
    }
};

TEST(SessionData, BroadcastKindFollowsTheHostsSequence) {
    struct Case {
        std::uint16_t sequence;
        std::vector<std::uint16_t> kinds;  // per member, in order
        std::size_t firstLength;
    };
    // Sequences 2 and 5 give each member a single message of a special kind. 1 and 6, just outside
    // that range, give the general session message followed by the battler records. The length is
    // that of the first message alone.
    const Case cases[] = {{2, {Msg_SessionSelectData}, 752},
                          {5, {Msg_SessionPlayData}, 248},
                          {1, {Msg_SessionData, Msg_SessionBattlerData}, 728},
                          {6, {Msg_SessionData, Msg_SessionBattlerData}, 728}};
    for (const Case& c : cases) {
        // The constructor has already broadcast once, with the sequence from setup. The case's
        // sequence is set after that, so the list below holds this case's messages alone.
        Room room;
        room.host.Session().Slot[0].Sequence = c.sequence;
        const std::vector<Sent> sent = room.Broadcast();
        // Ends the test on a wrong count, since sent[0] and sent.back() need a non-empty list.
        // Sequence 1 gives 2 * 2 = 4 messages: 0 and 1 go to member 101, 2 and 3 to member 102,
        // and i % 2 picks the expected kind.
        ASSERT_EQ(sent.size(), 2 * c.kinds.size()) << "sequence " << c.sequence;
        for (std::size_t i = 0; i < sent.size(); ++i) {
            EXPECT_NE(sent[i].to, 100u) << "nothing goes to the host itself";
            EXPECT_EQ(sent[i].kind, c.kinds[i % c.kinds.size()]) << "sequence " << c.sequence;
        }
        EXPECT_EQ(sent[0].to, 101u);
        EXPECT_EQ(sent[0].length, c.firstLength);
        EXPECT_EQ(sent.back().to, 102u);
    }
}

TEST(SessionData, MembersTakeTheHostsSessionAndRecords) {
    Room room;
    SGameNetBattle& battle = room.host.Battle();
    battle.BattleInfo[1].StageNo = 9;
    battle.BattleInfo[3].RandomSeed = 0xDEADBEEF;
    battle.BattlerInfo[2].TeamID = 5;
    std::strcpy(battle.BattlerInfo[2].TeamName, "reds");
    room.host.Session().TagType = 77;
    room.host.Session().StartCount = 3;
    room.Broadcast();
    for (Peer* member : {&room.first, &room.second}) {
        SGameNetSession& s = member->Session();
        EXPECT_EQ(s.TagType, 77u);
        EXPECT_EQ(s.StartCount, 3u);
        EXPECT_EQ(s.MemberCount, 3);
        EXPECT_EQ(s.Host, &s.Slot[0]);
        EXPECT_EQ(s.MySelf->MemberID, member->id);
        EXPECT_STREQ(s.Slot[2].MemberName, "second");
        EXPECT_EQ(s.Battler[1], &s.Slot[1]);
        EXPECT_EQ(member->Battle().BattleInfo[1].StageNo, 9);
        EXPECT_EQ(member->Battle().BattleInfo[3].RandomSeed, 0xDEADBEEFu);
        EXPECT_EQ(member->Battle().BattlerInfo[2].TeamID, 5);
        EXPECT_STREQ(member->Battle().BattlerInfo[2].TeamName, "reds");
    }
    EXPECT_EQ(room.host.Session().MySelf->FPS, 60) << "the host reports the game manager's frame rate";

    // Session messages that do not come from the host are ignored.
    Peer stranger(555, "x");
    stranger.ctrl.SetupHostSession(SGameSessionInfo());
    stranger.Session().TagType = 1;
    // Adding id 101 to the stranger's own session makes its broadcast go to the first member. If
    // that member accepted it, TagType would change from 77 to 1.
    stranger.ctrl.AddSessionMember("first", 101, Address(101));
    stranger.ctrl.BroadcastSessionData();
    Deliver(stranger, {&room.first});
    room.first.ctrl.DrainReceivedMessages();
    EXPECT_EQ(room.first.Session().TagType, 77u);
    EXPECT_EQ(room.first.Session().Host->PeerAddress.UserID, 100u);
}

TEST(SessionData, BattlerRecordsWithATeamTakenAreRefused) {
    Room room;
    for (Peer* member : {&room.first, &room.second}) {
        const int side = member->Session().MySelf->BattlerNo();
        ASSERT_GE(side, 1);
        // Both members claim team 4. The first finishes its whole exchange before the second
        // starts, so side 1's record is stored and side 2's is refused.
        member->Battle().BattlerInfo[side].TeamID = 4;
        EXPECT_TRUE(member->ctrl.SendBattlerInfo(static_cast<std::uint8_t>(side)));
        Deliver(*member, {&room.host});
        room.host.ctrl.DrainReceivedMessages();
        Deliver(room.host, {&room.first, &room.second});
        member->ctrl.DrainReceivedMessages();
    }
    const SGameNetBattle& battle = room.host.Battle();
    EXPECT_EQ(battle.BattlerInfo[1].TeamID, 4);
    EXPECT_NE(battle.BattlerInfo[1].Flags & SGameBattlerInfo::kReceived, 0);
    EXPECT_EQ(battle.BattlerInfo[2].Flags & SGameBattlerInfo::kReceived, 0) << "team 4 was taken";
    EXPECT_EQ(room.first.Session().MySelf->FailedSendBatterInfo, 0);
    EXPECT_EQ(room.second.Session().MySelf->FailedSendBatterInfo, 1);
    EXPECT_FALSE(room.first.messages.GetResendSlot(4)->IsActive()) << "the answer stopped the request";
    EXPECT_TRUE(room.host.ctrl.IsSessionDirty());

    // The same side's record again (its answer lost) is still accepted.
    room.first.ctrl.SendBattlerInfo(1);
    Deliver(room.first, {&room.host});
    room.host.ctrl.DrainReceivedMessages();
    const std::vector<Sent> answers = Deliver(room.host, {&room.first});
    ASSERT_EQ(answers.size(), 1u);
    room.first.ctrl.DrainReceivedMessages();
    EXPECT_EQ(room.first.Session().MySelf->FailedSendBatterInfo, 0);
}

TEST(SessionData, BattlerRecordForAnotherSideIsIgnored) {
    Room room;
    room.first.Battle().BattlerInfo[2].TeamID = 9;
    room.first.ctrl.SendBattlerInfo(2);  // the member plays side 1
    Deliver(room.first, {&room.host});
    room.host.ctrl.DrainReceivedMessages();
    EXPECT_EQ(room.host.Battle().BattlerInfo[2].TeamID, 0);
    // The room's first broadcast was already delivered, so an empty list means that handling this
    // record queued nothing.
    EXPECT_TRUE(Deliver(room.host, {&room.first}).empty()) << "no answer";
}

TEST(SessionData, AnswerStopsOnlyTheRequestItAnswers) {
    Room room;
    std::vector<std::uint8_t> other(6, 0);
    NetMessage::WriteHeader(other.data(), 6, Msg_DisisionSelectChar);
    // Slot 4 is where a battler record request waits for its answer; here it holds a message of
    // another kind. SetResendSlot is passed no length, so the header has to be written first.
    room.first.messages.SetResendSlot(4, other.data(), Address(100));
    std::vector<std::uint8_t> answer(8, 0);
    NetMessage::WriteHeader(answer.data(), 8, Msg_BattlerInfo_Res);
    answer[4] = 1;  // stored
    room.first.messages.AppendReceived(100, answer.data(), answer.size());
    room.first.ctrl.DrainReceivedMessages();
    EXPECT_TRUE(room.first.messages.GetResendSlot(4)->IsActive());
    answer[4] = 0;  // refused
    // Comes from the other member, not the host. Had it been accepted, the refusal would have set
    // the failure mark to 1.
    room.first.messages.AppendReceived(102, answer.data(), answer.size());
    room.first.ctrl.DrainReceivedMessages();
    EXPECT_EQ(room.first.Session().MySelf->FailedSendBatterInfo, 0) << "an answer from anyone but the host";
}

TEST(SessionData, EasyMessagesOncePerFrame) {
    Room room;
    // -1 stands for no message, so a slot that received nothing can be told from one that received
    // message 0.
    for (CGameMemberSlot& slot : room.host.Session().Slot) slot.EasyMessage = -1;
    room.first.ctrl.SendEasyMessage(3);
    room.first.ctrl.SendEasyMessage(4);
    // Both messages reach the host before its one drain, so they count as the same frame: 3 is
    // kept and 4 is dropped.
    Deliver(room.first, {&room.host});
    room.host.ctrl.SendEasyMessage(7);  // the host's own loops back
    Deliver(room.host, {});
    std::vector<std::uint8_t> unknown(6, 0);
    NetMessage::WriteHeader(unknown.data(), 6, Msg_EasyMessage);
    room.host.messages.AppendReceived(999, unknown.data(), unknown.size());
    room.host.ctrl.DrainReceivedMessages();
    const SGameNetSession& s = room.host.Session();
    EXPECT_EQ(s.Slot[1].EasyMessage, 3) << "the first message of the frame holds";
    EXPECT_EQ(s.Slot[0].EasyMessage, 7);
    EXPECT_EQ(s.Slot[2].EasyMessage, -1);
    EXPECT_TRUE(room.host.ctrl.IsSessionDirty());
}

}  // namespace
