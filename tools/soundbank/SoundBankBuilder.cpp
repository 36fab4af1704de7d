/*
 * Turns a cue description into four binary images held in memory: settings, sound bank, in-memory
 * wave bank and streaming wave bank. ParseDescription yields the cue list; Build then loads or
 * synthesizes each distinct source, numbers it within its bank and passes those numbers to the
 * sound bank. The files refer to each other by position, so category order, bank order and wave
 * order must agree between the functions that write them. Output goes through a little-endian
 * Writer, which either patches offsets in later or receives offsets computed beforehand.
 */
#include "SoundBankBuilder.h"

#include "mox/XactFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace soundbank {
namespace xact = mox::xact;
namespace {

constexpr const char* kSoundBankName = "Sound Bank";
// This name and the next are written both in the sound bank's list and in the header of the wave
// bank itself, so each must come from the one constant.
constexpr const char* kWaveBankName = "Wave Bank";
constexpr const char* kStreamWaveBankName = "Stream Wave Bank";
constexpr uint32_t kMemoryAlignment = 4;
// Stands in an offset field for a table that is not written.
constexpr uint32_t kAbsent = 0xFFFFFFFF;

// Little-endian output with back-patching of offsets.
class Writer {
public:
    void U8(uint32_t value) { m_bytes.push_back(static_cast<uint8_t>(value)); }
    void U16(uint32_t value) { Le(value, 2); }
    void U32(uint32_t value) { Le(value, 4); }
    void Zero(size_t count) { m_bytes.insert(m_bytes.end(), count, 0); }
    // Writes exactly field bytes, at least one of them zero: in a field of 8, a 5-byte text gets 3
    // zeros and a 10-byte text is cut to 7 plus one zero. field must be at least 1, or field - 1
    // wraps.
    void Fixed(const std::string& text, size_t field) {
        const size_t length = std::min(text.size(), field - 1);
        m_bytes.insert(m_bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
        Zero(field - length);
    }
    void Text(const std::string& text) {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        U8(0);
    }
    void Bytes(const std::vector<uint8_t>& bytes) {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    }
    void Align(uint32_t alignment) {
        while (m_bytes.size() % alignment != 0) U8(0);
    }
    // Overwrites bytes in place and does not grow the buffer, so a placeholder must have been
    // written at this position first.
    void Patch32(size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) m_bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    void Patch16(size_t at, uint32_t value) {
        for (int i = 0; i < 2; ++i) m_bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    uint32_t Pos() const { return static_cast<uint32_t>(m_bytes.size()); }
    // Returned by reference so that a finished file can be moved out; the writer is not used after
    // that.
    std::vector<uint8_t>& Result() { return m_bytes; }

private:
    void Le(uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) m_bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    std::vector<uint8_t> m_bytes;
};

// Reads up to four bytes, low byte first; callers check the range beforehand. The bytes 52 49 46
// 46 give 0x46464952.
uint32_t Le(const std::vector<uint8_t>& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    return value;
}

bool ReadSource(const std::string& source, const std::string& folder, Wave& wave, std::string& error) {
    if (source.rfind("tone:", 0) == 0) {
        double hertz = 0;
        unsigned ms = 0;
        char extra = 0;
        // The trailing %c catches leftovers: "440:500" converts two values and passes, "440:500x"
        // converts three and is refused. Writing !(hertz > 0) refuses NaN as well as zero and
        // negative values.
        if (std::sscanf(source.c_str() + 5, "%lf:%u%c", &hertz, &ms, &extra) != 2 || !(hertz > 0) ||
            ms == 0) {
            error = "bad tone " + source + " (tone:<hertz>:<milliseconds>)";
            return false;
        }
        wave = MakeTone(hertz, ms);
        return true;
    }
    const std::string path = folder.empty() ? source : folder + "/" + source;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    if (!ParseWav(bytes, wave, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// The opening shared by the settings and the sound bank.
void FileHeader(Writer& out, uint32_t magic, uint16_t tool, uint8_t platform) {
    out.U32(magic);
    out.U16(xact::kContentVersion);
    out.U16(tool);
    out.U16(0);   // checksum, unused
    out.Zero(8);  // last modified
    out.U8(platform);
}

// One sound per cue: a plain wave, or one track whose wave event loops forever.
void WriteSound(Writer& out, const CueSpec& cue, uint8_t bank, uint16_t wave) {
    // The length patched in at the end counts from this position, flags byte included: 12 bytes
    // for a plain sound, 36 for a looping one.
    const uint32_t start = out.Pos();
    out.U8(cue.loop ? xact::kSoundFlagComplex : 0);
    out.U16(cue.category);
    out.U8(xact::kUnityVolume);
    out.U16(0);  // pitch
    out.U8(0);   // priority
    const uint32_t lengthAt = out.Pos();
    out.U16(0);
    if (!cue.loop) {
        out.U16(wave);
        out.U8(bank);
    } else {
        out.U8(1);  // one track
        out.U8(xact::kUnityVolume);
        const uint32_t eventsAt = out.Pos();
        out.U32(0);
        out.U16(0);  // no filter
        out.U16(0);
        // The event offset counts from the start of the file, not of the sound, so the sound has
        // to be written straight into the final buffer.
        out.Patch32(eventsAt, out.Pos());
        out.U8(1);                      // one event
        out.U32(xact::kEventPlayWave);  // type, timestamp 0
        out.U16(0);                     // random offset
        out.U8(xact::kEventSeparator);
        out.U8(0);  // wave flags
        out.U16(wave);
        out.U8(bank);
        out.U8(xact::kLoopForever);
        out.U16(0);  // position
        out.U16(0);  // angle
    }
    out.Patch16(lengthAt, out.Pos() - start);
}

// waves runs parallel to cues: waves[i] is the entry number inside whichever wave bank
// cues[i].stream selects. Cues that share a wave still get a sound of their own.
std::vector<uint8_t> WriteSoundBank(const std::vector<CueSpec>& cues, const std::vector<uint16_t>& waves) {
    Writer out;
    FileHeader(out, xact::kSoundBankMagic, xact::kSoundBankToolVersion, xact::kSoundBankPlatformWindows);
    out.U16(0);  // simple cues
    // All cues, looping or not, are stored in the complex table, so the simple count stays 0 and
    // its offset absent.
    out.U16(static_cast<uint32_t>(cues.size()));
    out.U16(0);
    out.U16(0);  // no cue hash
    out.U8(2);   // wave banks
    // The number of sounds, equal to the number of cues because each cue gets exactly one.
    out.U16(static_cast<uint32_t>(cues.size()));
    const uint32_t nameLengthAt = out.Pos();
    out.U16(0);
    out.U16(0);
    out.U32(kAbsent);  // simple cues
    const uint32_t complexAt = out.Pos();
    out.U32(0);
    const uint32_t namesAt = out.Pos();
    out.U32(0);
    out.U32(kAbsent);
    out.U32(kAbsent);  // variations
    out.U32(kAbsent);  // transitions
    const uint32_t waveBankNamesAt = out.Pos();
    out.U32(0);
    out.U32(kAbsent);  // cue hash
    out.U32(kAbsent);  // cue name index
    const uint32_t soundsAt = out.Pos();
    out.U32(0);
    out.Fixed(kSoundBankName, xact::kNameFieldSize);

    out.Patch32(waveBankNamesAt, out.Pos());
    // The order of these two names defines the bank numbers: 0 is the in-memory bank and 1 the
    // streaming bank, as passed to WriteSound below.
    out.Fixed(kWaveBankName, xact::kNameFieldSize);
    out.Fixed(kStreamWaveBankName, xact::kNameFieldSize);

    out.Patch32(soundsAt, out.Pos());
    // Sounds come before the cue table because each cue record holds the file offset of its sound,
    // known only once that sound is written.
    std::vector<uint32_t> soundOffsets;
    for (size_t i = 0; i < cues.size(); ++i) {
        soundOffsets.push_back(out.Pos());
        WriteSound(out, cues[i], cues[i].stream ? 1 : 0, waves[i]);
    }
    out.Patch32(complexAt, out.Pos());
    for (size_t i = 0; i < cues.size(); ++i) {
        out.U8(xact::kCueFlagSound);
        out.U32(soundOffsets[i]);
        out.U32(kAbsent);  // no transitions
        // A cue without a limit option carries the default 255 here, a value ParseDescription
        // refuses as an explicit limit.
        out.U8(cues[i].limit);
        out.U16(0);  // fade in
        out.U16(0);  // fade out
        // The behaviour sits above the low three bits: replace gives 2 << 3 = 16, fail gives 0.
        out.U8((cues[i].replaceOldest ? 2u : 0u) << 3);
    }
    out.Patch32(namesAt, out.Pos());
    const uint32_t namesStart = out.Pos();
    for (const CueSpec& cue : cues) out.Text(cue.name);
    // The length includes the terminators: "jump" and "hit" take 5 + 4 = 9 bytes.
    out.Patch16(nameLengthAt, out.Pos() - namesStart);
    return std::move(out.Result());
}

std::vector<std::string> Fields(const std::string& line) {
    // Without a '#', find returns npos and substr keeps the whole line. Extraction splits on any
    // whitespace, so the '\r' of a CRLF line disappears too, and a blank or comment-only line
    // gives no fields.
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> fields;
    for (std::string field; in >> field;) fields.push_back(field);
    return fields;
}

}  // namespace

// A name's position is the category number stored in cues and the record order in WriteSettings,
// so reordering changes both together. Index 0 must stay the root, since WriteSettings makes it
// the parent of the others.
const std::vector<std::string>& CategoryNames() {
    static const std::vector<std::string> names = {"Global", "Default", "Music", "SE", "BGM"};
    return names;
}

Wave MakeTone(double hertz, uint32_t milliseconds, uint32_t rate) {
    Wave wave;
    wave.rate = rate;
    // The product is taken in 64 bits because 22050 * 200000 already exceeds 32 bits. At 22050 Hz,
    // 500 ms gives 11025 frames.
    const uint32_t frames = static_cast<uint32_t>(static_cast<uint64_t>(rate) * milliseconds / 1000);
    wave.data.reserve(frames * 2u);
    const double step = 2.0 * M_PI * hertz / rate;
    for (uint32_t i = 0; i < frames; ++i) {
        const auto sample = static_cast<int16_t>(std::lround(16383.0 * std::sin(step * i)));
        // Low byte first, whatever the host's byte order: -2 is 0xFFFE and is stored as FE FF.
        wave.data.push_back(static_cast<uint8_t>(sample & 0xFF));
        wave.data.push_back(static_cast<uint8_t>((sample >> 8) & 0xFF));
    }
    return wave;
}

std::vector<uint8_t> MakeWav(const Wave& wave) {
    Writer out;
    out.U32(0x46464952);  // "RIFF"
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36.
    out.U32(36 + static_cast<uint32_t>(wave.data.size()));
    out.U32(0x45564157);  // "WAVE"
    out.U32(0x20746D66);  // "fmt "
    out.U32(16);
    out.U16(1);
    out.U16(wave.channels);
    out.U32(wave.rate);
    // Bytes per second; 22050 Hz mono at 16 bits gives 44100.
    out.U32(wave.rate * wave.FrameBytes());
    out.U16(wave.FrameBytes());
    out.U16(wave.bits);
    out.U32(0x61746164);  // "data"
    out.U32(static_cast<uint32_t>(wave.data.size()));
    out.Bytes(wave.data);
    return std::move(out.Result());
}

// Walks the chunks until the first data chunk, skipping ids it does not know. On failure wave may
// already hold format fields, so callers should use it only after true.
bool ParseWav(const std::vector<uint8_t>& bytes, Wave& wave, std::string& error) {
    if (bytes.size() < 12 || Le(bytes, 0, 4) != 0x46464952 || Le(bytes, 8, 4) != 0x45564157) {
        error = "not a RIFF WAVE file";
        return false;
    }
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t id = Le(bytes, at, 4);
        const uint64_t size = Le(bytes, at + 4, 4);
        const size_t body = at + 8;
        // Subtracting from the file size avoids a sum that could wrap; the loop condition
        // guarantees that body is not past the end.
        if (size > bytes.size() - body) {
            error = "chunk beyond the end of the file";
            return false;
        }
        // The 16 bytes required here cover the furthest read, bits at body + 14. A shorter format
        // chunk is skipped, so a data chunk after it is refused.
        if (id == 0x20746D66 && size >= 16) {
            const uint32_t tag = Le(bytes, body, 2);
            wave.channels = static_cast<uint16_t>(Le(bytes, body + 2, 2));
            wave.rate = Le(bytes, body + 4, 4);
            wave.bits = static_cast<uint16_t>(Le(bytes, body + 14, 2));
            // The upper bounds are the largest 3-bit and 18-bit numbers. Requiring a channel and 8
            // or 16 bits also keeps FrameBytes above zero for the modulo below.
            if (tag != 1 || (wave.bits != 8 && wave.bits != 16) || wave.channels < 1 || wave.channels > 7 ||
                wave.rate < 1000 || wave.rate > 0x3FFFF) {
                error = "only 8- or 16-bit PCM with 1 to 7 channels is supported";
                return false;
            }
            haveFormat = true;
        } else if (id == 0x61746164) {
            if (!haveFormat) {
                error = "data before the format";
                return false;
            }
            // Drops a trailing partial frame: with 16-bit stereo, 1003 bytes become 1000.
            const size_t usable = size - size % wave.FrameBytes();
            wave.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(body),
                             bytes.begin() + static_cast<std::ptrdiff_t>(body + usable));
            if (wave.data.empty()) {
                error = "no samples";
                return false;
            }
            return true;
        }
        // RIFF chunks are padded to an even length that the size field does not count, so a 5-byte
        // body advances by 6.
        at = body + static_cast<size_t>(size) + (size & 1);
    }
    error = "no data chunk";
    return false;
}

// Appends to cues as it goes and stops at the first bad line, so after a failure the cues of
// earlier lines remain in the list.
bool ParseDescription(const std::string& text, std::vector<CueSpec>& cues, std::string& error) {
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const std::vector<std::string> f = Fields(line);
        if (f.empty()) continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (f[0] != "cue" || f.size() < 5) {
            error = where + "expected: cue <name> <category> <memory|stream> <source> [loop] [limit <n>]";
            return false;
        }
        CueSpec cue;
        cue.name = f[1];
        const auto& names = CategoryNames();
        const auto category = std::find(names.begin(), names.end(), f[2]);
        if (category == names.end()) {
            error = where + "unknown category " + f[2];
            return false;
        }
        cue.category = static_cast<uint16_t>(category - names.begin());
        if (f[3] != "memory" && f[3] != "stream") {
            error = where + "the wave bank is memory or stream, not " + f[3];
            return false;
        }
        cue.stream = f[3] == "stream";
        cue.source = f[4];
        // Options may come in any order. In "limit 3 replace loop" the limit branch consumes three
        // fields through ++i, and the loop then goes on with "loop".
        for (size_t i = 5; i < f.size(); ++i) {
            if (f[i] == "loop") {
                cue.loop = true;
            } else if (f[i] == "limit" && i + 1 < f.size()) {
                // Text that is not a number gives 0 from atoi and fails the range test.
                const int limit = std::atoi(f[++i].c_str());
                if (limit < 1 || limit > 254) {
                    error = where + "a limit is 1 to 254";
                    return false;
                }
                cue.limit = static_cast<uint8_t>(limit);
                // fail and replace are recognized only straight after the limit's number;
                // elsewhere they are unknown options.
                if (i + 1 < f.size() && (f[i + 1] == "fail" || f[i + 1] == "replace")) {
                    cue.replaceOldest = f[++i] == "replace";
                }
            } else {
                error = where + "unknown option " + f[i];
                return false;
            }
        }
        for (const CueSpec& other : cues) {
            if (other.name == cue.name) {
                error = where + "cue " + cue.name + " named twice";
                return false;
            }
        }
        cues.push_back(cue);
    }
    if (cues.empty()) error = "no cues";
    return !cues.empty();
}

std::vector<uint8_t> WriteSettings() {
    const auto& names = CategoryNames();
    const uint32_t count = static_cast<uint32_t>(names.size());
    Writer out;
    FileHeader(out, xact::kSettingsMagic, xact::kSettingsToolVersion, xact::kSettingsPlatformWindows);
    out.U16(count);
    out.Zero(12);  // variables, two unknown tables, RPCs, DSP presets and parameters
    // Offsets are computed before anything is written, so these sums must follow the order and
    // sizes of the writes below. The five category names take 7 + 8 + 6 + 3 + 4 = 28 bytes with
    // terminators.
    const uint32_t categories = static_cast<uint32_t>(xact::kSettingsHeaderSize);
    const uint32_t nameIndex = categories + count * static_cast<uint32_t>(xact::kCategorySize);
    const uint32_t namesAt = nameIndex + count * static_cast<uint32_t>(xact::kNameIndexEntrySize);
    uint32_t namesEnd = namesAt;
    for (const std::string& name : names) namesEnd += static_cast<uint32_t>(name.size()) + 1;
    // category, variable, blob 1, category name index, blob 2, variable name index, category
    // names, variable names, RPCs, DSP presets, DSP parameters
    const uint32_t offsets[11] = {categories, nameIndex, nameIndex, nameIndex, namesEnd, namesEnd,
                                  namesAt,    namesEnd,  kAbsent,   kAbsent,   kAbsent};
    // Empty variable tables and blobs still get a position, the point where they would begin; only
    // the RPC and DSP tables are marked absent.
    for (uint32_t offset : offsets) out.U32(offset);
    for (uint32_t i = 0; i < count; ++i) {
        out.U8(xact::kNoInstanceLimit);
        out.U16(0);  // fade in
        out.U16(0);  // fade out
        out.U8(0);   // behaviour: fail
        // The parent category: none for the first, index 0 for the others.
        out.U16(i == 0 ? xact::kNoCategory : 0);
        out.U8(xact::kUnityVolume);
        out.U8(1);  // visible
    }
    // The name index holds only zeros but must take its full space, since namesAt was computed
    // with it.
    out.Zero(count * xact::kNameIndexEntrySize);
    for (const std::string& name : names) out.Text(name);
    return std::move(out.Result());
}

std::vector<uint8_t> WriteWaveBank(const std::string& name, const std::vector<Wave>& waves, bool streaming) {
    const uint32_t alignment = streaming ? xact::kStreamingAlignment : kMemoryAlignment;
    const uint32_t count = static_cast<uint32_t>(waves.size());
    const uint32_t bankData = static_cast<uint32_t>(xact::kWaveBankHeaderSize);
    const uint32_t entries = bankData + static_cast<uint32_t>(xact::kWaveBankDataSize);
    const uint32_t names = entries + count * static_cast<uint32_t>(xact::kWaveEntrySize);
    const uint32_t namesEnd = names + count * static_cast<uint32_t>(xact::kNameFieldSize);
    // Rounds up to a multiple of alignment: with 4, 150 becomes 153 / 4 * 4 = 152.
    const uint32_t data = (namesEnd + alignment - 1) / alignment * alignment;
    std::vector<uint32_t> offsets;
    uint32_t dataLength = 0;
    for (const Wave& wave : waves) {
        // Offsets count from the start of the data segment, and only the start of a wave is
        // aligned. With alignment 4, waves of 5 and 6 bytes get offsets 0 and 8 and a dataLength
        // of 14.
        dataLength = (dataLength + alignment - 1) / alignment * alignment;
        offsets.push_back(dataLength);
        dataLength += static_cast<uint32_t>(wave.data.size());
    }

    Writer out;
    out.U32(xact::kWaveBankMagic);
    out.U32(xact::kContentVersion);
    out.U32(xact::kWaveBankHeaderVersion);
    const uint32_t segments[xact::kSegmentCount][2] = {
        {bankData, static_cast<uint32_t>(xact::kWaveBankDataSize)},
        {entries, names - entries},
        {names, 0},
        {names, namesEnd - names},
        {data, dataLength}};
    // Each segment is a file position and a byte length; the third is empty and shares its
    // position with the names.
    for (const auto& segment : segments) {
        out.U32(segment[0]);
        out.U32(segment[1]);
    }
    out.U32((streaming ? xact::kWaveBankStreaming : 0) | xact::kWaveBankEntryNames);
    out.U32(count);
    out.Fixed(name, xact::kNameFieldSize);
    out.U32(static_cast<uint32_t>(xact::kWaveEntrySize));
    out.U32(static_cast<uint32_t>(xact::kNameFieldSize));
    out.U32(alignment);
    out.U32(0);   // compact format, unused
    out.Zero(8);  // build time
    for (size_t i = 0; i < waves.size(); ++i) {
        const Wave& wave = waves[i];
        // The low four bits are left for flags, so 11025 frames are stored as 176400.
        out.U32(wave.Frames() << 4);  // flags 0, duration in samples
        out.U32(xact::PackWaveFormat(xact::kFormatPcm, wave.channels, wave.rate, wave.FrameBytes(),
                                     wave.bits == 16));
        out.U32(offsets[i]);
        out.U32(static_cast<uint32_t>(wave.data.size()));
        out.U32(0);  // loop: the whole wave
        out.U32(wave.Frames());
    }
    for (size_t i = 0; i < waves.size(); ++i) out.Fixed("wave" + std::to_string(i), xact::kNameFieldSize);
    // Brings the position to data, provided the fields above add up to the declared header sizes;
    // the padding loop below relies on that position.
    out.Align(alignment);
    for (size_t i = 0; i < waves.size(); ++i) {
        while (out.Pos() < data + offsets[i]) out.U8(0);
        out.Bytes(waves[i].data);
    }
    return std::move(out.Result());
}

// Reads all sources before assigning to banks, so a failure leaves banks unchanged.
bool Build(const std::vector<CueSpec>& cues, const std::string& folder, Banks& banks, std::string& error) {
    // One entry per distinct source in each bank.
    std::vector<Wave> waves[2];
    std::map<std::string, uint16_t> index[2];
    std::vector<uint16_t> cueWaves;
    for (const CueSpec& cue : cues) {
        const int bank = cue.stream ? 1 : 0;
        // Sources are matched by their text as written, separately for each bank. Two memory cues
        // on x.wav share entry 0, while a stream cue on x.wav loads it again as entry 0 of the
        // other bank.
        auto found = index[bank].find(cue.source);
        if (found == index[bank].end()) {
            Wave wave;
            if (!ReadSource(cue.source, folder, wave, error)) return false;
            waves[bank].push_back(std::move(wave));
            found = index[bank].emplace(cue.source, static_cast<uint16_t>(waves[bank].size() - 1)).first;
        }
        cueWaves.push_back(found->second);
    }
    banks.settings = WriteSettings();
    banks.waveBank = WriteWaveBank(kWaveBankName, waves[0], false);
    banks.streamWaveBank = WriteWaveBank(kStreamWaveBankName, waves[1], true);
    // cueWaves gained one number per cue in cue order, the pairing WriteSoundBank indexes by.
    banks.soundBank = WriteSoundBank(cues, cueWaves);
    return true;
}

}  // namespace soundbank
