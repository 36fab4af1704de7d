// The game's persistent state: one flat record of kSaveDataSize bytes, stored little-endian at
// fixed offsets and sealed with a shortened MD5 digest. The records below are plain values; their
// bytes exist only in the serialised image (ToBytes / FromBytes), never as an in-memory layout.
// The seal detects damaged files; it does not protect against deliberate edits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Sample {

inline constexpr std::size_t kSaveDataSize = 12956;
inline constexpr std::uint16_t kSaveDataVersion = 4;
inline constexpr std::size_t kSaveSealOffset = 12948;
inline constexpr std::size_t kSaveSealSize = 8;
// Written into the seal field before the digest is taken, both when sealing and when testing.
inline constexpr std::array<std::uint8_t, kSaveSealSize> kSaveSealConstant = {'Q', 'Z', 'S', 'E',
                                                                              'A', 'L', '0', '4'};

// Name fields: at most 31 bytes of text and a terminating zero.
inline constexpr std::size_t kSaveNameSize = 32;

inline constexpr int kCreateCharacterCount = 30;
inline constexpr int kCreateTeamCount = 5;
inline constexpr int kCreateCourseCount = 20;
inline constexpr int kCreateStageCount = 20;
inline constexpr int kSingleMemberCount = 7;
inline constexpr int kTeamMemberCount = 6;
inline constexpr int kOpenTeamCount = 32;
inline constexpr int kOpenCharCount = 256;
inline constexpr int kOpenWazaCount = 100;
inline constexpr int kFreeWinTeamCount = 32;

// Serialised sizes of the records.
inline constexpr std::size_t kBaseStatusSize = 120;
inline constexpr std::size_t kCreateteamSize = 52;
inline constexpr std::size_t kCreateStageSize = 16;
inline constexpr std::size_t kCreateCourseSize = 368;

// The bytes of one whole image.
using SaveImage = std::array<std::uint8_t, kSaveDataSize>;

// One character.
struct BaseStatus {
    char name[kSaveNameSize] = {};
    std::int16_t BodyNo = -1;
    std::int16_t FaceNo = 0;
    std::int16_t HairNo = 0;
    std::int16_t HeadNo = 0;
    std::int16_t SkinColor = 0;
    std::int16_t FaceColor = 0;
    std::int16_t HairColor = 0;
    std::int16_t TairyokuMax = 100;
    std::int16_t Tairyoku = 100;
    std::int16_t Pannti = 0;
    std::int16_t Kikku = 0;
    std::int16_t Buki = 0;
    std::int16_t Tikara = 0;
    std::int16_t Subayasa = 0;
    std::int16_t Utareduyosa = 0;
    std::int16_t Tatioyogi = 0;
    std::int16_t Skill_0 = -1;
    std::int16_t Skill_1 = -1;
    std::int16_t AiType = 0;
    bool Lock = false;
    std::uint8_t padding = 0;
    // The experience blocks put Tatioyogi before Utareduyosa.
    std::int16_t ExpTairyoku = 0;
    std::int16_t ExpPannti = 0;
    std::int16_t ExpKikku = 0;
    std::int16_t ExpBuki = 0;
    std::int16_t ExpTikara = 0;
    std::int16_t ExpSubayasa = 0;
    std::int16_t ExpTatioyogi = 0;
    std::int16_t ExpUtareduyosa = 0;
    std::int16_t Ace_ExpTairyoku = 0;
    std::int16_t Ace_ExpPannti = 0;
    std::int16_t Ace_ExpKikku = 0;
    std::int16_t Ace_ExpBuki = 0;
    std::int16_t Ace_ExpTikara = 0;
    std::int16_t Ace_ExpSubayasa = 0;
    std::int16_t Ace_ExpTatioyogi = 0;
    std::int16_t Ace_ExpUtareduyosa = 0;
    std::int16_t Award_ExpTairyoku = 0;
    std::int16_t Award_ExpPannti = 0;
    std::int16_t Award_ExpKikku = 0;
    std::int16_t Award_ExpBuki = 0;
    std::int16_t Award_ExpTikara = 0;
    std::int16_t Award_ExpSubayasa = 0;
    std::int16_t Award_ExpTatioyogi = 0;
    std::int16_t Award_ExpUtareduyosa = 0;

    // Hands every field to io in image order; Self is the record, const or not. Used by the
    // serialiser in SaveData.cpp only.
    template <class Io, class Self>
    static void Fields(Io& io, Self& self);
};

// One team: member numbers (-1 for an empty slot) and their edit flags.
struct Createteam {
    char name[kSaveNameSize] = {};
    std::int16_t member[kTeamMemberCount] = {-1, -1, -1, -1, -1, -1};
    bool edit[kTeamMemberCount] = {};
    std::int16_t Girl = -1;

    template <class Io, class Self>
    static void Fields(Io& io, Self& self);
};

// One stage of a course.
struct CreateStage {
    std::int32_t stage = -1;
    bool mirror = false;
    std::uint8_t padding[3] = {};
    std::int32_t item = 0;
    std::int32_t ex_param = 0;

    template <class Io, class Self>
    static void Fields(Io& io, Self& self);
};

struct CreateCourse {
    char name[kSaveNameSize] = {};
    std::int32_t courseType = 0;
    std::int32_t stageNum = 0;
    bool useExtaraParam = false;
    std::uint8_t padding[3] = {};
    std::int32_t ballLife = 0;
    CreateStage stage[kCreateStageCount];

    template <class Io, class Self>
    static void Fields(Io& io, Self& self);
};

// The character block: the count, then the characters.
struct CreateCharacterTable {
    std::int32_t CreateCharacterNum = 0;
    BaseStatus CreateCharacter[kCreateCharacterCount];

    template <class Io, class Self>
    static void Fields(Io& io, Self& self);
};

// The whole image. A fresh one has every sub-record all zero (not at the records' own defaults)
// and the header and option defaults set.
struct SaveData {
    SaveData();

    std::uint16_t version;
    std::uint16_t size;
    std::int16_t VolumeBGM;
    std::int16_t VolumeSE;
    std::int16_t TextSpeed;
    std::int16_t UIColor;
    std::int16_t FullScreen;  // 0 windowed, 1 full screen
    std::int16_t Resolution;  // index into the display-mode table
    std::int16_t Language;    // language index 0..3
    std::uint16_t KeyIndex;
    std::uint16_t KeyPunch;
    std::uint16_t KeyKick;
    std::uint16_t KeyJump;
    std::uint16_t Key2Index;
    std::uint16_t Key2Punch;
    std::uint16_t Key2Kick;
    std::uint16_t Key2Jump;
    std::uint16_t Key3Index;
    std::uint16_t Key3Punch;
    std::uint16_t Key3Kick;
    std::uint16_t Key3Jump;
    std::uint16_t Key4Index;
    std::uint16_t Key4Punch;
    std::uint16_t Key4Kick;
    std::uint16_t Key4Jump;
    std::int16_t Single_StoryId;
    std::int16_t Single_Difficult;
    std::int16_t Single_Hoketu;
    std::int16_t Single_RensyuRank;
    bool Single_AllClear;
    bool Single_New;
    std::uint16_t SingleWinCount;
    std::uint16_t FreeTotalPlayCount;
    std::uint16_t OnlineTotalPlayCountQuick;
    std::uint16_t OnlineTotalPlayCountLobby;
    std::uint16_t OnlineTotalWinCountQuick;
    std::uint16_t OnlineContinuityWinCountQuick;
    std::int16_t DisplayScaleType;
    std::uint8_t padding[2];
    Sample::CreateCharacterTable CreateCharacterTable;
    Createteam CreateTeam[kCreateTeamCount];
    Sample::CreateCourse CreateCourse[kCreateCourseCount];
    BaseStatus SingleCharacter;
    BaseStatus SingleMember[kSingleMemberCount];
    std::uint8_t NotUsed[8];
    bool OpenTeam[kOpenTeamCount];
    bool OpenChar[kOpenCharCount];
    bool OpenWaza[kOpenWazaCount];
    bool FreeWinTeam[kFreeWinTeamCount];
    Createteam CreateTeamToPatch[kCreateTeamCount];
    std::uint8_t seal[kSaveSealSize];

    // The image's bytes, field by field at their offsets.
    SaveImage ToBytes() const;
    // Takes every field from the first kSaveDataSize bytes of image; a flag byte counts as true
    // when it is not zero.
    void FromBytes(const std::uint8_t* image);

    // Computes the seal of the image and stores it in the seal field.
    void Seal();
    // Seals a serialised image in place.
    static void Seal(std::uint8_t* image);
    // True when size bytes hold a whole image of this version with a matching seal; traces the
    // reason otherwise. The bytes are unchanged afterwards; the size field is not tested.
    static bool IsValid(const std::uint8_t* data, std::size_t size);

    template <class Io, class Self>
    static void Fields(Io& io, Self& self);
};

}  // namespace Sample
