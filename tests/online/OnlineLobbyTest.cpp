// Lobbies on a private prosody: three facades, each with its own client, in one process. A room is
// created, found with its data, member count and owner, and joined; only the owner's data writes
// hold; the member limit holds; the owner's leaving hands the room to the longest-present member.
#include "OnlineTestSupport.h"
#include "ProsodyServer.h"
#include "mox/SteamFacade.h"
#include "online/OnlineIds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <thread>
#include <algorithm>
#include <vector>

namespace {

using mox::CSteamID;

// The events one facade raised, with the data that matters here.
class EventLog : public mox::Listener {
public:
    explicit EventLog(mox::ISteam& steam) {
        mox::SteamEventDispatcher* dispatcher = steam.GetEventDispatcher();
        dispatcher->Attach(mox::kEventLobbyCreated, this,
                           [this](void* data) { created.push_back(*static_cast<mox::LobbyEntry*>(data)); });
        dispatcher->Attach(mox::kEventLobbyList, this, [this](void* data) {
            lists.push_back(*static_cast<std::vector<std::uint16_t>*>(data));
        });
        dispatcher->Attach(mox::kEventLobbyEntered, this,
                           [this](void* data) { entered.push_back(*static_cast<CSteamID*>(data)); });
        dispatcher->Attach(mox::kEventLobbyDataUpdate, this, [this](void*) { ++dataUpdates; });
    }
    std::vector<mox::LobbyEntry> created;
    std::vector<std::vector<std::uint16_t>> lists;
    std::vector<CSteamID> entered;
    int dataUpdates = 0;
};

struct Player {
    std::unique_ptr<mox::SteamFacade> steam;
    std::unique_ptr<EventLog> events;
    CSteamID id = mox::kNilSteamID;
};

class OnlineLobbyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_server = new testsupport::ProsodyServer();
        for (const char* name : {"alice", "bob", "carol"}) {
            s_server->AddUser(name, std::string(name) + "-pw-1");
        }
    }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }

    Player& LogOn(const std::string& name) {
        onlinetest::AccountFields fields;
        fields.port = s_server->Port();
        fields.account = name + "@localhost";
        fields.password = name + "-pw-1";
        fields.udpPort = testsupport::FreePort(SOCK_DGRAM);
        fields.caFile = s_server->CaFile();
        const std::string path =
            onlinetest::WriteAccount(m_scratch, name + "/online.conf", onlinetest::AccountText(fields));
        Player& player = m_players.emplace_back();
        player.steam = std::make_unique<mox::SteamFacade>(path);
        EXPECT_EQ(player.steam->Init(), "");
        player.events = std::make_unique<EventLog>(*player.steam);
        player.id = *player.steam->GetMySteamID();
        return player;
    }

    // Runs every facade's frame until done holds; false when it did not within the bound.
    bool PumpUntil(const std::function<bool()>& done) {
        for (int frame = 0; frame < 2000; ++frame) {
            for (Player& player : m_players) {
                player.steam->Update();
            }
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Runs every facade's frame a while, for what must not happen.
    void Pump(int frames) {
        PumpUntil([&frames] { return --frames <= 0; });
    }

    CSteamID CreateRoom(Player& owner, int maxMembers) {
        owner.steam->CreateLobby(maxMembers);
        EXPECT_TRUE(PumpUntil([&] { return !owner.events->created.empty(); }));
        return owner.events->created.empty() ? mox::kNilSteamID : owner.events->created.back().id;
    }

    // The index of lobby in a fresh search of the player's; -1 when it is not listed.
    int Search(Player& player, CSteamID lobby) {
        const std::size_t before = player.events->lists.size();
        player.steam->RequestLobbyList();
        EXPECT_TRUE(PumpUntil([&] { return player.events->lists.size() > before; }));
        for (int index = 0; index < player.steam->GetLobbyCount(); ++index) {
            if (player.steam->GetLobbyId(index) == lobby) {
                return index;
            }
        }
        return -1;
    }

    bool Join(Player& player, CSteamID lobby) {
        const int index = Search(player, lobby);
        if (index < 0) {
            return false;
        }
        const std::size_t before = player.events->entered.size();
        player.steam->JoinLobby(index);
        EXPECT_TRUE(PumpUntil([&] { return player.events->entered.size() > before; }));
        return player.steam->IsInLobby() && player.steam->GetLobbyId(0) == lobby;
    }

    static testsupport::ProsodyServer* s_server;
    onlinetest::RunLog m_log;
    testsupport::ScratchDir m_scratch;
    std::deque<Player> m_players;  // stable references
};

testsupport::ProsodyServer* OnlineLobbyTest::s_server = nullptr;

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
    Pump(40);

    const int index = Search(bob, lobby);
    ASSERT_GE(index, 0);
    EXPECT_EQ(bob.steam->GetLobbyData(index, "name"), "alice's room = fun\n");
    EXPECT_EQ(bob.steam->GetLobbyDataInt(index, "mode"), 3);
    EXPECT_EQ(bob.steam->GetLobbyMemberCount(index), 1);
    EXPECT_EQ(bob.steam->GetLobbyOwner(index), alice.id);

    ASSERT_TRUE(Join(bob, lobby));
    EXPECT_EQ(bob.events->entered.back(), lobby);
    EXPECT_TRUE(PumpUntil([&] { return alice.steam->GetLobbyMemberCount(0) == 2; }));
    EXPECT_EQ(bob.steam->GetLobbyMemberCount(0), 2);
    EXPECT_EQ(bob.steam->GetLobbyOwner(0), alice.id);
    EXPECT_EQ(bob.steam->GetLobbyData(0, "name"), "alice's room = fun\n");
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
    Pump(20);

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
    const CSteamID lobby = CreateRoom(alice, 4);
    ASSERT_TRUE(Join(bob, lobby));
    ASSERT_TRUE(Join(carol, lobby));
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

}  // namespace
