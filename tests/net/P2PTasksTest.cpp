// The sender and receiver tasks between the message buffer and the online service: what goes to the
// service and what loops back, the receiver's length rule, and a message appended in one frame
// reaching the network control in the next.
#include "NetTestPeer.h"
#include "net/GameP2PNetworkTasks.h"

#include "mox/SteamFacade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The offline service with an own id, recording what it is asked to send.
class RecordingSteam : public mox::SteamFacade {
public:
    struct Sent {
        mox::CSteamID to;
        std::size_t length;
    };
    // The configuration path names a file that does not exist, so the test does not depend on a
    // local setup. The own id is what the sender compares destinations with.
    explicit RecordingSteam(mox::CSteamID own) : SteamFacade("/nonexistent/online.conf"), m_own(own) {
        Init();
    }
    const mox::CSteamID* GetMySteamID() override { return &m_own; }
    // Keeps the destination and length in call order and ignores the payload; nothing leaves the
    // process.
    void SendP2PPacketNoDelay(mox::CSteamID peer, const void*, std::uint32_t length) override {
        sent.push_back({peer, length});
    }
    std::vector<Sent> sent;

private:
    mox::CSteamID m_own;
};

// Of the four destinations, 777 and 778 are other peers and go to the service in the order they
// were queued. The own id 500 and the id 0 come back into the Receive queue instead, and the Send
// queue ends up empty.
TEST(P2PTasks, SenderHandsOnOrLoopsBack) {
    nettest::Peer peer(500, "p");
    RecordingSteam steam(500);
    CGameP2PNetworkSender sender(steam, peer.messages);
    for (const std::uint64_t to :
         {std::uint64_t(777), std::uint64_t(500), std::uint64_t(0), std::uint64_t(778)})
        peer.messages.Append(NetMessage::New(Msg_Ping).data(), nettest::Address(to));
    sender.Update();
    ASSERT_EQ(steam.sent.size(), 2u);
    EXPECT_EQ(steam.sent[0].to, 777u);
    EXPECT_EQ(steam.sent[0].length, 8u);
    EXPECT_EQ(steam.sent[1].to, 778u);
    EXPECT_EQ(peer.messages.Send.Length, 0);
    std::vector<std::uint64_t> looped;
    peer.messages.Receive.Drain([&](const SGamePeerAddress& from, const std::uint8_t*, std::size_t) {
        looped.push_back(from.UserID);
    });
    EXPECT_EQ(looped, (std::vector<std::uint64_t>{500, 0})) << "looped back with the destination as sender";
}

TEST(P2PTasks, SenderRunsTheResendSlotsFirst) {
    nettest::Peer peer(500, "p");
    RecordingSteam steam(500);
    CGameP2PNetworkSender sender(steam, peer.messages);
    peer.messages.SetResendSlot(4, NetMessage::New(Msg_PlayReady).data(), nettest::Address(600));
    // Eleven updates are frames 0 to 10, the fewest that show a second send ten frames after the
    // first. The slot is not cleared by being sent, and the nine frames between stay quiet.
    for (int frame = 0; frame < 11; ++frame) sender.Update();
    ASSERT_EQ(steam.sent.size(), 2u) << "frames 0 and 10";
    EXPECT_EQ(steam.sent[0].to, 600u);
}

TEST(P2PTasks, ReceiverQueuesWhatArrivesByItsLengthRule) {
    nettest::Peer peer(500, "p");
    RecordingSteam steam(500);
    CGameP2PNetworkReceiver receiver(steam, peer.messages);
    std::vector<std::uint8_t> ping = NetMessage::New(Msg_Ping);
    // Both records point at the same 8-byte ping. The second reports 7 bytes received, one fewer
    // than the message's own length field claims, so the difference lies in the record and not in
    // the data.
    mox::P2PPacketRecord good{601, ping.data(), 8};
    mox::P2PPacketRecord cut{602, ping.data(), 7};
    steam.GetEventDispatcher()->Notify(mox::kEventP2PPacket, &good);
    steam.GetEventDispatcher()->Notify(mox::kEventP2PPacket, &cut);
    std::vector<std::uint64_t> from;
    peer.messages.Receive.Drain([&](const SGamePeerAddress& sender, const std::uint8_t*, std::size_t) {
        from.push_back(sender.UserID);
    });
    EXPECT_EQ(from, (std::vector<std::uint64_t>{601})) << "a packet shorter than its length field is dropped";
}

TEST(P2PTasks, ReceiverLetsGoOfTheServiceWhenDestroyed) {
    nettest::Peer peer(500, "p");
    RecordingSteam steam(500);
    { CGameP2PNetworkReceiver receiver(steam, peer.messages); }
    std::vector<std::uint8_t> ping = NetMessage::New(Msg_Ping);
    mox::P2PPacketRecord packet{601, ping.data(), 8};
    // The receiver is already gone here. Had its handler stayed registered, this call would run
    // into a destroyed object or queue the packet.
    steam.GetEventDispatcher()->Notify(mox::kEventP2PPacket, &packet);
    EXPECT_EQ(peer.messages.Receive.Length, 0);
}

}  // namespace
