#include "SaveData.h"

#include "mox/DebugTrace.h"

#include <nettle/md5.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace Sample {

namespace {

// Digest bytes 3..10 form the seal.
constexpr std::size_t kSealDigestOffset = 3;

template <class T>
constexpr bool kIsRecord =
    std::is_same_v<T, BaseStatus> || std::is_same_v<T, Createteam> || std::is_same_v<T, CreateStage> ||
    std::is_same_v<T, CreateCourse> || std::is_same_v<T, CreateCharacterTable>;

// Walks a record's fields in image order; Derived moves one scalar of a given width.
template <class Derived>
class ImageCursor {
public:
    explicit ImageCursor(std::size_t limit) : m_limit(limit) {}

    template <class T>
    void operator()(T& field) {
        using Plain = std::remove_const_t<T>;
        if constexpr (std::is_array_v<Plain>) {
            for (auto& element : field) {
                (*this)(element);
            }
        } else if constexpr (kIsRecord<Plain>) {
            Plain::Fields(*this, field);
        } else {
            static_assert(std::is_integral_v<Plain>, "image fields are integers, flags or records");
            QZ_ASSERT(m_offset + sizeof(Plain) <= m_limit);
            static_cast<Derived*>(this)->Move(field, m_offset);
            m_offset += sizeof(Plain);
        }
    }

    std::size_t Offset() const { return m_offset; }

private:
    std::size_t m_offset = 0;
    std::size_t m_limit;
};

class ImageWriter : public ImageCursor<ImageWriter> {
public:
    explicit ImageWriter(std::uint8_t* out) : ImageCursor(kSaveDataSize), m_out(out) {}

    template <class T>
    void Move(const T& field, std::size_t offset) {
        auto bits = static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<T>>(field));
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            m_out[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
        }
    }
    void Move(const bool& field, std::size_t offset) { m_out[offset] = field ? 1 : 0; }

private:
    std::uint8_t* m_out;
};

class ImageReader : public ImageCursor<ImageReader> {
public:
    explicit ImageReader(const std::uint8_t* in) : ImageCursor(kSaveDataSize), m_in(in) {}

    template <class T>
    void Move(T& field, std::size_t offset) {
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            bits |= static_cast<std::uint64_t>(m_in[offset + i]) << (8 * i);
        }
        field = static_cast<T>(static_cast<std::make_unsigned_t<T>>(bits));
    }
    void Move(bool& field, std::size_t offset) { field = m_in[offset] != 0; }

private:
    const std::uint8_t* m_in;
};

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
    ImageWriter writer(image.data());
    Fields(writer, *this);
    QZ_ASSERT(writer.Offset() == kSaveDataSize);
    return image;
}

void SaveData::FromBytes(const std::uint8_t* image) {
    ImageReader reader(image);
    Fields(reader, *this);
    QZ_ASSERT(reader.Offset() == kSaveDataSize);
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
