// Save image: every field at its offset and width, the fresh image and the records' own defaults,
// the seal and the validity test.
#include "SaveData.h"

#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <nettle/md5.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

using namespace Sample;

namespace {

// One scalar of a record: where it lies in the record's bytes, how wide it is, its value in a
// record constructed by itself, and access to it.
template <class Record>
struct FieldCase {
    const char* name;
    std::size_t offset;
    std::size_t width;
    std::int64_t standalone;
    void (*set)(Record&, std::int64_t);
    std::int64_t (*get)(const Record&);
};

#define SAVE_FIELD(Record, field, offset, width, standalone)                  \
    FieldCase<Record> {                                                       \
#field, offset, width, standalone,                                          \
                      [](Record& r, std::int64_t v) {                                             \
                          r.field = static_cast<std::remove_reference_t<decltype(r.field)>>(v); \
                      },                                                                          \
                      [](const Record& r) { return static_cast<std::int64_t>(r.field); } \
    }

// The image's own fields; "standalone" is the value in a fresh image.
const std::vector<FieldCase<SaveData>> kImageFields = {
    SAVE_FIELD(SaveData, version, 0, 2, 4),
    SAVE_FIELD(SaveData, size, 2, 2, 12956),
    SAVE_FIELD(SaveData, VolumeBGM, 4, 2, 7),
    SAVE_FIELD(SaveData, VolumeSE, 6, 2, 7),
    SAVE_FIELD(SaveData, TextSpeed, 8, 2, 1),
    SAVE_FIELD(SaveData, UIColor, 10, 2, 0),
    SAVE_FIELD(SaveData, FullScreen, 12, 2, 0),
    SAVE_FIELD(SaveData, Resolution, 14, 2, 2),
    SAVE_FIELD(SaveData, Language, 16, 2, 0),
    SAVE_FIELD(SaveData, KeyIndex, 18, 2, 0),
    SAVE_FIELD(SaveData, KeyPunch, 20, 2, 0x20),
    SAVE_FIELD(SaveData, KeyKick, 22, 2, 0x10),
    SAVE_FIELD(SaveData, KeyJump, 24, 2, 0x40),
    SAVE_FIELD(SaveData, Key2Index, 26, 2, 0),
    SAVE_FIELD(SaveData, Key2Punch, 28, 2, 0x20),
    SAVE_FIELD(SaveData, Key2Kick, 30, 2, 0x10),
    SAVE_FIELD(SaveData, Key2Jump, 32, 2, 0x40),
    SAVE_FIELD(SaveData, Key3Index, 34, 2, 0),
    SAVE_FIELD(SaveData, Key3Punch, 36, 2, 0x20),
    SAVE_FIELD(SaveData, Key3Kick, 38, 2, 0x10),
    SAVE_FIELD(SaveData, Key3Jump, 40, 2, 0x40),
    SAVE_FIELD(SaveData, Key4Index, 42, 2, 0),
    SAVE_FIELD(SaveData, Key4Punch, 44, 2, 0x20),
    SAVE_FIELD(SaveData, Key4Kick, 46, 2, 0x10),
    SAVE_FIELD(SaveData, Key4Jump, 48, 2, 0x40),
    SAVE_FIELD(SaveData, Single_StoryId, 50, 2, 0),
    SAVE_FIELD(SaveData, Single_Difficult, 52, 2, 0),
    SAVE_FIELD(SaveData, Single_Hoketu, 54, 2, 0),
    SAVE_FIELD(SaveData, Single_RensyuRank, 56, 2, 1),
    SAVE_FIELD(SaveData, Single_AllClear, 58, 1, 0),
    SAVE_FIELD(SaveData, Single_New, 59, 1, 1),
    SAVE_FIELD(SaveData, SingleWinCount, 60, 2, 0),
    SAVE_FIELD(SaveData, FreeTotalPlayCount, 62, 2, 0),
    SAVE_FIELD(SaveData, OnlineTotalPlayCountQuick, 64, 2, 0),
    SAVE_FIELD(SaveData, OnlineTotalPlayCountLobby, 66, 2, 0),
    SAVE_FIELD(SaveData, OnlineTotalWinCountQuick, 68, 2, 0),
    SAVE_FIELD(SaveData, OnlineContinuityWinCountQuick, 70, 2, 0),
    SAVE_FIELD(SaveData, DisplayScaleType, 72, 2, 0),
    SAVE_FIELD(SaveData, padding[0], 74, 1, 0),
    SAVE_FIELD(SaveData, padding[1], 75, 1, 0),
    SAVE_FIELD(SaveData, CreateCharacterTable.CreateCharacterNum, 76, 4, 0),
    SAVE_FIELD(SaveData, NotUsed[0], 12260, 1, 0),
    SAVE_FIELD(SaveData, NotUsed[7], 12267, 1, 0),
    SAVE_FIELD(SaveData, OpenTeam[0], 12268, 1, 0),
    SAVE_FIELD(SaveData, OpenTeam[31], 12299, 1, 0),
    SAVE_FIELD(SaveData, OpenChar[0], 12300, 1, 0),
    SAVE_FIELD(SaveData, OpenChar[255], 12555, 1, 0),
    SAVE_FIELD(SaveData, OpenWaza[0], 12556, 1, 0),
    SAVE_FIELD(SaveData, OpenWaza[99], 12655, 1, 0),
    SAVE_FIELD(SaveData, FreeWinTeam[0], 12656, 1, 0),
    SAVE_FIELD(SaveData, FreeWinTeam[31], 12687, 1, 0),
    SAVE_FIELD(SaveData, seal[0], 12948, 1, 0),
    SAVE_FIELD(SaveData, seal[7], 12955, 1, 0),
};

const std::vector<FieldCase<BaseStatus>> kStatusFields = {
    SAVE_FIELD(BaseStatus, name[0], 0, 1, 0),
    SAVE_FIELD(BaseStatus, name[31], 31, 1, 0),
    SAVE_FIELD(BaseStatus, BodyNo, 32, 2, -1),
    SAVE_FIELD(BaseStatus, FaceNo, 34, 2, 0),
    SAVE_FIELD(BaseStatus, HairNo, 36, 2, 0),
    SAVE_FIELD(BaseStatus, HeadNo, 38, 2, 0),
    SAVE_FIELD(BaseStatus, SkinColor, 40, 2, 0),
    SAVE_FIELD(BaseStatus, FaceColor, 42, 2, 0),
    SAVE_FIELD(BaseStatus, HairColor, 44, 2, 0),
    SAVE_FIELD(BaseStatus, TairyokuMax, 46, 2, 100),
    SAVE_FIELD(BaseStatus, Tairyoku, 48, 2, 100),
    SAVE_FIELD(BaseStatus, Pannti, 50, 2, 0),
    SAVE_FIELD(BaseStatus, Kikku, 52, 2, 0),
    SAVE_FIELD(BaseStatus, Buki, 54, 2, 0),
    SAVE_FIELD(BaseStatus, Tikara, 56, 2, 0),
    SAVE_FIELD(BaseStatus, Subayasa, 58, 2, 0),
    SAVE_FIELD(BaseStatus, Utareduyosa, 60, 2, 0),
    SAVE_FIELD(BaseStatus, Tatioyogi, 62, 2, 0),
    SAVE_FIELD(BaseStatus, Skill_0, 64, 2, -1),
    SAVE_FIELD(BaseStatus, Skill_1, 66, 2, -1),
    SAVE_FIELD(BaseStatus, AiType, 68, 2, 0),
    SAVE_FIELD(BaseStatus, Lock, 70, 1, 0),
    SAVE_FIELD(BaseStatus, padding, 71, 1, 0),
    SAVE_FIELD(BaseStatus, ExpTairyoku, 72, 2, 0),
    SAVE_FIELD(BaseStatus, ExpPannti, 74, 2, 0),
    SAVE_FIELD(BaseStatus, ExpKikku, 76, 2, 0),
    SAVE_FIELD(BaseStatus, ExpBuki, 78, 2, 0),
    SAVE_FIELD(BaseStatus, ExpTikara, 80, 2, 0),
    SAVE_FIELD(BaseStatus, ExpSubayasa, 82, 2, 0),
    SAVE_FIELD(BaseStatus, ExpTatioyogi, 84, 2, 0),
    SAVE_FIELD(BaseStatus, ExpUtareduyosa, 86, 2, 0),
    SAVE_FIELD(BaseStatus, Ace_ExpTairyoku, 88, 2, 0),
    SAVE_FIELD(BaseStatus, Ace_ExpPannti, 90, 2, 0),
    SAVE_FIELD(BaseStatus, Ace_ExpKikku, 92, 2, 0),
    SAVE_FIELD(BaseStatus, Ace_ExpBuki, 94, 2, 0),
    SAVE_FIELD(BaseStatus, Ace_ExpTikara, 96, 2, 0),
    SAVE_FIELD(BaseStatus, Ace_ExpSubayasa, 98, 2, 0),
    SAVE_FIELD(BaseStatus, Ace_ExpTatioyogi, 100, 2, 0),
    SAVE_FIELD(BaseStatus, Ace_ExpUtareduyosa, 102, 2, 0),
    SAVE_FIELD(BaseStatus, Award_ExpTairyoku, 104, 2, 0),
    SAVE_FIELD(BaseStatus, Award_ExpPannti, 106, 2, 0),
    SAVE_FIELD(BaseStatus, Award_ExpKikku, 108, 2, 0),
    SAVE_FIELD(BaseStatus, Award_ExpBuki, 110, 2, 0),
    SAVE_FIELD(BaseStatus, Award_ExpTikara, 112, 2, 0),
    SAVE_FIELD(BaseStatus, Award_ExpSubayasa, 114, 2, 0),
    SAVE_FIELD(BaseStatus, Award_ExpTatioyogi, 116, 2, 0),
    SAVE_FIELD(BaseStatus, Award_ExpUtareduyosa, 118, 2, 0),
};

const std::vector<FieldCase<Createteam>> kTeamFields = {
    SAVE_FIELD(Createteam, name[0], 0, 1, 0),     SAVE_FIELD(Createteam, name[31], 31, 1, 0),
    SAVE_FIELD(Createteam, member[0], 32, 2, -1), SAVE_FIELD(Createteam, member[5], 42, 2, -1),
    SAVE_FIELD(Createteam, edit[0], 44, 1, 0),    SAVE_FIELD(Createteam, edit[5], 49, 1, 0),
    SAVE_FIELD(Createteam, Girl, 50, 2, -1),
};

const std::vector<FieldCase<CreateCourse>> kCourseFields = {
    SAVE_FIELD(CreateCourse, name[0], 0, 1, 0),
    SAVE_FIELD(CreateCourse, name[31], 31, 1, 0),
    SAVE_FIELD(CreateCourse, courseType, 32, 4, 0),
    SAVE_FIELD(CreateCourse, stageNum, 36, 4, 0),
    SAVE_FIELD(CreateCourse, useExtaraParam, 40, 1, 0),
    SAVE_FIELD(CreateCourse, padding[0], 41, 1, 0),
    SAVE_FIELD(CreateCourse, padding[2], 43, 1, 0),
    SAVE_FIELD(CreateCourse, ballLife, 44, 4, 0),
    SAVE_FIELD(CreateCourse, stage[0].stage, 48, 4, -1),
    SAVE_FIELD(CreateCourse, stage[0].mirror, 52, 1, 0),
    SAVE_FIELD(CreateCourse, stage[0].padding[0], 53, 1, 0),
    SAVE_FIELD(CreateCourse, stage[0].padding[2], 55, 1, 0),
    SAVE_FIELD(CreateCourse, stage[0].item, 56, 4, 0),
    SAVE_FIELD(CreateCourse, stage[0].ex_param, 60, 4, 0),
    SAVE_FIELD(CreateCourse, stage[19].stage, 352, 4, -1),
    SAVE_FIELD(CreateCourse, stage[19].mirror, 356, 1, 0),
    SAVE_FIELD(CreateCourse, stage[19].item, 360, 4, 0),
    SAVE_FIELD(CreateCourse, stage[19].ex_param, 364, 4, 0),
};

// Where one record of a kind sits in the image.
template <class Record>
struct Placement {
    const char* name;
    std::size_t offset;
    Record& (*select)(SaveData&);
};

const std::vector<Placement<BaseStatus>> kStatusPlacements = {
    {"CreateCharacter[0]", 80,
     [](SaveData& d) -> BaseStatus& { return d.CreateCharacterTable.CreateCharacter[0]; }},
    {"CreateCharacter[29]", 3560,
     [](SaveData& d) -> BaseStatus& { return d.CreateCharacterTable.CreateCharacter[29]; }},
    {"SingleCharacter", 11300, [](SaveData& d) -> BaseStatus& { return d.SingleCharacter; }},
    {"SingleMember[0]", 11420, [](SaveData& d) -> BaseStatus& { return d.SingleMember[0]; }},
    {"SingleMember[6]", 12140, [](SaveData& d) -> BaseStatus& { return d.SingleMember[6]; }},
};

const std::vector<Placement<Createteam>> kTeamPlacements = {
    {"CreateTeam[0]", 3680, [](SaveData& d) -> Createteam& { return d.CreateTeam[0]; }},
    {"CreateTeam[4]", 3888, [](SaveData& d) -> Createteam& { return d.CreateTeam[4]; }},
    {"CreateTeamToPatch[0]", 12688, [](SaveData& d) -> Createteam& { return d.CreateTeamToPatch[0]; }},
    {"CreateTeamToPatch[4]", 12896, [](SaveData& d) -> Createteam& { return d.CreateTeamToPatch[4]; }},
};

const std::vector<Placement<CreateCourse>> kCoursePlacements = {
    {"CreateCourse[0]", 3940, [](SaveData& d) -> CreateCourse& { return d.CreateCourse[0]; }},
    {"CreateCourse[19]", 10932, [](SaveData& d) -> CreateCourse& { return d.CreateCourse[19]; }},
};

std::uint64_t ReadLittleEndian(const SaveImage& image, std::size_t offset, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value |= static_cast<std::uint64_t>(image[offset + i]) << (8 * i);
    }
    return value;
}

std::uint64_t Truncated(std::int64_t value, std::size_t width) {
    return width >= 8 ? static_cast<std::uint64_t>(value)
                      : static_cast<std::uint64_t>(value) & ((std::uint64_t{1} << (8 * width)) - 1);
}

// Sets one field to a value unlike its neighbours' and checks that exactly its bytes change, in
// little-endian order, and that reading the bytes back gives the same value.
template <class Record>
void ExpectRoundTrip(const std::string& where, std::size_t base, Record& (*select)(SaveData&),
                     const FieldCase<Record>& field, int index) {
    SCOPED_TRACE(where + "." + field.name);
    SaveData data;
    const SaveImage before = data.ToBytes();
    const std::int64_t value = field.width == 1   ? 0xA5
                               : field.width == 2 ? 0xA500 + index
                                                  : 0x8A0B0C00 + index;
    field.set(select(data), value);
    SaveData fresh;
    if (field.get(select(data)) == field.get(select(fresh))) {
        field.set(select(data), 0);  // a flag whose fresh value is true
    }
    const SaveImage after = data.ToBytes();
    const std::size_t offset = base + field.offset;
    EXPECT_EQ(ReadLittleEndian(after, offset, field.width), Truncated(field.get(select(data)), field.width));
    for (std::size_t i = 0; i < kSaveDataSize; ++i) {
        if (i < offset || i >= offset + field.width) {
            ASSERT_EQ(after[i], before[i]) << "byte " << i;
        }
    }
    SaveData back;
    back.FromBytes(after.data());
    EXPECT_EQ(field.get(select(back)), field.get(select(data)));
    EXPECT_EQ(back.ToBytes(), after);
}

SaveData& Whole(SaveData& data) { return data; }

template <class Record>
void ExpectRecordRoundTrips(const std::vector<Placement<Record>>& placements,
                            const std::vector<FieldCase<Record>>& fields) {
    for (const Placement<Record>& placement : placements) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            ExpectRoundTrip(placement.name, placement.offset, placement.select, fields[i],
                            static_cast<int>(i));
        }
    }
}

// A record constructed by itself holds its own defaults (not the zeros of a fresh image).
template <class Record>
void ExpectStandaloneDefaults(const Placement<Record>& placement,
                              const std::vector<FieldCase<Record>>& fields) {
    SaveData data;
    placement.select(data) = Record();
    const SaveImage image = data.ToBytes();
    for (const FieldCase<Record>& field : fields) {
        EXPECT_EQ(ReadLittleEndian(image, placement.offset + field.offset, field.width),
                  Truncated(field.standalone, field.width))
            << placement.name << "." << field.name;
    }
}

std::array<std::uint8_t, kSaveSealSize> ExpectedSeal(
    SaveImage image, const std::array<std::uint8_t, kSaveSealSize>& constant) {
    std::copy(constant.begin(), constant.end(), image.begin() + kSaveSealOffset);
    md5_ctx context;
    md5_init(&context);
    md5_update(&context, image.size(), image.data());
    std::uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&context, sizeof(digest), digest);
    std::array<std::uint8_t, kSaveSealSize> seal;
    std::copy_n(digest + 3, kSaveSealSize, seal.begin());
    return seal;
}

SaveImage SealedImage(SaveData data) {
    data.Seal();
    return data.ToBytes();
}

}  // namespace

TEST(SaveImage, EveryFieldOfTheImageRoundTripsAtItsOffset) {
    for (std::size_t i = 0; i < kImageFields.size(); ++i) {
        ExpectRoundTrip("SaveData", 0, &Whole, kImageFields[i], static_cast<int>(i));
    }
}

TEST(SaveImage, EveryFieldOfEachRecordRoundTripsAtItsOffset) {
    ExpectRecordRoundTrips(kStatusPlacements, kStatusFields);
    ExpectRecordRoundTrips(kTeamPlacements, kTeamFields);
    ExpectRecordRoundTrips(kCoursePlacements, kCourseFields);
}

TEST(SaveImage, FreshImageHoldsTheHeaderAndOptionDefaultsAndZerosElsewhere) {
    SaveImage expected{};
    for (const FieldCase<SaveData>& field : kImageFields) {
        for (std::size_t i = 0; i < field.width; ++i) {
            expected[field.offset + i] =
                static_cast<std::uint8_t>(Truncated(field.standalone, field.width) >> (8 * i));
        }
    }
    const SaveImage image = SaveData().ToBytes();
    EXPECT_EQ(image, expected);
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin(), image.begin() + 4),
              (std::vector<std::uint8_t>{0x04, 0x00, 0x9C, 0x32}));
}

TEST(SaveImage, RecordsConstructedByThemselvesHoldTheirOwnDefaults) {
    ExpectStandaloneDefaults(kStatusPlacements[2], kStatusFields);
    ExpectStandaloneDefaults(kTeamPlacements[1], kTeamFields);
    ExpectStandaloneDefaults(kCoursePlacements[1], kCourseFields);

    SaveData data;
    data.CreateCharacterTable = CreateCharacterTable();
    const SaveImage image = data.ToBytes();
    EXPECT_EQ(ReadLittleEndian(image, 76, 4), 0u);
    EXPECT_EQ(ReadLittleEndian(image, 3560 + 32, 2), 0xFFFFu);  // BodyNo of the last character
    EXPECT_EQ(ReadLittleEndian(image, 3560 + 46, 2), 100u);     // its TairyokuMax
}

TEST(SaveImage, NameFieldKeepsItsTextThroughTheImage) {
    const std::string name(31, 'n');
    SaveData data;
    std::copy(name.begin(), name.end(), data.CreateCourse[7].name);
    SaveData back;
    back.FromBytes(data.ToBytes().data());
    EXPECT_EQ(std::string(back.CreateCourse[7].name), name);
}

TEST(SaveImage, AFlagByteOtherThanZeroOrOneReadsAsTrue) {
    SaveImage image = SaveData().ToBytes();
    image[58] = 2;        // Single_AllClear
    image[12300] = 0xFF;  // OpenChar[0]
    SaveData data;
    data.FromBytes(image.data());
    EXPECT_TRUE(data.Single_AllClear);
    EXPECT_TRUE(data.OpenChar[0]);
    EXPECT_EQ(data.ToBytes()[58], 1);
}

TEST(SaveSeal, SealIsDigestBytesThreeToTenOverTheImageWithTheConstant) {
    SaveData data;
    data.VolumeSE = 3;
    data.Seal();
    const SaveImage image = data.ToBytes();
    const auto expected = ExpectedSeal(image, kSaveSealConstant);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), image.begin() + kSaveSealOffset));

    SaveImage bytes = SaveData().ToBytes();
    bytes[6] = 3;
    SaveData::Seal(bytes.data());
    EXPECT_EQ(bytes, image);
    EXPECT_TRUE(SaveData::IsValid(image.data(), image.size()));
}

TEST(SaveSeal, ChangingAnyByteOutsideTheVersionWordFailsTheSeal) {
    const SaveImage sealed = SealedImage(SaveData());
    coretest::DebugCapture capture;
    for (std::size_t i = 2; i < kSaveDataSize; ++i) {
        SaveImage image = sealed;
        image[i] ^= 0x01;
        ASSERT_FALSE(SaveData::IsValid(image.data(), image.size())) << "byte " << i;
    }
    const std::string traces = capture.Text();
    EXPECT_EQ(traces.find("SAVE_DATA_HASH Error!\n"), 0u);
    EXPECT_EQ(traces.size(), std::string("SAVE_DATA_HASH Error!\n").size() * (kSaveDataSize - 2));
}

TEST(SaveSeal, ValidityTestCases) {
    struct Case {
        std::string name;
        SaveImage image;
        std::size_t size;
        bool valid;
        std::string trace;
    };
    SaveData other;
    other.size = 100;
    SaveData v3;
    v3.version = 3;
    SaveData v5;
    v5.version = 5;
    SaveImage foreign = SaveData().ToBytes();
    const std::array<std::uint8_t, kSaveSealSize> otherConstant = {1, 2, 3, 4, 5, 6, 7, 8};
    const auto foreignSeal = ExpectedSeal(foreign, otherConstant);
    std::copy(foreignSeal.begin(), foreignSeal.end(), foreign.begin() + kSaveSealOffset);

    const std::vector<Case> cases = {
        {"sealed", SealedImage(SaveData()), kSaveDataSize, true, ""},
        {"another size field", SealedImage(other), kSaveDataSize, true, ""},
        {"longer buffer", SealedImage(SaveData()), kSaveDataSize, true, ""},
        {"unsealed", SaveData().ToBytes(), kSaveDataSize, false, "SAVE_DATA_HASH Error!\n"},
        {"another seal constant", foreign, kSaveDataSize, false, "SAVE_DATA_HASH Error!\n"},
        {"version 3", SealedImage(v3), kSaveDataSize, false, "SAVE_DATA_VERSIION Error!\n"},
        {"version 5", SealedImage(v5), kSaveDataSize, false, "SAVE_DATA_VERSIION Error!\n"},
        {"one byte short", SealedImage(SaveData()), kSaveDataSize - 1, false,
         "Save data too short: 12955 of 12956 bytes\n"},
        {"empty", SealedImage(SaveData()), 0, false, "Save data too short: 0 of 12956 bytes\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Bytes beyond the given size are not there to be read: the sanitizer catches an over-read.
        std::vector<std::uint8_t> bytes(c.image.begin(), c.image.begin() + c.size);
        if (c.name == "longer buffer") {
            bytes.resize(kSaveDataSize + 100, 0xEE);
        }
        const std::vector<std::uint8_t> before = bytes;
        coretest::DebugCapture capture;
        EXPECT_EQ(SaveData::IsValid(bytes.data(), bytes.size()), c.valid);
        EXPECT_EQ(capture.Text(), c.trace);
        EXPECT_EQ(bytes, before);
    }
}
