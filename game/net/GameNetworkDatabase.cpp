/*
 * Resets and maintains the shared state of online play, in which the role pointers refer to
 * entries of the session's own slot array. Clearing works down from the database to its three
 * blocks and on to the key rings, and the constructors use it to reach their starting state. Join
 * orders and battler sides are recomputed from the slots that are present, and the team check
 * combines battler records with session flags.
 */
#include "net/GameNetworkDatabase.h"

void SGameNetKeyData::Clear() {
    for (SGameKeyRing& ring : Ring) ring.Reset();
    for (int i = 0; i < kPlayerCount; ++i) {
        InBuffer[i] = 0;
        ResendCountdown[i] = 0;
    }
    ReqNum = 0;
    SkipSum = 0;
    CurTime = 0;
    Delay = 0;
    LagFlag = 0;
    WindowCount = 0;
    SkipSumLongSpan = 0;
}

void SGameNetBattle::Clear() {
    ProcessParam = SGameBattleProcessParam();
    for (SGameBattleInfo& info : BattleInfo) info = SGameBattleInfo();
    for (SGameBattlerInfo& info : BattlerInfo) info = SGameBattlerInfo();
    // The game types come after the loops, which would otherwise overwrite them with a fresh
    // record's value.
    BattleInfo[0].GameType = kFirstGameType;
    for (int i = 1; i < kBattleCount; ++i) BattleInfo[i].GameType = kNoGameType;
    KeyData.Clear();
}

SGameNetSession::SGameNetSession() { Clear(); }

void SGameNetSession::Clear() {
    State = kStateNone;
    SessionInfo = SGameSessionInfo();
    MemberCount = 0;
    Spare = 0;
    Flags = 0;
    StartCount = 0;
    TagType = 0;
    for (int i = 0; i < kSlotCount; ++i) {
        Slot[i].Reset(static_cast<std::uint16_t>(i));
        Battler[i] = nullptr;
    }
    MySelf = nullptr;
    Host = nullptr;
}

void SGameNetSession::RenumberOrder() {
    constexpr std::uint8_t kAbsent = 255;
    int next = 0;
    for (int order = 0; order <= kSlotCount; ++order) {
        for (CGameMemberSlot& slot : Slot) {
            if (!slot.IsPresent()) {
                slot.Order = kAbsent;
                continue;
            }
            const int previous = static_cast<std::int8_t>(slot.Order);
            // A slot already numbered holds a value below next and is passed over. Previous orders
            // 2, 0, 4 become 1, 0, 2: pass 0 takes slot 1, pass 2 slot 0 and pass 4 slot 2.
            if (previous >= next && previous <= order) slot.Order = static_cast<std::uint8_t>(next++);
        }
    }
}

void SGameNetSession::AssignBattlerSides() {
    for (int i = 0; i < kSlotCount; ++i) {
        if (Slot[i].IsPresent())
            Slot[i].Flags |= static_cast<std::uint16_t>(CGameMemberSlot::kFlagBattler |
                                                        (CGameMemberSlot::kFlagSide0 << i));
    }
    // Done after the loop so that a battler flag the host has just received counts; the four link
    // bits are set or cleared together.
    Flags &= static_cast<std::uint16_t>(~kBattlerLinkBits);
    if (Host != nullptr && (Host->Flags & CGameMemberSlot::kFlagBattler) != 0) Flags |= kBattlerLinkBits;
}

CGameNetworkDatabase::CGameNetworkDatabase() { Clear(); }

CGameNetworkDatabase* CGameNetworkDatabase::GetInstance() {
    static CGameNetworkDatabase database;
    return &database;
}

void CGameNetworkDatabase::Clear() {
    MySelf.Clear();
    Battle.Clear();
    Session.Clear();
}

bool CGameNetworkDatabase::CheckPlayerTeamID(std::int32_t team, int writtenSide) const {
    if (team < 0) return true;
    for (int side = 0; side < SGameNetBattle::kSideCount; ++side) {
        if (side == writtenSide) continue;
        const SGameBattlerInfo& info = Battle.BattlerInfo[side];
        const bool received = (info.Flags & SGameBattlerInfo::kReceived) != 0;
        const bool synced = (Session.Flags & (SGameNetSession::kFlagSyncPlayData0 << side)) != 0;
        // Without either mark the side's TeamID is ignored, so a value in a side not yet filled
        // blocks nobody.
        if ((received || synced) && info.TeamID == team) return false;
    }
    return true;
}

SGameNetKeyBuffer* SGameNetKeyBuffer::GetInstance() {
    static SGameNetKeyBuffer buffer;
    return &buffer;
}
