// A player in a process of its own for the online tests. It logs on with the account file, then
// carries out the commands that the test appends to the command file, one at a time, answering
// each with one line on standard output; it answers every packet with the same bytes all along.
//
//   create <max>              "created <lobby id>"
//   search <lobby id> <key>   "found members=<n> owner=<id> <key>=<text>" or "not found"
//   join-found                joins the lobby the last search found: "joined" or "not joined"
//   join-id <lobby id>        joins a lobby known by id alone, as "+connect_lobby" does
//   join-invited              joins the lobby of the last invitation
//   set <key> <text>          writes lobby data of lobby 0: "set"
//   wait-data <key> <text>    "data <key>=<text now>" once it holds, or after a while
//   wait-owner <id>           "owner <id now>" likewise
//   wait-members <n>          "members <n now>" likewise
//   wait-invitation           "invitation <lobby id>" once one arrived, or "no invitation"
//   friend <id>               asks for the player's contact subscription: "asked"
//   invite                    invites the online mutual contacts: "invited"
//   leave                     "left"
#include "mox/Logger.h"
#include "mox/SteamFacade.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// The longest wait of a command for something that should happen.
constexpr std::chrono::seconds kWaitLimit(8);

std::string Id(mox::CSteamID id) { return std::to_string(static_cast<unsigned long long>(id)); }

class Player : public mox::Listener {
public:
    explicit Player(mox::SteamFacade& steam) : m_steam(steam) {
        mox::SteamEventDispatcher* events = steam.GetEventDispatcher();
        events->Attach(mox::kEventLobbyCreated, this, [this](void* data) {
            m_created = static_cast<mox::LobbyEntry*>(data)->id;
            ++m_events;
        });
        events->Attach(mox::kEventLobbyList, this, [this](void*) { ++m_events; });
        events->Attach(mox::kEventLobbyEntered, this, [this](void*) { ++m_events; });
        events->Attach(mox::kEventInviteAccepted, this, [this](void*) { ++m_invitations; });
        events->Attach(mox::kEventP2PPacket, this, [this](void* data) {
            const auto* record = static_cast<mox::P2PPacketRecord*>(data);
            m_received.emplace_back(record->sender,
                                    std::string(reinterpret_cast<const char*>(record->data), record->length));
        });
    }

    // One frame: the facade, the echoes, and the command under way.
    void Frame(std::istream& commands) {
        m_steam.Update();
        for (const auto& [sender, bytes] : m_received) {
            m_steam.SendP2PPacket(sender, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        }
        m_received.clear();
        if (m_done) {
            if (!m_done() && Clock::now() < m_deadline) {
                return;
            }
            std::printf("%s\n", m_answer().c_str());
            std::fflush(stdout);
            m_done = nullptr;
        }
        std::string line;
        if (std::getline(commands, line)) {
            Start(line);
        } else {
            commands.clear();
        }
    }

private:
    // The command runs until done holds (or the wait limit), then answer gives its line.
    void Await(std::function<bool()> done, std::function<std::string()> answer) {
        m_done = std::move(done);
        m_answer = std::move(answer);
        m_deadline = Clock::now() + kWaitLimit;
    }
    void AwaitEvent(std::function<std::string()> answer) {
        const int before = m_events;
        Await([this, before] { return m_events > before; }, std::move(answer));
    }
    void Answer(const std::string& text) {
        Await([] { return true; }, [text] { return text; });
    }
    std::string Joined() const { return m_steam.IsInLobby() ? "joined" : "not joined"; }

    void Start(const std::string& line) {
        std::istringstream words(line);
        std::string verb, key, text;
        unsigned long long id = 0;
        int number = 0;
        words >> verb;
        if (verb == "create" && words >> number) {
            m_steam.CreateLobby(number);
            AwaitEvent([this] { return "created " + Id(m_created); });
        } else if (verb == "search" && words >> id >> key) {
            m_steam.RequestLobbyList();
            m_wanted = id;
            AwaitEvent([this, key] { return Found(key); });
        } else if (verb == "join-found") {
            m_steam.JoinLobby(m_found);
            AwaitEvent([this] { return Joined(); });
        } else if (verb == "join-id" && words >> id) {
            m_steam.SetInvitedLobby(id);
            m_steam.JoinLobby(0);
            AwaitEvent([this] { return Joined(); });
        } else if (verb == "join-invited") {
            m_steam.JoinLobby(0);
            AwaitEvent([this] { return Joined(); });
        } else if (verb == "set" && words >> key && std::getline(words >> std::ws, text)) {
            m_steam.SetLobbyData(0, key.c_str(), text.c_str());
            Answer("set");
        } else if (verb == "wait-data" && words >> key && std::getline(words >> std::ws, text)) {
            Await([this, key, text] { return m_steam.GetLobbyData(0, key.c_str()) == text; },
                  [this, key] { return "data " + key + "=" + m_steam.GetLobbyData(0, key.c_str()); });
        } else if (verb == "wait-owner" && words >> id) {
            Await([this, id] { return m_steam.GetLobbyOwner(0) == id; },
                  [this] { return "owner " + Id(m_steam.GetLobbyOwner(0)); });
        } else if (verb == "wait-members" && words >> number) {
            Await([this, number] { return m_steam.GetLobbyMemberCount(0) == number; },
                  [this] { return "members " + std::to_string(m_steam.GetLobbyMemberCount(0)); });
        } else if (verb == "wait-invitation") {
            Await([this] { return m_invitations > 0; },
                  [this] {
                      return m_invitations > 0 ? "invitation " + Id(m_steam.GetLobbyId(0)) : "no invitation";
                  });
        } else if (verb == "friend" && words >> id) {
            m_steam.ShowAddFriendOverlay(id);
            Answer("asked");
        } else if (verb == "invite") {
            m_steam.ShowInviteOverlay();
            Answer("invited");
        } else if (verb == "leave") {
            m_steam.LeaveLobby();
            Answer("left");
        } else {
            Answer("unknown command: " + line);
        }
    }

    std::string Found(const std::string& key) {
        for (int index = 0; index < m_steam.GetLobbyCount(); ++index) {
            if (m_steam.GetLobbyId(index) == m_wanted) {
                m_found = index;
                return "found members=" + std::to_string(m_steam.GetLobbyMemberCount(index)) +
                       " owner=" + Id(m_steam.GetLobbyOwner(index)) + " " + key + "=" +
                       m_steam.GetLobbyData(index, key.c_str());
            }
        }
        return "not found";
    }

    mox::SteamFacade& m_steam;
    int m_events = 0;
    int m_invitations = 0;
    mox::CSteamID m_created = mox::kNilSteamID;
    mox::CSteamID m_wanted = mox::kNilSteamID;
    int m_found = -1;
    std::vector<std::pair<mox::CSteamID, std::string>> m_received;
    std::function<bool()> m_done;
    std::function<std::string()> m_answer;
    Clock::time_point m_deadline;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <account file> <command file> <log file>\n", argv[0]);
        return 2;
    }
    mox::Logger logger(argv[3]);
    mox::SteamFacade steam(argv[1]);
    const std::string failed = steam.Init();
    if (!failed.empty()) {
        std::printf("%s\n", failed.c_str());
        return 1;
    }
    std::ifstream commands(argv[2]);
    Player player(steam);
    std::printf("ready %s\n", Id(*steam.GetMySteamID()).c_str());
    std::fflush(stdout);
    for (;;) {
        player.Frame(commands);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
