// Players on a private prosody for the online tests: facades with their own clients in one process,
// the events each raised, and frames run on all of them until something holds.
#pragma once

#include "OnlineTestSupport.h"
#include "ProsodyServer.h"
#include "mox/SteamFacade.h"
#include "online/OnlineIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace onlinetest {

using mox::CSteamID;

// The events one facade raised, with the data that matters here.
class EventLog : public mox::Listener {
public:
    // The handlers capture this, so a log must stay at its address while the dispatcher can call
    // it. Events raised before the log was made are not in it.
    explicit EventLog(mox::ISteam& steam) {
        mox::SteamEventDispatcher* dispatcher = steam.GetEventDispatcher();
        dispatcher->Attach(mox::kEventServersConnected, this, [this](void*) { ++connected; });
        dispatcher->Attach(mox::kEventServersDisconnected, this, [this](void*) { ++disconnected; });
        // Copies the entry, so that a test can read it long after the handler has returned.
        dispatcher->Attach(mox::kEventLobbyCreated, this,
                           [this](void* data) { created.push_back(*static_cast<mox::LobbyEntry*>(data)); });
        dispatcher->Attach(mox::kEventLobbyList, this, [this](void* data) {
            lists.push_back(*static_cast<std::vector<std::uint16_t>*>(data));
        });
        dispatcher->Attach(mox::kEventLobbyEntered, this,
                           [this](void* data) { entered.push_back(*static_cast<CSteamID*>(data)); });
        dispatcher->Attach(mox::kEventLobbyDataUpdate, this, [this](void*) { ++dataUpdates; });
        dispatcher->Attach(mox::kEventInviteAccepted, this, [this](void*) { ++invitations; });
        // Builds the text from pointer and length, so bytes of zero inside a packet are kept and
        // no terminator is needed.
        dispatcher->Attach(mox::kEventP2PPacket, this, [this](void* data) {
            const auto* record = static_cast<mox::P2PPacketRecord*>(data);
            packets.push_back(
                {record->sender, std::string(reinterpret_cast<const char*>(record->data), record->length)});
        });
        dispatcher->Attach(mox::kEventP2PConnectFail, this, [this](void* data) {
            failures.push_back(*static_cast<mox::P2PSessionConnectFail*>(data));
        });
    }
    int connected = 0;
    int disconnected = 0;
    std::vector<mox::LobbyEntry> created;
    std::vector<std::vector<std::uint16_t>> lists;
    std::vector<CSteamID> entered;
    int dataUpdates = 0;
    int invitations = 0;
    std::vector<std::pair<CSteamID, std::string>> packets;
    std::vector<mox::P2PSessionConnectFail> failures;
};

// Members are destroyed in reverse order, so events goes before steam and the log never outlives
// the dispatcher it is attached to. Keep the two in this order.
struct Player {
    std::unique_ptr<mox::SteamFacade> steam;
    std::unique_ptr<EventLog> events;
    CSteamID id = mox::kNilSteamID;
    int udpPort = 0;
};

class OnlinePlayersTest : public ::testing::Test {
public:
    // One server serves all tests of a suite, and its accounts stay from test to test. The
    // password built here must match the one in Fields, or no player could log on.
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

    // Needs the running server for its port and CA file. For "bob" it gives the account
    // "bob@localhost" and the password "bob-pw-1", with a UDP port of his own so that players in
    // one process do not clash.
    static onlinetest::AccountFields Fields(const std::string& name) {
        onlinetest::AccountFields fields;
        fields.port = s_server->Port();
        fields.account = name + "@localhost";
        fields.password = name + "-pw-1";
        fields.udpPort = testsupport::FreePort(SOCK_DGRAM);
        fields.caFile = s_server->CaFile();
        return fields;
    }

    // achievements: the table of achievement names ("" for none).
    Player& LogOn(const std::string& name, const std::string& achievements = "") {
        const onlinetest::AccountFields fields = Fields(name);
        // A directory for each name, such as "alice/online.conf", keeps the players' account files
        // apart.
        const std::string path =
            onlinetest::WriteAccount(m_scratch, name + "/online.conf", onlinetest::AccountText(fields));
        Player& player = m_players.emplace_back();
        player.steam = std::make_unique<mox::SteamFacade>(path, achievements);
        EXPECT_EQ(player.steam->Init(), "");
        // Attached only after Init, so connected starts at 0 even though the log-on is complete.
        // The id below also has to wait for Init.
        player.events = std::make_unique<EventLog>(*player.steam);
        player.id = *player.steam->GetMySteamID();
        player.udpPort = fields.udpPort;
        return player;
    }

    // Runs every facade's frame until done holds; false when it did not within the bound.
    bool PumpUntil(const std::function<bool()>& done) {
        // At most 2000 frames with 5 ms of sleep each, so a wait that fails takes ten seconds or
        // more.
        for (int frame = 0; frame < 2000; ++frame) {
            for (Player& player : m_players) {
                player.steam->Update();
            }
            // Comes after the facades' updates and before the check, so done sees what the hook
            // did in the same frame.
            if (eachFrame) {
                eachFrame();
            }
            // Asked exactly once a frame, which lets callers count frames inside done.
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Runs every facade's frame a while, for what must not happen.
    void Pump(int frames) {
        // Pump(3) counts down to 2, 1 and 0 and stops in the third frame. Zero or less still runs
        // one frame, and the bound of PumpUntil caps it at 2000.
        PumpUntil([&frames] { return --frames <= 0; });
    }

    CSteamID CreateRoom(Player& owner, int maxMembers) {
        // The count is taken before the call, so the event is noticed even if it is raised within
        // CreateLobby, and rooms made earlier are not mistaken for this one.
        const std::size_t before = owner.events->created.size();
        owner.steam->CreateLobby(maxMembers);
        EXPECT_TRUE(PumpUntil([&] { return owner.events->created.size() > before; }));
        return owner.events->created.size() > before ? owner.events->created.back().id : mox::kNilSteamID;
    }

    // The index of lobby in a fresh search of the player's; -1 when it is not listed.
    int Search(Player& player, CSteamID lobby) {
        const std::size_t before = player.events->lists.size();
        player.steam->RequestLobbyList();
        EXPECT_TRUE(PumpUntil([&] { return player.events->lists.size() > before; }));
        // The index is looked up after the list event, as the facade's entries are those of the
        // latest search.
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
        // Entering is judged in two steps: the event ends the wait, then the facade must be in a
        // lobby and that lobby, now at index 0, must be the one asked for. The event alone is not
        // taken as success.
        const std::size_t before = player.events->entered.size();
        player.steam->JoinLobby(index);
        EXPECT_TRUE(PumpUntil([&] { return player.events->entered.size() > before; }));
        return player.steam->IsInLobby() && player.steam->GetLobbyId(0) == lobby;
    }

    // A room of owner's with the others joined, once the owner sees them all; the nil id on failure.
    CSteamID Gather(Player& owner, const std::vector<Player*>& others, int maxMembers = 4) {
        const CSteamID lobby = CreateRoom(owner, maxMembers);
        // Joins one after the other, each with its own search, and gives up at the first that
        // fails.
        for (Player* other : others) {
            if (!Join(*other, lobby)) {
                return mox::kNilSteamID;
            }
        }
        // The owner counts too, so two others make 3.
        const int count = static_cast<int>(others.size()) + 1;
        return PumpUntil([&] { return owner.steam->GetLobbyMemberCount(0) == count; }) ? lobby
                                                                                       : mox::kNilSteamID;
    }

    // Runs in every frame of PumpUntil as well, when set.
    std::function<void()> eachFrame;
    // Shared by the whole suite and null outside it, so it must not be used before SetUpTestSuite.
    static testsupport::ProsodyServer* s_server;
    onlinetest::RunLog m_log;
    testsupport::ScratchDir m_scratch;
    // Declared last and so destroyed first: the facades are gone before the scratch directory with
    // their account files and the run log.
    std::deque<Player> m_players;  // stable references
};

// Inline, because several test sources may include this header and the member must have one
// definition.
inline testsupport::ProsodyServer* OnlinePlayersTest::s_server = nullptr;

}  // namespace onlinetest
