// The sound-bank builder's inputs (WAV files, descriptions) and outputs, read back by the bank
// checker that guards the audio engine's parsers; the checker's refusals of damaged files.
#include "SoundBankBuilder.h"
#include "SoundTestSupport.h"

#include "mox/XactBankCheck.h"
#include "mox/XactFormat.h"

#include <gtest/gtest.h>

#include <functional>

using namespace soundbank;
namespace check = mox::XactBankCheck;

namespace {

TEST(SoundBankWavTest, AWrittenWaveReadsBack) {
    Wave tone = MakeTone(440, 50, 8000);
    // 50 milliseconds at 8000 frames per second are 400 frames.
    ASSERT_EQ(tone.Frames(), 400u);
    Wave read;
    std::string error;
    ASSERT_TRUE(ParseWav(MakeWav(tone), read, error)) << error;
    EXPECT_EQ(read.channels, 1);
    EXPECT_EQ(read.rate, 8000u);
    EXPECT_EQ(read.bits, 16);
    EXPECT_EQ(read.data, tone.data);
}

TEST(SoundBankWavTest, UnsupportedOrBrokenFilesAreRefused) {
    // 10 milliseconds at 8000 frames per second are 80 frames, so the data chunk announces 160
    // bytes of 16-bit mono samples. Cutting 10 bytes from the file's end therefore leaves that
    // chunk longer than what follows it.
    const std::vector<uint8_t> good = MakeWav(MakeTone(440, 10, 8000));
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
    };
    // WAV fields are little-endian, so the low byte goes first. In the plain 44-byte header the
    // format tag is at 20, the channel count at 22 and the bits per sample at 34; the data chunk's
    // own header starts at 36 and its size is at 40.
    auto put16 = [](std::vector<uint8_t>& b, size_t at, unsigned v) {
        b[at] = static_cast<uint8_t>(v);
        b[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    const Case cases[] = {
        {"not RIFF", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        {"compressed", [&](std::vector<uint8_t>& b) { put16(b, 20, 2); }},
        {"24-bit", [&](std::vector<uint8_t>& b) { put16(b, 34, 24); }},
        {"no channels", [&](std::vector<uint8_t>& b) { put16(b, 22, 0); }},
        {"data chunk beyond the end", [](std::vector<uint8_t>& b) { b.resize(b.size() - 10); }},
        {"no data chunk", [](std::vector<uint8_t>& b) { b.resize(36); }},
        {"empty data",
         [](std::vector<uint8_t>& b) {
             // The size is zeroed together with the cut, so the chunk is well formed and merely
             // empty. With the old size left in place this would repeat the case of a chunk
             // running beyond the end.
             b.resize(44);
             b[40] = b[41] = b[42] = b[43] = 0;
         }},
    };
    for (const Case& c : cases) {
        // Each row damages its own copy, so faults do not add up.
        std::vector<uint8_t> bytes = good;
        c.change(bytes);
        Wave wave;
        std::string error;
        EXPECT_FALSE(ParseWav(bytes, wave, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(SoundBankDescriptionTest, ReadsCuesWithTheirOptions) {
    std::vector<CueSpec> cues;
    std::string error;
    ASSERT_TRUE(
        ParseDescription("# effects\n"
                         "cue jump SE memory se/jump.wav\n"
                         "\n"
                         "cue title BGM stream tone:220:500 loop   # music\n"
                         "cue hit SE memory tone:880:50 limit 2 replace\n",
                         cues, error))
        << error;
    // The comment line and the blank line add no cue, and the comment after the second cue's
    // options is not taken for another option.
    ASSERT_EQ(cues.size(), 3u);
    EXPECT_EQ(cues[0].name, "jump");
    // A cue stores its category as an index into CategoryNames, not as text.
    EXPECT_EQ(CategoryNames()[cues[0].category], "SE");
    EXPECT_FALSE(cues[0].stream);
    // The source is kept as written; no such file has to exist for the description to parse.
    EXPECT_EQ(cues[0].source, "se/jump.wav");
    EXPECT_TRUE(cues[1].stream);
    EXPECT_TRUE(cues[1].loop);
    EXPECT_EQ(CategoryNames()[cues[1].category], "BGM");
    EXPECT_EQ(cues[2].limit, 2);
    EXPECT_TRUE(cues[2].replaceOldest);
}

TEST(SoundBankDescriptionTest, MistakesNameTheirLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"sound jump SE memory a.wav\n", "line 1"},
        {"cue jump SE memory\n", "line 1"},
        {"\ncue jump Voice memory a.wav\n", "line 2: unknown category Voice"},
        {"cue jump SE disk a.wav\n", "memory or stream"},
        {"cue jump SE memory a.wav limit 0\n", "a limit is 1 to 254"},
        {"cue jump SE memory a.wav limit\n", "unknown option limit"},
        {"cue jump SE memory a.wav fast\n", "unknown option fast"},
        {"cue a SE memory a.wav\ncue a SE memory b.wav\n", "line 2: cue a named twice"},
        {"# nothing\n", "no cues"},
    };
    for (const auto& c : cases) {
        std::vector<CueSpec> cues;
        std::string error;
        EXPECT_FALSE(ParseDescription(c.text, cues, error)) << c.text;
        // The expected text is a fragment of the message, so wording around it can change freely.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(SoundBankBuildTest, AMissingOrBadSourceFailsTheBuild) {
    // The sources are a file that does not exist, a frequency of zero, a tone without its length
    // and a length with a stray letter after it.
    for (const char* source : {"missing.wav", "tone:0:100", "tone:440", "tone:440:100x"}) {
        CueSpec cue;
        cue.name = "a";
        cue.source = source;
        Banks banks;
        std::string error;
        EXPECT_FALSE(Build({cue}, "/nonexistent", banks, error)) << source;
        EXPECT_FALSE(error.empty()) << source;
    }
}

// The built banks as the device checks them before the engine reads them.
class BuiltBanksTest : public ::testing::Test {
protected:
    // Cues a and c use the same tone and share one wave in the memory bank, while b and d give the
    // streaming bank two. The tests below depend on these counts and on the resulting byte
    // positions, so changing a cue here means changing them too.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(
            ParseDescription("cue a SE memory tone:440:100\n"
                             "cue b BGM stream tone:220:300 loop\n"
                             "cue c SE memory tone:440:100 limit 1\n"
                             "cue d BGM stream tone:330:200\n",
                             m_cues, error));
        // The folder can stay empty because every source is a generated tone.
        ASSERT_TRUE(Build(m_cues, "", m_banks, error)) << error;
    }

    std::vector<CueSpec> m_cues;
    Banks m_banks;
};

TEST_F(BuiltBanksTest, EveryFilePassesTheCheck) {
    uint16_t categories = 0;
    // The checker returns an empty string when it accepts a file. The category count it hands back
    // is needed further down, where the sound bank's category references are checked against it.
    EXPECT_EQ(check::Settings(m_banks.settings.data(), m_banks.settings.size(), &categories), "");
    EXPECT_EQ(categories, CategoryNames().size());

    mox::XactWaveBankInfo memory;
    // The first size is the number of bytes in memory and the second that of the whole file. They
    // are equal here because a memory bank is loaded completely.
    EXPECT_EQ(check::WaveBank(m_banks.waveBank.data(), m_banks.waveBank.size(), m_banks.waveBank.size(),
                              false, &memory),
              "");
    EXPECT_EQ(memory.name, "Wave Bank");
    EXPECT_EQ(memory.entryCount, 1u);  // one wave serves both cues with the same tone

    const auto& stream = m_banks.streamWaveBank;
    mox::XactWaveBankInfo streaming;
    // A streaming bank is checked in two steps. The fixed header alone tells how many bytes the
    // tables take, and then just those bytes are checked against the full file size, so the wave
    // data need not be loaded.
    EXPECT_EQ(check::WaveBankHeader(stream.data(), mox::xact::kWaveBankHeaderSize, stream.size(), &streaming),
              "");
    EXPECT_LT(streaming.headerBytes, stream.size());
    EXPECT_EQ(check::WaveBank(stream.data(), static_cast<size_t>(streaming.headerBytes), stream.size(), true,
                              &streaming),
              "");
    EXPECT_EQ(streaming.name, "Stream Wave Bank");
    EXPECT_EQ(streaming.entryCount, 2u);

    mox::XactSoundBankInfo sound;
    EXPECT_EQ(check::SoundBank(m_banks.soundBank.data(), m_banks.soundBank.size(), categories, &sound), "");
    // The order of these names gives the bank numbers used below: 0 is the memory bank and 1 the
    // streaming bank.
    ASSERT_EQ(sound.waveBanks, (std::vector<std::string>{"Wave Bank", "Stream Wave Bank"}));
    ASSERT_EQ(sound.cueWaves.size(), 4u);
    // Each pair is bank and wave for cues a to d. Cue c repeats the pair of a because they share a
    // wave, and d is the second wave of the streaming bank.
    const std::pair<uint8_t, uint16_t> expected[] = {{0, 0}, {1, 0}, {0, 0}, {1, 1}};
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(sound.cueWaves[i].size(), 1u) << i;
        EXPECT_EQ(sound.cueWaves[i][0].waveBank, expected[i].first) << i;
        EXPECT_EQ(sound.cueWaves[i][0].wave, expected[i].second) << i;
    }
}

TEST_F(BuiltBanksTest, StreamingWavesStartOnSectorBoundaries) {
    const auto& b = m_banks.streamWaveBank;
    // The top byte is widened to unsigned before its shift, since as an int a value of 0x80 or
    // more would be shifted into the sign bit.
    const uint32_t dataOffset = b[44] | b[45] << 8 | b[46] << 16 | static_cast<uint32_t>(b[47]) << 24;
    EXPECT_EQ(dataOffset % mox::xact::kStreamingAlignment, 0u);
    // Skips the file header, the bank data and the first wave's entry, then 8 bytes into the
    // second entry, where its wave's offset is stored. That offset counts from the start of the
    // wave data, so both it and the data's own offset must be aligned.
    const size_t secondEntry =
        mox::xact::kWaveBankHeaderSize + mox::xact::kWaveBankDataSize + mox::xact::kWaveEntrySize + 8;
    // Three bytes are enough for a remainder by a power of two no larger than 2 to the 24th, since
    // the fourth adds only multiples of that.
    const uint32_t second = b[secondEntry] | b[secondEntry + 1] << 8 | b[secondEntry + 2] << 16;
    EXPECT_EQ(second % mox::xact::kStreamingAlignment, 0u);
}

TEST_F(BuiltBanksTest, DamagedFilesAreRefusedWithoutReadingPastTheirEnd) {
    enum File { kSettings, kMemory, kSound };
    struct Case {
        const char* what;
        File file;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* message;
    };
    // The positions belong to the files that SetUp builds. In the memory bank the bank data starts
    // at 52, its 64-byte name runs from 60 to 124 and the single wave entry starts at 148. Setting
    // byte 148 + 14 to 0x10 raises the third byte of the wave's length, which then claims at least
    // 1048576 bytes, far more than the segment holds.
    const Case cases[] = {
        {"settings signature", kSettings, [](auto& b) { b[3] = 'X'; }, "not a global settings file"},
        {"settings tool version", kSettings, [](auto& b) { b[6] = 41; }, "tool version"},
        {"settings cut in a name", kSettings, [](auto& b) { b.pop_back(); }, "name without terminator"},
        {"settings RPCs", kSettings, [](auto& b) { b[27] = 1; }, "RPC"},
        {"settings category parent", kSettings, [](auto& b) { b[77 + 6] = 9; }, "parent out of range"},
        {"settings trailing bytes", kSettings, [](auto& b) { b.push_back(0); }, "bytes after the last table"},
        {"wave bank version", kMemory, [](auto& b) { b[4] = 99; }, "content version"},
        {"wave bank segment beyond the file", kMemory, [](auto& b) { b[51] = 0x7F; }, "beyond the end"},
        {"wave bank compact", kMemory, [](auto& b) { b[54] = 0x02; }, "compact"},
        {"wave bank streaming flag", kMemory, [](auto& b) { b[52] = 0x01; }, "streaming"},
        {"wave bank entry size", kMemory, [](auto& b) { b[52 + 72] = 20; }, "entry size"},
        {"wave bank name unterminated", kMemory,
         [](auto& b) { std::fill(b.begin() + 60, b.begin() + 124, 'n'); }, "name without terminator"},
        {"wave beyond its segment", kMemory, [](auto& b) { b[148 + 14] = 0x10; }, "outside the wave segment"},
        {"wave format xWMA", kMemory, [](auto& b) { b[148 + 4] |= 3; }, "neither PCM nor ADPCM"},
        {"wave loop beyond the wave", kMemory, [](auto& b) { b[148 + 22] = 0x10; }, "loop beyond"},
        {"sound bank signature", kSound, [](auto& b) { b[0] = 'K'; }, "not a sound bank"},
        {"sound bank cut short", kSound, [](auto& b) { b.resize(100); }, "file ends"},
        {"sound bank cue names cut", kSound, [](auto& b) { b.pop_back(); }, "name without terminator"},
        {"sound names an unknown wave bank", kSound, [](auto& b) { b[266 + 11] = 5; }, "unknown wave bank"},
        {"sound category out of range", kSound, [](auto& b) { b[266 + 1] = 40; }, "category out of range"},
        {"sound with RPCs", kSound, [](auto& b) { b[266] |= 0x02; }, "RPC"},
        {"cue names no sound", kSound,
         [](auto& b) {
             const size_t cues = b[38] | b[39] << 8;  // the complex cue table's offset
             // Flipping the lowest bit moves the cue's sound offset by one byte, so it stays
             // inside the file but no longer meets the start of a sound.
             b[cues + 1] ^= 0x01;
         },
         "cue names no sound"},
        {"cue with variations", kSound,
         [](auto& b) {
             const size_t cues = b[38] | b[39] << 8;
             b[cues] = 0;
         },
         "variations"},
    };
    for (const Case& c : cases) {
        // Works on a copy, so the banks from SetUp stay whole for the next row.
        std::vector<uint8_t> bytes = c.file == kSettings ? m_banks.settings
                                     : c.file == kMemory ? m_banks.waveBank
                                                         : m_banks.soundBank;
        c.damage(bytes);
        std::string error;
        if (c.file == kSettings) {
            error = check::Settings(bytes.data(), bytes.size(), nullptr);
        } else if (c.file == kMemory) {
            // The damaged length is passed for both sizes, as for a file loaded completely. The
            // null result pointer means that only the verdict is wanted.
            error = check::WaveBank(bytes.data(), bytes.size(), bytes.size(), false, nullptr);
        } else {
            // The category count is given directly instead of being read from settings. It must
            // exceed the categories the bank really uses, or the other rows would fail on those
            // first, and be no more than the 40 written by the out-of-range row.
            error = check::SoundBank(bytes.data(), bytes.size(), 5, nullptr);
        }
        // A damaged file that is accepted fails here as well, because no message can be found in
        // an empty string.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << " -> \"" << error << "\"";
    }
}

}  // namespace
