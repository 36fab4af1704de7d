// Lobbies on a private prosody: three facades, each with its own client, in one process. A room is
// created, found with its data, member count and owner, and joined; only the owner's data writes
// hold; the member limit holds; the owner's leaving hands the room to the longest-present member.
#include "OnlinePlayers.h"

namespace {

using mox::CSteamID;
using OnlineLobbyTest = onlinetest::OnlinePlayersTest;
using onlinetest::Player;

TEST_F(OnlineLobbyTest, ACreatedRoomIsFoundWithItsDataMembersAndOwnerAndJoined) {
    Player& alice = LogOn("alice");
    Player& bob = LogOn("bob");
    const CSteamID lobby = CreateRoom(alice, 4);
    ASSERT_TRUE(online::OnlineIds::IsLobby(lobby));
    EXPECT_EQ(alice.events->created.back().index, 0);
    EXPECT_TRUE(alice.steam->IsInLobby());
    alice.steam->SetLobbyData(0, "name", "alice's room = fun\n");
    alice.steam->SetLobbyDataInt(0, "mode", 3);
    EXPECT_EQ(alice.steam->GetLobbyData(0, "name"), "alice's room = fun\n");
    EXPECT_EQ(alice.steam->GetLobbyDataInt(0, "mode"), 3);
    // A search shows what the server holds; the writes reach it in a moment.
    int index = -1;
    for (int attempt = 0; attempt < 20; ++attempt) {
        index = Search(bob, lobby);
        ASSERT_GE(index, 0);
        if (bob.steam->GetLobbyDataInt(index, "mode") == 3) {
            break;
        }
        Pump(20);
    }
    EXPECT_EQ(bob.steam->GetLobbyData(index, "name"), "alice's room = fun\n");
    EXPECT_EQ(bob.steam->GetLobbyDataInt(index, "mode"), 3);
    EXPECT_EQ(bob.steam->GetLobbyMemberCount(index), 1);
    EXPECT_EQ(bob.steam->GetLobbyOwner(index), alice.id);

    ASSERT_TRUE(Join(bob, lobby));
    EXPECT_EQ(bob.events->entered.back(), lobby);
    EXPECT_TRUE(PumpUntil([&] { return alice.steam->GetLobbyMemberCount(0) == 2; }));
    EXPECT_EQ(bob.steam->GetLobbyMemberCount(0), 2);
    EXPECT_EQ(bob.steam->GetLobbyOwner(0), alice.id);
    EXPECT_TRUE(PumpUntil([&] { return bob.steam->GetLobbyData(0, "name") == "alice's room = fun\n"; }));
    const std::vector<CSteamID> members = {alice.steam->GetLobbyMemberByIndex(0, 0),
                                           alice.steam->GetLobbyMemberByIndex(0, 1)};
    EXPECT_NE(std::find(members.begin(), members.end(), bob.id), members.end());
    EXPECT_NE(std::find(members.begin(), members.end(), alice.id), members.end());
}

TEST_F(OnlineLobbyTest, OnlyTheOwnersDataWritesHoldAndEveryMemberSeesThem) {
    Player& alice = LogOn("alice");
    Player& bob = LogOn("bob");
    const CSteamID lobby = CreateRoom(alice, 4);
    alice.steam->SetLobbyData(0, "round", "1");
    Pump(20);
    ASSERT_TRUE(Join(bob, lobby));
    ASSERT_TRUE(PumpUntil([&] { return bob.steam->GetLobbyData(0, "round") == "1"; }));

    bob.steam->SetLobbyData(0, "round", "99");
    Pump(60);
    EXPECT_EQ(alice.steam->GetLobbyData(0, "round"), "1");
    EXPECT_EQ(bob.steam->GetLobbyData(0, "round"), "1");

    const int updates = bob.events->dataUpdates;
    alice.steam->SetLobbyData(0, "round", "2");
    EXPECT_EQ(alice.steam->GetLobbyData(0, "round"), "2");
    EXPECT_TRUE(PumpUntil([&] { return bob.steam->GetLobbyData(0, "round") == "2"; }));
    EXPECT_GT(bob.events->dataUpdates, updates);
}

// The owner's writes of one frame reach the others as one change, so that nobody reads the room
// with only some of them (a room half published: its voice flag or names not there yet).
TEST_F(OnlineLobbyTest, TheOwnersWritesOfOneFrameReachTheOthersAsOneChange) {
    Player& alice = LogOn("alice");
    Player& bob = LogOn("bob");
    const CSteamID lobby = CreateRoom(alice, 4);
    ASSERT_TRUE(Join(bob, lobby));
    ASSERT_TRUE(PumpUntil([&] { return bob.events->dataUpdates > 0; })) << "the room read on entering";
    Pump(40);
    const int updates = bob.events->dataUpdates;
    const std::vector<std::string> keys = {"game version", "session flag", "member count",
                                           "session name", "host name",    "host id string"};
    for (const std::string& key : keys) alice.steam->SetLobbyData(0, key.c_str(), ("set " + key).c_str());
    ASSERT_TRUE(
        PumpUntil([&] { return bob.steam->GetLobbyData(0, "host id string") == "set host id string"; }));
    for (const std::string& key : keys) EXPECT_EQ(bob.steam->GetLobbyData(0, key.c_str()), "set " + key);
    Pump(40);  // room for the further changes there would be, were the writes sent apart
    EXPECT_EQ(bob.events->dataUpdates, updates + 1);
}

TEST_F(OnlineLobbyTest, AFullRoomTurnsTheNextMemberAway) {
    Player& alice = LogOn("alice");
    Player& bob = LogOn("bob");
    Player& carol = LogOn("carol");
    const CSteamID lobby = CreateRoom(alice, 2);
    ASSERT_TRUE(Join(bob, lobby));
    EXPECT_FALSE(Join(carol, lobby));
    EXPECT_EQ(carol.events->entered.back(), lobby);
    EXPECT_FALSE(carol.steam->IsInLobby());
    Pump(20);
    EXPECT_EQ(alice.steam->GetLobbyMemberCount(0), 2);
}

TEST_F(OnlineLobbyTest, WhenTheOwnerLeavesTheLongestPresentMemberOwnsTheRoom) {
    Player& alice = LogOn("alice");
    Player& bob = LogOn("bob");
    Player& carol = LogOn("carol");
    ASSERT_NE(Gather(alice, {&bob, &carol}), mox::kNilSteamID);
    EXPECT_TRUE(PumpUntil([&] { return carol.steam->GetLobbyMemberCount(0) == 3; }));
    alice.steam->LeaveLobby();
    EXPECT_FALSE(alice.steam->IsInLobby());
    EXPECT_TRUE(PumpUntil([&] {
        return bob.steam->GetLobbyOwner(0) == bob.id && carol.steam->GetLobbyOwner(0) == bob.id &&
               carol.steam->GetLobbyMemberCount(0) == 2;
    }));
    bob.steam->SetLobbyData(0, "host", "bob");
    EXPECT_TRUE(PumpUntil([&] { return carol.steam->GetLobbyData(0, "host") == "bob"; }));
}

// SetPlayedWith keeps the players on the account, most recent last, once each; ids that name no
// player met, and the account itself, are not kept.
TEST_F(OnlineLobbyTest, PlayersPlayedWithAreKeptOnTheAccount) {
    Player& alice = LogOn("alice");
    Player& bob = LogOn("bob");
    Player& carol = LogOn("carol");
    const CSteamID lobby = Gather(alice, {&bob, &carol});
    ASSERT_NE(lobby, mox::kNilSteamID);
    alice.steam->SetPlayedWith(carol.id);
    alice.steam->SetPlayedWith(bob.id);
    alice.steam->SetPlayedWith(carol.id);
    alice.steam->SetPlayedWith(alice.id);
    alice.steam->SetPlayedWith(online::OnlineIds::HashUser("nobody@localhost"));
    alice.steam->SetPlayedWith(lobby);
    ASSERT_TRUE(PumpUntil([&] { return alice.steam->GetPlayedWith().size() == 2; }));
    Pump(40);
    alice.steam->Shutdown();

    Player& again = LogOn("alice");
    ASSERT_TRUE(PumpUntil([&] { return !again.steam->GetPlayedWith().empty(); }));
    EXPECT_EQ(again.steam->GetPlayedWith(), (std::vector<CSteamID>{bob.id, carol.id}));
}

}  // namespace
