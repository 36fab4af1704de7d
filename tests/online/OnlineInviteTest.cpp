// Invitations: one from a mutual contact raises event 7 and names the lobby to join; one from an
// account that is no mutual contact (here a plain XMPP client that asked for bob's subscription and
// invites him anyway) raises nothing.
#include "OnlinePlayers.h"

#include "PlainXmppClient.h"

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

TEST_F(OnlineInviteTest, AnInvitationFromAnAccountThatIsNoMutualContactIsDropped) {
    Player& bob = LogOn("bob");
    onlinetest::PlainXmppClient carol(s_server->Port(), "carol@localhost/other", "carol-pw-1");
    carol.JoinRoom("strangers-room@conference.localhost/carol");
    ASSERT_TRUE(PumpUntil([&] {
        carol.Poll();
        return carol.joined;
    }));
    carol.Client().rosterManager()->subscribe(gloox::JID("bob@localhost"));
    carol.Room().invite(gloox::JID("bob@localhost"), "come");
    carol.Room().invite(gloox::JID("bob@localhost/game"), "come");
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
