// The shared state of online play: the own identity, the battle block (match settings, sides and
// the lockstep key history) and the session block (settings, four member slots, role pointers).
// All of it lives on the main thread. One database serves the process (GetInstance); tests make
// as many as they have peers.
#pragma once

#include "net/GameKeyRing.h"
#include "net/GameNetRecords.h"

#include <cstdint>

// The lockstep state of a match; the scripts call it "BattleParam".
struct SGameNetKeyData {
    static constexpr int kPlayerCount = 4;

    SGameKeyRing Ring[kPlayerCount];            // one per side
    std::uint16_t InBuffer[kPlayerCount] = {};  // first frame whose key is not yet known
    std::uint16_t ReqNum = 0;                   // key requests since the last key arrived
    std::uint8_t ResendCountdown[kPlayerCount] = {};
    std::uint16_t SkipSum = 0;  // frames waited in the current measuring window
    std::uint16_t CurTime = 0;  // the frame being played
    std::uint8_t Delay = 0;     // the input delay in frames
    std::uint8_t LagFlag = 0;   // 1 while the delay is to grow
    std::uint8_t WindowCount = 0;
    std::uint8_t SkipSumLongSpan = 0;  // windows that waited more than 2 frames

    // Every counter zero and every ring reset.
    void Clear();
};

// The battle block.
struct SGameNetBattle {
    static constexpr int kBattleCount = 4;
    static constexpr int kSideCount = 4;
    static constexpr std::uint8_t kFirstGameType = 4;
    static constexpr std::uint8_t kNoGameType = 255;

    SGameBattleProcessParam ProcessParam;
    SGameBattleInfo BattleInfo[kBattleCount];
    SGameBattlerInfo BattlerInfo[kSideCount];  // by side
    SGameNetKeyData KeyData;

    // Everything zero, then game type 4 in battle info 0 and 255 in the others; rings reset.
    void Clear();
};

// The session block. The role pointers always point into Slot.
struct SGameNetSession {
    static constexpr int kSlotCount = 4;
    static constexpr std::int32_t kStateNone = 0;
    static constexpr std::int32_t kStateInSession = 2;
    static constexpr std::int32_t kStateLeftAfterDisconnect = 3;

    // Flags: BattleOK of side n is bit n, SyncPlayData of side n bit 4 + n, the battler link of
    // side n bit 8 + n.
    static constexpr std::uint16_t kFlagBattleOK0 = 0x0001;
    static constexpr std::uint16_t kFlagSyncPlayData0 = 0x0010;
    static constexpr std::uint16_t kFlagBattlerLink0 = 0x0100;
    static constexpr std::uint16_t kFlagAllOK = 0x1000;
    static constexpr std::uint16_t kBattleOKBits = 0x000F;
    static constexpr std::uint16_t kBattlerLinkBits = 0x0F00;
    static constexpr std::size_t kSessionWordSize = 8;

    std::int32_t State = kStateNone;
    SGameSessionInfo SessionInfo;
    // The session word: these four travel together in session messages.
    std::uint8_t MemberCount = 0;
    std::uint8_t Spare = 0;
    std::uint16_t Flags = 0;
    std::uint32_t StartCount = 0;
    std::uint32_t TagType = 0;
    std::uint8_t ForceStart = 0;  // cleared only by the scripts
    CGameMemberSlot Slot[kSlotCount];
    CGameMemberSlot* MySelf = nullptr;
    CGameMemberSlot* Host = nullptr;
    CGameMemberSlot* Battler[kSlotCount] = {};

    SGameNetSession();
    SGameNetSession(const SGameNetSession&) = delete;
    SGameNetSession& operator=(const SGameNetSession&) = delete;

    // State, settings, session word and tag type zero; every slot reset; no roles. ForceStart
    // keeps its value.
    void Clear();
    // Present slots get join orders 0, 1, 2, ... in the order of their previous orders (slot order
    // among equal ones); absent slots 255.
    void RenumberOrder();
    // Every present slot i plays side i; the link bits are set again when the host is a battler.
    void AssignBattlerSides();

    template <class Io, class Self>
    static void SessionWordFields(Io& io, Self& self) {
        io(self.MemberCount);
        io(self.Spare);
        io(self.Flags);
        io(self.StartCount);
    }
};

// The own identity.
struct SGameMySelfInfo {
    static constexpr std::int32_t kInitNone = 0;
    static constexpr std::int32_t kInitOrdered = 1;
    static constexpr std::int32_t kInitDone = 2;

    std::int32_t InitState = kInitNone;
    std::uint64_t OwnID = 0;
    char OwnName[CGameMemberSlot::kNameSize] = {};

    void Clear() { *this = SGameMySelfInfo(); }
};

class CGameNetworkDatabase {
public:
    SGameMySelfInfo MySelf;
    SGameNetBattle Battle;
    SGameNetSession Session;

    CGameNetworkDatabase();
    CGameNetworkDatabase(const CGameNetworkDatabase&) = delete;
    CGameNetworkDatabase& operator=(const CGameNetworkDatabase&) = delete;

    // The process's database, made on the first call and kept until exit.
    static CGameNetworkDatabase* GetInstance();

    // All three blocks cleared.
    void Clear();
    // False when team is not negative and a side whose battler data is received or synced already
    // has that team. The side being written (when given) is left out, so a record sent again for
    // the same side is not refused by its own earlier copy.
    bool CheckPlayerTeamID(std::int32_t team, int writtenSide = -1) const;
};

// The synchronised keys that the input script functions read while online.
struct SGameNetKeyBuffer {
    struct SKey {
        std::uint16_t Now = 0;     // the frame being played
        std::uint16_t Before = 0;  // the frame before
    };
    SKey Key[SGameNetKeyData::kPlayerCount];
    std::uint8_t IsOnline = 0;
    std::uint8_t IsNetworkPause = 0;

    // The process's key buffer, zeroed on first use.
    static SGameNetKeyBuffer* GetInstance();
};
