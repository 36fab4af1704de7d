// The records that a session and a match share, and the member slot. Most of them travel in peer
// messages: their byte layouts (FieldCodec.h visitors, little-endian, padding explicit) are wire
// formats with fixed offsets and sizes, stated beside each record.
#pragma once

#include <cstddef>
#include <cstdint>

// One character of a side (44 bytes).
struct SGameCharaState {
    std::uint8_t IsEdit = 0;  // nonzero: an edited character
    char Name[16] = {};       // not necessarily terminated
    std::uint8_t Padding = 0;
    std::int16_t Skin[4] = {};
    std::uint8_t Color[3] = {};
    std::uint8_t Status[14] = {};
    std::uint8_t CurTairyoku = 0;

    template <class Io, class Self>
    static void Fields(Io& io, Self& self) {
        io(self.IsEdit);
        io(self.Name);
        io(self.Padding);
        io(self.Skin);
        io(self.Color);
        io(self.Status);
        io(self.CurTairyoku);
    }
};

// One side of a match (298 bytes).
struct SGameBattlerInfo {
    static constexpr std::uint8_t kReceived = 0x01;  // the host holds this side's data
    static constexpr std::uint8_t kFixed = 0x04;     // the side's selection is decided
    static constexpr std::uint8_t kNpc = 0x08;
    static constexpr std::uint8_t kCustomNpc = 0x10;  // also "use edit team" for the scripts

    std::uint8_t Flags = 0;
    std::int8_t TeamID = 0;  // negative: none
    char TeamName[30] = {};
    SGameCharaState CharaState[6];
    std::int8_t SelectIndex = 0;
    std::int8_t CheerGirlNo = 0;

    template <class Io, class Self>
    static void Fields(Io& io, Self& self) {
        io(self.Flags);
        io(self.TeamID);
        io(self.TeamName);
        io(self.CharaState);
        io(self.SelectIndex);
        io(self.CheerGirlNo);
    }
};

// One course of a battle (4 bytes).
struct SGameCourseInfo {
    std::uint8_t CourseNo = 0;
    std::uint8_t IsMirror = 0;
    std::uint8_t ItemNum = 0;
    std::uint8_t ExtraParam = 0;

    template <class Io, class Self>
    static void Fields(Io& io, Self& self) {
        io(self.CourseNo);
        io(self.IsMirror);
        io(self.ItemNum);
        io(self.ExtraParam);
    }
};

// The settings of one battle (120 bytes).
struct SGameBattleInfo {
    static constexpr std::uint8_t kReceived = 0x01;
    static constexpr std::uint8_t kUseEdit = 0x02;
    static constexpr int kCourseCount = 20;

    std::uint8_t Flags = 0;
    std::uint8_t GameType = 0;
    std::uint8_t TimeLimit = 0;
    std::uint8_t PlayNum = 0;
    std::uint8_t StageNo = 0;
    std::uint8_t BGM = 0;
    std::uint8_t UseExtraParam = 0;
    char CourseName[24] = {};
    std::uint8_t BallLife = 0;
    std::uint8_t CourseNum = 0;
    SGameCourseInfo Course[kCourseCount];
    std::uint8_t Padding[3] = {};
    std::uint32_t RandomSeed = 0;  // set by the host when it orders the battle

    template <class Io, class Self>
    static void Fields(Io& io, Self& self) {
        io(self.Flags);
        io(self.GameType);
        io(self.TimeLimit);
        io(self.PlayNum);
        io(self.StageNo);
        io(self.BGM);
        io(self.UseExtraParam);
        io(self.CourseName);
        io(self.BallLife);
        io(self.CourseNum);
        io(self.Course);
        io(self.Padding);
        io(self.RandomSeed);
    }
};

// The running state of a series of battles (10 bytes).
struct SGameBattleProcessParam {
    std::uint8_t GameCount = 0;
    std::uint8_t PlayCount = 0;
    std::uint16_t TotalPoint[4] = {};

    template <class Io, class Self>
    static void Fields(Io& io, Self& self) {
        io(self.GameCount);
        io(self.PlayCount);
        io(self.TotalPoint);
    }
};

// The settings of a session (68 bytes), copied whole from the session-creation record or the join
// answer.
struct SGameSessionInfo {
    static constexpr std::uint16_t kQuickMatch = 0x01;
    static constexpr std::uint16_t kLobbyMatch = 0x02;
    static constexpr std::uint16_t kFormatTag = 0x04;
    static constexpr std::uint16_t kRuleArrange = 0x08;
    static constexpr std::uint16_t kUseEditCourse = 0x10;
    static constexpr std::uint16_t kJoinLimit = 0x20;
    static constexpr std::uint16_t kUseEditTeam = 0x40;
    static constexpr std::uint16_t kUseVoiceChat = 0x80;

    char SessionName[61] = {};
    std::uint8_t MemberMax = 0;
    std::uint16_t SessionFlags = 0;
    std::uint16_t GameVersion = 0;
    std::uint16_t Trailer = 0;  // travels with the record; nothing reads it

    template <class Io, class Self>
    static void Fields(Io& io, Self& self) {
        io(self.SessionName);
        io(self.MemberMax);
        io(self.SessionFlags);
        io(self.GameVersion);
        io(self.Trailer);
    }
};

// The address of a peer message (16 bytes): the peer's user id and eight zero bytes.
struct SGamePeerAddress {
    std::uint64_t UserID = 0;
    std::uint8_t Zero[8] = {};

    template <class Io, class Self>
    static void Fields(Io& io, Self& self) {
        io(self.UserID);
        io(self.Zero);
    }
};

// One member of the session. Two parts of it travel in session messages: the identity block
// (48 bytes) and the state block (10 bytes).
class CGameMemberSlot {
public:
    static constexpr std::uint16_t kStateEmpty = 0;
    static constexpr std::uint16_t kStatePresent = 2;

    static constexpr std::uint16_t kFlagHost = 0x0002;
    static constexpr std::uint16_t kFlagJoined = 0x0004;  // a member that is not the host
    static constexpr std::uint16_t kFlagHeadset = 0x0080;
    static constexpr std::uint16_t kFlagSide0 = 0x0100;  // sides 1..3 follow bit by bit
    static constexpr std::uint16_t kFlagBattler = 0x1000;

    static constexpr std::size_t kNameSize = 33;
    static constexpr std::size_t kIdentitySize = 48;
    static constexpr std::size_t kStateSize = 10;

    std::uint16_t Index = 0;  // slot number 0..3
    std::uint16_t State = kStateEmpty;
    std::uint64_t MemberID = 0;
    char MemberName[kNameSize] = {};  // always terminated
    std::uint16_t Sequence = 0;
    std::uint16_t Flags = 0;
    std::int16_t RTT = -1;  // milliseconds to the host; -1 unknown
    std::uint8_t DisconnectCount = 0;
    std::int8_t EasyMessage = -1;  // -1 none
    std::uint16_t FPS = 0;         // only the low byte is set and read
    std::uint16_t HeartBeatCount = 0;
    std::uint8_t NextSequence = 0;  // 0 none
    std::uint8_t Order = 0;         // join order 0..3; 255 absent
    std::uint8_t OpponentLinked = 0;
    std::uint8_t FailedSendBatterInfo = 0;
    SGamePeerAddress PeerAddress;

    // The reset state of slot number index: RTT and EasyMessage -1, everything else zero.
    void Reset(std::uint16_t index);
    bool IsPresent() const { return State == kStatePresent; }
    // The side this member plays: -1 when not a battler, else the lowest side bit set (or -1).
    int BattlerNo() const;

    // The wire blocks. Decoding terminates MemberName whatever the bytes say; false when size is
    // too small (nothing is decoded then).
    bool EncodeIdentity(std::uint8_t* out, std::size_t size) const;
    bool DecodeIdentity(const std::uint8_t* in, std::size_t size);
    bool EncodeState(std::uint8_t* out, std::size_t size) const;
    bool DecodeState(const std::uint8_t* in, std::size_t size);

    template <class Io, class Self>
    static void IdentityFields(Io& io, Self& self) {
        std::uint8_t padding[7] = {};
        io(self.MemberID);
        io(self.MemberName);
        io(padding);
    }
    template <class Io, class Self>
    static void StateFields(Io& io, Self& self) {
        io(self.Sequence);
        io(self.Flags);
        io(self.RTT);
        io(self.DisconnectCount);
        io(self.EasyMessage);
        io(self.FPS);
    }
};
