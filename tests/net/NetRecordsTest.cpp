// Wire layouts of the network records against byte patterns, and the database's reset states and
// queries.
#include "FieldCodec.h"
#include "net/GameNetworkDatabase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Distinct bytes, so a field read from the wrong offset shows.
std::vector<std::uint8_t> Pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    // The values run 1, 8, 15 and so on, wrapping at 256. As 7 is odd, a value returns only after
    // 256 bytes, so within any record here neighbouring offsets differ.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return bytes;
}

// Serves as an independent reading of the wire, without the codec under test. Bytes 1 and 8 with
// width 2 give 0x0801. Each byte is widened to 64 bits before the shift, since an int could not be
// shifted by up to 56; width may be 8 at most.
std::uint64_t LittleEndian(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value |= std::uint64_t(bytes[offset + i]) << (8 * i);
    return value;
}

// A field of a decoded record: its value (as unsigned bits) and where the wire has it.
struct Probe {
    // Only used to name the field when a comparison fails.
    const char* field;
    std::uint64_t value;
    std::size_t offset;
    std::size_t width;
};

// The two functions hide the record type, so one parameterised test can run over records of
// different types.
struct LayoutCase {
    std::string name;
    // The expected length on the wire, written out by hand. The codec's own EncodedSize is checked
    // against it in shortBuffer.
    std::size_t size;
    // Decodes bytes, re-encodes them into out, and reports probes of the decoded fields.
    std::function<std::vector<Probe>(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& out)>
        run;
    // Decodes and encodes with one byte too few: both must report it, and encoding must not write
    // past the end.
    std::function<void(const std::vector<std::uint8_t>& bytes)> shortBuffer;
};

template <class T>
std::uint64_t Bits(T value) {
    // Converts to the unsigned type of the same width first, which prevents sign extension: an
    // 8-bit -1 becomes 0xFF, as the single wire byte reads, and not 64 set bits.
    return static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<T>>(value));
}

template <class T, class ProbeFn>
LayoutCase Layout(const char* name, std::size_t size, ProbeFn probes) {
    // The returned functions run long after this call has ended, so probes is captured by value.
    return {name, size,
            [probes](const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& out) {
                T record;
                EXPECT_TRUE(Sample::DecodeFields(record, bytes.data(), bytes.size()));
                // The output starts as zeros, so a byte the encoder leaves out shows as a
                // difference wherever the pattern is not 0 itself.
                out.assign(bytes.size(), 0);
                EXPECT_TRUE(Sample::EncodeFields(record, out.data(), out.size()));
                return probes(record);
            },
            [](const std::vector<std::uint8_t>& bytes) {
                T record;
                EXPECT_FALSE(Sample::DecodeFields(record, bytes.data(), bytes.size() - 1));
                // The vector has the full size while the encoder is told one byte less. A write
                // past the stated end therefore lands in the vector's last byte and is noticed as
                // a changed 0xEE.
                std::vector<std::uint8_t> out(bytes.size(), 0xEE);
                EXPECT_FALSE(Sample::EncodeFields(record, out.data(), out.size() - 1));
                EXPECT_EQ(out.back(), 0xEE);
                EXPECT_EQ(Sample::EncodedSize<T>(), bytes.size());
            }};
}

std::vector<LayoutCase> LayoutCases() {
    return {
        Layout<SGameCharaState>("chara_state", 44,
                                [](const SGameCharaState& r) {
                                    // Fields follow each other without padding: Skin starts at the
                                    // even offset 18 only because one flag byte and a 17-byte name
                                    // precede it, and Skin[3] lies at 18 + 3 * 2 = 24.
                                    return std::vector<Probe>{{"IsEdit", Bits(r.IsEdit), 0, 1},
                                                              {"Name[0]", Bits(r.Name[0]), 1, 1},
                                                              {"Skin[0]", Bits(r.Skin[0]), 18, 2},
                                                              {"Skin[3]", Bits(r.Skin[3]), 24, 2},
                                                              {"Color[0]", Bits(r.Color[0]), 26, 1},
                                                              {"Status[0]", Bits(r.Status[0]), 29, 1},
                                                              {"CurTairyoku", Bits(r.CurTairyoku), 43, 1}};
                                }),
        Layout<SGameBattlerInfo>("battler_info", 298,
                                 [](const SGameBattlerInfo& r) {
                                     // The six character records of 44 bytes start at 32. The
                                     // Skin[1] of the last one is at 32 + 220 + 20 = 272, and the
                                     // array ends at 296, exactly where SelectIndex begins.
                                     return std::vector<Probe>{
                                         {"TeamID", Bits(r.TeamID), 1, 1},
                                         {"TeamName[0]", Bits(r.TeamName[0]), 2, 1},
                                         {"CharaState[0].IsEdit", Bits(r.CharaState[0].IsEdit), 32, 1},
                                         {"CharaState[5].Skin[1]", Bits(r.CharaState[5].Skin[1]),
                                          32 + 5 * 44 + 20, 2},
                                         {"SelectIndex", Bits(r.SelectIndex), 296, 1},
                                         {"CheerGirlNo", Bits(r.CheerGirlNo), 297, 1}};
                                 }),
        Layout<SGameCourseInfo>("course_info", 4,
                                [](const SGameCourseInfo& r) {
                                    return std::vector<Probe>{{"CourseNo", Bits(r.CourseNo), 0, 1},
                                                              {"ExtraParam", Bits(r.ExtraParam), 3, 1}};
                                }),
        Layout<SGameBattleInfo>("battle_info", 120,
                                [](const SGameBattleInfo& r) {
                                    // Twenty courses of 4 bytes start at 33, so the last
                                    // ExtraParam is at 33 + 19 * 4 + 3 = 112. The seed fills the
                                    // final four bytes, 116 to 119.
                                    return std::vector<Probe>{
                                        {"UseExtraParam", Bits(r.UseExtraParam), 6, 1},
                                        {"CourseName[0]", Bits(r.CourseName[0]), 7, 1},
                                        {"BallLife", Bits(r.BallLife), 31, 1},
                                        {"CourseNum", Bits(r.CourseNum), 32, 1},
                                        {"Course[0].CourseNo", Bits(r.Course[0].CourseNo), 33, 1},
                                        {"Course[19].ExtraParam", Bits(r.Course[19].ExtraParam), 112, 1},
                                        {"RandomSeed", Bits(r.RandomSeed), 116, 4}};
                                }),
        Layout<SGameBattleProcessParam>("process_param", 10,
                                        [](const SGameBattleProcessParam& r) {
                                            // Probing the first and last entry fixes both the
                                            // start of the array and its step: 2 + 3 * 2 = 8,
                                            // ending at the record's 10 bytes.
                                            return std::vector<Probe>{
                                                {"PlayCount", Bits(r.PlayCount), 1, 1},
                                                {"TotalPoint[0]", Bits(r.TotalPoint[0]), 2, 2},
                                                {"TotalPoint[3]", Bits(r.TotalPoint[3]), 8, 2}};
                                        }),
        Layout<SGameSessionInfo>("session_info", 68,
                                 [](const SGameSessionInfo& r) {
                                     // The name's last byte is probed, which together with
                                     // MemberMax at 61 fixes the field's length at 61 bytes.
                                     return std::vector<Probe>{
                                         {"SessionName[60]", Bits(r.SessionName[60]), 60, 1},
                                         {"MemberMax", Bits(r.MemberMax), 61, 1},
                                         {"SessionFlags", Bits(r.SessionFlags), 62, 2},
                                         {"GameVersion", Bits(r.GameVersion), 64, 2},
                                         {"Trailer", Bits(r.Trailer), 66, 2}};
                                 }),
        Layout<SGamePeerAddress>("peer_address", 16,
                                 [](const SGamePeerAddress& r) {
                                     // Only the first 8 of the 16 bytes have a probe; the others
                                     // are covered by the round trip.
                                     return std::vector<Probe>{{"UserID", r.UserID, 0, 8}};
                                 }),
    };
}

class NetRecordLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(NetRecordLayout, FieldsSitAtTheirOffsetsAndRoundTrip) {
    const LayoutCase& c = GetParam();
    const std::vector<std::uint8_t> bytes = Pattern(c.size);
    std::vector<std::uint8_t> out;
    for (const Probe& probe : c.run(bytes, out)) {
        EXPECT_EQ(probe.value, LittleEndian(bytes, probe.offset, probe.width)) << probe.field;
    }
    // Finds what the probes miss, such as a field without a probe that is dropped or two that are
    // swapped on one side only. It also requires that text without a terminator comes back
    // unchanged, unlike the member name in a slot's identity block.
    EXPECT_EQ(out, bytes);
}

// The pattern has the record's full size, and shortBuffer itself takes one byte off.
TEST_P(NetRecordLayout, ShortBuffersAreRefused) { GetParam().shortBuffer(Pattern(GetParam().size)); }

// The name of each case becomes part of the test's name, so it must be unique and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Records, NetRecordLayout, testing::ValuesIn(LayoutCases()),
                         [](const testing::TestParamInfo<LayoutCase>& p) { return p.param.name; });

TEST(NetMemberSlot, IdentityAndStateBlocks) {
    // The identity block has 8 bytes of MemberID, 33 of name and 7 of filler, 48 in all. The
    // pattern has no 0 within the name, so the decoder has to end the string itself.
    std::vector<std::uint8_t> identity = Pattern(CGameMemberSlot::kIdentitySize);
    CGameMemberSlot slot;
    ASSERT_TRUE(slot.DecodeIdentity(identity.data(), identity.size()));
    EXPECT_EQ(slot.MemberID, LittleEndian(identity, 0, 8));
    EXPECT_EQ(static_cast<std::uint8_t>(slot.MemberName[0]), identity[8]);
    // A name with no terminator on the wire is cut at the field's last byte.
    EXPECT_EQ(std::strlen(slot.MemberName), CGameMemberSlot::kNameSize - 1);
    // Prefilled with 0xEE, so the zeros expected in the last 7 bytes show that the encoder writes
    // the filler and does not skip it.
    std::vector<std::uint8_t> out(CGameMemberSlot::kIdentitySize, 0xEE);
    ASSERT_TRUE(slot.EncodeIdentity(out.data(), out.size()));
    // The first 40 bytes are the id and the 32 characters that survive decoding. The pattern's
    // byte 40 is lost to the terminator, which is why this block does not round-trip in full.
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 40, identity.begin()));
    EXPECT_EQ(out[40], 0);  // the terminator
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin() + 41, out.end()), std::vector<std::uint8_t>(7, 0));

    const std::vector<std::uint8_t> state = Pattern(CGameMemberSlot::kStateSize);
    // Decodes into the same slot. The state block carries other fields than the identity, and
    // unlike it must come back byte for byte.
    ASSERT_TRUE(slot.DecodeState(state.data(), state.size()));
    EXPECT_EQ(slot.Sequence, LittleEndian(state, 0, 2));
    EXPECT_EQ(slot.Flags, LittleEndian(state, 2, 2));
    // Goes through Bits because RTT is signed, with -1 as its reset value; a direct comparison
    // would extend the sign.
    EXPECT_EQ(Bits(slot.RTT), LittleEndian(state, 4, 2));
    EXPECT_EQ(slot.DisconnectCount, state[6]);
    EXPECT_EQ(Bits(slot.EasyMessage), state[7]);
    EXPECT_EQ(slot.FPS, LittleEndian(state, 8, 2));
    std::vector<std::uint8_t> again(CGameMemberSlot::kStateSize);
    ASSERT_TRUE(slot.EncodeState(again.data(), again.size()));
    EXPECT_EQ(again, state);

    // One byte too few is refused by both decoders and by the state encoder.
    EXPECT_FALSE(slot.DecodeIdentity(identity.data(), CGameMemberSlot::kIdentitySize - 1));
    EXPECT_FALSE(slot.DecodeState(state.data(), CGameMemberSlot::kStateSize - 1));
    EXPECT_FALSE(slot.EncodeState(again.data(), CGameMemberSlot::kStateSize - 1));
}

TEST(NetMemberSlot, BattlerNo) {
    struct Case {
        std::uint16_t flags;
        int side;
    };
    // The rows fit a side bit of 0x0100 shifted left by the side, valid only together with 0x1000.
    // If two are set the lower side wins: 0x1600 holds the bits of sides 1 and 2 and gives 1.
    // Without 0x1000, or with no side bit, the result is -1.
    const Case cases[] = {{0x1300, 0}, {0x0100, -1}, {0x1600, 1}, {0x1C00, 2},
                          {0x1800, 3}, {0x1000, -1}, {0, -1}};
    for (const Case& c : cases) {
        CGameMemberSlot slot;
        slot.Flags = c.flags;
        EXPECT_EQ(slot.BattlerNo(), c.side) << std::hex << c.flags;
    }
}

TEST(NetDatabase, FreshAndClearedStates) {
    auto database = std::make_unique<CGameNetworkDatabase>();
    // Used on a new database and again after both clears, so the two ways to the initial state
    // cannot drift apart.
    auto expectReset = [](const CGameNetworkDatabase& db) {
        // Entry 0 starts with a different GameType from the other three, so a reset that treats
        // all entries alike fails here.
        EXPECT_EQ(db.Battle.BattleInfo[0].GameType, 4);
        for (int i = 1; i < 4; ++i) EXPECT_EQ(db.Battle.BattleInfo[i].GameType, 255);
        for (int i = 0; i < 4; ++i) {
            const CGameMemberSlot& slot = db.Session.Slot[i];
            // Index is the slot's own position, so clearing has to keep or restore it instead of
            // setting it to 0.
            EXPECT_EQ(slot.Index, i);
            EXPECT_EQ(slot.RTT, -1);
            EXPECT_EQ(slot.EasyMessage, -1);
            EXPECT_EQ(slot.State, 0);
            EXPECT_EQ(slot.MemberID, 0u);
            EXPECT_EQ(db.Session.Battler[i], nullptr);
        }
        EXPECT_EQ(db.Session.MySelf, nullptr);
        EXPECT_EQ(db.Session.Host, nullptr);
    };
    expectReset(*database);

    CGameNetworkDatabase& db = *database;
    db.Session.State = SGameNetSession::kStateInSession;
    db.Session.ForceStart = 1;
    db.Session.Flags = 0x1234;
    db.Session.TagType = 9;
    db.Session.Slot[2].State = CGameMemberSlot::kStatePresent;
    db.Session.Slot[2].RTT = 40;
    // These three point into the session's own slot array. A clear that reset the slots but kept
    // the pointers would leave emptied slots looking like the own member, the host and a battler.
    db.Session.MySelf = &db.Session.Slot[2];
    db.Session.Host = &db.Session.Slot[0];
    db.Session.Battler[1] = &db.Session.Slot[2];
    db.Battle.BattleInfo[2].GameType = 1;
    db.Battle.KeyData.Delay = 6;
    // After a reset Head is Node[0], so this write is what the check of Node[0].Key below looks
    // for.
    db.Battle.KeyData.Ring[1].Head->Key = 0x55;
    // The session is cleared first and alone, to show what it leaves untouched: ForceStart and the
    // whole battle block. Only after Battle.Clear does the full reset check hold again.
    db.Session.Clear();
    EXPECT_EQ(db.Session.State, 0);
    EXPECT_EQ(db.Session.Flags, 0);
    EXPECT_EQ(db.Session.TagType, 0u);
    EXPECT_EQ(db.Session.ForceStart, 1) << "only the scripts clear ForceStart";
    EXPECT_EQ(db.Battle.BattleInfo[2].GameType, 1) << "the battle block survives a session clear";
    db.Battle.Clear();
    EXPECT_EQ(db.Battle.KeyData.Delay, 0);
    EXPECT_EQ(db.Battle.KeyData.Ring[1].Node[0].Key, 0);
    expectReset(db);
}

TEST(NetDatabase, CheckPlayerTeamID) {
    auto database = std::make_unique<CGameNetworkDatabase>();
    CGameNetworkDatabase& db = *database;
    // The team is set while side 2 has no flag, so the first checks show that a TeamID alone does
    // not occupy a team.
    db.Battle.BattlerInfo[2].TeamID = 7;
    EXPECT_TRUE(db.CheckPlayerTeamID(-1));
    EXPECT_TRUE(db.CheckPlayerTeamID(7)) << "side 2 is neither received nor synced";
    // The bit for a side is the one for side 0 shifted by the side's number, here 2.
    db.Session.Flags = SGameNetSession::kFlagSyncPlayData0 << 2;
    EXPECT_FALSE(db.CheckPlayerTeamID(7)) << "a side only marked synced blocks its team";
    EXPECT_TRUE(db.CheckPlayerTeamID(6));
    // The synced bit is removed so that kReceived alone must block the team: either mark is
    // enough.
    db.Session.Flags = 0;
    db.Battle.BattlerInfo[2].Flags = SGameBattlerInfo::kReceived;
    EXPECT_FALSE(db.CheckPlayerTeamID(7));
    // Now a received side holds -1 itself, and -1 is still accepted, so it is never treated as a
    // taken team.
    db.Battle.BattlerInfo[2].TeamID = -1;
    EXPECT_TRUE(db.CheckPlayerTeamID(-1));
}

TEST(NetKeyRing, ResetLinksEveryNodeFromHeadToTail) {
    auto ring = std::make_unique<SGameKeyRing>();
    // Dirties the first node and one in the middle, in both fields, so a reset that only relinks
    // the nodes is noticed.
    ring->Node[0].Key = 9;
    ring->Node[0].Frame = 3;
    ring->Node[100].Frame = 77;
    ring->Reset();
    int count = 0;
    const SGameKeyNode* previous = nullptr;
    // Walks by Next while comparing Prev with the node just left, which checks both directions in
    // one pass. The first node must have no predecessor.
    for (const SGameKeyNode* node = ring->Head; node != nullptr; node = node->Next) {
        EXPECT_EQ(node->Prev, previous);
        if (node->Key != 0 || node->Frame != 0) ADD_FAILURE() << "node " << count << " not cleared";
        previous = node;
        ++count;
    }
    // A chain that ends early gives a smaller count. Together with the Head and Tail checks this
    // shows that the list spans the whole array.
    EXPECT_EQ(count, SGameKeyRing::kNodeCount);
    EXPECT_EQ(ring->Head, &ring->Node[0]);
    EXPECT_EQ(ring->Tail, &ring->Node[SGameKeyRing::kNodeCount - 1]);
    EXPECT_EQ(previous, ring->Tail);
}

TEST(NetKeyBuffer, ProcessInstanceStartsZeroed) {
    // The buffer is shared by the whole process, so the zeros below hold only as long as no
    // earlier test in the same run writes to it.
    const SGameNetKeyBuffer* buffer = SGameNetKeyBuffer::GetInstance();
    EXPECT_EQ(buffer, SGameNetKeyBuffer::GetInstance());
    EXPECT_EQ(buffer->IsOnline, 0);
    EXPECT_EQ(buffer->IsNetworkPause, 0);
    // The OR is 0 only if both words are 0, so one comparison covers the current and the previous
    // keys.
    for (const auto& key : buffer->Key) EXPECT_EQ(key.Now | key.Before, 0);
    EXPECT_EQ(CGameNetworkDatabase::GetInstance(), CGameNetworkDatabase::GetInstance());
}

}  // namespace

namespace {

TEST(NetSession, SessionWordIsEightBytes) {
    auto database = std::make_unique<CGameNetworkDatabase>();
    SGameNetSession& session = database->Session;
    // The values differ in every non-zero byte, so a swapped field or byte order changes the
    // result.
    session.MemberCount = 3;
    session.Spare = 0;
    session.Flags = 0x1203;
    session.StartCount = 0x0A0B0C0D;
    std::uint8_t bytes[SGameNetSession::kSessionWordSize] = {};
    Sample::FieldWriter writer(bytes, sizeof(bytes));
    SGameNetSession::SessionWordFields(writer, session);
    // Both checks are needed: no overrun means that the fields fit, and the offset shows that they
    // fill the 8 bytes completely, 1 + 1 + 2 + 4.
    EXPECT_FALSE(writer.Overrun());
    EXPECT_EQ(writer.Offset(), SGameNetSession::kSessionWordSize);
    // Multi-byte fields go out with the low byte first: 0x1203 becomes 03 12 and 0x0A0B0C0D
    // becomes 0D 0C 0B 0A. The single bytes of MemberCount and Spare precede them.
    const std::uint8_t expected[] = {3, 0, 0x03, 0x12, 0x0D, 0x0C, 0x0B, 0x0A};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof(expected)), 0);
}

}  // namespace
