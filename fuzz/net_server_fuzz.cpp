// Arbitrary lobby traffic into three players of online play in one process (tests/net/ServerHub.h):
// a host with its room, a joiner waiting for the host's answer and a third player outside. Each
// input is a series of commands, the first byte of each choosing:
//   0 packet   {u8 sender, u8 receiver, u16 length, bytes}: sent through the hub, so it reaches the
//              receiver's network control in its next frame and is drained as any peer traffic;
//   1 direct   {u8 sender, u8 receiver, u16 length, bytes}: straight into the receiver's server;
//   2 text     {u8 lobby, u8 key, u8 length, bytes}: a lobby data text as any owner could write it
//              (a member record, the kick list, the room keys the search reads);
//   3 frames   {u8 count}: every player runs up to eight frames;
//   4 order    {u8 player, u8 order, u8 argument}: one of the lobby orders.
// At the end every player runs a few frames more. Besides memory errors, undefined behaviour and
// leaks, a member text that the room parses must come back the same after formatting and parsing.
#include "ServerHub.h"

#include "net/GameRoomInfo.h"

#include "mox/Logger.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using nettest::Player;
using nettest::ServerHub;
using Server = Sample::Win::CGameNetworkServer;

constexpr mox::CSteamID kIds[] = {0, 500, 600, 700, 800, 999};
constexpr mox::CSteamID kOtherHost = 800;  // owns a listed room and is no player

const char* const kKeys[] = {
    "player0 info",  "player1 info",   "player2 info",   "player3 info", "kick out",
    "change host",   "game version",   "session flag",   "member count", "session name",
    "host name",     "host id string", "invalid lobby",  "00-game type", "01-limit time",
    "02-play count", "03-course no",   "00-course name", "01-bgm no",    "02-use extra param",
};

struct World {
    ServerHub hub;
    std::unique_ptr<Player> players[3];
    mox::CSteamID otherRoom = 0;

    World() {
        players[0] = std::make_unique<Player>(hub, 500, "Ann Lee");
        players[1] = std::make_unique<Player>(hub, 600, "bob");
        players[2] = std::make_unique<Player>(hub, 700, "cy");
        Player& host = *players[0];
        host.server.NetworkInit(&host.server.NetworkInitObj);
        host.Frame();
        nettest::FillRoom(host.server.CreateSessionObj, "Evening cup");
        host.server.CreateSession(&host.server.CreateSessionObj);
        Frames(3);
        Player& bob = *players[1];
        bob.server.NetworkInit(&bob.server.NetworkInitObj);
        nettest::FillSearch(bob.server.SearchSessionObj);
        bob.server.SearchSession(&bob.server.SearchSessionObj);
        for (int i = 0; i < 8 && bob.server.LobbyState != Server::kStateIdle; ++i) Frames(1);
        bob.server.ConnectSessionObj.SearchIndex = 0;
        bob.server.ConnectSession(&bob.server.ConnectSessionObj);
        Frames(3);
        players[2]->server.NetworkInit(&players[2]->server.NetworkInitObj);
        Frames(1);
        // Listed only now: the joiner's search would wait for its host's ping echo.
        nettest::HubRoom& other = hub.NewRoom(kOtherHost, 4);
        other.data["game version"] = std::to_string(nettest::kGameVersion);
        other.data["session flag"] = "2";
        other.data["member count"] = "4";
        other.data["session name"] = "other";
        other.data["host id string"] = "800";
        other.data["player0 info"] = "2 800 dee";
        otherRoom = other.id;
        if (host.server.LobbyState != Server::kStateIdle ||
            bob.server.LobbyState != Server::kStateJoinRequested) {
            std::fprintf(stderr, "set-up failed: host in lobby state %d, joiner in %d\n",
                         host.server.LobbyState, bob.server.LobbyState);
            std::abort();
        }
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            for (auto& player : players) player->Frame();
        }
    }
    // The room of lobby index 0 in player's table, or the other host's room.
    nettest::HubRoom* Room(std::uint8_t which) {
        if (which % 4 == 3) return hub.Find(otherRoom);
        return players[which % 3]->steam.Room();
    }
};

void Order(World& world, std::uint8_t who, std::uint8_t order, std::uint8_t argument) {
    Server& server = world.players[who % 3]->server;
    switch (order % 10) {
        case 0:
            nettest::FillSearch(server.SearchSessionObj, static_cast<std::uint8_t>(argument % 3));
            server.SearchSession(&server.SearchSessionObj);
            break;
        case 1:
            server.ConnectSessionObj.SearchIndex = argument;
            server.ConnectSession(&server.ConnectSessionObj);
            break;
        case 2: server.DisconnectSession(&server.ConnectSessionObj); break;
        case 3: server.KickOutRoomMember(argument % 6 - 1); break;
        case 4: server.LeaveSession(argument % 6 - 1); break;
        case 5:
            nettest::FillRoom(server.CreateSessionObj, "fuzz room", argument,
                              static_cast<std::uint8_t>(argument % 6));
            server.CreateSession(&server.CreateSessionObj);
            break;
        case 6: server.DeleteSession(&server.CreateSessionObj); break;
        case 7: server.ConnectInviteSession(&server.ConnectSessionObj); break;
        case 8: server.Room.LoadAllMemberInfo(); break;
        default: server.ClearServerData(); break;
    }
}

// A member text the room reads must read the same after the room wrote it back.
void CheckMemberText(const std::string& text) {
    SRoomMemberInfo record;
    if (!CGameRoomInfo::ParseMemberText(text, record)) return;
    SRoomMemberInfo again;
    const std::string written = CGameRoomInfo::FormatMemberText(record);
    if (!CGameRoomInfo::ParseMemberText(written, again) || again.MemberID != record.MemberID ||
        again.State != record.State || std::strcmp(again.MemberName, record.MemberName) != 0) {
        std::fprintf(stderr, "member text \"%s\" written back as \"%s\" reads differently\n", text.c_str(),
                     written.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static mox::Logger logger("/dev/null");
    // The server's and the network control's traces go to standard output.
    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    World world;
    std::size_t at = 0;
    const auto left = [&] { return size - at; };
    while (left() >= 2) {
        const std::uint8_t command = data[at] % 5;
        if (command <= 1 && left() >= 5) {
            const mox::CSteamID sender = kIds[data[at + 1] % std::size(kIds)];
            Player& receiver = *world.players[data[at + 2] % 3];
            const std::size_t length = std::min<std::size_t>(data[at + 3] | (data[at + 4] << 8), left() - 5);
            const std::uint8_t* bytes = data + at + 5;
            if (command == 0) {
                world.hub.Send(sender, *receiver.steam.GetMySteamID(), bytes,
                               static_cast<std::uint32_t>(length));
            } else {
                receiver.server.ReceiveMessage(bytes, length, nettest::Address(sender));
            }
            at += 5 + length;
        } else if (command == 2 && left() >= 4) {
            nettest::HubRoom* room = world.Room(data[at + 1]);
            const char* key = kKeys[data[at + 2] % std::size(kKeys)];
            const std::size_t length = std::min<std::size_t>(data[at + 3], left() - 4);
            const std::string text(reinterpret_cast<const char*>(data + at + 4), length);
            if (room != nullptr) room->data[key] = text;
            CheckMemberText(text);
            at += 4 + length;
        } else if (command == 3) {
            world.Frames(1 + data[at + 1] % 8);
            at += 2;
        } else if (command == 4 && left() >= 4) {
            Order(world, data[at + 1], data[at + 2], data[at + 3]);
            at += 4;
        } else {
            break;
        }
    }
    world.Frames(4);
    return 0;
}
