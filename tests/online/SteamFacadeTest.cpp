// The facade without a server: the answers before Init, the offline service, and the lobby and peer
// tables behind the index operations.
#include "OnlineTestSupport.h"
#include "mox/Steam.h"
#include "mox/SteamTables.h"
#include "online/OnlineIds.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using mox::CSteamID;

class SteamFacadeTest : public ::testing::Test {
protected:
    onlinetest::RunLog m_log;
    testsupport::ScratchDir m_scratch;
    // No file at this path: the offline service.
    mox::SteamFacade m_facade{(m_scratch.Path() / "none" / "online.conf").string()};
};

TEST_F(SteamFacadeTest, EveryOperationAnswersItsEmptyValueBeforeInit) {
    mox::ISteam& steam = m_facade;
    const std::uint8_t byte = 1;
    steam.CreateLobby(4);
    steam.RequestLobbyList();
    steam.JoinLobby(0);
    steam.SetInvitedLobby(online::OnlineIds::HashLobby("room@conference.localhost"));
    steam.SetLobbyData(0, "k", "v");
    steam.SendP2PPacket(5, &byte, 1);
    steam.SendP2PPacketNoDelay(5, &byte, 1);
    steam.SetVoiceRecording(true);
    steam.UnlockAchievement(0);
    EXPECT_EQ(steam.GetLobbyCount(), -1);
    EXPECT_EQ(steam.GetLobbyOwnerPeerIndex(0), -1);
    EXPECT_EQ(steam.GetLobbyId(0), mox::kNilSteamID);
    EXPECT_EQ(steam.GetLobbyOwner(0), mox::kNilSteamID);
    EXPECT_EQ(steam.GetLobbyData(0, "k"), "");
    EXPECT_EQ(steam.GetLobbyDataInt(0, "k"), 0);
    EXPECT_EQ(steam.GetLobbyDataFloat(0, "k"), 0.0f);
    EXPECT_EQ(steam.GetLobbyMemberCount(0), 0);
    EXPECT_EQ(steam.GetLobbyMemberByIndex(0, 0), mox::kNilSteamID);
    EXPECT_FALSE(steam.IsInLobby());
    EXPECT_FALSE(steam.IsInvitedLobby());
    EXPECT_EQ(steam.AddP2PPeer(5).index, mox::kNoIndex);
    EXPECT_EQ(steam.FindP2PPeer(5).id, mox::kNilSteamID);
    EXPECT_EQ(steam.GetP2PPeerIndex(5), 0xFFFF);
    EXPECT_EQ(steam.GetP2PPeerPing(5), 0xFFFF);
    EXPECT_EQ(steam.GetP2PPeerPingByIndex(0), 0xFFFF);
    EXPECT_FALSE(steam.IsAchievementUnlocked(0));
    EXPECT_EQ(steam.GetAchievementCount(), 0);
    EXPECT_FALSE(steam.IsVoiceRecording());
    mox::PcmRecord pcm;
    EXPECT_FALSE(steam.DecompressVoice(5, pcm, mox::VoiceRecord()));
    EXPECT_EQ(steam.GetEventDispatcher(), nullptr);
    steam.NotifyEvent(mox::kEventShutdown, nullptr);
    steam.Update();
}

TEST_F(SteamFacadeTest, WithoutAnAccountFileTheOfflineServiceStartsAndRunsItsCallbacks) {
    ASSERT_EQ(m_facade.Init(), "");
    EXPECT_FALSE(m_facade.IsConnected());
    EXPECT_EQ(m_facade.GetLobbyCount(), 0);
    std::vector<int> raised;
    mox::Listener listener;
    m_facade.GetEventDispatcher()->Attach(mox::kEventShutdown, &listener,
                                          [&](void*) { raised.push_back(2); });
    m_facade.NotifyEvent(mox::kEventShutdown, nullptr);
    m_facade.NotifyEvent(mox::kEventUnused, nullptr);
    EXPECT_EQ(raised, std::vector<int>{2});
    m_facade.CreateLobby(4);
    m_facade.Update();
    EXPECT_FALSE(m_facade.IsInLobby());
    m_facade.Shutdown();
    m_facade.Shutdown();
    EXPECT_EQ(m_facade.GetLobbyCount(), -1);
}

TEST_F(SteamFacadeTest, TheInvitedLobbyIsTheOnlyEntryAtIndexZero) {
    ASSERT_EQ(m_facade.Init(), "");
    const CSteamID lobby = online::OnlineIds::HashLobby("room@conference.localhost");
    m_facade.SetInvitedLobby(lobby);
    EXPECT_TRUE(m_facade.IsInvitedLobby());
    EXPECT_EQ(m_facade.GetLobbyCount(), 1);
    EXPECT_EQ(m_facade.GetLobbyId(0), lobby);
    EXPECT_EQ(m_facade.GetInvitedLobby(), lobby);
    EXPECT_EQ(m_facade.GetLobbyId(1), mox::kNilSteamID);
    m_facade.ClearLobbies();
    EXPECT_FALSE(m_facade.IsInvitedLobby());
    EXPECT_EQ(m_facade.GetLobbyCount(), 0);
}

TEST_F(SteamFacadeTest, PeersKeepTheirIndexAndPing) {
    ASSERT_EQ(m_facade.Init(), "");
    EXPECT_EQ(m_facade.AddP2PPeer(7).index, 0);
    EXPECT_EQ(m_facade.AddP2PPeer(7).index, 1);
    EXPECT_EQ(m_facade.AddP2PPeer(9).index, 2);
    EXPECT_EQ(m_facade.GetP2PPeerIndex(7), 0);
    EXPECT_EQ(m_facade.GetP2PPeerPing(9), 0xFFFF);
    m_facade.SetP2PPeerPing(9, 35);
    m_facade.SetP2PPeerPing(mox::kNilSteamID, 1);
    EXPECT_EQ(m_facade.GetP2PPeerPing(9), 35);
    EXPECT_EQ(m_facade.GetP2PPeerPingByIndex(2), 35);
    EXPECT_EQ(m_facade.GetP2PPeerPingByIndex(3), 0xFFFF);
    EXPECT_EQ(m_facade.GetP2PPeerIndex(8), 0xFFFF);
    m_facade.ClearP2PPeers();
    EXPECT_EQ(m_facade.AddP2PPeer(9).index, 0);
}

TEST(LobbyTableTest, DeletingRenumbersTheRestAndKeepsTheCounter) {
    mox::LobbyTable table;
    for (CSteamID id : {11u, 12u, 13u}) {
        table.Add(id);
    }
    table.Remove(12);
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.FindByIndex(0).id, 11u);
    EXPECT_EQ(table.FindByIndex(1).id, 13u);
    EXPECT_EQ(table.FindByIndex(2).index, mox::kNoIndex);
    EXPECT_EQ(table.Add(14).index, 3);
    table.Remove(99);
    table.Remove(mox::kNilSteamID);
    EXPECT_EQ(table.Count(), 3);
}

TEST(LobbyTableTest, IndicesWrapBefore0xFFFF) {
    mox::LobbyTable table;
    for (int i = 0; i < 0xFFFF; ++i) {
        table.Add(static_cast<CSteamID>(i + 1));
    }
    EXPECT_EQ(table.Add(1000000).index, 0);
}

TEST(OnlineIdsTest, UserAndLobbyIdsAreDistinctStableAndMapBack) {
    online::OnlineIds ids;
    const CSteamID user = ids.User("Alice@localhost");
    const CSteamID lobby = ids.Lobby("room1@conference.localhost");
    EXPECT_EQ(user, online::OnlineIds::HashUser("alice@localhost"));
    EXPECT_TRUE(online::OnlineIds::IsUser(user));
    EXPECT_FALSE(online::OnlineIds::IsLobby(user));
    EXPECT_TRUE(online::OnlineIds::IsLobby(lobby));
    EXPECT_FALSE(online::OnlineIds::IsLobby(mox::kNilSteamID));
    EXPECT_NE(online::OnlineIds::HashUser("room1@conference.localhost") | online::OnlineIds::kLobbyMarker,
              lobby);
    EXPECT_EQ(ids.Address(user), "alice@localhost");
    EXPECT_EQ(ids.Address(lobby), "room1@conference.localhost");
    EXPECT_EQ(ids.Address(12345), "");
}

}  // namespace
