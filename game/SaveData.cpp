#include "SaveData.h"

#include "FieldCodec.h"

#include "mox/DebugTrace.h"

#include <nettle/md5.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace Sample {

namespace {

// Digest bytes 3..10 form the seal.
constexpr std::size_t kSealDigestOffset = 3;

void SealBytes(std::uint8_t* image, std::uint8_t* seal) {
    std::copy(kSaveSealConstant.begin(), kSaveSealConstant.end(), image + kSaveSealOffset);
    md5_ctx context;
    md5_init(&context);
    md5_update(&context, kSaveDataSize, image);
    std::uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&context, sizeof(digest), digest);
    std::copy_n(digest + kSealDigestOffset, kSaveSealSize, seal);
}

}  // namespace

template <class Io, class Self>
void BaseStatus::Fields(Io& io, Self& self) {
    io(self.name);
    io(self.BodyNo);
    io(self.FaceNo);
    io(self.HairNo);
    io(self.HeadNo);
    io(self.SkinColor);
    io(self.FaceColor);
    io(self.HairColor);
    io(self.TairyokuMax);
    io(self.Tairyoku);
    io(self.Pannti);
    io(self.Kikku);
    io(self.Buki);
    io(self.Tikara);
    io(self.Subayasa);
    io(self.Utareduyosa);
    io(self.Tatioyogi);
    io(self.Skill_0);
    io(self.Skill_1);
    io(self.AiType);
    io(self.Lock);
    io(self.padding);
    io(self.ExpTairyoku);
    io(self.ExpPannti);
    io(self.ExpKikku);
    io(self.ExpBuki);
    io(self.ExpTikara);
    io(self.ExpSubayasa);
    io(self.ExpTatioyogi);
    io(self.ExpUtareduyosa);
    io(self.Ace_ExpTairyoku);
    io(self.Ace_ExpPannti);
    io(self.Ace_ExpKikku);
    io(self.Ace_ExpBuki);
    io(self.Ace_ExpTikara);
    io(self.Ace_ExpSubayasa);
    io(self.Ace_ExpTatioyogi);
    io(self.Ace_ExpUtareduyosa);
    io(self.Award_ExpTairyoku);
    io(self.Award_ExpPannti);
    io(self.Award_ExpKikku);
    io(self.Award_ExpBuki);
    io(self.Award_ExpTikara);
    io(self.Award_ExpSubayasa);
    io(self.Award_ExpTatioyogi);
    io(self.Award_ExpUtareduyosa);
}

template <class Io, class Self>
void Createteam::Fields(Io& io, Self& self) {
    io(self.name);
    io(self.member);
    io(self.edit);
    io(self.Girl);
}

template <class Io, class Self>
void CreateStage::Fields(Io& io, Self& self) {
    io(self.stage);
    io(self.mirror);
    io(self.padding);
    io(self.item);
    io(self.ex_param);
}

template <class Io, class Self>
void CreateCourse::Fields(Io& io, Self& self) {
    io(self.name);
    io(self.courseType);
    io(self.stageNum);
    io(self.useExtaraParam);
    io(self.padding);
    io(self.ballLife);
    io(self.stage);
}

template <class Io, class Self>
void CreateCharacterTable::Fields(Io& io, Self& self) {
    io(self.CreateCharacterNum);
    io(self.CreateCharacter);
}

template <class Io, class Self>
void SaveData::Fields(Io& io, Self& self) {
    io(self.version);
    io(self.size);
    io(self.VolumeBGM);
    io(self.VolumeSE);
    io(self.TextSpeed);
    io(self.UIColor);
    io(self.FullScreen);
    io(self.Resolution);
    io(self.Language);
    io(self.KeyIndex);
    io(self.KeyPunch);
    io(self.KeyKick);
    io(self.KeyJump);
    io(self.Key2Index);
    io(self.Key2Punch);
    io(self.Key2Kick);
    io(self.Key2Jump);
    io(self.Key3Index);
    io(self.Key3Punch);
    io(self.Key3Kick);
    io(self.Key3Jump);
    io(self.Key4Index);
    io(self.Key4Punch);
    io(self.Key4Kick);
    io(self.Key4Jump);
    io(self.Single_StoryId);
    io(self.Single_Difficult);
    io(self.Single_Hoketu);
    io(self.Single_RensyuRank);
    io(self.Single_AllClear);
    io(self.Single_New);
    io(self.SingleWinCount);
    io(self.FreeTotalPlayCount);
    io(self.OnlineTotalPlayCountQuick);
    io(self.OnlineTotalPlayCountLobby);
    io(self.OnlineTotalWinCountQuick);
    io(self.OnlineContinuityWinCountQuick);
    io(self.DisplayScaleType);
    io(self.padding);
    io(self.CreateCharacterTable);
    io(self.CreateTeam);
    io(self.CreateCourse);
    io(self.SingleCharacter);
    io(self.SingleMember);
    io(self.NotUsed);
    io(self.OpenTeam);
    io(self.OpenChar);
    io(self.OpenWaza);
    io(self.FreeWinTeam);
    io(self.CreateTeamToPatch);
    io(self.seal);
}

SaveData::SaveData() {
    // Every field from an all-zero image, then the header and the option defaults.
    const SaveImage zero{};
    FromBytes(zero.data());
    version = kSaveDataVersion;
    size = static_cast<std::uint16_t>(kSaveDataSize);
    VolumeBGM = 7;
    VolumeSE = 7;
    TextSpeed = 1;
    Resolution = 2;
    const auto keys = [](std::uint16_t& punch, std::uint16_t& kick, std::uint16_t& jump) {
        punch = 0x20;
        kick = 0x10;
        jump = 0x40;
    };
    keys(KeyPunch, KeyKick, KeyJump);
    keys(Key2Punch, Key2Kick, Key2Jump);
    keys(Key3Punch, Key3Kick, Key3Jump);
    keys(Key4Punch, Key4Kick, Key4Jump);
    Single_RensyuRank = 1;
    Single_New = true;
}

SaveImage SaveData::ToBytes() const {
    SaveImage image{};
    FieldWriter writer(image.data(), image.size());
    Fields(writer, *this);
    QZ_ASSERT(writer.Offset() == kSaveDataSize && !writer.Overrun());
    return image;
}

void SaveData::FromBytes(const std::uint8_t* image) {
    FieldReader reader(image, kSaveDataSize);
    Fields(reader, *this);
    QZ_ASSERT(reader.Offset() == kSaveDataSize && !reader.Overrun());
}

void SaveData::Seal() {
    SaveImage image = ToBytes();
    SealBytes(image.data(), seal);
}

void SaveData::Seal(std::uint8_t* image) { SealBytes(image, image + kSaveSealOffset); }

bool SaveData::IsValid(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size < kSaveDataSize) {
        DebugTrace("Save data too short: %zu of %zu bytes\n", data == nullptr ? 0 : size, kSaveDataSize);
        return false;
    }
    if ((data[0] | (data[1] << 8)) != kSaveDataVersion) {
        DebugTrace("SAVE_DATA_VERSIION Error!\n");
        return false;
    }
    SaveImage image;
    std::copy_n(data, kSaveDataSize, image.begin());
    std::uint8_t seal[kSaveSealSize];
    SealBytes(image.data(), seal);
    if (std::memcmp(seal, data + kSaveSealOffset, kSaveSealSize) != 0) {
        DebugTrace("SAVE_DATA_HASH Error!\n");
        return false;
    }
    return true;
}

}  // namespace Sample
