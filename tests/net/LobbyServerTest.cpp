// The lobby-session server between players in one process: orders and their checks through the
// network control, the room's lobby keys, the search filter and its pings, the ways a join ends,
// and that every wait ends in done or failed within its bound.
#include "ServerHub.h"

#include "standin/Network.h"

#include "mox/Logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using nettest::HubRoom;
using nettest::Player;
using nettest::RunUntil;
using nettest::ServerHub;
using Server = Sample::Win::CGameNetworkServer;

// Listed writes it as decimal text under "game version". Two tests hold the number as a literal,
// "4102" for a published room and "4101" for one the search must drop, so a new game version means
// changing those strings as well.
constexpr std::uint16_t kVersion = nettest::kGameVersion;
// Frames beyond the longest bound of a wait.
constexpr int kBound = Server::kAnswerWaitFrames + 60;

// gtest builds a new fixture for each TEST_F, so no test sees the rooms or players of another.
// Tests that loop over cases call Fresh to get the same separation inside one body.
class LobbyServer : public ::testing::Test {
protected:
    mox::Logger m_log{"/dev/null"};
    std::unique_ptr<ServerHub> m_hub = std::make_unique<ServerHub>();
    // Declared after m_hub and so destroyed before it: the players are given the hub by reference
    // in Add. They are held by pointer so that a reference returned by Add stays valid when a
    // later Add makes the vector grow.
    std::vector<std::unique_ptr<Player>> m_players;

    ServerHub& Hub() { return *m_hub; }
    // A new hub without players.
    void Fresh() {
        // The players go first, while the hub they refer to still exists; the assignment below
        // destroys the old one. References from Add, Listed or NewRoom taken before the call are
        // dead after it.
        m_players.clear();
        m_hub = std::make_unique<ServerHub>();
    }

    Player& Add(mox::CSteamID id, const char* name) {
        m_players.push_back(std::make_unique<Player>(Hub(), id, name));
        return *m_players.back();
    }
    // Built anew at each call, so a player added between two waits takes part in the next one.
    // Waiting for one player has to run the others too, or a host would not answer its guest.
    std::vector<Player*> All() {
        std::vector<Player*> all;
        for (auto& player : m_players) all.push_back(player.get());
        return all;
    }
    // Frames until player's status word holds one of bits; false when it did not within limit.
    // The frames it took are left in m_frames.
    bool RunUntilStatus(Player& player, std::uint64_t bits, int limit = kBound) {
        // Counts how often the condition is asked, which is why tests compare it with a margin of
        // a few frames instead of an exact number.
        m_frames = 0;
        const auto done = [&] {
            ++m_frames;
            return player.peer.ctrl.HasStatus(bits);
        };
        return RunUntil(All(), done, limit);
    }
    int m_frames = 0;
    // A failed ASSERT ends only the function it stands in, so the test body goes on after a failed
    // Init or Create. The macro also needs a void function, which is why Search reports through
    // its return value instead.
    void Init(Player& player) {
        player.server.NetworkInit(&player.server.NetworkInitObj);
        ASSERT_TRUE(RunUntilStatus(player, CGameNetworkCtrl::kStatusInitSucceeded));
    }
    void Create(Player& host, std::uint16_t flags = SGameSessionInfo::kLobbyMatch, std::uint8_t max = 4) {
        // The player's own record is used, as later calls such as DeleteSession are given the same
        // object. Entry 1 gets values that differ from its neighbours, among them a negative time,
        // so that the key test can tell the entries apart.
        Sample::SNetCreateSessionObj& record = host.server.CreateSessionObj;
        nettest::FillRoom(record, "Evening cup", flags, max);
        record.GameInfo[1].GameType = 7;
        record.GameInfo[1].GameTime = -3;
        std::strcpy(record.GameInfo[1].CourseName, "Harbour");
        record.GameInfo[1].UseExtraPram = 1;
        // kDone says only that the order was accepted; the room exists once the status bit below
        // is set.
        ASSERT_EQ(host.server.CreateSession(&record), Server::kDone);
        ASSERT_TRUE(RunUntilStatus(host, CGameNetworkCtrl::kStatusCreateSucceeded));
    }
    // The search's check result: succeeded or failed bit, or 0 when it never answered.
    std::uint64_t Search(Player& player, std::uint8_t matchType = 1) {
        Sample::SNetSearchSessionObj& record = player.server.SearchSessionObj;
        nettest::FillSearch(record, matchType);
        player.server.SearchSession(&record);
        // Waiting for either bit lets a failed search end the wait at once. The mask on return
        // strips unrelated bits, such as the one left by Init, so callers can compare the result
        // with a single constant.
        const std::uint64_t bits =
            CGameNetworkCtrl::kStatusSearchSucceeded | CGameNetworkCtrl::kStatusSearchFailed;
        if (!RunUntilStatus(player, bits)) return 0;
        return player.peer.ctrl.StatusWord & bits;
    }
    // A room made straight in the hub, with the keys a published room has.
    HubRoom& Listed(mox::CSteamID owner, int flags, const char* name, int maxMembers = 4) {
        // The owner needs no Player behind it and already counts as a member: a room with
        // maxMembers 1 is full from the start. No "host id string" is written, so a search does
        // not ping for such a room unless the test adds that key.
        HubRoom& room = Hub().NewRoom(owner, maxMembers);
        room.data["game version"] = std::to_string(kVersion);
        room.data["session flag"] = std::to_string(flags);
        // The key holds the capacity and not the number present: a room created for 3 with only
        // its host inside publishes "3".
        room.data["member count"] = std::to_string(maxMembers);
        room.data["session name"] = name;
        room.data["host name"] = std::string("host of ") + name;
        return room;
    }
    // Goes through the nodes in index order, so comparing the whole vector checks the order of the
    // results as well as their names.
    std::vector<std::string> ResultNames(Player& player) {
        std::vector<std::string> names;
        for (int i = 0; i < player.server.SearchResultCount; ++i)
            names.push_back(player.server.GetSearchResultNode(i)->GetSessionName());
        return names;
    }
};

TEST_F(LobbyServer, PublishedRoomCarriesItsSettingsInTheLobbyKeys) {
    Player& host = Add(500, "Ann Lee");
    Init(host);
    EXPECT_EQ(host.server.NetworkInitObj.OwnID, 500u) << "the real id, not 0";
    EXPECT_STREQ(host.server.NetworkInitObj.OwnName, "Ann Lee");
    Create(host, SGameSessionInfo::kLobbyMatch | SGameSessionInfo::kUseVoiceChat, 3);
    HubRoom* room = host.steam.Room();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->maxMembers, 3);
    // The two digits before a key are the index in GameInfo: entry 1, filled by Create, gives the
    // "01-" keys, while "00-game type" and "03-bgm no" show that entries it left alone are
    // published too. "130" is kLobbyMatch | kUseVoiceChat in decimal. In "player0 info" the name
    // comes last and may contain a space.
    const std::map<std::string, std::string> expected = {
        {"game version", "4102"},
        {"session flag", "130"},
        {"member count", "3"},
        {"session name", "Evening cup"},
        {"host name", "Ann Lee"},
        {"host id string", "500"},
        {"00-game type", "0"},
        {"01-game type", "7"},
        {"01-limit time", "-3"},
        {"01-course name", "Harbour"},
        {"01-use extra param", "1"},
        {"03-bgm no", "0"},
        {"player0 info", "2 500 Ann Lee"},
    };
    // None of the expected values is empty, so a key the room lacks cannot pass for one with empty
    // text.
    for (const auto& [key, value] : expected) EXPECT_EQ(room->data[key], value) << key;
    EXPECT_EQ(host.server.LobbyState, Server::kStateIdle);
    EXPECT_TRUE(host.server.IsRoomCreater());
    EXPECT_TRUE(host.steam.recording) << "a voice-chat room records";
    EXPECT_EQ(host.peer.Session().Host, &host.peer.Session().Slot[0]);

    // Deleting the room ends it and the microphone with it.
    EXPECT_EQ(host.server.DeleteSession(&host.server.CreateSessionObj), Server::kDone);
    ASSERT_TRUE(RunUntilStatus(host, CGameNetworkCtrl::kStatusDeleteSucceeded));
    EXPECT_FALSE(host.steam.IsInLobby());
    EXPECT_FALSE(host.steam.recording);
    EXPECT_FALSE(host.server.IsRoomCreater());
    // Puts the server into another state on purpose: the DeleteSession that follows still answers
    // kDone but must leave that state untouched. A kDone from it is therefore no proof that a
    // deletion is under way.
    host.server.SearchSession(&host.server.SearchSessionObj);
    EXPECT_EQ(host.server.DeleteSession(&host.server.CreateSessionObj), Server::kDone);
    EXPECT_EQ(host.server.LobbyState, Server::kStateSearchOrdered) << "outside state 17 no order";
}

TEST_F(LobbyServer, SearchKeepsOnlyRoomsThatPassEveryTest) {
    Player& seeker = Add(700, "seeker");
    Init(seeker);
    // The order of these calls matters: the session ids expected below are positions in this list,
    // counted from 0 with the rejected rooms included. The numbers in the "kept" names are those
    // positions.
    Listed(900, SGameSessionInfo::kLobbyMatch, "kept 0");
    Listed(700, SGameSessionInfo::kLobbyMatch, "own room");
    Listed(901, SGameSessionInfo::kLobbyMatch, "kept 2");
    Listed(902, SGameSessionInfo::kLobbyMatch, "in a match").data["invalid lobby"] = "1";
    // Ids are compared as whole numbers: 7000 begins with the digits of seeker 700 but does not
    // exclude it, while the next room's " 123 700" does, even though the id stands last with no
    // space after it.
    Listed(903, SGameSessionInfo::kLobbyMatch, "kept 4").data["kick out"] = " 12 4 7000";
    Listed(904, SGameSessionInfo::kLobbyMatch, "kicked").data["kick out"] = " 123 700";
    Listed(905, SGameSessionInfo::kLobbyMatch, "old version").data["game version"] = "4101";
    Listed(906, SGameSessionInfo::kLobbyMatch | SGameSessionInfo::kJoinLimit, "join limit");
    Listed(907, SGameSessionInfo::kQuickMatch, "quick");
    // A full room stays in the results: owner 908 and member 909 fill both places, and it is still
    // listed as 2 of 2. It also lacks kLobbyMatch, which the search does not ask for.
    HubRoom& full = Listed(908, SGameSessionInfo::kRuleArrange | SGameSessionInfo::kUseEditTeam, "kept 9", 2);
    full.data["03-course no"] = "-2";
    full.members.push_back(909);

    ASSERT_EQ(Search(seeker), CGameNetworkCtrl::kStatusSearchSucceeded);
    EXPECT_EQ(ResultNames(seeker), (std::vector<std::string>{"kept 0", "kept 2", "kept 4", "kept 9"}));
    EXPECT_EQ(seeker.steam.GetLobbyCount(), 4) << "rejected lobbies are deleted from the table";
    // Two numberings meet here. The session id keeps the position in the list as first received,
    // while k counts the table after the deletions, so node 3 has id 9 but its lobby data is read
    // at entry 3.
    const std::uint64_t sessionIds[] = {0, 2, 4, 9};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(seeker.server.GetSearchResultNode(k)->GetSessionID(), sessionIds[k]) << k;
        EXPECT_EQ(seeker.steam.GetLobbyData(k, "session name"), ResultNames(seeker)[k])
            << "node k is entry k";
    }
    // The last room carries settings the others lack, so its node shows the way back from keys to
    // fields: kRuleArrange gives play rule 1, kUseEditTeam gives 1, the play format without a flag
    // gives 0, and "03-course no" arrives in game info 3 as -2.
    const Sample::CNetSearchResultNode& last = *seeker.server.GetSearchResultNode(3);
    EXPECT_STREQ(last.GetHostName(), "host of kept 9");
    EXPECT_EQ(last.GetMemberMax(), 2);
    EXPECT_EQ(last.GetMemberNow(), 2);
    EXPECT_EQ(last.GetPlayRule(), 1);
    EXPECT_EQ(last.GetUseEditTeam(), 1);
    EXPECT_EQ(last.GetPlayFormat(), 0);
    EXPECT_EQ(last.GetGameInfo(3)->CourseNo, -2);
    EXPECT_EQ(last.GetHostRTT(), -1) << "no host id string: no ping, round trip unknown";
    // Game info indexes end at 3; the next one answers null instead of reading past the entries.
    EXPECT_EQ(last.GetGameInfo(4), nullptr);
}

TEST_F(LobbyServer, MatchTypeChoosesQuickOrOtherRooms) {
    struct Case {
        // With type 0 only rooms with kQuickMatch are found, with type 1 only rooms without it.
        // The first room has both flags, which shows that kQuickMatch decides, and the room with
        // flags 0 shows that type 1 does not require kLobbyMatch.
        std::uint8_t matchType;
        std::vector<std::string> found;
    } cases[] = {{0, {"quick"}}, {1, {"lobby", "plain"}}};
    for (const Case& c : cases) {
        Fresh();
        Player& seeker = Add(700, "seeker");
        Init(seeker);
        Listed(900, SGameSessionInfo::kQuickMatch | SGameSessionInfo::kLobbyMatch, "quick");
        Listed(901, SGameSessionInfo::kLobbyMatch, "lobby");
        Listed(902, 0, "plain");
        ASSERT_EQ(Search(seeker, c.matchType), CGameNetworkCtrl::kStatusSearchSucceeded);
        EXPECT_EQ(ResultNames(seeker), c.found) << int(c.matchType);
    }
}

TEST_F(LobbyServer, MoreRoomsThanNodesKeepNodeAndEntryTogether) {
    Player& seeker = Add(700, "seeker");
    Init(seeker);
    // Five rooms more than there are result nodes. The first 20 are kept, "room 0" to "room 19",
    // and the surplus has to leave the lobby table too, or entry and node counts would differ.
    for (int i = 0; i < 25; ++i)
        Listed(1000 + i, SGameSessionInfo::kLobbyMatch, ("room " + std::to_string(i)).c_str());
    ASSERT_EQ(Search(seeker), CGameNetworkCtrl::kStatusSearchSucceeded);
    ASSERT_EQ(seeker.server.SearchResultCount, 20);
    EXPECT_EQ(seeker.steam.GetLobbyCount(), 20);
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ(seeker.steam.GetLobbyData(k, "session name"), ResultNames(seeker)[k]) << k;
    EXPECT_EQ(ResultNames(seeker).back(), "room 19");
}

TEST_F(LobbyServer, SearchPingsEndEvenWhenHostsNeverAnswer) {
    Player& seeker = Add(700, "seeker");
    Player& live = Add(800, "live host");
    Init(seeker);
    Init(live);
    // Four kinds of host: one that answers, one with no player behind its id, one whose id text is
    // no number, and a second room of the first host.
    Listed(800, SGameSessionInfo::kLobbyMatch, "live").data["host id string"] = "800";
    Listed(801, SGameSessionInfo::kLobbyMatch, "stale").data["host id string"] = "801";
    Listed(802, SGameSessionInfo::kLobbyMatch, "garbage").data["host id string"] = "host";
    Listed(803, SGameSessionInfo::kLobbyMatch, "twice").data["host id string"] = "800";
    std::vector<std::pair<mox::CSteamID, std::uint16_t>> sent;
    // The hook serves as a listener here: it notes the receiver and kind of each message and
    // returns false, so that nothing is dropped.
    Hub().drop = [&](mox::CSteamID from, mox::CSteamID to, const std::uint8_t* data, std::uint32_t) {
        sent.push_back({to, NetMessage::Kind(data)});
        (void)from;
        return false;
    };
    ASSERT_EQ(Search(seeker), CGameNetworkCtrl::kStatusSearchSucceeded);
    // Both sides are bounded: an end far too early would mean the silent host 801 was not waited
    // for, a late one that the wait has no limit. Five frames either way cover the steps around
    // the ping wait itself.
    EXPECT_LE(m_frames, Server::kPingWaitFrames + 5);
    EXPECT_GT(m_frames, Server::kPingWaitFrames - 5) << "the stale host is waited for, then given up";
    int pingsToLive = 0;
    for (const auto& [to, kind] : sent) {
        EXPECT_NE(to, 0u) << "nobody is pinged for an unreadable id";
        if (to == 800 && kind == Msg_LobbyPing) ++pingsToLive;
    }
    EXPECT_EQ(pingsToLive, 1) << "one host of two rooms is pinged once";
    ASSERT_EQ(ResultNames(seeker), (std::vector<std::string>{"live", "stale", "garbage", "twice"}));
    EXPECT_EQ(seeker.server.GetSearchResultNode(0)->GetHostRTT(), 1)
        << "stamped in one frame, echoed in the next";
    EXPECT_EQ(seeker.server.GetSearchResultNode(1)->GetHostRTT(), -1);
    // Only one ping went to 800, so its measured time has to be entered in both of that host's
    // rooms, nodes 0 and 3.
    EXPECT_EQ(seeker.server.GetSearchResultNode(3)->GetHostRTT(), 1);
}

TEST_F(LobbyServer, SearchWithAnsweringHostsEndsAtTheLastEcho) {
    Player& seeker = Add(700, "seeker");
    // The hosts are added but not initialised; they only have to run frames to echo a ping.
    Add(800, "a");
    Add(801, "b");
    Init(seeker);
    Listed(800, SGameSessionInfo::kLobbyMatch, "a").data["host id string"] = "800";
    Listed(801, SGameSessionInfo::kLobbyMatch, "b").data["host id string"] = "801";
    ASSERT_EQ(Search(seeker), CGameNetworkCtrl::kStatusSearchSucceeded);
    // With no silent host the search must not sit out kPingWaitFrames; it ends as soon as both
    // echoes are in.
    EXPECT_LT(m_frames, 10);
    EXPECT_EQ(seeker.server.SearchResultCount, 2);
}

TEST_F(LobbyServer, EmptySearchAndFailedCreationAnswer) {
    Player& player = Add(700, "p");
    Init(player);
    // Finding nothing counts as success with zero results, so a caller has to look at
    // SearchResultCount and not only at the status bit.
    EXPECT_EQ(Search(player), CGameNetworkCtrl::kStatusSearchSucceeded);
    EXPECT_EQ(player.server.SearchResultCount, 0);

    Hub().failCreate = true;
    player.server.CreateSession(&player.server.CreateSessionObj);
    // The limit is set just above the creation's own bound rather than kBound, so a creation that
    // fails much too late fails the test as well.
    EXPECT_TRUE(RunUntilStatus(player, CGameNetworkCtrl::kStatusCreateFailed, Server::kCreateWaitFrames + 5))
        << "a creation that raises no event fails after its bound";
    EXPECT_EQ(player.server.LobbyState, Server::kStateIdle);
}

// A creation that arrives after its check has failed leaves the lobby it made, and not from inside
// the facade's callback that announced it.
TEST_F(LobbyServer, ALobbyCreatedAfterItsBoundIsLeftOutsideTheCallback) {
    Player& player = Add(700, "p");
    Init(player);
    // The hub keeps the creation back until ReleaseCreation, so the check runs into its bound
    // first and the lobby turns up afterwards.
    Hub().holdCreations = true;
    player.server.CreateSession(&player.server.CreateSessionObj);
    ASSERT_TRUE(RunUntilStatus(player, CGameNetworkCtrl::kStatusCreateFailed, Server::kCreateWaitFrames + 5));
    player.steam.ReleaseCreation();
    // Right after the release the player is still in the lobby. Leaving takes place in a later
    // frame, because calling the lobby functions from within the callback is what must not happen.
    HubRoom* room = player.steam.Room();
    ASSERT_NE(room, nullptr);
    // Copied before the frames run: the room disappears with its last member, and the pointer must
    // not be used after that.
    const mox::CSteamID late = room->id;
    // The condition is never true, so the call simply runs its limit of 3 frames, in which the
    // postponed leaving has to happen.
    RunUntil(
        All(), [] { return false; }, 3);
    EXPECT_FALSE(player.steam.IsInLobby());
    EXPECT_EQ(Hub().Find(late), nullptr) << "nobody is left in the late lobby";
    EXPECT_EQ(player.steam.lobbyCallsInCallbacks, 0);
    EXPECT_EQ(player.server.LobbyState, Server::kStateIdle);
    EXPECT_FALSE(player.peer.ctrl.HasStatus(CGameNetworkCtrl::kStatusCreateSucceeded));
}

// A guest's voice chat follows the room's "session flag", also when the host writes it after the
// guest read the room (in the search or on entering); the host's stays as its room was created.
TEST_F(LobbyServer, AGuestsVoiceChatFollowsTheRoomsFlag) {
    // Constants and not plain variables: kLobby | kVoice has type int, and the braces below accept
    // it for a 16-bit member only because the compiler knows the value and sees that it fits.
    constexpr std::uint16_t kLobby = SGameSessionInfo::kLobbyMatch;
    constexpr std::uint16_t kVoice = SGameSessionInfo::kUseVoiceChat;
    // created is the flag word the room starts with, written the one put into its key once the
    // guest is inside. In the second case the guest enters with voice on and must end with it off,
    // while the host keeps it on.
    const struct {
        const char* name;
        std::uint16_t created, written;
    } cases[] = {
        {"voice written after the guest read the room", kLobby, kLobby | kVoice},
        {"voice taken away after the guest joined", kLobby | kVoice, kLobby},
        {"the flag written again unchanged", kLobby | kVoice, kLobby | kVoice},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Player& host = Add(500, "host");
        Player& guest = Add(700, "guest");
        Init(host);
        Init(guest);
        Create(host, c.created);
        ASSERT_EQ(Search(guest), CGameNetworkCtrl::kStatusSearchSucceeded);
        ASSERT_EQ(guest.server.SearchResultCount, 1);
        const bool createdWithVoice = (c.created & kVoice) != 0;
        // The node shows the flag as it was at the time of the search, before the later write.
        EXPECT_EQ(guest.server.GetSearchResultNode(0)->GetValidVoiceChat(), createdWithVoice ? 1 : 0);
        guest.server.ConnectSessionObj.SearchIndex = 0;
        ASSERT_EQ(guest.server.ConnectSession(&guest.server.ConnectSessionObj), Server::kDone);
        ASSERT_TRUE(RunUntilStatus(guest, CGameNetworkCtrl::kStatusConnectSucceeded));
        EXPECT_EQ(guest.voice.IsVoiceChatEnable(), createdWithVoice) << "as read on entering";

        // Goes straight to the lobby key, past the host's server object, whose own record keeps
        // the created flags. That difference is what the last expectation of the loop relies on.
        host.steam.SetLobbyDataInt(0, "session flag", c.written);
        RunUntil(
            All(), [] { return false; }, 3);
        const bool wanted = (c.written & kVoice) != 0;
        EXPECT_EQ(guest.voice.IsVoiceChatEnable(), wanted);
        // Enabling and recording are checked separately, since the microphone has to stop as well
        // when the flag is taken away.
        EXPECT_EQ(guest.steam.recording, wanted);
        EXPECT_EQ(host.voice.IsVoiceChatEnable(), createdWithVoice) << "the host's own record decides";
    }
}

// A join that cannot go on ends in failure within its bound, out of the lobby.
TEST_F(LobbyServer, FailedJoinsLeaveTheLobby) {
    // kFull and kHostSilent need no step after the listing: capacity 1 is used up by the owner,
    // and owner 900 has no Player, so a join request gets no answer. The other two differ only in
    // when "invalid lobby" is written.
    enum Way { kFull, kInvalidBeforeOrder, kInvalidAfterOrder, kHostSilent };
    struct Case {
        const char* name;
        Way way;
        bool orderRefused;
    } cases[] = {
        {"full room", kFull, false},
        {"room in a match when listed", kInvalidBeforeOrder, true},
        {"room in a match when entered", kInvalidAfterOrder, false},
        {"host never answers", kHostSilent, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Player& joiner = Add(700, "joiner");
        Init(joiner);
        HubRoom& room = Listed(900, SGameSessionInfo::kLobbyMatch, "room", c.way == kFull ? 1 : 4);
        const mox::CSteamID roomId = room.id;
        ASSERT_EQ(Search(joiner), CGameNetworkCtrl::kStatusSearchSucceeded);
        ASSERT_EQ(joiner.server.SearchResultCount, 1);
        // Written after the search has accepted the room, so it is ConnectSession that has to read
        // the key again and refuse at once with kFailed.
        if (c.way == kInvalidBeforeOrder) room.data["invalid lobby"] = "1";
        Sample::SNetConnectSessionObj& record = joiner.server.ConnectSessionObj;
        record.SearchIndex = 0;
        const std::int32_t order = joiner.server.ConnectSession(&record);
        EXPECT_EQ(order, c.orderRefused ? Server::kFailed : Server::kDone);
        // A refused order starts no join, so there is no failure bit to wait for.
        if (c.orderRefused) continue;
        // No frame has run since the order was accepted, so the joiner meets the key only on its
        // way into the room.
        if (c.way == kInvalidAfterOrder) room.data["invalid lobby"] = "1";
        EXPECT_TRUE(RunUntilStatus(joiner, CGameNetworkCtrl::kStatusConnectFailed));
        EXPECT_FALSE(joiner.steam.IsInLobby());
        // Looked up by id to show that the room outlives the failed join: its owner is still in
        // it, and only the joiner's place has to be given back.
        HubRoom* after = Hub().Find(roomId);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(std::count(after->members.begin(), after->members.end(), 700u), 0) << "no place kept";
        EXPECT_EQ(joiner.server.LobbyState, Server::kStateIdle);
        EXPECT_FALSE(joiner.peer.messages.GetResendSlot(4)->IsActive()) << "the join request stops";
        EXPECT_FALSE(joiner.steam.recording);
    }
}

TEST_F(LobbyServer, PendingJoinCanBeCancelled) {
    Player& joiner = Add(700, "joiner");
    Init(joiner);
    // Owner 900 has no Player to answer, which keeps the join pending long enough to be cancelled.
    const mox::CSteamID roomId = Listed(900, SGameSessionInfo::kLobbyMatch, "room").id;
    ASSERT_EQ(Search(joiner), CGameNetworkCtrl::kStatusSearchSucceeded);
    joiner.server.ConnectSessionObj.SearchIndex = 0;
    ASSERT_EQ(joiner.server.ConnectSession(&joiner.server.ConnectSessionObj), Server::kDone);
    // Waits on the state itself because no status bit marks this point; the request is out and its
    // resend slot active, but nothing has been decided.
    ASSERT_TRUE(RunUntil(
        All(), [&] { return joiner.server.LobbyState == Server::kStateJoinRequested; }, 10));
    EXPECT_TRUE(joiner.peer.messages.GetResendSlot(4)->IsActive());
    EXPECT_EQ(joiner.server.DisconnectSession(&joiner.server.ConnectSessionObj), Server::kDone);
    ASSERT_TRUE(RunUntilStatus(joiner, CGameNetworkCtrl::kStatusDisconnectSucceeded, 3));
    EXPECT_FALSE(joiner.peer.messages.GetResendSlot(4)->IsActive());
    EXPECT_FALSE(joiner.steam.IsInLobby());
    // The one member left is the owner; the joiner had already entered when the request was sent,
    // so cancelling must take it out again.
    EXPECT_EQ(Hub().Find(roomId)->members.size(), 1u);
}

// A check whose operation is not the one in progress answers its pending value and leaves the
// state alone.
TEST_F(LobbyServer, ChecksOutsideTheirStatesArePending) {
    Player& p = Add(700, "p");
    Server& server = p.server;
    struct Check {
        const char* name;
        std::function<std::int32_t()> call;
        // These states are skipped, because there the check would do its work and might change the
        // state. State 21 is listed for both connect and invite.
        std::vector<std::int32_t> states;  // where it acts
    };
    const std::vector<Check> checks = {
        {"init", [&] { return server.CheckNetworkInit(&server.NetworkInitObj); }, {1}},
        {"create", [&] { return server.CheckCreateSession(&server.CreateSessionObj); }, {3, 4}},
        {"delete", [&] { return server.CheckDeleteSession(&server.CreateSessionObj); }, {18}},
        {"search", [&] { return server.CheckSearchSession(&server.SearchSessionObj); }, {5, 6, 10}},
        {"connect",
         [&] { return server.CheckConnectSession(&server.ConnectSessionObj); },
         {8, 9, 11, 12, 21}},
        {"invite",
         [&] { return server.CheckConnectInviteSession(&server.ConnectSessionObj); },
         {13, 14, 15, 16, 21}},
        {"disconnect", [&] { return server.CheckDisconnectSession(&server.ConnectSessionObj); }, {19}},
        {"kick", [&] { return server.CheckKickOut(&server.ConnectSessionObj); }, {22}},
    };
    // Covers states 0 to 22 with 8 checks each, less the 19 pairs in which a check acts: 165
    // calls. A new state needs a higher limit here and a place in the lists of the checks that
    // handle it.
    for (std::int32_t state = 0; state <= 22; ++state) {
        for (const Check& check : checks) {
            if (std::find(check.states.begin(), check.states.end(), state) != check.states.end()) continue;
            // Set before each call and not once per state, so that a check that wrongly moves the
            // state does not spoil the result of the next one.
            server.LobbyState = state;
            // CheckNetworkInit has a pending value of its own; the other seven share kPending.
            const std::int32_t pending =
                std::string(check.name) == "init" ? Server::kPendingInit : Server::kPending;
            EXPECT_EQ(check.call(), pending) << check.name << " in state " << state;
            EXPECT_EQ(server.LobbyState, state) << check.name << " in state " << state;
        }
    }
    // These four answer kFailed whatever they are asked, unlike the checks above, which report
    // pending.
    EXPECT_EQ(server.StartSession(), Server::kFailed);
    EXPECT_EQ(server.CheckLeaveSession(), Server::kFailed);
    EXPECT_EQ(server.StartUpdateAllSearchResult(), Server::kFailed);
    EXPECT_EQ(server.LoadFriendList(), Server::kFailed);
}

TEST_F(LobbyServer, NetworkInitAndLogin) {
    Player& player = Add(700, "p");
    EXPECT_TRUE(player.server.CheckNetworkLogin()) << "both flags start set";
    player.steam.NotifyEvent(mox::kEventServersDisconnected, nullptr);
    EXPECT_FALSE(player.server.CheckNetworkLogin());
    player.server.NetworkInit(&player.server.NetworkInitObj);
    // With the connection lost the check stays pending; the connected event lets it answer kDone.
    // It does so once: the same call repeated is back to pending, since the init is no longer in
    // progress.
    EXPECT_EQ(player.server.CheckNetworkInit(&player.server.NetworkInitObj), Server::kPendingInit);
    player.steam.NotifyEvent(mox::kEventServersConnected, nullptr);
    EXPECT_EQ(player.server.CheckNetworkInit(&player.server.NetworkInitObj), Server::kDone);
    EXPECT_EQ(player.server.CheckNetworkInit(&player.server.NetworkInitObj), Server::kPendingInit);
    // Offline, the check fails in every state, and login follows the test's last answer.
    player.steam.online = false;
    // Being offline is tested before the state, so even states in which this check would otherwise
    // answer pending give kFailed.
    for (std::int32_t state : {Server::kStateInitDone, Server::kStateIdle, Server::kStateSearchOrdered}) {
        player.server.LobbyState = state;
        EXPECT_EQ(player.server.CheckNetworkInit(&player.server.NetworkInitObj), Server::kFailed) << state;
    }
    EXPECT_FALSE(player.server.CheckNetworkLogin());
    EXPECT_EQ(player.server.CheckSearchSession(&player.server.SearchSessionObj), Server::kPending);
}

TEST_F(LobbyServer, InvitationSetsTheSequence) {
    Player& host = Add(500, "host");
    Player& guest = Add(700, "guest");
    // Starts from a value other than the expected 3, so the change can only come from the
    // invitation.
    guest.server.SetInviteSeq(1);
    Init(host);
    Create(host);
    guest.steam.Invited(host.steam);
    // One frame of the guest alone is enough to take in the invitation; the host has no part in
    // it.
    guest.Frame();
    EXPECT_EQ(guest.server.GetInviteSeq(), 3);
    EXPECT_EQ(guest.steam.GetLobbyId(0), host.steam.Room()->id);
}

TEST_F(LobbyServer, ClearServerDataEndsEverythingButTheState) {
    Player& host = Add(500, "host");
    Init(host);
    Create(host, SGameSessionInfo::kLobbyMatch | SGameSessionInfo::kUseVoiceChat);
    // Moves the state away from idle, so that the test can tell a state left alone from one reset
    // to idle.
    host.server.SearchSession(&host.server.SearchSessionObj);
    // A resend slot and a queued message are filled first; without them the later checks for empty
    // queues would pass even if nothing was cleared.
    host.peer.messages.SetResendSlot(2, NetMessage::New(Msg_ForceStart).data(), nettest::Address(9));
    host.peer.messages.Append(NetMessage::New(Msg_Ping).data(), nettest::Address(9));
    EXPECT_EQ(host.server.ClearServerData(), Server::kDone);
    EXPECT_EQ(host.server.LobbyState, Server::kStateSearchOrdered);
    EXPECT_EQ(host.steam.GetLobbyCount(), 0);
    EXPECT_FALSE(host.steam.IsInLobby());
    EXPECT_TRUE(host.steam.peers.empty());
    EXPECT_FALSE(host.server.Room.Opened);
    EXPECT_EQ(host.peer.database->MySelf.OwnID, 0u);
    EXPECT_EQ(host.peer.Session().MySelf, nullptr);
    EXPECT_EQ(host.peer.messages.Send.Length, 0);
    EXPECT_FALSE(host.peer.messages.GetResendSlot(2)->IsActive());
    EXPECT_FALSE(host.steam.recording) << "the microphone goes off with the data";
}

TEST_F(LobbyServer, FriendListIsTheOtherMembers) {
    Player& host = Add(500, "host");
    Init(host);
    Create(host);
    CGameNetworkCtrl& ctrl = host.peer.ctrl;
    // Members are entered directly into the session without any join; the host holds slot 0, so
    // bob gets slot 1 and cy slot 2.
    ctrl.AddSessionMember("bob", 600, nettest::Address(600));
    ctrl.AddSessionMember("cy", 601, nettest::Address(601));
    SGameNetSession& session = host.peer.Session();
    session.Slot[2].Flags = CGameMemberSlot::kFlagJoined;  // not a battler
    // The extra bits beside the two named flags must not disturb the answer: bob still reports
    // battler number 1, while cy, without kFlagBattler, reports -1.
    session.Slot[1].Flags = CGameMemberSlot::kFlagJoined | CGameMemberSlot::kFlagBattler | 0x200 | 0x400;
    host.server.CreateFriendReqList();
    ASSERT_EQ(host.server.FriendCount, 2);
    EXPECT_STREQ(host.server.GetFriendNode(0)->GetName(), "bob");
    EXPECT_EQ(host.server.GetFriendNode(0)->GetBattlerNo(), 1);
    EXPECT_EQ(host.server.GetFriendNode(1)->GetBattlerNo(), -1);
    EXPECT_EQ(*host.server.GetFriendNode(1)->GetID(), 601u);

    // MemberIndex counts the friend nodes and not the session slots: 0 is bob (600) and 1 is cy
    // (601), as the host itself is left out. With two nodes, -1 and 2 are out of range and must
    // ask nobody; the last case shows that a refusal does not block a later request.
    struct Case {
        std::int32_t index;
        std::int32_t answer;
        std::vector<mox::CSteamID> asked;
    } cases[] = {{1, 0, {601}}, {-1, Server::kFailed, {}}, {2, Server::kFailed, {}}, {0, 0, {600}}};
    for (const Case& c : cases) {
        host.steam.friendRequests.clear();
        host.server.RequestFriendObj.MemberIndex = c.index;
        EXPECT_EQ(host.server.SendAddFriendRequest(), c.answer) << c.index;
        EXPECT_EQ(host.steam.friendRequests, c.asked) << c.index;
    }
}

TEST(NodePools, PositionsWalkFromTheCursor) {
    Sample::COfflineNetworkServer pool;
    pool.CreateSearchResultNodes();
    pool.CreateFriendNodes();
    std::vector<Sample::CNetSearchResultNode*> nodes;
    // Collected by walking the list from its head, as a reference that does not depend on the
    // lookup being tested.
    for (NET::CQzListNode* n = pool.SearchResultList.GetHead(); n != nullptr; n = n->GetNext())
        nodes.push_back(static_cast<Sample::CNetSearchResultNode*>(n));
    ASSERT_EQ(nodes.size(), 20u);
    // The cases share one pool and their order is part of the test, as each lookup starts where
    // the previous one stopped: 5 to 3 goes back, 3 to 4 forward. A negative position gives the
    // first node, 20 is past the end and gives null, and 18 right after it shows that a miss does
    // not break the next lookup.
    struct Case {
        std::int32_t position;
        int node;  // -1 null
    } cases[] = {{5, 5}, {3, 3}, {4, 4}, {-1, 0}, {19, 19}, {20, -1}, {18, 18}, {0, 0}};
    for (const Case& c : cases) {
        Sample::CNetSearchResultNode* found = pool.GetSearchResultNode(c.position);
        EXPECT_EQ(found, c.node < 0 ? nullptr : nodes[static_cast<std::size_t>(c.node)]) << c.position;
    }
    // The friend pool has 100 nodes, so 99 is the last valid position.
    EXPECT_NE(pool.GetFriendNode(99), nullptr);
    EXPECT_EQ(pool.GetFriendNode(100), nullptr);
    EXPECT_EQ(pool.GetSearchResultNode(0)->GetHostRTT(), -1) << "a new node is cleared";
}

}  // namespace
