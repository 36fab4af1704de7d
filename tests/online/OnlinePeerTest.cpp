// Packets between players: introduced through the server, both ways, with the send types' rules, the
// size limit, and nothing from connections no account stands behind.
#include "OnlinePlayers.h"

#include <enet/enet.h>

namespace {

using mox::CSteamID;
using onlinetest::Player;

class OnlinePeerTest : public onlinetest::OnlinePlayersTest {
protected:
    // Alice's room with bob in it, so that each knows the other's address.
    void Meet(Player& alice, Player& bob) {
        const CSteamID lobby = CreateRoom(alice, 4);
        ASSERT_TRUE(Join(bob, lobby));
        ASSERT_TRUE(PumpUntil([&] { return alice.steam->GetLobbyMemberCount(0) == 2; }));
    }
    static bool Got(const Player& player, CSteamID from, const std::string& text) {
        const auto& packets = player.events->packets;
        return std::find(packets.begin(), packets.end(), std::make_pair(from, text)) != packets.end();
    }
    static void Send(Player& from, const Player& to, const std::string& text, bool noDelay) {
        if (noDelay) {
            from.steam->SendP2PPacketNoDelay(to.id, text.data(), static_cast<std::uint32_t>(text.size()));
        } else {
            from.steam->SendP2PPacket(to.id, text.data(), static_cast<std::uint32_t>(text.size()));
        }
    }
};

TEST_F(OnlinePeerTest, AWaitingPacketArrivesAndPacketsThenGoBothWays) {
    Player& alice = LogOn("alice");
    Player& bob = LogOn("bob");
    Meet(alice, bob);
    Send(alice, bob, "first, waits", false);
    ASSERT_TRUE(PumpUntil([&] { return Got(bob, alice.id, "first, waits"); }));
    Send(bob, alice, "reply", true);
    Send(alice, bob, "again", true);
    EXPECT_TRUE(PumpUntil([&] { return Got(alice, bob.id, "reply") && Got(bob, alice.id, "again"); }));
    EXPECT_EQ(alice.events->packets.size(), 1u);
    EXPECT_EQ(bob.events->packets.size(), 2u);
}

TEST_F(OnlinePeerTest, ANoDelayPacketBeforeTheConnectionIsDroppedButStartsIt) {
    Player& alice = LogOn("alice");
    Player& bob = LogOn("bob");
    Meet(alice, bob);
    Send(alice, bob, "too early", true);
    Pump(100);
    EXPECT_TRUE(bob.events->packets.empty());
    // The connection it started comes up: then one of these arrives.
    EXPECT_TRUE(PumpUntil([&] {
        Send(alice, bob, "in time", true);
        return Got(bob, alice.id, "in time");
    }));
    EXPECT_FALSE(Got(bob, alice.id, "too early"));
}

TEST_F(OnlinePeerTest, PacketsUpTo1200BytesAreSentWithTheirLengthAndLongerOnesRefused) {
    Player& alice = LogOn("alice");
    Player& bob = LogOn("bob");
    Meet(alice, bob);
    const std::string longest(1200, 'x');
    const std::string tooLong(1201, 'y');
    EXPECT_TRUE(alice.steam->GetP2P()->SendPacket(bob.id, longest.data(), 1200, mox::kP2PSendUnreliable));
    EXPECT_FALSE(alice.steam->GetP2P()->SendPacket(bob.id, tooLong.data(), 1201, mox::kP2PSendUnreliable));
    EXPECT_FALSE(
        alice.steam->GetP2P()->SendPacket(mox::kNilSteamID, longest.data(), 1, mox::kP2PSendUnreliable));
    ASSERT_TRUE(PumpUntil([&] { return Got(bob, alice.id, longest); }));
    Pump(50);
    EXPECT_EQ(bob.events->packets.size(), 1u);
}

// A raw ENet end that knows alice's port but was never introduced: its data and a made-up token
// raise nothing.
TEST_F(OnlinePeerTest, ConnectionsWithoutTheTokenOfAnIntroducedAccountDeliverNothing) {
    Player& alice = LogOn("alice");
    Player& bob = LogOn("bob");
    Meet(alice, bob);
    Send(alice, bob, "introduced", false);
    ASSERT_TRUE(PumpUntil([&] { return Got(bob, alice.id, "introduced"); }));

    ENetHost* rogue = enet_host_create(nullptr, 1, 2, 0, 0);
    ASSERT_NE(rogue, nullptr);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = static_cast<enet_uint16>(alice.udpPort);
    ENetPeer* peer = enet_host_connect(rogue, &address, 2, 0);
    bool connected = false;
    const std::string hello = "hello 0123456789abcdef0123456789abcdef";
    int frames = 200;
    PumpUntil([&] {
        ENetEvent event;
        while (enet_host_service(rogue, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                connected = true;
                enet_peer_send(peer, 0, enet_packet_create("before", 6, ENET_PACKET_FLAG_RELIABLE));
                enet_peer_send(peer, 1,
                               enet_packet_create(hello.data(), hello.size(), ENET_PACKET_FLAG_RELIABLE));
                enet_peer_send(peer, 0, enet_packet_create("after", 5, ENET_PACKET_FLAG_RELIABLE));
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(event.packet);
            }
        }
        return --frames <= 0;
    });
    enet_host_destroy(rogue);
    EXPECT_TRUE(connected);
    ASSERT_EQ(alice.events->packets.size(), 0u);
}

}  // namespace
