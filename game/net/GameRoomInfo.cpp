/*
 * Tracks who holds each room slot, with one copy in MemberInfo and a shared one as text in the
 * lobby data. Join, Leave and Update put a slot into a passing state, which the Signaled methods
 * report and the Succeed methods settle as joined or empty. Only the host writes records; reads
 * compare the two copies and report a mismatch as its own state. Open must come first, and Update
 * then marks members who have gone and can take over hosting when this player owns the lobby.
 */
#include "net/GameRoomInfo.h"

#include "mox/Logger.h"
#include "net/GameNetworkDatabase.h"

#include <cinttypes>
#include <cstring>
#include <vector>

namespace {

constexpr int kRoomLobby = 0;
// The longest kick list written; a longer one stops growing.
constexpr std::size_t kMaxKickListLength = 8191;
// The index is the slot number. Every player reads the slots by these texts, so they must be the
// same for all in a room.
constexpr const char* kMemberKeys[CGameRoomInfo::kSlotCount] = {"player0 info", "player1 info",
                                                                "player2 info", "player3 info"};

mox::Logger* Log() { return mox::Logger::GetInstance(); }

// Copies name into a 33-byte field, cut to 32 bytes without splitting a UTF-8 character.
void CopyName(char (&field)[CGameMemberSlot::kNameSize], const char* name, std::size_t length) {
    // If 31 plain bytes are followed by a two-byte character, the cut at 32 lands on its second
    // byte; the loop steps back to 31 and drops the whole character.
    if (length > CGameRoomInfo::kMaxNameLength) {
        length = CGameRoomInfo::kMaxNameLength;
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
    }
    // Zeroing the whole field first leaves no bytes of an earlier, longer name behind.
    std::memset(field, 0, sizeof(field));
    std::memcpy(field, name, length);
    field[length] = '\0';
    // A zero byte inside the text ends the name.
    field[std::strlen(field)] = '\0';
}

// Reads an unsigned decimal number of at most 20 digits ending at text[at] == end or the text's
// end; false on no digits or overflow.
bool ReadNumber(const std::string& text, std::size_t& at, std::uint64_t& value) {
    // On success at is left on the first character after the digits, where the caller goes on.
    const std::size_t start = at;
    value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        const std::uint64_t digit = static_cast<std::uint64_t>(text[at] - '0');
        // Tests before multiplying, so value cannot wrap. With 1844674407370955161 read so far, a
        // next digit 5 gives exactly UINT64_MAX and passes, while 6 is refused.
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
        ++at;
    }
    return at > start;
}

}  // namespace

CGameRoomInfo::CGameRoomInfo(mox::ISteam& steam, const CGameNetworkDatabase& database)
    : m_steam(steam), m_database(database) {
    Reset();
}

// A slot out of range gives an empty key instead of reading past the table.
const char* CGameRoomInfo::MemberKey(int slot) {
    return slot >= 0 && slot < kSlotCount ? kMemberKeys[slot] : "";
}

// Writes state, id and name with single spaces between: state 1, id 42 and name Ann give "1 42
// Ann". The name comes last because it may hold spaces itself.
std::string CGameRoomInfo::FormatMemberText(const SRoomMemberInfo& record) {
    SRoomMemberInfo cut;
    CopyName(cut.MemberName, record.MemberName, strnlen(record.MemberName, sizeof(record.MemberName)));
    char text[kMaxTextLength + 1];
    std::snprintf(text, sizeof(text), "%d %" PRIu64 " %s", static_cast<int>(record.State), record.MemberID,
                  cut.MemberName);
    return text;
}

// Reads what FormatMemberText writes. The record is reset first and filled only after every check
// has passed, so a failed parse leaves a default record; GetMemberInfo and LoadAllMemberInfo
// ignore the result and count on that.
bool CGameRoomInfo::ParseMemberText(const std::string& text, SRoomMemberInfo& record) {
    record = SRoomMemberInfo();
    std::size_t at = 0;
    std::uint64_t state = 0;
    std::uint64_t id = 0;
    if (!ReadNumber(text, at, state) || state > kStateBecomingHost) return false;
    if (at >= text.size() || text[at] != ' ') return false;
    ++at;
    if (!ReadNumber(text, at, id)) return false;
    // The text may end right after the id, which gives an empty name; otherwise one space is
    // skipped and the rest, spaces included, is the name.
    if (at < text.size() && text[at] != ' ') return false;
    if (at < text.size()) ++at;
    record.State = static_cast<std::int32_t>(state);
    record.MemberID = id;
    CopyName(record.MemberName, text.c_str() + at, text.size() - at);
    return true;
}

// Compares whole runs of digits, not substrings: id 12 is not found in " 123 45". Anything that is
// not a digit separates entries.
bool CGameRoomInfo::IsInKickList(const std::string& list, std::uint64_t id) {
    const std::string wanted = std::to_string(id);
    std::size_t at = 0;
    while (at < list.size()) {
        if (list[at] < '0' || list[at] > '9') {
            ++at;
            continue;
        }
        const std::size_t start = at;
        while (at < list.size() && list[at] >= '0' && list[at] <= '9') ++at;
        if (list.compare(start, at - start, wanted) == 0) return true;
    }
    return false;
}

// Leaves MemberInfo as it is; Open clears it for the next room.
void CGameRoomInfo::Reset() {
    Opened = 0;
    Hosting = 0;
    for (std::uint64_t& pending : PendingJoin) pending = 0;
}

// Does nothing on a room already open, even if asHost differs. The host takes slot 0 as joined at
// once, with no confirmation step.
void CGameRoomInfo::Open(bool asHost) {
    if (Opened) return;
    Opened = 1;
    Hosting = asHost ? 1 : 0;
    // Records of an earlier room would block their slots.
    for (SRoomMemberInfo& record : MemberInfo) record = SRoomMemberInfo();
    for (std::uint64_t& pending : PendingJoin) pending = 0;
    // Hosting is already set here, which matters because SetMemberInfo ignores callers that are
    // not hosting.
    if (!Hosting) return;
    const mox::CSteamID* own = m_steam.GetMySteamID();
    const std::uint64_t ownId = own != nullptr ? *own : 0;
    SetMemberInfo(0, ownId, m_steam.GetPersonaName().c_str(), kStateJoined);
    Log()->OutputLog("CGameRoomInfo::Open", "open the this room: %d, %d, %" PRIu64, Opened, Hosting, ownId);
}

// Only the local flags and pending joins are cleared; the records in the lobby data are not
// touched.
void CGameRoomInfo::Close() {
    if (!Opened) return;
    Reset();
    Log()->OutputLog("CGameRoomInfo::Close", "close the this room: %d, %d", Opened, Hosting);
}

// Writes the local record and the lobby text from the same data, so their states agree once the
// lobby shows the new text. The name must not point into MemberInfo[slot], because CopyName zeroes
// that field before copying.
void CGameRoomInfo::SetMemberInfo(int slot, std::uint64_t id, const char* name, std::int32_t state) {
    if (!Hosting || !IsSlot(slot)) return;
    SRoomMemberInfo& record = MemberInfo[slot];
    record.MemberID = id;
    const char* given = name != nullptr ? name : "";
    CopyName(record.MemberName, given, std::strlen(given));
    record.State = state;
    Log()->OutputLog("CGameRoomInfo::SetMemberInfo", "set member info: %d, %" PRIu64 ", %d", slot, id,
                     static_cast<int>(state));
    m_steam.SetLobbyData(kRoomLobby, MemberKey(slot), FormatMemberText(record).c_str());
}

void CGameRoomInfo::SetMemberInfoFromRecord(int slot, const SRoomMemberInfo& record) {
    SetMemberInfo(slot, record.MemberID, record.MemberName, record.State);
}

// Clears both copies: with only the lobby text cleared, FreeSlot would still find the local record
// occupied.
void CGameRoomInfo::ResetMemberInfo(int slot) {
    if (!Hosting || !IsSlot(slot)) return;
    m_steam.SetLobbyData(kRoomLobby, MemberKey(slot), "");
    Log()->OutputLog("CGameRoomInfo::ResetMemberInfo", "reset member info: %d", slot);
    MemberInfo[slot] = SRoomMemberInfo();
}

// Returns the lobby's record when its state matches the local one, and otherwise the local record
// marked kStateDisagrees. If the local copy says joined while the lobby still says joining,
// callers that test for either state fail and can try again later. Only the state is compared; id
// and name are taken from the lobby.
SRoomMemberInfo CGameRoomInfo::GetMemberInfo(int slot) {
    SRoomMemberInfo read;
    if (!IsSlot(slot)) return read;
    const std::string text = m_steam.GetLobbyData(kRoomLobby, MemberKey(slot));
    if (text.empty()) return read;
    ParseMemberText(text, read);
    if (read.State == MemberInfo[slot].State) return read;
    SRoomMemberInfo local = MemberInfo[slot];
    local.State = kStateDisagrees;
    return local;
}

// A player who is not hosting writes no records, so without this copy GetMemberInfo would report
// its occupied slots as disagreeing.
void CGameRoomInfo::LoadAllMemberInfo() {
    for (int slot = 0; slot < kSlotCount; ++slot)
        ParseMemberText(m_steam.GetLobbyData(kRoomLobby, MemberKey(slot)), MemberInfo[slot]);
}

bool CGameRoomInfo::IsLobbyMember(std::uint64_t id) {
    if (id == 0) return false;
    const int count = m_steam.GetLobbyMemberCount(kRoomLobby);
    for (int member = 0; member < count; ++member) {
        if (m_steam.GetLobbyMemberByIndex(kRoomLobby, member) == id) return true;
    }
    return false;
}

int CGameRoomInfo::FreeSlot() const {
    // The room slot is the database slot the member will take, so both must be free; a slot whose
    // join is taken but not confirmed is not free either.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (m_database.Session.Slot[slot].IsPresent()) continue;
        if (PendingJoin[slot] != 0 || MemberInfo[slot].State != kStateEmpty) continue;
        return slot;
    }
    return -1;
}

// Reserves a slot and publishes the member as joining; SucceedJoining completes it. All refusals
// come before the first write, so a false result leaves the room unchanged.
bool CGameRoomInfo::Join(std::uint64_t id, const char* name) {
    if (!Opened || !Hosting || id == 0) return false;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (PendingJoin[slot] == id) return false;
        const SRoomMemberInfo record = GetMemberInfo(slot);
        // A record whose copies disagree also counts as taken, which keeps the same id from
        // getting a second slot.
        if (record.MemberID == id && record.State != kStateEmpty) return false;
    }
    if (!IsLobbyMember(id)) return false;
    // A kicked member stays kicked while the lobby exists.
    if (IsInKickList(m_steam.GetLobbyData(kRoomLobby, kKickOutKey), id)) return false;
    const int slot = FreeSlot();
    if (slot < 0) return false;
    // Holds the slot for this id until Confirm clears it, whatever the lobby text shows meanwhile.
    PendingJoin[slot] = id;
    SetMemberInfo(slot, id, name, kStateJoining);
    Log()->OutputLog("CGameRoomInfo::Join", "join the this room: %d, %" PRIu64, slot, id);
    return true;
}

// Only marks a joined slot as leaving; it is emptied when SucceedLeaving confirms.
bool CGameRoomInfo::Leave(int slot) {
    if (!Opened || !Hosting) return false;
    SRoomMemberInfo record = GetMemberInfo(slot);
    if (record.State != kStateJoined) return false;
    record.State = kStateLeaving;
    SetMemberInfoFromRecord(slot, record);
    Log()->OutputLog("CGameRoomInfo::Leave", "leave the this room: %d, %" PRIu64, slot, record.MemberID);
    return true;
}

// Adds the member's id to the kick list, which Join consults. The slot itself stays joined until
// the member leaves the lobby or Leave is called.
bool CGameRoomInfo::KickOut(int slot) {
    if (!Opened || !Hosting) return false;
    const SRoomMemberInfo record = GetMemberInfo(slot);
    if (record.State != kStateJoined) return false;
    std::string list = m_steam.GetLobbyData(kRoomLobby, kKickOutKey);
    if (IsInKickList(list, record.MemberID)) return false;
    // The first entry gets a leading space too, which IsInKickList skips.
    list += ' ';
    list += std::to_string(record.MemberID);
    if (list.size() > kMaxKickListLength) return false;
    m_steam.SetLobbyData(kRoomLobby, kKickOutKey, list.c_str());
    return true;
}

// Only reads, so it works without hosting and keeps answering true until the record changes.
bool CGameRoomInfo::SignaledState(int slot, std::int32_t state, const char* tag) {
    if (!IsSlot(slot) || !Opened) return false;
    const SRoomMemberInfo record = GetMemberInfo(slot);
    if (record.State != state) return false;
    Log()->OutputLog(tag, "slot:%d, id:%" PRIu64, slot, record.MemberID);
    return true;
}

bool CGameRoomInfo::SignaledJoining(int slot) {
    return SignaledState(slot, kStateJoining, "CGameRoomInfo::SignaledJoining");
}

bool CGameRoomInfo::SignaledLeaving(int slot) {
    return SignaledState(slot, kStateLeaving, "CGameRoomInfo::SignaledLeaving");
}

bool CGameRoomInfo::SignaledToHost(int slot) {
    return SignaledState(slot, kStateBecomingHost, "CGameRoomInfo::SignaledToHost");
}

// Settles a passing state, host only. A slot that was leaving is emptied, while one that was
// joining or becoming host goes to joined. False means the slot was not in the expected state or
// its two copies disagree.
bool CGameRoomInfo::Confirm(int slot, std::int32_t from, const char* tag) {
    if (!IsSlot(slot) || !Opened || !Hosting) return false;
    SRoomMemberInfo record = GetMemberInfo(slot);
    if (record.State != from) return false;
    Log()->OutputLog(tag, "slot:%d, id:%" PRIu64, slot, record.MemberID);
    if (from == kStateLeaving) {
        ResetMemberInfo(slot);
        return true;
    }
    // The reservation can go, since the occupied record now keeps FreeSlot from handing the slot
    // out.
    if (from == kStateJoining) PendingJoin[slot] = 0;
    record.State = kStateJoined;
    SetMemberInfoFromRecord(slot, record);
    return true;
}

bool CGameRoomInfo::SucceedJoining(int slot) {
    return Confirm(slot, kStateJoining, "CGameRoomInfo::SucceedJoining");
}

bool CGameRoomInfo::SucceedLeaving(int slot) {
    return Confirm(slot, kStateLeaving, "CGameRoomInfo::SucceedLeaving");
}

bool CGameRoomInfo::SucceedToHost(int slot) {
    return Confirm(slot, kStateBecomingHost, "CGameRoomInfo::SucceedToHost");
}

// Makes this player the host once the service names it lobby owner. If its own joined record is
// not found, nothing but the loaded records changes and a later Update can try again.
void CGameRoomInfo::TakeOverHost() {
    const mox::CSteamID* own = m_steam.GetMySteamID();
    if (own == nullptr || *own == 0 || m_steam.GetLobbyOwner(kRoomLobby) != *own) return;
    // Must come before the loop, whose GetMemberInfo compares the lobby text with these local
    // records.
    LoadAllMemberInfo();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        SRoomMemberInfo record = GetMemberInfo(slot);
        if (record.MemberID != *own || record.State != kStateJoined) continue;
        // Set before the write below, which SetMemberInfo would otherwise ignore.
        Hosting = 1;
        record.State = kStateBecomingHost;
        SetMemberInfoFromRecord(slot, record);
        Log()->OutputLog("CGameRoomInfo::Update", "change the host: %d, %" PRIu64, slot, record.MemberID);
        return;
    }
}

// Marks joined members who are no longer in the lobby as leaving. With 10 and 20 in the lobby and
// 10, 20 and 30 joined, 30 is marked. A member who goes while still joining is caught only after
// the join is confirmed.
void CGameRoomInfo::MarkDepartures() {
    const mox::CSteamID* own = m_steam.GetMySteamID();
    const std::uint64_t ownId = own != nullptr ? *own : 0;
    std::vector<std::uint64_t> members;
    const int count = m_steam.GetLobbyMemberCount(kRoomLobby);
    for (int member = 0; member < count; ++member) {
        const mox::CSteamID id = m_steam.GetLobbyMemberByIndex(kRoomLobby, member);
        if (id != 0) members.push_back(id);
    }
    for (int slot = 0; slot < kSlotCount; ++slot) {
        SRoomMemberInfo record = GetMemberInfo(slot);
        // The own slot is skipped, so the host never marks itself as gone.
        if (record.MemberID == 0 || record.MemberID == ownId || record.State != kStateJoined) continue;
        bool present = false;
        for (std::uint64_t id : members) present = present || id == record.MemberID;
        if (present) continue;
        record.State = kStateLeaving;
        Log()->OutputLog("CGameRoomInfo::Update", "leave the this room: %d, %" PRIu64, slot, record.MemberID);
        SetMemberInfoFromRecord(slot, record);
    }
}

void CGameRoomInfo::Update(bool checkHost) {
    if (!Opened) return;
    // A takeover sets Hosting, so departures are then checked in the same call.
    if (!Hosting && checkHost) TakeOverHost();
    if (!Hosting) return;
    MarkDepartures();
}
