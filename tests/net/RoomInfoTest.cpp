// The room's member records in the lobby data: the text form and its hostile variants, the host's
// admission and removal steps, the kick list, and the take-over and departures of the per-frame
// update, over the in-process lobby hub.
#include "ServerHub.h"
#include "net/GameNetworkDatabase.h"
#include "net/GameRoomInfo.h"

#include "mox/Logger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using nettest::HubSteam;
using nettest::ServerHub;

// The guest enters the one room the hub lists.
void Enter(HubSteam& guest) {
    // The list is requested first because JoinLobby picks a room by index, and 0 is the first one
    // listed.
    guest.RequestLobbyList();
    guest.JoinLobby(0);
}

constexpr std::uint64_t kHostId = 1001;
constexpr std::uint64_t kAnnId = 1002;
constexpr std::uint64_t kBobId = 1003;
constexpr std::uint64_t kCyId = 1004;

// strncpy gets one byte less than the field, so the last byte keeps its value from the
// default-constructed record, which is what ends a name that fills the field.
SRoomMemberInfo Record(std::int32_t state, std::uint64_t id, const char* name) {
    SRoomMemberInfo record;
    record.State = state;
    record.MemberID = id;
    std::strncpy(record.MemberName, name, sizeof(record.MemberName) - 1);
    return record;
}

// The text is the state, a space, the id, a space, and then the name up to the end. Whatever
// follows the second space belongs to the name, so leading, inner and trailing spaces survive, and
// an empty name leaves the text ending in a space. The table is run in both directions.
TEST(RoomMemberText, RoundTripKeepsTheWholeName) {
    struct Case {
        std::int32_t state;
        std::uint64_t id;
        const char* name;
        const char* text;
    } cases[] = {
        {2, 76561198000000001ull, "Ann", "2 76561198000000001 Ann"},
        {1, 5, "Ann Lee", "1 5 Ann Lee"},
        {3, 5, " lead and trail ", "3 5  lead and trail "},
        {4, UINT64_MAX, "x", "4 18446744073709551615 x"},
        {2, 7, "", "2 7 "},
        {2, 7, "Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m", "2 7 Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m"},
        {2, 7, "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", "2 7 nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = CGameRoomInfo::FormatMemberText(Record(c.state, c.id, c.name));
        EXPECT_EQ(text, c.text);
        SRoomMemberInfo read;
        ASSERT_TRUE(CGameRoomInfo::ParseMemberText(text, read));
        EXPECT_EQ(read.State, c.state);
        EXPECT_EQ(read.MemberID, c.id);
        EXPECT_STREQ(read.MemberName, c.name);
    }
}

// The limit counts bytes, not characters. 31 letters and a two-byte character make 33 bytes, so
// the whole character goes and 31 remain. With 30 letters and a three-byte one, 30 remain and the
// "b" behind it is not pulled forward. 29 letters and a three-byte character make exactly 32 and
// stay whole.
TEST(RoomMemberText, LongNamesAreCutTo32BytesOnACharacterBoundary) {
    const std::string name32(32, 'n');
    struct Case {
        std::string name;
        std::string kept;
    } cases[] = {
        {name32 + "z", name32},
        {std::string(31, 'a') + "\xC3\xA9", std::string(31, 'a')},
        {std::string(30, 'a') + "\xE2\x82\xAC" + "b", std::string(30, 'a')},
        {std::string(29, 'a') + "\xE2\x82\xAC", std::string(29, 'a') + "\xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SRoomMemberInfo read;
        ASSERT_TRUE(CGameRoomInfo::ParseMemberText("2 7 " + c.name, read));
        EXPECT_EQ(std::string(read.MemberName), c.kept);
    }
}

// States 0 to 4 are accepted, so -1 and 5 fail. 18446744073709551616 is one more than a 64-bit id
// can hold. A doubled space leaves the id empty, and "5x" is not a number to its end. The name may
// be missing along with its space, so "2 5" is readable while "2 " is not.
TEST(RoomMemberText, HostileTextsReadAsZeroRecords) {
    struct Case {
        const char* text;
        bool readable;
    } cases[] = {
        {"", false},
        {"abc", false},
        {"2", false},
        {"2 ", false},
        {"2 x y", false},
        {"2  5 n", false},
        {"-1 5 n", false},
        {"5 5 n", false},
        {"99999999999999999999999 5 n", false},
        {"2 18446744073709551616 n", false},
        {"2 5x n", false},
        {"2 5", true},
        {"0 0 ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The record starts out filled, so a parser that merely returned false and left the old
        // values in place would fail the checks below.
        SRoomMemberInfo read = Record(2, 9, "stale");
        EXPECT_EQ(CGameRoomInfo::ParseMemberText(c.text, read), c.readable);
        if (!c.readable) {
            EXPECT_EQ(read.State, 0);
            EXPECT_EQ(read.MemberID, 0u);
            EXPECT_STREQ(read.MemberName, "");
        }
    }
}

// An id matches when it equals a complete run of digits, with any non-digit or the end of the text
// as a border. So 12 is not found in "123", nor 234 in "1234", but 45 is found in "x45y". An empty
// list does not contain id 0.
TEST(RoomMemberText, KickListMatchesWholeRunsOfDigits) {
    struct Case {
        const char* list;
        std::uint64_t id;
        bool listed;
    } cases[] = {
        {" 123 45", 12, false}, {" 123 45", 4, false},
        {" 123 45", 45, true},  {" 123 45", 123, true},
        {"", 0, false},         {"x45y", 45, true},
        {" 1234", 234, false},  {" 18446744073709551615", UINT64_MAX, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " / " + std::to_string(c.id));
        EXPECT_EQ(CGameRoomInfo::IsInKickList(c.list, c.id), c.listed);
    }
}

// A host's room in a hub lobby, with guests that can enter the lobby.
class RoomTest : public ::testing::Test {
protected:
    mox::Logger logger{"/dev/null"};
    // The Steam objects refer to the hub, and the room refers to the host's Steam object and the
    // database. Members are destroyed in reverse order of declaration, so keep each one below what
    // it refers to.
    ServerHub hub;
    // The host and Ann share a display name on purpose: code that looked members up by name
    // instead of id would confuse slots 0 and 1.
    HubSteam hostSteam{hub, kHostId, "Ann Lee"};
    HubSteam annSteam{hub, kAnnId, "Ann Lee"};
    HubSteam bobSteam{hub, kBobId, "Bob"};
    HubSteam cySteam{hub, kCyId, "Cy"};
    CGameNetworkDatabase database;
    CGameRoomInfo room{hostSteam, database};

    void SetUp() override {
        // The lobby has to exist before Open, which writes the host's record into its data.
        hostSteam.CreateLobby(4);
        database.Session.Slot[0].State = CGameMemberSlot::kStatePresent;
        room.Open(true);
    }
    // Reads the raw lobby text, which is what the other members see, and not the room's local
    // record.
    std::string Text(int slot) { return hostSteam.GetLobbyData(0, CGameRoomInfo::MemberKey(slot)); }
    // A join taken and confirmed, with the database slot taken as the network control does.
    int Admit(HubSteam& guest) {
        Enter(guest);
        // A refused guest gives -1. The steps below use EXPECT because gtest's ASSERT macros
        // cannot be used in a function that returns a value.
        if (!room.Join(*guest.GetMySteamID(), guest.GetPersonaName().c_str())) return -1;
        for (int slot = 0; slot < 4; ++slot) {
            // Join does not return its slot, so it is found through PendingJoin. It has to be read
            // before SucceedJoining, which sets the entry back to 0.
            if (room.PendingJoin[slot] != *guest.GetMySteamID()) continue;
            EXPECT_TRUE(room.SignaledJoining(slot));
            EXPECT_TRUE(room.SucceedJoining(slot));
            database.Session.Slot[slot].State = CGameMemberSlot::kStatePresent;
            return slot;
        }
        return -1;
    }
};

TEST_F(RoomTest, OpenWritesTheHostOnce) {
    EXPECT_TRUE(room.IsHost());
    EXPECT_EQ(Text(0), "2 1001 Ann Lee");
    EXPECT_EQ(room.MemberInfo[0].MemberID, kHostId);
    // Blanking the text makes a second write visible: if Open ran again, the host's record would
    // reappear.
    hostSteam.SetLobbyData(0, "player0 info", "");
    room.Open(true);
    EXPECT_EQ(Text(0), "") << "a second Open changes nothing";

    room.Close();
    EXPECT_FALSE(room.IsHost());
    EXPECT_EQ(room.Opened, 0);
    EXPECT_EQ(room.MemberInfo[0].MemberID, kHostId) << "Close keeps the local records";
    room.Close();
}

// The leading digit of the text follows the member's life: 1 joining, 2 joined, 3 leaving, then an
// empty text. Each step is accepted just from the state before it, so the leave calls fail while
// the member is still joining, and the joining signal ends once the join has been confirmed.
TEST_F(RoomTest, MemberPassesThroughJoiningJoinedLeavingAndEmpty) {
    Enter(annSteam);
    ASSERT_TRUE(room.Join(kAnnId, "Ann Lee"));
    EXPECT_EQ(room.PendingJoin[1], kAnnId);
    EXPECT_EQ(Text(1), "1 1002 Ann Lee");
    EXPECT_FALSE(room.Join(kAnnId, "Ann Lee")) << "a repeated request changes nothing";
    EXPECT_FALSE(room.SignaledLeaving(1));
    EXPECT_FALSE(room.SucceedLeaving(1));
    EXPECT_FALSE(room.Leave(1)) << "only a joined member leaves";

    EXPECT_TRUE(room.SignaledJoining(1));
    EXPECT_TRUE(room.SucceedJoining(1));
    EXPECT_EQ(room.PendingJoin[1], 0u);
    EXPECT_EQ(Text(1), "2 1002 Ann Lee");
    EXPECT_FALSE(room.SignaledJoining(1));
    // Taking the database slot is a separate step from confirming the join, done here by hand.
    database.Session.Slot[1].State = CGameMemberSlot::kStatePresent;
    EXPECT_FALSE(room.Join(kAnnId, "Ann Lee")) << "a present member's request changes nothing";

    ASSERT_TRUE(room.Leave(1));
    EXPECT_EQ(Text(1), "3 1002 Ann Lee");
    EXPECT_TRUE(room.SignaledLeaving(1));
    EXPECT_TRUE(room.SucceedLeaving(1));
    // The end of the departure clears both sides, the lobby text and the local record, which
    // leaves the slot free for another member.
    EXPECT_EQ(Text(1), "");
    EXPECT_EQ(room.MemberInfo[1].MemberID, 0u);
    EXPECT_EQ(room.GetMemberInfo(1).State, 0);
}

// The guests join one after another without being confirmed, so a pending join must already count
// as taken. With slots 0 and 2 present, Ann gets 1, Bob skips 2 and gets 3, and Cy is refused.
TEST_F(RoomTest, JoinTakesTheLowestSlotFreeInRoomAndDatabase) {
    struct Case {
        const char* what;
        bool present[4];
        int expected[3];  // slots of ann, bob and cy joining in one frame; -1 refused
    } cases[] = {
        {"empty room", {true, false, false, false}, {1, 2, 3}},
        {"database slot 1 taken", {true, true, false, false}, {2, 3, -1}},
        {"slots 0 and 2 present", {true, false, true, false}, {1, 3, -1}},
        {"full", {true, true, true, true}, {-1, -1, -1}},
    };
    HubSteam* guests[3] = {&annSteam, &bobSteam, &cySteam};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Open does nothing on a room that is already open, so each case closes it first, then
        // sets the database slots and empties the lobby texts, and opens it again at the end.
        room.Close();
        for (int slot = 0; slot < 4; ++slot)
            database.Session.Slot[slot].State = c.present[slot] ? CGameMemberSlot::kStatePresent : 0;
        for (int slot = 1; slot < 4; ++slot) hostSteam.SetLobbyData(0, CGameRoomInfo::MemberKey(slot), "");
        room.Open(true);
        for (int g = 0; g < 3; ++g) {
            Enter(*guests[g]);
            const std::uint64_t id = *guests[g]->GetMySteamID();
            EXPECT_EQ(room.Join(id, guests[g]->GetPersonaName().c_str()), c.expected[g] >= 0);
            if (c.expected[g] >= 0) {
                EXPECT_EQ(room.PendingJoin[c.expected[g]], id);
                EXPECT_EQ(room.GetMemberInfo(c.expected[g]).MemberID, id);
            }
        }
    }
}

// The host's refusals come first: a member outside the lobby, id 0, and an id on the kick list
// although she has entered. The second half repeats the host's operations from a room opened as a
// guest.
TEST_F(RoomTest, JoinRefusesStrangersKickedMembersAndGuests) {
    EXPECT_FALSE(room.Join(kAnnId, "Ann Lee")) << "not in the lobby";
    EXPECT_EQ(Text(1), "");
    EXPECT_FALSE(room.Join(0, "nobody"));
    Enter(annSteam);
    hostSteam.SetLobbyData(0, "kick out", " 1002");
    EXPECT_FALSE(room.Join(kAnnId, "Ann Lee")) << "kicked";
    EXPECT_EQ(Text(1), "");

    CGameRoomInfo guestRoom(bobSteam, database);
    Enter(bobSteam);
    guestRoom.Open(false);
    EXPECT_FALSE(guestRoom.IsHost());
    EXPECT_FALSE(guestRoom.Join(kCyId, "Cy"));
    guestRoom.SetMemberInfo(2, kCyId, "Cy", 2);
    EXPECT_EQ(guestRoom.MemberInfo[2].MemberID, 0u) << "a guest writes nothing, not even locally";
    EXPECT_EQ(Text(2), "");
    // The host puts a genuine joining record for Bob into slot 1, so the refusals that follow come
    // from the guest's role and not from an empty slot.
    hostSteam.SetLobbyData(0, "player1 info", "1 1003 Bob");
    EXPECT_FALSE(guestRoom.SucceedJoining(1)) << "a guest confirms nothing";
    EXPECT_FALSE(guestRoom.Leave(1));
    EXPECT_FALSE(guestRoom.KickOut(1));
}

// Three members share one name, and each slot must still hold its own id.
TEST_F(RoomTest, SameNamesKeepTheirOwnRecords) {
    HubSteam twin(hub, 1005, "Ann Lee");
    EXPECT_EQ(Admit(annSteam), 1);
    EXPECT_EQ(Admit(twin), 2);
    EXPECT_EQ(room.GetMemberInfo(0).MemberID, kHostId);
    EXPECT_EQ(room.GetMemberInfo(1).MemberID, kAnnId);
    EXPECT_EQ(room.GetMemberInfo(2).MemberID, 1005u);
    for (int slot = 0; slot < 3; ++slot) EXPECT_STREQ(room.GetMemberInfo(slot).MemberName, "Ann Lee");
}

TEST_F(RoomTest, KickOutListsAMemberOnce) {
    ASSERT_EQ(Admit(bobSteam), 1);
    ASSERT_EQ(Admit(cySteam), 2);
    EXPECT_FALSE(room.KickOut(3)) << "empty slot";
    EXPECT_FALSE(room.KickOut(4));
    EXPECT_TRUE(room.KickOut(2));
    EXPECT_FALSE(room.KickOut(2));
    EXPECT_TRUE(room.KickOut(1));
    // Ids are appended in the order of the kicks, each with a space in front, and so slot 2's id
    // comes before slot 1's. The repeated kick added nothing.
    EXPECT_EQ(hostSteam.GetLobbyData(0, "kick out"), " 1004 1003");
}

// State 5 is the answer when the lobby and the local record disagree; the parser rejects it in
// lobby text, so it cannot come from there. Lobby 1 against local 2 gives 5. Unreadable text
// counts as state 0: against local 2 it gives 5, against local 0 it gives 0. An empty text gives 0
// even when the local state is 2. The agreeing case, 2 and 2, raises no signal either, as a joined
// member has no step pending.
TEST_F(RoomTest, ARecordTheLobbyDisagreesWithIsNeverSignaled) {
    ASSERT_EQ(Admit(bobSteam), 1);
    struct Case {
        const char* lobbyText;
        std::int32_t local;
        std::int32_t answered;
    } cases[] = {
        {"1 1003 Bob", 2, 5}, {"2 1003 Bob", 2, 2}, {"garbage", 2, 5},
        {"garbage", 0, 0},    {"", 2, 0},           {"3 1003 Bob", 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lobbyText);
        room.MemberInfo[1].State = c.local;
        hostSteam.SetLobbyData(0, "player1 info", c.lobbyText);
        const SRoomMemberInfo read = room.GetMemberInfo(1);
        EXPECT_EQ(read.State, c.answered);
        if (c.answered == 5) {
            EXPECT_EQ(read.MemberID, kBobId) << "the local record answers";
        }
        EXPECT_FALSE(room.SignaledJoining(1));
        EXPECT_FALSE(room.SignaledLeaving(1));
        EXPECT_FALSE(room.SignaledToHost(1));
    }
    // The indices just outside the four slots read as a zero record and signal nothing.
    for (int slot : {-1, 4}) {
        EXPECT_EQ(room.GetMemberInfo(slot).State, 0);
        EXPECT_FALSE(room.SignaledJoining(slot));
        EXPECT_FALSE(room.SucceedJoining(slot));
    }
}

TEST_F(RoomTest, HostMarksMembersThatLeftTheLobby) {
    ASSERT_EQ(Admit(bobSteam), 1);
    ASSERT_EQ(Admit(cySteam), 2);
    // A first update with everyone still in the lobby must change nothing, so the mark seen later
    // is due to Bob's departure.
    room.Update(false);
    EXPECT_EQ(room.GetMemberInfo(1).State, 2);
    bobSteam.LeaveLobby();
    room.Update(false);
    // Update just marks the record as leaving and keeps the id and name; the slot is emptied
    // later, by SucceedLeaving.
    EXPECT_EQ(Text(1), "3 1003 Bob");
    EXPECT_EQ(room.GetMemberInfo(2).State, 2);
    EXPECT_EQ(room.GetMemberInfo(0).State, 2) << "the own record is never marked";
    EXPECT_TRUE(room.SignaledLeaving(1));
}

// Taking over needs two things at once: the guest owns the lobby, and Update is told that a match
// is running. Each is first tried without the other.
TEST_F(RoomTest, GuestOwningTheLobbyTakesOverOnlyInAMatch) {
    ASSERT_EQ(Admit(annSteam), 1);
    ASSERT_EQ(Admit(bobSteam), 2);
    CGameRoomInfo annRoom(annSteam, database);
    annRoom.Open(false);
    annRoom.Update(true);
    EXPECT_FALSE(annRoom.IsHost()) << "the lobby still has its owner";

    hostSteam.LeaveLobby();
    // The hub passes ownership to Ann when the host leaves. The rest of the test depends on that,
    // so it stops here if it is not so.
    ASSERT_EQ(annSteam.GetLobbyOwner(0), kAnnId);
    annRoom.Update(false);
    EXPECT_FALSE(annRoom.IsHost()) << "outside a match nothing is taken over";
    EXPECT_EQ(annSteam.GetLobbyData(0, "player1 info"), "2 1002 Ann Lee");

    // One update does both jobs: Ann's own record goes to state 4, and the old host, no longer in
    // the lobby, is marked 3. Both are called "Ann Lee", so the right slots show that the name did
    // not decide it.
    annRoom.Update(true);
    EXPECT_TRUE(annRoom.IsHost());
    EXPECT_EQ(annSteam.GetLobbyData(0, "player1 info"), "4 1002 Ann Lee");
    EXPECT_EQ(annSteam.GetLobbyData(0, "player0 info"), "3 1001 Ann Lee") << "the old host left";
    EXPECT_EQ(annRoom.GetMemberInfo(2).State, 2);
    EXPECT_TRUE(annRoom.SignaledToHost(1));
    // Confirming the take-over returns Ann's record from 4 to the ordinary joined state 2. The old
    // host's departure remains signaled and is handled as a step of its own.
    EXPECT_TRUE(annRoom.SucceedToHost(1));
    EXPECT_EQ(annSteam.GetLobbyData(0, "player1 info"), "2 1002 Ann Lee");
    EXPECT_TRUE(annRoom.SignaledLeaving(0));
}

}  // namespace
