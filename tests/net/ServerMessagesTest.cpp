// The server messages (kinds 27 to 36): their bytes as they go out, and messages that are short,
// long, from a stranger or for the wrong role changing nothing.
#include "ServerHub.h"

#include "mox/Logger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using nettest::Address;
using nettest::HubRoom;
using nettest::Player;
using nettest::ServerHub;
using Server = Sample::Win::CGameNetworkServer;

// Checks messages byte by byte at fixed offsets, then feeds in malformed or misdirected ones and
// expects no effect. The fixture brings a host and a joining player to the point where the join
// request is open, and the hub's drop hook copies each packet into m_sent without losing it. Tests
// hand a message directly to one server, run its sender task and read what came out, so a
// conversation is carried by hand between the two. Packets that the hub also delivers wait in the
// receiving facade until a test runs its Update.
struct Packet {
    mox::CSteamID from, to;
    std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> bytes;
    for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
    return bytes;
}

// The range is not checked: at + n must not pass the end of bytes, so the length has to be tested
// first.
std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t n) {
    return std::vector<std::uint8_t>(bytes.begin() + static_cast<long>(at),
                                     bytes.begin() + static_cast<long>(at + n));
}

// Lowest byte first, whatever the machine's byte order: 600 is 0x0258 and becomes 58 02 followed
// by six zeros.
std::vector<std::uint8_t> U64(std::uint64_t value) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return bytes;
}

// A message of kind with length bytes (the length field says length), payload zero.
std::vector<std::uint8_t> Message(std::uint16_t kind, std::size_t length) {
    std::vector<std::uint8_t> bytes(length, 0);
    NetMessage::WriteHeader(bytes.data(), static_cast<std::uint16_t>(length), kind);
    return bytes;
}

// A host (500, "Ann Lee") with its room, bob (600) in its session and lobby, and bob's server
// waiting for the join answer. Frames are run by hand: the host's messages go out through its
// sender task, and nothing else of the host runs.
class ServerMessages : public ::testing::Test {
protected:
    mox::Logger m_log{"/dev/null"};
    // Declared before the players because members are destroyed in reverse order: each facade
    // unregisters from the hub in its destructor, so the hub has to outlive them.
    ServerHub m_hub;
    std::unique_ptr<Player> m_host = std::make_unique<Player>(m_hub, 500, "Ann Lee");
    std::unique_ptr<Player> m_bob = std::make_unique<Player>(m_hub, 600, "bob");
    std::vector<Packet> m_sent;

    void SetUp() override {
        m_hub.drop = [this](mox::CSteamID from, mox::CSteamID to, const std::uint8_t* data,
                            std::uint32_t length) {
            // The bytes are copied, as data is only a pointer lent for the call. Returning false
            // means not lost, so the packet still reaches the receiving player's queue.
            m_sent.push_back({from, to, std::vector<std::uint8_t>(data, data + length)});
            return false;
        };
        Player& host = *m_host;
        host.server.NetworkInit(&host.server.NetworkInitObj);
        host.Frame();
        Sample::SNetCreateSessionObj& record = host.server.CreateSessionObj;
        nettest::FillRoom(record, "Evening cup");
        host.server.CreateSession(&record);
        for (int i = 0; i < 3; ++i) host.Frame();
        ASSERT_EQ(host.server.LobbyState, Server::kStateIdle);
        // All bytes of this value and of the seed differ, so the join answer shows their byte
        // order as well as their offset.
        host.peer.Session().TagType = 0x01020304;
        host.peer.Battle().BattleInfo[0].RandomSeed = 0xA1B2C3D4;
        Player& bob = *m_bob;
        bob.server.NetworkInit(&bob.server.NetworkInitObj);
        nettest::FillSearch(bob.server.SearchSessionObj);
        bob.server.SearchSession(&bob.server.SearchSessionObj);
        for (int i = 0; i < 6 && bob.server.LobbyState != Server::kStateIdle; ++i) BothFrames();
        ASSERT_EQ(bob.server.SearchResultCount, 1);
        bob.server.ConnectSessionObj.SearchIndex = 0;
        ASSERT_EQ(bob.server.ConnectSession(&bob.server.ConnectSessionObj), Server::kDone);
        // Only bob's frames run: his join request waits in the host's facade, which is not
        // updated, so no answer comes and he stays in the state checked below.
        for (int i = 0; i < 3; ++i) bob.Frame();
        ASSERT_EQ(bob.server.LobbyState, Server::kStateJoinRequested);
        // Bob admitted by hand, in the room's records and the session alike.
        host.peer.ctrl.AddSessionMember("bob", 600, Address(600));
        host.server.Room.SetMemberInfo(1, 600, "bob", CGameRoomInfo::kStateJoined);
        m_sent.clear();
    }
    // Both players' facades and bob's whole frame; the host only sends.
    void BothFrames() {
        // The host goes first: what it sends is in bob's queue before his frame and is handled in
        // the same round, while bob's packets reach the host in the next. The host's
        // ManagementNetwork is not called, so it handles messages without taking its own step.
        m_host->steam.Update();
        m_host->peer.ctrl.DrainReceivedMessages();
        m_host->sender.Update();
        m_bob->Frame();
    }
    // What a player sends in answer to message from sender, received now.
    std::vector<Packet> Answer(Player& to, const std::vector<std::uint8_t>& message, mox::CSteamID sender) {
        // Clearing first makes the result hold this call's packets alone. ReceiveMessage is called
        // past the facade and the receive buffer, and the sender task then pushes out what was
        // queued. An empty result means that nothing was sent.
        m_sent.clear();
        to.server.ReceiveMessage(message.data(), message.size(), Address(sender));
        to.sender.Update();
        return m_sent;
    }
    // Returns the first match in sending order, or null. The pointer leads into m_sent and must
    // not be used after a clear or a new packet.
    const Packet* SentOfKind(std::uint16_t kind) const {
        for (const Packet& packet : m_sent) {
            if (NetMessage::Kind(packet.bytes.data()) == kind) return &packet;
        }
        return nullptr;
    }
};

TEST_F(ServerMessages, JoinRequestAndAnswerLayouts) {
    // Bob's request, repeated from resend slot 4 to the lobby owner.
    m_bob->sender.Update();
    // The fixture has cleared away any earlier copy, so the request must come again by repetition
    // within these sender updates.
    for (int i = 0; i < 10; ++i) m_bob->sender.Update();
    ASSERT_NE(SentOfKind(Msg_JoinRequest), nullptr);
    const Packet request = *SentOfKind(Msg_JoinRequest);  // a copy: answers clear the list
    EXPECT_EQ(request.to, 500u);
    ASSERT_EQ(request.bytes.size(), 46u);
    EXPECT_EQ(Slice(request.bytes, 0, 4), Bytes({46, 0, 27, 0}));
    EXPECT_EQ(Slice(request.bytes, 4, 8), U64(600));
    EXPECT_EQ(Slice(request.bytes, 12, 4), Bytes({'b', 'o', 'b', 0}));
    EXPECT_EQ(request.bytes[44], 0);

    const std::vector<Packet> answer = Answer(*m_host, request.bytes, 600);
    ASSERT_EQ(answer.size(), 1u);
    const std::vector<std::uint8_t>& accept = answer[0].bytes;
    EXPECT_EQ(answer[0].to, 600u);
    ASSERT_EQ(accept.size(), 984u);
    EXPECT_EQ(Slice(accept, 0, 4), Bytes({0xD8, 0x03, 28, 0}));
    EXPECT_EQ(Slice(accept, 4, 8), U64(500)) << "member ids of the present slots";
    EXPECT_EQ(Slice(accept, 12, 8), U64(600));
    EXPECT_EQ(Slice(accept, 20, 8), U64(0));
    // Read as a string up to its zero. The field starts at 170 and takes 61 bytes, which puts the
    // next one at 231.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&accept[170])), "Evening cup");
    EXPECT_EQ(accept[231], 4) << "member maximum after the 61-byte name";
    EXPECT_EQ(Slice(accept, 232, 4), Bytes({0x02, 0, 0x06, 0x10})) << "flags 0x02, version 4102";
    EXPECT_EQ(accept[240], 2) << "member count of the session word";
    EXPECT_EQ(Slice(accept, 248, 4), Bytes({4, 3, 2, 1}));
    EXPECT_EQ(Slice(accept, 256, 8), U64(500));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&accept[264])), "Ann Lee");
    // Identities are 48 bytes apart, an 8-byte id and then the name: 256 for slot 0, 304 for slot
    // 1. Four of them end at 448, where the slot states begin.
    EXPECT_EQ(Slice(accept, 304, 8), U64(600));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&accept[312])), "bob");
    EXPECT_EQ(Slice(accept, 448 + 2, 2), Bytes({0x02, 0x11})) << "host slot flags 0x1102";
    EXPECT_EQ(Slice(accept, 488 + 116, 4), Bytes({0xD4, 0xC3, 0xB2, 0xA1})) << "battle 0 seed";
    EXPECT_EQ(Slice(accept, 968, 8), U64(500));
    EXPECT_EQ(Slice(accept, 976, 8), U64(0));

    // Bob takes it, stops the request and builds the session with the host at the sender's
    // address.
    m_bob->server.ReceiveMessage(accept.data(), accept.size(), Address(500));
    // Receiving the answer only moves the state on; the session is looked at after the next frame.
    EXPECT_EQ(m_bob->server.LobbyState, Server::kStateJoinAnswered);
    // The hub also queued the answer when the host sent it, so this frame's Update brings it to
    // bob's receiver a second time. The join must end idle all the same.
    m_bob->Frame();
    EXPECT_EQ(m_bob->server.LobbyState, Server::kStateIdle);
    EXPECT_FALSE(m_bob->peer.messages.GetResendSlot(4)->IsActive());
    const SGameNetSession& session = m_bob->peer.Session();
    ASSERT_NE(session.MySelf, nullptr);
    EXPECT_EQ(session.MySelf->MemberID, 600u);
    ASSERT_NE(session.Host, nullptr);
    EXPECT_EQ(session.Host->PeerAddress.UserID, 500u);
    EXPECT_NE(m_bob->steam.FindP2PPeer(500).index, mox::kNoIndex) << "the host is a peer";
}

TEST_F(ServerMessages, PingChainLayoutsAndRoundTrip) {
    // Bob pings the host for a member link (purpose 1); each answer goes to its sender.
    std::vector<std::uint8_t> ping = Message(Msg_LobbyPing, 14);
    const std::vector<std::uint8_t> id600 = U64(600);
    std::copy(id600.begin(), id600.end(), ping.begin() + 4);
    ping[12] = 1;
    std::vector<Packet> reply = Answer(*m_host, ping, 600);
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply[0].to, 600u);
    std::vector<std::uint8_t> expected = Bytes({14, 0, 31, 0});
    for (std::uint8_t b : U64(500)) expected.push_back(b);
    expected.push_back(1);
    expected.push_back(0);
    EXPECT_EQ(reply[0].bytes, expected);

    // Set before the reply arrives, because bob stamps the next message with his own time. The
    // stamp must appear at offset 12 as 4 3 2 1, followed by the purpose.
    m_bob->clock = 0x01020304;
    std::vector<Packet> stamp = Answer(*m_bob, reply[0].bytes, 500);
    ASSERT_EQ(stamp.size(), 1u);
    EXPECT_EQ(stamp[0].bytes.size(), 20u);
    EXPECT_EQ(Slice(stamp[0].bytes, 0, 4), Bytes({20, 0, 32, 0}));
    EXPECT_EQ(Slice(stamp[0].bytes, 4, 8), U64(600));
    EXPECT_EQ(Slice(stamp[0].bytes, 12, 8), Bytes({4, 3, 2, 1, 1, 0, 0, 0}));

    std::vector<Packet> echo = Answer(*m_host, stamp[0].bytes, 600);
    ASSERT_EQ(echo.size(), 1u);
    EXPECT_EQ(Slice(echo[0].bytes, 0, 4), Bytes({20, 0, 33, 0}));
    EXPECT_EQ(Slice(echo[0].bytes, 4, 8), U64(500));
    EXPECT_EQ(Slice(echo[0].bytes, 12, 8), Bytes({4, 3, 2, 1, 1, 0, 0, 0})) << "stamp and purpose copied";

    // SetP2PPeerPing changes only entries that exist, so without this one the measured time would
    // be lost.
    m_bob->steam.AddP2PPeer(500);
    // The echo still carries 0x01020304 while the clock now says 0x01020329, a round trip of 37.
    // The host's clock plays no part.
    m_bob->clock += 37;
    EXPECT_TRUE(Answer(*m_bob, echo[0].bytes, 500).empty());
    EXPECT_EQ(m_bob->steam.GetP2PPeerPing(500), 37);

    // Ping and pong: the host echoes the member's stamp.
    std::vector<std::uint8_t> time = Message(Msg_Ping, 8);
    time[4] = 9;
    std::vector<Packet> pong = Answer(*m_host, time, 600);
    ASSERT_EQ(pong.size(), 1u);
    EXPECT_EQ(pong[0].bytes, Bytes({8, 0, 35, 0, 9, 0, 0, 0}));
}

TEST_F(ServerMessages, KickOutLayoutAndWhoMayKick) {
    struct Case {
        std::int32_t slot;
        std::int32_t answer;
    } cases[] = {{-1, Server::kFailed}, {4, Server::kFailed}, {0, Server::kFailed}, {2, Server::kFailed}};
    // The sender runs only after all four calls, so a single empty list covers every one of them.
    for (const Case& c : cases) EXPECT_EQ(m_host->server.KickOutRoomMember(c.slot), c.answer) << c.slot;
    m_host->sender.Update();
    EXPECT_TRUE(m_sent.empty()) << "the own slot, an empty slot or one outside 0..3 is not kicked";

    EXPECT_EQ(m_host->server.KickOutRoomMember(1), Server::kDone);
    m_host->sender.Update();
    ASSERT_EQ(m_sent.size(), 1u);
    EXPECT_EQ(m_sent[0].to, 600u);
    EXPECT_EQ(m_sent[0].bytes, Bytes({4, 0, 29, 0}));
    // The kicked id also goes into the lobby data, with a space before it. That write queues event
    // 6 for bob, but no frame of his runs here, so the state checked below changes through the
    // message alone.
    EXPECT_EQ(m_host->steam.Room()->data["kick out"], " 600");

    // Only the lobby owner's kick counts on the member.
    m_bob->server.LobbyState = Server::kStateIdle;
    m_bob->server.ReceiveMessage(m_sent[0].bytes.data(), 4, Address(666));
    EXPECT_EQ(m_bob->server.LobbyState, Server::kStateIdle);
    m_bob->server.ReceiveMessage(m_sent[0].bytes.data(), 4, Address(500));
    EXPECT_EQ(m_bob->server.LobbyState, Server::kStateKicked);
}

// Each row is received by one player; nothing may be sent and the state must stay.
TEST_F(ServerMessages, HostileFormsChangeNothing) {
    // Takes the message by value, so the caller's stays as it was. The id fills bytes 4 to 11, so
    // at least 12 bytes are needed.
    const auto withId = [](std::vector<std::uint8_t> message, std::uint64_t id) {
        const std::vector<std::uint8_t> bytes = U64(id);
        std::copy(bytes.begin(), bytes.end(), message.begin() + 4);
        return message;
    };
    const std::vector<std::uint8_t> request = withId(Message(Msg_JoinRequest, 46), 600);
    std::vector<std::uint8_t> accept = Message(Msg_JoinAccept, 984);
    // The header says 47 and 47 bytes arrive, so the two lengths agree and only the fixed size of
    // 46 can rule it out.
    std::vector<std::uint8_t> longRequest = withId(Message(Msg_JoinRequest, 47), 600);
    std::vector<std::uint8_t> bigVoice = Message(Msg_Voice, 1032);
    // The size field at 1028 is low byte first: 0x0401 is 1025, one more than the 1024 bytes
    // between offsets 4 and 1028.
    bigVoice[1028] = 0x01;
    bigVoice[1029] = 0x04;  // 1025 bytes
    struct Case {
        const char* name;
        bool toHost;
        std::vector<std::uint8_t> message;
        std::size_t received;  // bytes handed over; 0: the message's own length
        mox::CSteamID sender;
    } cases[] = {
        {"join request cut short", true, request, 45, 600},
        {"join request too long", true, longRequest, 0, 600},
        {"join request naming another id", true, request, 0, 666},
        {"join request to a guest", false, withId(Message(Msg_JoinRequest, 46), 500), 0, 500},
        {"join answer from a stranger", false, accept, 0, 666},
        {"join answer cut short", false, accept, 983, 500},
        {"kick from a stranger", false, Message(Msg_KickOut, 4), 0, 666},
        {"kick looped back on the host", true, Message(Msg_KickOut, 4), 0, 500},
        {"lobby ping naming a third party", true, withId(Message(Msg_LobbyPing, 14), 777), 0, 600},
        {"lobby ping reply naming a third party", false, withId(Message(Msg_LobbyPingReply, 14), 777), 0,
         500},
        {"lobby ping stamp naming a third party", true, withId(Message(Msg_LobbyPingStamp, 20), 777), 0, 600},
        {"lobby ping cut short", true, withId(Message(Msg_LobbyPing, 14), 600), 13, 600},
        {"time ping from a stranger", true, Message(Msg_Ping, 8), 0, 666},
        {"time ping to a guest", false, Message(Msg_Ping, 8), 0, 500},
        {"voice from a stranger", true, Message(Msg_Voice, 1032), 0, 666},
        {"voice larger than its record", true, bigVoice, 0, 600},
        {"voice cut short", true, Message(Msg_Voice, 1032), 1031, 600},
        {"kind 25", true, Message(25, 4), 0, 600},
        {"kind 26", true, Message(26, 4), 0, 600},
        {"kind 37", true, Message(37, 4), 0, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& to = c.toHost ? *m_host : *m_bob;
        // Read anew for each row, since all rows share the same two players; a change is reported
        // under the row that caused it.
        const std::int32_t state = to.server.LobbyState;
        const std::uint64_t pending = m_host->server.Room.PendingJoin[1];
        m_sent.clear();
        const std::size_t received = c.received != 0 ? c.received : c.message.size();
        to.server.ReceiveMessage(c.message.data(), received, Address(c.sender));
        to.sender.Update();
        EXPECT_TRUE(m_sent.empty());
        EXPECT_EQ(to.server.LobbyState, state);
        EXPECT_EQ(m_host->server.Room.PendingJoin[1], pending);
        EXPECT_FALSE(to.voice.IsTalking(c.sender));
    }
    // The lobby-ping echo naming another id stores nothing.
    m_bob->steam.AddP2PPeer(777);
    m_bob->server.ReceiveMessage(withId(Message(Msg_LobbyPingEcho, 20), 777).data(), 20, Address(500));
    // 777 was made a peer first, because a ping can only be stored in an existing entry; without
    // it this check would prove nothing.
    EXPECT_EQ(m_bob->steam.GetP2PPeerPing(777), mox::kNoPing);
}

TEST_F(ServerMessages, VoiceFromAMemberIsPlayed) {
    std::vector<std::uint8_t> voice = Message(Msg_Voice, 1032);
    voice[4] = 0x55;
    // Two bytes of sound in a message of full length. The size must not stay 0, which
    // HubSteam::DecompressVoice refuses.
    voice[1028] = 2;
    EXPECT_TRUE(Answer(*m_host, voice, 600).empty());
    // 600 counts as a member because the fixture added bob to the host's session; the same kind
    // from 666 has no effect in the table above.
    EXPECT_TRUE(m_host->voice.IsTalking(600));
}

}  // namespace
