// The server's per-frame admission and host hand-over between players in one process: each has its
// own lobby facade on a shared hub, database, network control, room and server.
#include "ServerHub.h"

#include "mox/Logger.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Server = Sample::Win::CGameNetworkServer;

// StartMatch writes this into the Sequence of present slots. The test in which a guest only owns
// the lobby skips that step, and there no take-over is expected.
constexpr std::uint16_t kSequencePlay = 5;

using nettest::Player;

// The guest enters the one room the hub lists.
void Enter(Player& guest) {
    // The request comes first because the join names the room by index, so the host must have
    // created its lobby before a guest enters.
    guest.steam.RequestLobbyList();
    guest.steam.JoinLobby(0);
}

// Reads the key through this player's own facade. The tests take an empty string to mean a key
// that was cleared or not set.
std::string Lobby(Player& player, const char* key) { return player.steam.GetLobbyData(0, key); }

std::vector<mox::CSteamID> PeersAdded(Player& player) {
    std::vector<mox::CSteamID> ids;
    for (const auto& peer : player.steam.peers) ids.push_back(peer.id);
    return ids;
}

// Nothing runs between the players by itself: a step happens when a test calls ExecDependFunc,
// Frame or Deliver, so a test can place a leave and a join between two steps. The hub is declared
// before the players and so outlives them.
class HandOver : public ::testing::Test {
protected:
    mox::Logger logger{"/dev/null"};
    nettest::ServerHub hub;
    // Held by pointer so that the references Add returns stay valid while the vector grows.
    // Erasing an entry ends only the reference to that one player.
    std::vector<std::unique_ptr<Player>> players;

    Player& Add(std::uint64_t id, const char* name) {
        players.push_back(std::make_unique<Player>(hub, id, name));
        return *players.back();
    }
    // The first player hosts a room in the idle lobby state, published as the lobby's host.
    Player& Host(std::uint64_t id, const char* name) {
        Player& host = Add(id, name);
        host.steam.CreateLobby(4);
        host.peer.ctrl.SetupHostSession(SGameSessionInfo());
        host.server.Room.Open(true);
        // Admission happens only in a state that allows it. A host left in kStateSearchOrdered
        // would keep the join request waiting, and Join would build its answer without the new
        // member.
        host.server.LobbyState = Server::kStateIdle;
        // The id is published as decimal text, 100 as "100". This key names the host to the
        // members, and after a hand-over it is expected to hold the new owner's id.
        host.steam.SetLobbyData(0, "host id string", std::to_string(id).c_str());
        return host;
    }
    // A player enters the host's lobby, the host takes its join request and admits it, and every
    // member's session is the host's answer.
    Player& Join(Player& host, std::uint64_t id, const char* name) {
        Player& member = Add(id, name);
        Enter(member);
        // Room.Join only files the request. The step after it moves the member into the host's
        // session, so the answers must be made after that step.
        EXPECT_TRUE(host.server.Room.Join(id, name));
        host.server.ExecDependFunc();
        member.server.Room.Open(false);
        member.server.LobbyState = Server::kStateIdle;
        // Earlier members get the answer again too, so that Ann's session also holds Bob once he
        // has joined. The loop reaches every player but the host, so one who is to stay outside a
        // session must be added after the last Join.
        for (auto& player : players) {
            if (player.get() != &host) Answer(host, *player);
        }
        return member;
    }
    // Hands the host's session over directly, without a message. Slot i is written at i times the
    // block size, so the room slot numbers are the same in each member's copy.
    static void Answer(Player& host, Player& member) {
        Sample::SNetConnectSessionObj answer;
        const SGameNetSession& session = host.peer.Session();
        for (int i = 0; i < 4; ++i) {
            session.Slot[i].EncodeIdentity(answer.Identities + i * CGameMemberSlot::kIdentitySize,
                                           CGameMemberSlot::kIdentitySize);
            session.Slot[i].EncodeState(answer.States + i * CGameMemberSlot::kStateSize,
                                        CGameMemberSlot::kStateSize);
        }
        answer.SessionWord[0] = session.MemberCount;
        answer.HostAddress = nettest::Address(host.peer.id);
        member.peer.ctrl.SetupJoinedSession(answer);
    }
    void Frame() {
        // Players step in the order they were added. What an earlier one writes to the lobby can
        // be read by a later one in the same frame, which the hand-over test relies on for Bob.
        for (auto& player : players) player->server.ExecDependFunc();
    }
    void StartMatch() {
        // Each player has its own copy of the session and no message is sent here, so the sequence
        // is set in every copy.
        for (auto& player : players) {
            for (CGameMemberSlot& slot : player->peer.Session().Slot) {
                if (slot.IsPresent()) slot.Sequence = kSequencePlay;
            }
        }
    }
};

TEST_F(HandOver, AdmissionWaitsForTheIdleStateAndTheLobby) {
    Player& host = Host(100, "Host");
    Player& ann = Add(101, "Ann Lee");
    Enter(ann);
    ASSERT_TRUE(host.server.Room.Join(101, "Ann Lee"));
    host.server.LobbyState = Server::kStateSearchOrdered;
    host.server.ExecDependFunc();
    EXPECT_FALSE(host.peer.Session().Slot[1].IsPresent());
    // The leading number is 1 while the request waits and becomes 2 on admission; the id and the
    // name stay the same.
    EXPECT_EQ(Lobby(host, "player1 info"), "1 101 Ann Lee");

    host.server.LobbyState = Server::kStateIdle;
    host.server.ExecDependFunc();
    const CGameMemberSlot& slot = host.peer.Session().Slot[1];
    EXPECT_TRUE(slot.IsPresent());
    EXPECT_EQ(slot.MemberID, 101u);
    EXPECT_STREQ(slot.MemberName, "Ann Lee") << "the whole name, blank included";
    EXPECT_EQ(slot.PeerAddress.UserID, 101u);
    EXPECT_EQ(Lobby(host, "player1 info"), "2 101 Ann Lee");
    // Whole lists are compared, so a second entry for 101 after the two steps would fail as well.
    EXPECT_EQ(PeersAdded(host), std::vector<mox::CSteamID>{101});
    EXPECT_EQ(host.steam.playedWith, std::vector<mox::CSteamID>{101});
}

TEST_F(HandOver, JoinAndLeaveInOneFrameKeepRoomAndDatabaseSlotsEqual) {
    Player& host = Host(100, "Host");
    Player& ann = Join(host, 101, "Ann");
    // The same name as slot 1 under another id, so dropping the leaver by name could hit the wrong
    // slot.
    Join(host, 102, "Ann");
    Player& cy = Add(103, "Cy");
    Enter(cy);
    // Ann leaves the lobby and Cy's request is taken in the same frame, before the step runs.
    ann.steam.LeaveLobby();
    ASSERT_TRUE(host.server.Room.Join(103, "Cy"));
    // Slot 1 still counts as taken here, so Cy is filed in slot 3. A database that dropped Ann and
    // then used its first free slot would put Cy in slot 1 and no longer match the room.
    EXPECT_EQ(host.server.Room.PendingJoin[3], 103u);
    host.server.ExecDependFunc();
    const SGameNetSession& session = host.peer.Session();
    EXPECT_FALSE(session.Slot[1].IsPresent()) << "the leaver is dropped";
    EXPECT_EQ(session.Slot[3].MemberID, 103u) << "the joiner takes the database slot of its room slot";
    EXPECT_EQ(session.Slot[2].MemberID, 102u);
    EXPECT_EQ(Lobby(host, "player1 info"), "");
    EXPECT_EQ(Lobby(host, "player3 info"), "2 103 Cy");
    // Three members, less Ann, plus Cy.
    EXPECT_EQ(session.MemberCount, 3);
}

TEST_F(HandOver, ChangeHostKeyIsWatchedOnlyWithASession) {
    Player& host = Host(100, "Host");
    Player& loner = Add(105, "Loner");
    Enter(loner);
    host.steam.SetLobbyDataInt(0, "change host", 1);
    // Makes the loner look like the writer of the key, so a step that went on without a session
    // would have something to reset.
    loner.server.ChangeHostWritten = 1;
    loner.server.ExecDependFunc();
    EXPECT_EQ(loner.server.ChangingHost, 0) << "without MySelf nothing is read";
    EXPECT_EQ(loner.server.ChangeHostWritten, 1);

    host.server.ExecDependFunc();
    EXPECT_EQ(host.server.ChangingHost, 1);
    EXPECT_EQ(Lobby(host, "change host"), "1") << "a key this host did not write stays";
}

TEST_F(HandOver, GuestOwningTheLobbyOutsideAMatchDoesNotTakeOver) {
    Player& host = Host(100, "Host");
    Player& ann = Join(host, 101, "Ann");
    Player& bob = Join(host, 102, "Bob");
    host.steam.LeaveLobby();
    ASSERT_EQ(ann.steam.GetLobbyOwner(0), 101u);
    Frame();
    EXPECT_FALSE(ann.server.Room.IsHost());
    EXPECT_EQ(ann.peer.Session().Host, &ann.peer.Session().Slot[0]);
    EXPECT_EQ(bob.peer.Session().Host, &bob.peer.Session().Slot[0]);
    EXPECT_EQ(Lobby(ann, "change host"), "");
}

TEST_F(HandOver, HostLeavesDuringAMatchAndTheLobbysNewOwnerTakesOver) {
    Player& host = Host(100, "Host");
    Player& ann = Join(host, 101, "Ann Lee");
    Player& bob = Join(host, 102, "Ann Lee");
    StartMatch();
    host.steam.LeaveLobby();
    // Destroys the old host's player, so the host reference must not be used from here on. Ann is
    // now first in the vector and steps before Bob.
    players.erase(players.begin());
    ASSERT_EQ(ann.steam.GetLobbyOwner(0), 101u);

    Frame();
    SGameNetSession& annSession = ann.peer.Session();
    EXPECT_TRUE(ann.server.Room.IsHost());
    EXPECT_EQ(annSession.MySelf, &annSession.Slot[1]);
    EXPECT_EQ(annSession.Host, &annSession.Slot[1]);
    // Only these two bits are compared: the host bit must be set and the joined bit cleared,
    // whatever the other flags are.
    EXPECT_EQ(annSession.Slot[1].Flags & (CGameMemberSlot::kFlagHost | CGameMemberSlot::kFlagJoined),
              CGameMemberSlot::kFlagHost);
    EXPECT_FALSE(annSession.Slot[0].IsPresent()) << "the old host is dropped";
    EXPECT_EQ(annSession.Slot[2].Flags & CGameMemberSlot::kFlagJoined, CGameMemberSlot::kFlagJoined);
    EXPECT_EQ(Lobby(ann, "player0 info"), "");
    EXPECT_EQ(Lobby(ann, "player1 info"), "2 101 Ann Lee");
    EXPECT_EQ(Lobby(ann, "host name"), "Ann Lee");
    EXPECT_EQ(Lobby(ann, "host id string"), "101");
    EXPECT_EQ(Lobby(ann, "change host"), "1");

    // The other member follows the host the lobby names, though it has the same name.
    SGameNetSession& bobSession = bob.peer.Session();
    EXPECT_EQ(bobSession.Host, &bobSession.Slot[1]);
    EXPECT_EQ(bobSession.MySelf, &bobSession.Slot[2]);
    EXPECT_EQ(bobSession.Host->PeerAddress.UserID, 101u);
    EXPECT_EQ(bob.server.ChangingHost, 1);

    // The new host's broadcast is taken and ends the old host's slot there too.
    ann.peer.ctrl.BroadcastSessionData();
    nettest::Deliver(ann.peer, {&bob.peer});
    bob.peer.ctrl.DrainReceivedMessages();
    EXPECT_FALSE(bobSession.Slot[0].IsPresent());
    EXPECT_EQ(bobSession.Host, &bobSession.Slot[1]);

    // "change host" reads 1 in exactly one of the new host's frames, then goes back to 0.
    std::vector<int> changing;
    // The frame that took over wrote the key. Recording three more catches both a reset that comes
    // too early, 0 0 0, and one that comes a frame late, 1 1 0.
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
        changing.push_back(ann.server.ChangingHost);
    }
    EXPECT_EQ(changing, (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(Lobby(ann, "change host"), "0");
    EXPECT_EQ(ann.server.ChangeHostWritten, 0);
    EXPECT_EQ(bob.server.ChangingHost, 0);
    EXPECT_EQ(bobSession.Host, &bobSession.Slot[1]);
}

}  // namespace
