// Players meeting through the lobby-session server in one process, every step through the real
// orders, checks and frames: joins by search with shared names and names with blanks, the
// members' roles, the host leaving during a match, and a kicked member kept out.
#include "LobbyPlayers.h"

#include "mox/Logger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using nettest::Player;
using nettest::ServerHub;
using Server = Sample::Win::CGameNetworkServer;

// Runs several players on one shared hub and compares what their session blocks and the lobby's
// data say. The fixture owns the players; Add, Host and Join give an order and then run frames of
// the players added so far until the awaited status shows, since the host has to write the lobby
// data the others read. The host is added first in these tests and takes slot 0; the joiners
// follow from slot 1 in the order they join.
constexpr std::uint16_t kSequencePlay = 5;

class LobbyFlow : public ::testing::Test {
protected:
    mox::Logger m_log{"/dev/null"};
    ServerHub m_hub;
    std::vector<std::unique_ptr<Player>> m_players;

    Player& Add(mox::CSteamID id, const char* name) {
        // Stored before the network start, because Frame() runs the players of this list and the
        // new one needs frames to finish its start. The unique_ptr keeps the returned reference
        // valid when the vector grows.
        m_players.push_back(std::make_unique<Player>(m_hub, id, name));
        Player& player = *m_players.back();
        EXPECT_TRUE(nettest::StartNetwork(Frame(), player));
        return player;
    }
    std::vector<Player*> All() {
        std::vector<Player*> all;
        for (auto& player : m_players) all.push_back(player.get());
        return all;
    }
    // Gathers the players anew at each call, so a runner made earlier follows a later Add or
    // erase. It captures the fixture and must not outlive it.
    nettest::FrameRunner Frame() {
        return [this] {
            for (Player* player : All()) player->Frame();
        };
    }
    bool RunUntil(const std::function<bool()>& done) {
        return nettest::RunUntil(All(), done, nettest::kLobbyBound);
    }
    Player& Host(mox::CSteamID id, const char* name) {
        Player& host = Add(id, name);
        EXPECT_TRUE(nettest::HostRoom(Frame(), host, "room"));
        return host;
    }
    bool Join(Player& player) { return nettest::JoinFirstRoom(Frame(), player); }
    // Every player agrees on who is in which slot and who hosts.
    void ExpectRoles(const std::vector<Player*>& players, mox::CSteamID hostId) {
        for (Player* player : players) {
            SCOPED_TRACE(player->peer.id);
            SGameNetSession& session = player->peer.Session();
            // A failed ASSERT leaves this helper, not the calling test; it guards the dereference
            // below.
            ASSERT_NE(session.MySelf, nullptr);
            EXPECT_EQ(session.MySelf->MemberID, player->peer.id);
            ASSERT_NE(session.Host, nullptr);
            EXPECT_EQ(session.Host->MemberID, hostId);
            int hosts = 0;
            for (const CGameMemberSlot& slot : session.Slot) {
                if (slot.IsPresent() && (slot.Flags & CGameMemberSlot::kFlagHost) != 0) ++hosts;
            }
            EXPECT_EQ(hosts, 1);
        }
    }
};

TEST_F(LobbyFlow, SameNamesAndNamesWithBlanksJoinWithTheirOwnRoles) {
    Player& host = Host(500, "Ann Lee");
    Player& twin = Add(501, "Ann Lee");
    Player& other = Add(502, "Bob van Dijk");
    ASSERT_TRUE(Join(twin));
    ASSERT_TRUE(Join(other));
    // Join ends once the joining player is connected; twin joined when there were two members and
    // may need further frames to learn of the third.
    ASSERT_TRUE(RunUntil(
        [&] { return other.peer.Session().MemberCount == 3 && twin.peer.Session().MemberCount == 3; }));
    ExpectRoles({&host, &twin, &other}, 500);
    const SGameNetSession& session = host.peer.Session();
    EXPECT_EQ(session.Slot[1].MemberID, 501u);
    EXPECT_STREQ(session.Slot[1].MemberName, "Ann Lee");
    EXPECT_EQ(session.Slot[2].MemberID, 502u);
    EXPECT_STREQ(session.Slot[2].MemberName, "Bob van Dijk");
    // The leading 2 is not the slot number: a member in slot 1 has a 2 there as well. The name is
    // the rest of the text, so its blanks survive.
    EXPECT_EQ(host.steam.GetLobbyData(0, "player2 info"), "2 502 Bob van Dijk");
    // Compares addresses, not names: a lookup by name would give twin the host's slot 0, as both
    // are called Ann Lee.
    EXPECT_EQ(twin.peer.Session().MySelf, &twin.peer.Session().Slot[1]);
    EXPECT_EQ(other.peer.Session().MySelf, &other.peer.Session().Slot[2]);
}

TEST_F(LobbyFlow, HostLeavingDuringAMatchIsReplacedByTheLobbysNewOwner) {
    Player& host = Host(500, "Ann Lee");
    Player& ann = Add(501, "Ann Lee");
    Player& bob = Add(502, "Bob");
    ASSERT_TRUE(Join(ann));
    ASSERT_TRUE(Join(bob));
    ASSERT_TRUE(
        RunUntil([&] { return bob.peer.Session().MemberCount == 3 && ann.peer.Session().MemberCount == 3; }));
    // Puts the match state straight into the present slots of all three players, without playing
    // up to it.
    for (Player* player : All()) {
        for (CGameMemberSlot& slot : player->peer.Session().Slot) {
            if (slot.IsPresent()) slot.Sequence = kSequencePlay;
        }
    }
    // A few frames of the match, so that what the host sent last says so too.
    nettest::RunUntil(
        All(), [] { return false; }, 3);
    // The hub takes 500 out of 500, 501, 502 and makes the front member left, 501, the owner.
    host.steam.LeaveLobby();
    // Destroys the old host, so it gets no further frames; the reference host must not be used
    // from here on.
    m_players.erase(m_players.begin());
    std::vector<int> annChanging;
    ASSERT_TRUE(RunUntil([&] {
        // Sampled here and in the second wait, so the pulse is counted whichever of the two it
        // falls in.
        annChanging.push_back(ann.server.ChangingHost);
        return ann.server.Room.IsHost() && bob.peer.Session().Host != nullptr &&
               bob.peer.Session().Host->MemberID == 501 && !bob.peer.Session().Slot[0].IsPresent();
    }));
    ExpectRoles({&ann, &bob}, 501);
    EXPECT_FALSE(ann.peer.Session().Slot[0].IsPresent());
    EXPECT_EQ(ann.steam.GetLobbyData(0, "host id string"), "501");
    EXPECT_EQ(ann.steam.GetLobbyData(0, "host name"), "Ann Lee");
    ASSERT_TRUE(RunUntil([&] {
        annChanging.push_back(ann.server.ChangingHost);
        return ann.steam.GetLobbyData(0, "change host") == "0";
    }));
    int ones = 0;
    for (int changing : annChanging) ones += changing;
    EXPECT_EQ(ones, 1) << "the new host sees the pulse in exactly one frame";
}

TEST_F(LobbyFlow, AKickedMemberIsDroppedAndKeptOut) {
    Player& host = Host(500, "Host");
    Player& ann = Add(501, "Ann Lee");
    ASSERT_TRUE(Join(ann));
    // Slot 1 is ann, the first to join. Done means the order was taken; the slot empties in later
    // frames, hence the wait.
    EXPECT_EQ(host.server.KickOutRoomMember(1), Server::kDone);
    ASSERT_TRUE(RunUntil([&] { return !host.peer.Session().Slot[1].IsPresent(); }));
    EXPECT_EQ(host.steam.GetLobbyData(0, "player1 info"), "");
    EXPECT_NE(host.steam.GetLobbyData(0, "kick out").find("501"), std::string::npos);
    // The room has free places, with a maximum of 4 and just the host left, so a full room can't
    // be the cause of the refusal.
    EXPECT_FALSE(host.server.Room.Join(501, "Ann Lee")) << "a kicked member's request is refused";
}

}  // namespace
