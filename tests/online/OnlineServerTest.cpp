// The lobby-session server over the real online facade and a private prosody: alice publishes a
// room, bob finds it by a search with the room's settings and a measured round trip to its host;
// a full room refuses him.
#include "OnlinePlayers.h"

#include "ServerHub.h"
#include "net/GameNetworkServer.h"
#include "net/GameP2PNetworkTasks.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

using Server = Sample::Win::CGameNetworkServer;

// A player's game side over its facade: database, control, server and the two tasks.
struct Seat {
    nettest::Peer peer;
    Server server;
    CGameP2PNetworkSender sender;
    CGameP2PNetworkReceiver receiver;

    Seat(onlinetest::Player& player, const char* name)
        : peer(player.id, name),
          server(*player.steam, peer.ctrl),
          sender(*player.steam, peer.messages),
          receiver(*player.steam, peer.messages) {
        peer.ctrl.SetServer(&server);
        server.CreateSearchResultNodes();
        server.CreateFriendNodes();
        mox::SteamFacade* facade = player.steam.get();
        server.SetConnectivityTest([facade] { return facade->IsConnected(); });
        peer.ctrl.SetLobbyData(
            [facade](const char* key, int value) { facade->SetLobbyDataInt(0, key, value); });
        peer.ctrl.SetPeerPing([facade](std::uint64_t id) { return facade->GetP2PPeerPing(id); });
    }
};

class Table {
public:
    void Sit(onlinetest::Player& player, const char* name) {
        m_players.push_back(&player);
        m_seats.push_back(std::make_unique<Seat>(player, name));
    }
    Seat& operator[](std::size_t i) { return *m_seats[i]; }
    // The seat's player stops running frames, as a player whose game ended.
    void Away(std::size_t seat) { m_away.push_back(seat); }
    // Game frames on every seat (facade callbacks, network control, sender) until done holds, at
    // most limit frames of 5 ms.
    bool RunUntil(const std::function<bool()>& done, int limit = 2000) {
        for (int frame = 0; frame < limit; ++frame) {
            for (std::size_t i = 0; i < m_seats.size(); ++i) {
                if (std::find(m_away.begin(), m_away.end(), i) != m_away.end()) continue;
                m_players[i]->steam->Update();
                m_seats[i]->peer.ctrl.ManagementNetwork();
                m_seats[i]->sender.Update();
            }
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    bool RunUntilStatus(std::size_t seat, std::uint64_t bits, int limit = 2000) {
        return RunUntil([&] { return m_seats[seat]->peer.ctrl.HasStatus(bits); }, limit);
    }

private:
    std::vector<onlinetest::Player*> m_players;
    std::vector<std::unique_ptr<Seat>> m_seats;
    std::vector<std::size_t> m_away;
};

// Both players logged on and their networks initialised; alice's room published with capacity.
void Publish(Table& table, int capacity) {
    for (std::size_t seat : {0u, 1u}) {
        table[seat].server.NetworkInit(&table[seat].server.NetworkInitObj);
        ASSERT_TRUE(table.RunUntilStatus(seat, CGameNetworkCtrl::kStatusInitSucceeded));
    }
    Sample::SNetCreateSessionObj& room = table[0].server.CreateSessionObj;
    nettest::FillRoom(room, "alice's room", SGameSessionInfo::kLobbyMatch,
                      static_cast<std::uint8_t>(capacity));
    std::strcpy(room.GameInfo[2].CourseName, "Harbour");
    table[0].server.CreateSession(&room);
    ASSERT_TRUE(table.RunUntilStatus(0, CGameNetworkCtrl::kStatusCreateSucceeded));
}

// A guest's search (bob's unless told), repeated until alice's room is listed with all its keys;
// its position or -1.
int FindRoom(Table& table, mox::SteamFacade& facade, std::size_t seat = 1) {
    Seat& guest = table[seat];
    Sample::SNetSearchSessionObj& search = guest.server.SearchSessionObj;
    nettest::FillSearch(search);
    for (int attempt = 0; attempt < 20; ++attempt) {
        guest.server.SearchSession(&search);
        if (!table.RunUntilStatus(
                seat, CGameNetworkCtrl::kStatusSearchSucceeded | CGameNetworkCtrl::kStatusSearchFailed))
            return -1;
        for (int k = 0; k < guest.server.SearchResultCount; ++k) {
            // Node k describes lobby-table entry k; its last key tells that all of them arrived.
            if (std::strcmp(guest.server.GetSearchResultNode(k)->GetSessionName(), "alice's room") == 0 &&
                !facade.GetLobbyData(k, "03-use extra param").empty())
                return k;
        }
    }
    return -1;
}

// Bob joins the room at search position found; true when the connection check succeeded.
bool Connect(Table& table, int found) {
    Seat& guest = table[1];
    guest.server.ConnectSessionObj.SearchIndex = static_cast<std::uint8_t>(found);
    if (guest.server.ConnectSession(&guest.server.ConnectSessionObj) != Server::kDone) return false;
    const std::uint64_t bits =
        CGameNetworkCtrl::kStatusConnectSucceeded | CGameNetworkCtrl::kStatusConnectFailed;
    return table.RunUntilStatus(1, bits) &&
           guest.peer.ctrl.HasStatus(CGameNetworkCtrl::kStatusConnectSucceeded);
}

class OnlineServerTest : public onlinetest::OnlinePlayersTest {
protected:
    // Alice and bob at the table and alice's room published with capacity; bob's search position
    // of it (-1 when not found).
    int Meet(int capacity) {
        alice = &LogOn("alice");
        bob = &LogOn("bob");
        table.Sit(*alice, "alice");
        table.Sit(*bob, "bob");
        Publish(table, capacity);
        return FindRoom(table, *bob->steam);
    }
    onlinetest::Player* alice = nullptr;
    onlinetest::Player* bob = nullptr;
    Table table;  // left before the players' facades go
};

TEST_F(OnlineServerTest, AFullRoomIsFoundButItsJoinFailsAndLeavesNoPlace) {
    const int found = Meet(1);
    ASSERT_GE(found, 0);
    const Sample::CNetSearchResultNode& result = *table[1].server.GetSearchResultNode(found);
    EXPECT_STREQ(result.GetHostName(), "alice");
    EXPECT_EQ(result.GetMemberMax(), 1);
    EXPECT_EQ(result.GetMemberNow(), 1);
    EXPECT_STREQ(result.GetGameInfo(2)->CourseName, "Harbour");
    EXPECT_GE(result.GetHostRTT(), 0) << "the lobby pings travel between the two over UDP";

    Seat& guest = table[1];
    EXPECT_FALSE(Connect(table, found));
    EXPECT_FALSE(bob->steam->IsInLobby());
    EXPECT_EQ(alice->steam->GetLobbyMemberCount(0), 1);
    EXPECT_EQ(guest.server.LobbyState, Server::kStateIdle);
}

// The guest at seat joins the room it found at position found; true once connected.
bool JoinFound(Table& table, std::size_t seat, int found) {
    Seat& guest = table[seat];
    guest.server.ConnectSessionObj.SearchIndex = static_cast<std::uint8_t>(found);
    if (guest.server.ConnectSession(&guest.server.ConnectSessionObj) != Server::kDone) return false;
    if (!table.RunUntilStatus(
            seat, CGameNetworkCtrl::kStatusConnectSucceeded | CGameNetworkCtrl::kStatusConnectFailed))
        return false;
    return guest.peer.ctrl.HasStatus(CGameNetworkCtrl::kStatusConnectSucceeded);
}

TEST_F(OnlineServerTest, HostLeavingAMatchIsReplacedByTheLongestPresentMember) {
    onlinetest::Player& alice = LogOn("alice");
    onlinetest::Player& bob = LogOn("bob");
    onlinetest::Player& carol = LogOn("carol");
    Table table;
    table.Sit(alice, "alice");
    table.Sit(bob, "bob");
    table.Sit(carol, "carol");
    Publish(table, 4);
    table[2].server.NetworkInit(&table[2].server.NetworkInitObj);
    ASSERT_TRUE(table.RunUntilStatus(2, CGameNetworkCtrl::kStatusInitSucceeded));
    ASSERT_TRUE(JoinFound(table, 1, FindRoom(table, *bob.steam, 1)));
    ASSERT_TRUE(JoinFound(table, 2, FindRoom(table, *carol.steam, 2)));
    ASSERT_TRUE(table.RunUntil([&] {
        for (std::size_t seat : {0u, 1u, 2u}) {
            if (table[seat].peer.Session().MemberCount != 3) return false;
        }
        return true;
    }));
    // The match: every slot of the seats plays, whatever session data is still on its way.
    const auto Play = [&](std::initializer_list<std::size_t> seats) {
        for (std::size_t seat : seats) {
            for (CGameMemberSlot& slot : table[seat].peer.Session().Slot) {
                if (slot.IsPresent()) slot.Sequence = 5;
            }
        }
    };
    Play({0, 1, 2});

    alice.steam->LeaveLobby();
    table.Away(0);
    const auto state = [&] {
        const SGameNetSession& bobSession = table[1].peer.Session();
        const SGameNetSession& carolSession = table[2].peer.Session();
        return "bob hosts " + std::to_string(table[1].server.Room.IsHost()) + ", bob's owner " +
               std::to_string(bob.steam->GetLobbyOwner(0)) + ", bob's sequence " +
               std::to_string(bobSession.MySelf != nullptr ? bobSession.MySelf->Sequence : -1) + ", state " +
               std::to_string(table[1].server.LobbyState) + ", bob's records [" +
               bob.steam->GetLobbyData(0, "player0 info") + "|" + bob.steam->GetLobbyData(0, "player1 info") +
               "|" + bob.steam->GetLobbyData(0, "player2 info") + "], carol's host " +
               std::to_string(carolSession.Host != nullptr ? carolSession.Host->MemberID : 0) +
               ", carol's published host " + carol.steam->GetLobbyData(0, "host id string") +
               ", carol's owner " + std::to_string(carol.steam->GetLobbyOwner(0)) + ", carol's slot 0 " +
               std::to_string(carolSession.Slot[0].IsPresent());
    };
    ASSERT_TRUE(table.RunUntil([&] {
        Play({1, 2});
        const SGameNetSession& carolSession = table[2].peer.Session();
        return table[1].server.Room.IsHost() && carolSession.Host != nullptr &&
               carolSession.Host->MemberID == bob.id && !carolSession.Slot[0].IsPresent();
    })) << state();
    for (std::size_t seat : {1u, 2u}) {
        SCOPED_TRACE(seat);
        const SGameNetSession& session = table[seat].peer.Session();
        ASSERT_NE(session.MySelf, nullptr);
        EXPECT_EQ(session.MySelf->MemberID, seat == 1 ? bob.id : carol.id);
        ASSERT_NE(session.Host, nullptr);
        EXPECT_EQ(session.Host->MemberID, bob.id);
        int hosts = 0;
        for (const CGameMemberSlot& slot : session.Slot) {
            if (slot.IsPresent() && (slot.Flags & CGameMemberSlot::kFlagHost) != 0) ++hosts;
        }
        EXPECT_EQ(hosts, 1);
    }
    EXPECT_EQ(bob.steam->GetLobbyData(0, "host name"), "bob");
    EXPECT_EQ(bob.steam->GetLobbyData(0, "host id string"), std::to_string(bob.id));
}

}  // namespace
