// Invitations: one from a mutual contact raises event 7 and names the lobby to join; one from an
// account that is no mutual contact (here a plain XMPP client that asked for bob's subscription and
// invites him anyway) raises nothing.
#include "OnlinePlayers.h"

#include <gloox/client.h>
#include <gloox/connectionlistener.h>
#include <gloox/mucroom.h>
#include <gloox/mucroomhandler.h>
#include <gloox/rostermanager.h>

namespace {

using mox::CSteamID;
using onlinetest::Player;

using OnlineInviteTest = onlinetest::OnlinePlayersTest;

TEST_F(OnlineInviteTest, AMutualContactsInvitationRaisesEvent7AndItsLobbyIsJoined) {
    Player& alice = LogOn("alice");
    Player& bob = LogOn("bob");
    const CSteamID lobby = CreateRoom(alice, 4);
    ASSERT_TRUE(Join(bob, lobby));
    ASSERT_TRUE(PumpUntil([&] { return alice.steam->GetLobbyMemberCount(0) == 2; }));
    alice.steam->ShowAddFriendOverlay(bob.id);
    bob.steam->ShowAddFriendOverlay(alice.id);
    bob.steam->LeaveLobby();
    ASSERT_TRUE(PumpUntil([&] { return alice.steam->GetLobbyMemberCount(0) == 1; }));

    // Once the subscriptions are mutual an invitation gets through.
    int frames = 0;
    ASSERT_TRUE(PumpUntil([&] {
        if (frames++ % 50 == 0) {
            alice.steam->ShowInviteOverlay();
        }
        return bob.events->invitations >= 1;
    }));
    EXPECT_TRUE(bob.steam->IsInvitedLobby());
    EXPECT_EQ(bob.steam->GetLobbyCount(), 1);
    EXPECT_EQ(bob.steam->GetLobbyId(0), lobby);
    bob.steam->JoinLobby(0);
    EXPECT_TRUE(
        PumpUntil([&] { return bob.steam->IsInLobby() && alice.steam->GetLobbyMemberCount(0) == 2; }));
}

// A plain client: logs on (trusting the server as it is), opens a room of its own and invites.
class Stranger : public gloox::ConnectionListener, public gloox::MUCRoomHandler {
public:
    Stranger(int port, const std::string& password)
        : m_client(gloox::JID("carol@localhost/other"), password, port),
          m_room(&m_client, gloox::JID("strangers-room@conference.localhost/carol"), this) {
        m_client.setServer("127.0.0.1");
        m_client.registerConnectionListener(this);
        m_client.connect(false);
    }
    ~Stranger() override { m_client.disconnect(); }
    void Poll() { m_client.recv(0); }
    bool joined = false;
    bool online = false;
    gloox::Client m_client;
    gloox::MUCRoom m_room;

    void onConnect() override {
        online = true;
        m_room.join();
    }
    void onDisconnect(gloox::ConnectionError) override { online = false; }
    bool onTLSConnect(const gloox::CertInfo&) override { return true; }
    void handleMUCParticipantPresence(gloox::MUCRoom*, const gloox::MUCRoomParticipant participant,
                                      const gloox::Presence&) override {
        joined = joined || (participant.flags & gloox::UserSelf) != 0;
    }
    void handleMUCMessage(gloox::MUCRoom*, const gloox::Message&, bool) override {}
    bool handleMUCRoomCreation(gloox::MUCRoom*) override { return true; }
    void handleMUCSubject(gloox::MUCRoom*, const std::string&, const std::string&) override {}
    void handleMUCInviteDecline(gloox::MUCRoom*, const gloox::JID&, const std::string&) override {}
    void handleMUCError(gloox::MUCRoom*, gloox::StanzaError) override {}
    void handleMUCInfo(gloox::MUCRoom*, int, const std::string&, const gloox::DataForm*) override {}
    void handleMUCItems(gloox::MUCRoom*, const gloox::Disco::ItemList&) override {}
};

TEST_F(OnlineInviteTest, AnInvitationFromAnAccountThatIsNoMutualContactIsDropped) {
    Player& bob = LogOn("bob");
    Stranger carol(s_server->Port(), "carol-pw-1");
    ASSERT_TRUE(PumpUntil([&] {
        carol.Poll();
        return carol.joined;
    }));
    carol.m_client.rosterManager()->subscribe(gloox::JID("bob@localhost"));
    carol.m_room.invite(gloox::JID("bob@localhost"), "come");
    carol.m_room.invite(gloox::JID("bob@localhost/game"), "come");
    int frames = 200;
    PumpUntil([&] {
        carol.Poll();
        return --frames <= 0;
    });
    EXPECT_EQ(bob.events->invitations, 0);
    EXPECT_FALSE(bob.steam->IsInvitedLobby());
    EXPECT_TRUE(carol.online);
}

}  // namespace
