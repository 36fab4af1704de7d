/*
 * Walks the bytes of XACT global settings, wave banks and sound banks, and answers an empty text
 * when the layout is supported or else the first failure with its byte position. Settings and
 * sound banks are read front to back, with table offsets from the header compared to the position
 * reached; wave bank segments are reached by jumping to their offsets. Settings yields the
 * category count that SoundBank needs to range-check its sounds, so the settings are checked
 * first. Results passed out through pointers count only when the returned text is empty, since
 * they may be partly filled on failure.
 */
#include "mox/XactBankCheck.h"

#include "mox/XactFormat.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace mox {
namespace {

// Bounds-checked little-endian reads; the first failure is kept with its position.
class Reader {
public:
    // Once an error is set, reads answer zero or an empty text and the position stays put. Callers
    // can therefore read many fields in a row and test Failed only in loops and at the end.
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    size_t Pos() const { return m_pos; }
    bool Failed() const { return !m_error.empty(); }
    const std::string& Error() const { return m_error; }

    void Fail(const std::string& what) {
        // The position is where the reader stands now, so a bad value is reported just after
        // itself: a wrong magic at the start of a file says byte 4.
        if (m_error.empty()) m_error = what + " at byte " + std::to_string(m_pos);
    }
    bool Need(size_t bytes) {
        if (Failed()) return false;
        // m_pos never passes m_size, so the subtraction cannot wrap; adding bytes to m_pos instead
        // could overflow for a huge count.
        if (bytes > m_size - m_pos) {
            Fail("file ends");
            return false;
        }
        return true;
    }
    void Skip(size_t bytes) {
        if (Need(bytes)) m_pos += bytes;
    }
    uint32_t Le(size_t bytes) {
        if (!Need(bytes)) return 0;
        uint32_t value = 0;
        // The lowest byte comes first: 0x34 0x12 read as two bytes gives 0x1234.
        for (size_t i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(m_data[m_pos + i]) << (8 * i);
        m_pos += bytes;
        return value;
    }
    uint8_t U8() { return static_cast<uint8_t>(Le(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Le(2)); }
    uint32_t U32() { return Le(4); }
    // A fixed field holding a NUL-terminated text.
    std::string FixedName(size_t field) {
        if (!Need(field)) return std::string();
        const char* text = reinterpret_cast<const char*>(m_data + m_pos);
        const size_t length = strnlen(text, field);
        // Failing before the position moves makes the message point at the start of the field.
        if (length == field) Fail("name without terminator");
        // The whole field is passed over, however short the text in it is.
        m_pos += field;
        return std::string(text, std::min(length, field));
    }
    // A NUL-terminated text of any length.
    std::string Text() {
        if (Failed()) return std::string();
        const char* text = reinterpret_cast<const char*>(m_data + m_pos);
        const size_t length = strnlen(text, m_size - m_pos);
        // No NUL was found in the rest of the data. This also covers standing at the very end,
        // where both sides are zero.
        if (length == m_size - m_pos) {
            Fail("name without terminator");
            return std::string();
        }
        m_pos += length + 1;
        return std::string(text, length);
    }
    // The engine expects the next table exactly where its header says.
    void Expect(uint32_t offset, const char* table) {
        if (!Failed() && offset != m_pos)
            Fail(std::string("the ") + table + " table is not where the header says");
    }
    void ExpectEnd() {
        if (!Failed() && m_pos != m_size) Fail("bytes after the last table");
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    std::string m_error;
};

// Offset value that marks an optional table as left out.
constexpr uint32_t kAbsent = 0xFFFFFFFF;

bool SupportedContent(uint32_t version) { return version >= 43 && version <= xact::kContentVersion; }

std::string Result(const Reader& reader, const char* kind) {
    return reader.Failed() ? std::string(kind) + ": " + reader.Error() : std::string();
}

// The opening of the settings and the sound bank; answers the platform byte.
uint8_t FileHeader(Reader& in, uint32_t magic, uint16_t tool, const char* kind) {
    // A wrong magic does not stop the function; the later reads answer zero and their complaints
    // are dropped, because Fail keeps the first error.
    if (in.U32() != magic) in.Fail(std::string("not ") + kind);
    if (!SupportedContent(in.U16())) in.Fail("unsupported content version");
    if (in.U16() != tool) in.Fail("unsupported tool version");
    in.Skip(10);  // checksum, last modified
    return in.U8();
}

// One sound: header, then either one wave or tracks whose events follow them. Collects its waves.
void ReadSound(Reader& in, uint8_t waveBankCount, uint16_t categoryCount, std::vector<XactWaveRef>& waves) {
    const uint8_t flags = in.U8();
    const uint16_t category = in.U16();
    // The three bytes already read are the flags and the 16-bit category.
    in.Skip(xact::kSoundHeaderSize - 3);
    if (category != xact::kNoCategory && category >= categoryCount) in.Fail("sound category out of range");
    if ((flags & (xact::kSoundFlagsRpc | xact::kSoundFlagDsp)) != 0) in.Fail("sound with RPC or DSP data");
    auto addWave = [&](uint16_t wave, uint8_t bank) {
        if (bank >= waveBankCount) in.Fail("sound names an unknown wave bank");
        waves.push_back({bank, wave});
    };
    if ((flags & xact::kSoundFlagComplex) == 0) {
        // The wave is read into a local first because C++ does not fix the order in which
        // arguments are evaluated; two reads inside one call could swap the fields.
        const uint16_t wave = in.U16();
        addWave(wave, in.U8());
        return;
    }
    const uint8_t trackCount = in.U8();
    if (trackCount == 0) in.Fail("sound without tracks");
    std::vector<uint32_t> eventOffsets;
    // Track records are 9 bytes each and stand together ahead of all events, so the offsets are
    // collected here and checked afterwards.
    for (uint8_t t = 0; t < trackCount && !in.Failed(); ++t) {
        in.Skip(1);
        eventOffsets.push_back(in.U32());
        in.Skip(4);
    }
    for (uint32_t offset : eventOffsets) {
        // The events of each track must start exactly where those of the previous track ended, in
        // track order.
        in.Expect(offset, "track event");
        const uint8_t eventCount = in.U8();
        for (uint8_t e = 0; e < eventCount && !in.Failed(); ++e) {
            // The type is only the low five bits of the word: 0x21 gives type 1.
            const uint8_t type = static_cast<uint8_t>(in.U32() & 0x1F);
            in.Skip(2);
            if (in.U8() != xact::kEventSeparator) in.Fail("event without separator");
            if (type == xact::kEventStop) {
                in.Skip(1);
            } else if (type == xact::kEventPlayWave) {
                in.Skip(1);
                const uint16_t wave = in.U16();
                addWave(wave, in.U8());
                in.Skip(5);
            } else {
                // Event lengths depend on the type, 8 bytes for a stop and 16 for a played wave,
                // so an unknown type leaves no way to find the next event.
                in.Fail("unsupported event type " + std::to_string(type));
            }
        }
    }
}

}  // namespace

namespace XactBankCheck {

std::string Settings(const uint8_t* data, size_t size, uint16_t* categoryCount) {
    Reader in(data, size);
    const uint8_t platform =
        FileHeader(in, xact::kSettingsMagic, xact::kSettingsToolVersion, "a global settings file");
    if (platform != 3 && platform != 7) in.Fail("unsupported platform");
    const uint16_t categories = in.U16();
    const uint16_t variables = in.U16();
    const uint16_t blob1 = in.U16();
    const uint16_t blob2 = in.U16();
    const uint16_t rpcs = in.U16();
    const uint16_t presets = in.U16();
    in.Skip(2);
    uint32_t offsets[11] = {};
    for (uint32_t& offset : offsets) offset = in.U32();
    if (rpcs != 0 || presets != 0) in.Fail("RPC or DSP data");
    // The order of the checks is the order of the tables in the file, which differs from that of
    // the offsets: the category names (6) come before the second unknown table (4).
    in.Expect(offsets[0], "category");
    for (uint16_t i = 0; i < categories && !in.Failed(); ++i) {
        in.Skip(5);
        const uint8_t behaviour = in.U8();
        const uint16_t parent = in.U16();
        in.Skip(2);
        // The behaviour sits in the upper five bits: 0x20 gives 4 and passes, 0x28 gives 5 and
        // fails.
        if ((behaviour >> 3) > 4) in.Fail("unknown instance behaviour");
        // Only the range is checked, so a parent may stand later in the table than its child.
        if (parent != xact::kNoCategory && parent >= categories) in.Fail("category parent out of range");
    }
    in.Expect(offsets[1], "variable");
    in.Skip(static_cast<size_t>(variables) * xact::kVariableSize);
    in.Expect(offsets[2], "first unknown");
    in.Skip(static_cast<size_t>(blob1) * 2);
    in.Expect(offsets[3], "category name index");
    in.Skip(static_cast<size_t>(categories) * xact::kNameIndexEntrySize);
    in.Expect(offsets[6], "category name");
    // No test of Failed is needed here, as Text returns at once after an error.
    for (uint16_t i = 0; i < categories; ++i) in.Text();
    in.Expect(offsets[4], "second unknown");
    in.Skip(static_cast<size_t>(blob2) * 2);
    in.Expect(offsets[5], "variable name index");
    in.Skip(static_cast<size_t>(variables) * xact::kNameIndexEntrySize);
    in.Expect(offsets[7], "variable name");
    for (uint16_t i = 0; i < variables; ++i) in.Text();
    in.ExpectEnd();
    if (categoryCount != nullptr) *categoryCount = categories;
    return Result(in, "global settings");
}

// The data may be just the beginning of the file: segments are measured against fileSize, not
// size. headerBytes answers how many leading bytes cover everything except the wave data, which is
// what WaveBank has to be given.
std::string WaveBankHeader(const uint8_t* data, size_t size, uint64_t fileSize, XactWaveBankInfo* info) {
    Reader in(data, size);
    if (in.U32() != xact::kWaveBankMagic) in.Fail("not a wave bank");
    if (!SupportedContent(in.U32())) in.Fail("unsupported content version");
    const uint32_t headerVersion = in.U32();
    if (headerVersion < 42 || headerVersion > xact::kWaveBankHeaderVersion)
        in.Fail("unsupported header version");
    uint64_t headerBytes = xact::kWaveBankHeaderSize;
    for (int i = 0; i < xact::kSegmentCount; ++i) {
        const uint64_t offset = in.U32();
        uint64_t length = in.U32();
        // The sum is done in 64 bits; in 32 bits an offset of 0xFFFFFFFF plus a length of 1 would
        // wrap to 0 and pass.
        if (offset + length > fileSize)
            in.Fail("segment " + std::to_string(i) + " beyond the end of the file");
        // The bank data is read whole whatever its segment says.
        if (i == xact::kSegmentBankData) length = std::max<uint64_t>(length, xact::kWaveBankDataSize);
        if (i != xact::kSegmentWaveData) headerBytes = std::max(headerBytes, offset + length);
    }
    // Raising the bank data length above can push the end past the file, hence the cap.
    if (info != nullptr) info->headerBytes = std::min(headerBytes, fileSize);
    return Result(in, "wave bank");
}

std::string WaveBank(const uint8_t* data, size_t size, uint64_t fileSize, bool streaming,
                     XactWaveBankInfo* info) {
    XactWaveBankInfo local;
    if (info == nullptr) info = &local;
    std::string error = WaveBankHeader(data, size, fileSize, info);
    if (!error.empty()) return error;
    Reader head(data, size);
    // Passes the magic and the two versions, 4 bytes each, which WaveBankHeader has already
    // checked.
    head.Skip(12);
    uint32_t offset[xact::kSegmentCount] = {};
    uint32_t length[xact::kSegmentCount] = {};
    for (int i = 0; i < xact::kSegmentCount; ++i) {
        offset[i] = head.U32();
        length[i] = head.U32();
    }

    // Each segment gets its own reader starting from byte 0, so the segments may lie in any order.
    Reader bank(data, size);
    bank.Skip(offset[xact::kSegmentBankData]);
    const uint32_t flags = bank.U32();
    const uint32_t count = bank.U32();
    info->name = bank.FixedName(xact::kNameFieldSize);
    const uint32_t elementSize = bank.U32();
    // The 76 bytes are those just read: flags, count, name field and entry size. The sum holds
    // while kNameFieldSize is 64.
    bank.Skip(xact::kWaveBankDataSize - 76);
    if (((flags & xact::kWaveBankStreaming) != 0) != streaming)
        bank.Fail(streaming ? "an in-memory bank given as streaming" : "a streaming bank given as in-memory");
    if ((flags & xact::kWaveBankCompact) != 0) bank.Fail("compact entries are not supported");
    if ((flags & xact::kWaveBankSeekTables) != 0 && length[xact::kSegmentSeekTables] != 0)
        bank.Fail("seek tables are not supported");
    if (elementSize != xact::kWaveEntrySize) bank.Fail("entry size is not 24");
    // Sound banks name a wave by a 16-bit number.
    if (count > 0xFFFF) bank.Fail("more than 65535 entries");
    // The tables below are sized by count, so a bad bank header has to end the check here.
    if (bank.Failed()) return Result(bank, "wave bank");

    if ((flags & xact::kWaveBankEntryNames) != 0) {
        Reader names(data, size);
        names.Skip(offset[xact::kSegmentEntryNames]);
        if (static_cast<uint64_t>(count) * xact::kNameFieldSize > length[xact::kSegmentEntryNames])
            names.Fail("name table shorter than its entries");
        names.Skip(static_cast<size_t>(count) * xact::kNameFieldSize);
        if (names.Failed()) return Result(names, "wave bank entry names");
    }
    Reader entries(data, size);
    entries.Skip(offset[xact::kSegmentEntryMetaData]);
    if (static_cast<uint64_t>(count) * xact::kWaveEntrySize > length[xact::kSegmentEntryMetaData])
        entries.Fail("entry table shorter than its entries");
    for (uint32_t i = 0; i < count && !entries.Failed(); ++i) {
        // Together with the five words that follow, this makes up the 24 bytes of an entry.
        entries.Skip(4);
        const uint32_t format = entries.U32();
        const uint64_t playOffset = entries.U32();
        const uint64_t playLength = entries.U32();
        const uint64_t loopStart = entries.U32();
        const uint64_t loopLength = entries.U32();
        const uint32_t tag = xact::FormatTag(format);
        const uint32_t channels = xact::FormatChannels(format);
        if (tag != xact::kFormatPcm && tag != xact::kFormatAdpcm)
            entries.Fail("wave format neither PCM nor ADPCM");
        if (channels == 0 || xact::FormatRate(format) == 0) entries.Fail("wave without channels or rate");
        // Offsets are relative to the wave segment. With a segment of 1000 bytes, a wave at 900
        // may be 100 bytes long but not 101.
        if (playLength == 0 || playOffset + playLength > length[xact::kSegmentWaveData])
            entries.Fail("wave data outside the wave segment");
        if (tag == xact::kFormatPcm) {
            const uint64_t frame = channels * (xact::FormatSixteenBit(format) ? 2u : 1u);
            // Loops are counted in sample frames here: 4000 bytes of 16-bit stereo are 1000
            // frames, so a start of 200 allows a length of up to 800. The test for zero is needed
            // because an entry without channels has failed above but still gets here, and would
            // divide by zero.
            if (frame != 0 && loopStart + loopLength > playLength / frame)
                entries.Fail("loop beyond the wave");
        }
    }
    if (entries.Failed()) return Result(entries, "wave bank entries");
    info->entryCount = count;
    return std::string();
}

std::string SoundBank(const uint8_t* data, size_t size, uint16_t categoryCount, XactSoundBankInfo* info) {
    XactSoundBankInfo local;
    if (info == nullptr) info = &local;
    Reader in(data, size);
    const uint8_t platform =
        FileHeader(in, xact::kSoundBankMagic, xact::kSoundBankToolVersion, "a sound bank");
    if (platform != 0 && platform != 1 && platform != 3) in.Fail("unsupported platform");
    const uint16_t simpleCues = in.U16();
    const uint16_t complexCues = in.U16();
    in.Skip(2);
    const uint16_t hashCount = in.U16();
    const uint8_t waveBankCount = in.U8();
    const uint16_t soundCount = in.U16();
    in.Skip(4);
    const uint32_t simpleOffset = in.U32();
    const uint32_t complexOffset = in.U32();
    const uint32_t nameOffset = in.U32();
    in.Skip(4);
    in.Skip(8);  // variation and transition tables: refused below when a cue needs one
    const uint32_t waveBankNameOffset = in.U32();
    const uint32_t hashOffset = in.U32();
    const uint32_t nameIndexOffset = in.U32();
    const uint32_t soundOffset = in.U32();
    in.FixedName(xact::kNameFieldSize);
    // Widened so that the total can exceed 16 bits and be refused: 40000 + 30000 gives 70000.
    const uint32_t cueCount = static_cast<uint32_t>(simpleCues) + complexCues;
    if (cueCount > 0xFFFF) in.Fail("more than 65535 cues");

    in.Expect(waveBankNameOffset, "wave bank name");
    info->waveBanks.clear();
    for (uint8_t i = 0; i < waveBankCount && !in.Failed(); ++i)
        info->waveBanks.push_back(in.FixedName(xact::kNameFieldSize));

    in.Expect(soundOffset, "sound");
    // Keyed by the byte position of each sound in the file, because that is how cues refer to
    // them.
    std::map<uint32_t, std::vector<XactWaveRef>> sounds;
    for (uint16_t i = 0; i < soundCount && !in.Failed(); ++i) {
        const uint32_t at = static_cast<uint32_t>(in.Pos());
        ReadSound(in, waveBankCount, categoryCount, sounds[at]);
    }

    // One list per cue, simple cues first and complex ones after them, so a complex cue's index is
    // simpleCues plus its place in its own table.
    info->cueWaves.assign(cueCount, {});
    for (uint32_t i = 0; i < cueCount && !in.Failed(); ++i) {
        const bool complex = i >= simpleCues;
        if (i == 0 && simpleCues != 0) in.Expect(simpleOffset, "simple cue");
        // Without simple cues this already applies at i = 0. The offset of an empty cue table is
        // never compared.
        if (i == simpleCues && complex) in.Expect(complexOffset, "complex cue");
        const uint8_t flags = in.U8();
        const uint32_t sound = in.U32();
        if (complex) {
            const uint32_t transitions = in.U32();
            in.Skip(5);
            if ((in.U8() >> 3) > 4) in.Fail("unknown instance behaviour");
            if (transitions != 0 && transitions != kAbsent) in.Fail("cue with transitions");
        }
        // A cue without this flag does not point straight at a sound, so the lookup below would
        // not apply to it.
        if ((flags & xact::kCueFlagSound) == 0) in.Fail("cue with variations");
        // The offset must hit the start of a sound exactly; one pointing into the middle of a
        // sound is refused.
        const auto found = sounds.find(sound);
        if (found == sounds.end()) {
            in.Fail("cue names no sound");
        } else {
            // Copied, not moved, since several cues may name the same sound.
            info->cueWaves[i] = found->second;
        }
    }
    // When a table is absent the position does not move, so the next one present must follow
    // directly.
    if (hashOffset != kAbsent) {
        in.Expect(hashOffset, "cue hash");
        in.Skip(static_cast<size_t>(hashCount) * 2);
    }
    if (nameIndexOffset != kAbsent) {
        in.Expect(nameIndexOffset, "cue name index");
        in.Skip(static_cast<size_t>(cueCount) * xact::kNameIndexEntrySize);
    }
    if (nameOffset != kAbsent) {
        in.Expect(nameOffset, "cue name");
        for (uint32_t i = 0; i < cueCount; ++i) in.Text();
    }
    // The tables must account for every byte, so trailing data is an error too.
    in.ExpectEnd();
    return Result(in, "sound bank");
}

}  // namespace XactBankCheck
}  // namespace mox
