// Packets between players: introduced through the server, both ways, with the send types' rules, the
// size limit, nothing from connections no account stands behind, and only between accounts that
// share a lobby (or a searcher and the owner of a room it found).
#include "OnlinePlayers.h"
#include "PlainXmppClient.h"

#include <enet/enet.h>

namespace {

using mox::CSteamID;
using onlinetest::Player;

class OnlinePeerTest : public onlinetest::OnlinePlayersTest {
protected:
    // Alice's room with bob in it, so that each knows the other's address.
    void Meet(Player& alice, Player& bob) {
        // Room for four, so bob's join cannot fail for want of a place.
        const CSteamID lobby = CreateRoom(alice, 4);
        ASSERT_TRUE(Join(bob, lobby));
        // Bob's join ends when his own facade has entered, which may be before alice hears of it.
        // Waiting on her count makes sure that she knows him as a member before a test sends from
        // her side.
        ASSERT_TRUE(PumpUntil([&] { return alice.steam->GetLobbyMemberCount(0) == 2; }));
    }
    // Looks through everything the player received so far, as the log is never emptied. Sender and
    // whole text must both match, so a cut or joined packet does not count.
    static bool Got(const Player& player, CSteamID from, const std::string& text) {
        const auto& packets = player.events->packets;
        return std::find(packets.begin(), packets.end(), std::make_pair(from, text)) != packets.end();
    }
    // Drops the result of the send. Tests that need to know whether a packet was refused call
    // SendPacket on the facade's P2P object themselves.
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
    // No connection exists when the packet is sent, so its arrival shows that it was kept until
    // one was up.
    ASSERT_TRUE(PumpUntil([&] { return Got(bob, alice.id, "first, waits"); }));
    Send(bob, alice, "reply", true);
    Send(alice, bob, "again", true);
    EXPECT_TRUE(PumpUntil([&] { return Got(alice, bob.id, "reply") && Got(bob, alice.id, "again"); }));
    // The exact counts catch a packet delivered twice: alice has only the reply, bob has the first
    // packet and "again".
    EXPECT_EQ(alice.events->packets.size(), 1u);
    EXPECT_EQ(bob.events->packets.size(), 2u);
}

TEST_F(OnlinePeerTest, ANoDelayPacketBeforeTheConnectionIsDroppedButStartsIt) {
    Player& alice = LogOn("alice");
    Player& bob = LogOn("bob");
    Meet(alice, bob);
    Send(alice, bob, "too early", true);
    // About half a second, at 5 ms a frame, in which a packet that was wrongly kept could still
    // arrive.
    Pump(100);
    EXPECT_TRUE(bob.events->packets.empty());
    // The connection it started comes up: then one of these arrives.
    EXPECT_TRUE(PumpUntil([&] {
        // Sent anew in each frame, because a no-delay packet is not kept while the connection is
        // coming up. Several may arrive, so this test counts none of them.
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
    // Both sides of the limit: 1200 bytes are taken and 1201 refused. The calls go past the Send
    // helper because only SendPacket's result tells the two apart.
    EXPECT_TRUE(alice.steam->GetP2P()->SendPacket(bob.id, longest.data(), 1200, mox::kP2PSendUnreliable));
    EXPECT_FALSE(alice.steam->GetP2P()->SendPacket(bob.id, tooLong.data(), 1201, mox::kP2PSendUnreliable));
    // One byte is well within the limit, so it is the nil recipient that gets this refused.
    EXPECT_FALSE(
        alice.steam->GetP2P()->SendPacket(mox::kNilSteamID, longest.data(), 1, mox::kP2PSendUnreliable));
    ASSERT_TRUE(PumpUntil([&] { return Got(bob, alice.id, longest); }));
    // Further frames after the long packet arrived, so that a refused one would have time to turn
    // up and raise the count to 2.
    Pump(50);
    EXPECT_EQ(bob.events->packets.size(), 1u);
}

// A raw ENet end that knows alice's port but was never introduced: its data and a made-up token
// raise nothing.
TEST_F(OnlinePeerTest, ConnectionsWithoutTheTokenOfAnIntroducedAccountDeliverNothing) {
    Player& alice = LogOn("alice");
    Player& bob = LogOn("bob");
    Meet(alice, bob);
    // Only alice sends here. Her own list of packets therefore stays empty, and the check for 0 at
    // the end speaks of the rogue alone.
    Send(alice, bob, "introduced", false);
    ASSERT_TRUE(PumpUntil([&] { return Got(bob, alice.id, "introduced"); }));

    // With a null address the host accepts no connections and can only dial out. It has one peer
    // slot and two channels, as the test sends on channels 0 and 1.
    ENetHost* rogue = enet_host_create(nullptr, 1, 2, 0, 0);
    ASSERT_NE(rogue, nullptr);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = static_cast<enet_uint16>(alice.udpPort);
    ENetPeer* peer = enet_host_connect(rogue, &address, 2, 0);
    bool connected = false;
    const std::string hello = "hello 0123456789abcdef0123456789abcdef";
    int frames = 200;
    // Alice's facade has to run while the rogue is serviced, or her end would never answer the
    // connect. The loop ends by its count of 200 frames, so the result of PumpUntil says nothing
    // and is not used.
    PumpUntil([&] {
        ENetEvent event;
        while (enet_host_service(rogue, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                connected = true;
                // Data goes out both before and after the made-up token, so neither an early
                // packet nor one that follows a false hello may get through. Reliable packets are
                // sent again when lost, so silence is not due to chance.
                enet_peer_send(peer, 0, enet_packet_create("before", 6, ENET_PACKET_FLAG_RELIABLE));
                enet_peer_send(peer, 1,
                               enet_packet_create(hello.data(), hello.size(), ENET_PACKET_FLAG_RELIABLE));
                enet_peer_send(peer, 0, enet_packet_create("after", 5, ENET_PACKET_FLAG_RELIABLE));
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                // A received packet belongs to the receiver, who has to destroy it.
                enet_packet_destroy(event.packet);
            }
        }
        return --frames <= 0;
    });
    enet_host_destroy(rogue);
    // Without a connection the empty list below would prove nothing, as the rogue sends only once
    // it is connected.
    EXPECT_TRUE(connected);
    ASSERT_EQ(alice.events->packets.size(), 0u);
}

TEST_F(OnlinePeerTest, OnlyAccountsThatShareALobbyAreIntroducedAndHeard) {
    Player& alice = LogOn("alice");
    Player& bob = LogOn("bob");
    const CSteamID lobby = CreateRoom(alice, 4);
    mox::SteamP2P& aliceP2P = *alice.steam->GetP2P();
    mox::SteamP2P& bobP2P = *bob.steam->GetP2P();
    // Both are logged on but share no lobby yet, and bob has not searched, so the send is refused
    // in either direction.
    EXPECT_FALSE(aliceP2P.SendPacket(bob.id, "early", 5, mox::kP2PSendUnreliable));
    EXPECT_FALSE(bobP2P.SendPacket(alice.id, "early", 5, mox::kP2PSendUnreliable));
    Pump(100);
    EXPECT_TRUE(bob.events->packets.empty());
    EXPECT_TRUE(alice.events->packets.empty());

    ASSERT_TRUE(Join(bob, lobby));
    ASSERT_TRUE(PumpUntil([&] { return alice.steam->GetLobbyMemberCount(0) == 2; }));
    EXPECT_TRUE(aliceP2P.SendPacket(bob.id, "member", 6, mox::kP2PSendUnreliable));
    ASSERT_TRUE(PumpUntil([&] { return Got(bob, alice.id, "member"); }));

    bob.steam->LeaveLobby();
    // Alice learns of the departure through the server some frames later, and until then bob still
    // counts as a member for her.
    ASSERT_TRUE(PumpUntil([&] { return alice.steam->GetLobbyMemberCount(0) == 1; }));
    Pump(20);
    EXPECT_FALSE(aliceP2P.SendPacket(bob.id, "gone", 4, mox::kP2PSendUnreliable));
    EXPECT_FALSE(bobP2P.SendPacket(alice.id, "gone", 4, mox::kP2PSendUnreliable));
    Pump(100);
    // Checks for the one text instead of an empty list, because bob already holds "member" from
    // the time they shared the lobby.
    EXPECT_FALSE(Got(bob, alice.id, "gone"));
    EXPECT_FALSE(Got(alice, bob.id, "gone"));
    // Leaving closed the connection: no time-out is raised for it.
    EXPECT_TRUE(alice.events->failures.empty());
    EXPECT_TRUE(bob.events->failures.empty());
}

// A searcher probes the owners of the rooms it found before it joins one.
TEST_F(OnlinePeerTest, ASearcherAndTheOwnerOfARoomItFoundHearEachOther) {
    Player& alice = LogOn("alice");
    Player& carol = LogOn("carol");
    const CSteamID lobby = CreateRoom(alice, 4);
    ASSERT_GE(Search(carol, lobby), 0);
    // Searches again and uses the new index at once, since an index belongs to the list it was
    // found in.
    EXPECT_EQ(carol.steam->GetLobbyOwner(Search(carol, lobby)), alice.id);
    Send(carol, alice, "probe", false);
    ASSERT_TRUE(PumpUntil([&] { return Got(alice, carol.id, "probe"); }));
    Send(alice, carol, "probe reply", false);
    EXPECT_TRUE(PumpUntil([&] { return Got(carol, alice.id, "probe reply"); }));
}

// Introductions that reach alice from a plain client (carol's account) whose ENet end listens: alice
// dials only for the room she owns, where carol stands as a searcher.
TEST_F(OnlinePeerTest, AnIntroductionFromOutsideOurLobbyIsIgnoredUnlessItIsForTheRoomWeOwn) {
    Player& alice = LogOn("alice");
    CreateRoom(alice, 4);
    // This client is not among the players that PumpUntil updates, so each wait below has to call
    // Poll itself.
    onlinetest::PlainXmppClient carol(s_server->Port(), "carol@localhost/other", "carol-pw-1");
    ASSERT_TRUE(PumpUntil([&] {
        carol.Poll();
        return carol.online;
    }));
    carol.ListRooms();
    ASSERT_TRUE(PumpUntil([&] {
        carol.Poll();
        return carol.listed;
    }));
    // Alice's is the only room on the server, so the front entry must be hers. Its address becomes
    // the thread of the last case.
    ASSERT_EQ(carol.rooms.size(), 1u);
    const std::string aliceRoom = carol.rooms.front();

    const int port = testsupport::FreePort(SOCK_DGRAM);
    ENetAddress bind{};
    enet_address_set_host_ip(&bind, "127.0.0.1");
    bind.port = static_cast<enet_uint16>(port);
    ENetHost* listener = enet_host_create(&bind, 4, 2, 0, 0);
    ASSERT_NE(listener, nullptr);
    struct Case {
        std::string thread;
        bool dialed;
    };
    // The case that makes alice dial comes last. The listener has heard from nobody until then, so
    // a connect event cannot be left over from an earlier case.
    const Case cases[] = {{"", false}, {"someone-elses@conference.localhost", false}, {aliceRoom, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thread);
        const std::string text =
            "peer-intro 127.0.0.1 " + std::to_string(port) + " 00112233445566778899aabbccddeeff";
        // The three messages differ only in their last argument, the thread, which names the room
        // the introduction is for.
        carol.Client().send(gloox::Message(gloox::Message::Normal, gloox::JID("alice@localhost/game"), text,
                                           "peer-introduction", c.thread));
        bool dialed = false;
        // A case that expects no dialing uses up all 150 frames; the other ends at the first
        // connect.
        int frames = 150;
        PumpUntil([&] {
            carol.Poll();
            ENetEvent event;
            while (enet_host_service(listener, &event, 0) > 0) {
                dialed = dialed || event.type == ENET_EVENT_TYPE_CONNECT;
                if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    enet_packet_destroy(event.packet);
                }
            }
            return dialed || --frames <= 0;
        });
        EXPECT_EQ(dialed, c.dialed);
    }
    enet_host_destroy(listener);
}

}  // namespace
