// The room's four member records, published by the host in the lobby data of lobby 0 under
// "player0 info" .. "player3 info" as "<state> <id> <name>", and read back by every member. The
// host's admission, removal and hand-over steps are signalled through the records' states and
// confirmed one by one (GameNetworkServerHost.cpp). Members are told apart by id; a name may repeat
// and may hold blanks.
#pragma once

#include "mox/ISteam.h"
#include "net/GameNetRecords.h"

#include <cstdint>
#include <string>

class CGameNetworkDatabase;

struct SRoomMemberInfo {
    std::uint64_t MemberID = 0;
    char MemberName[CGameMemberSlot::kNameSize] = {};  // always terminated
    std::int32_t State = 0;
};

class CGameRoomInfo {
public:
    static constexpr int kSlotCount = 4;
    static constexpr std::size_t kMaxNameLength = CGameMemberSlot::kNameSize - 1;
    static constexpr std::size_t kMaxTextLength = 255;

    // Member record states.
    static constexpr std::int32_t kStateEmpty = 0;
    static constexpr std::int32_t kStateJoining = 1;
    static constexpr std::int32_t kStateJoined = 2;
    static constexpr std::int32_t kStateLeaving = 3;
    static constexpr std::int32_t kStateBecomingHost = 4;
    // Only in an answer of GetMemberInfo: the lobby's copy disagrees with the local record.
    static constexpr std::int32_t kStateDisagrees = 5;

    static constexpr const char kKickOutKey[] = "kick out";

    std::uint8_t Opened = 0;
    std::uint8_t Hosting = 0;
    SRoomMemberInfo MemberInfo[kSlotCount];      // on a guest, the copy last loaded from the lobby
    std::uint64_t PendingJoin[kSlotCount] = {};  // taken joins not yet confirmed; 0 none

    // The room reads and writes lobby 0 through steam and picks free member slots of database.
    CGameRoomInfo(mox::ISteam& steam, const CGameNetworkDatabase& database);
    virtual ~CGameRoomInfo() = default;
    CGameRoomInfo(const CGameRoomInfo&) = delete;
    CGameRoomInfo& operator=(const CGameRoomInfo&) = delete;

    // Both flags 0 and no pending join; the records keep their contents.
    virtual void Reset();
    // Once per frame: a guest that owns the lobby while checkHost holds takes the host role; the
    // host marks members that have left the lobby as leaving.
    virtual void Update(bool checkHost);
    // A host writes itself into slot 0 as joined. Nothing when the room is open already.
    virtual void Open(bool asHost);
    virtual void Close();

    // Host only. Join takes a lobby member's request into the lowest slot that is free in the
    // room and in the database (false when repeated, not a lobby member, or no slot is free).
    virtual bool Join(std::uint64_t id, const char* name);
    virtual bool Leave(int slot);
    // Adds the member's id to the lobby's kick list (once).
    virtual bool KickOut(int slot);

    // The signal queries (open room) and their confirmations (hosted room).
    virtual bool SignaledJoining(int slot);
    virtual bool SucceedJoining(int slot);
    virtual bool SignaledLeaving(int slot);
    virtual bool SucceedLeaving(int slot);
    virtual bool SignaledToHost(int slot);
    virtual bool SucceedToHost(int slot);

    // Host only: the slot's lobby text and local record.
    virtual void ResetMemberInfo(int slot);
    virtual void SetMemberInfoFromRecord(int slot, const SRoomMemberInfo& record);
    virtual void SetMemberInfo(int slot, std::uint64_t id, const char* name, std::int32_t state);
    // The record the lobby holds for slot; the local record with state 5 when the states differ;
    // a zero record for a slot outside 0..3, an empty or unreadable text.
    virtual SRoomMemberInfo GetMemberInfo(int slot);
    virtual bool IsHost() const { return Hosting != 0; }
    // Every local record from the lobby.
    virtual void LoadAllMemberInfo();

    // The lobby key of room slot 0..3.
    static const char* MemberKey(int slot);
    // "<state> <id> <name>"; the name is cut to 32 bytes.
    static std::string FormatMemberText(const SRoomMemberInfo& record);
    // The record of a member text: the name is everything after the id's blank (at most 32
    // bytes), so names with blanks survive. False (record zeroed) for an empty or unreadable text.
    static bool ParseMemberText(const std::string& text, SRoomMemberInfo& record);
    // Whether id is one of the runs of decimal digits in a kick list.
    static bool IsInKickList(const std::string& list, std::uint64_t id);

private:
    bool IsSlot(int slot) const { return slot >= 0 && slot < kSlotCount; }
    bool IsLobbyMember(std::uint64_t id);
    int FreeSlot() const;
    bool SignaledState(int slot, std::int32_t state, const char* tag);
    // The slot's record in state from, confirmed: the next step applied.
    bool Confirm(int slot, std::int32_t from, const char* tag);
    void TakeOverHost();
    void MarkDepartures();

    mox::ISteam& m_steam;
    const CGameNetworkDatabase& m_database;
};
