// Layout constants of the XACT3 files the audio engine loads: global settings (.xgs), sound bank
// (.xsb) and wave banks (.xwb). All fields are little-endian. The bank checker reads these layouts,
// the sound-bank builder writes them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mox {
namespace xact {

inline constexpr uint16_t kContentVersion = 46;
inline constexpr uint16_t kSettingsToolVersion = 42;
inline constexpr uint16_t kSoundBankToolVersion = 43;
inline constexpr uint32_t kWaveBankHeaderVersion = 44;
inline constexpr uint8_t kSettingsPlatformWindows = 3;
inline constexpr uint8_t kSoundBankPlatformWindows = 1;

// Four-byte signatures, as they read as a little-endian u32.
inline constexpr uint32_t kSettingsMagic = 0x46534758;   // "XGSF"
inline constexpr uint32_t kSoundBankMagic = 0x4B424453;  // "SDBK"
inline constexpr uint32_t kWaveBankMagic = 0x444E4257;   // "WBND"

// Global settings: header, then per category instance limit (u8), fade in and out (u16 ms),
// max-instance behaviour (u8, value << 3), parent (u16, 0xFFFF for none), volume (u8), visibility
// (u8); per variable accessibility (u8) and initial, minimum, maximum value (f32).
inline constexpr size_t kSettingsHeaderSize = 77;
inline constexpr size_t kCategorySize = 10;
inline constexpr size_t kVariableSize = 13;
inline constexpr size_t kNameIndexEntrySize = 6;

// Sound bank: header with the bank's 64-byte name, 64-byte wave bank names, sounds, cues, names.
inline constexpr size_t kSoundBankHeaderSize = 138;
inline constexpr size_t kNameFieldSize = 64;
inline constexpr size_t kSoundHeaderSize = 9;       // flags, category, volume, pitch, priority, length
inline constexpr size_t kSoundTrackHeaderSize = 9;  // volume, events offset, filter, frequency
inline constexpr size_t kSimpleCueSize = 5;         // flags, sound offset
inline constexpr size_t kComplexCueSize = 15;       // + transitions, limit, fades, behaviour
inline constexpr size_t kPlayWaveEventSize = 16;    // info, random offset, separator, 9 bytes
inline constexpr uint8_t kSoundFlagComplex = 0x01;  // tracks with events follow
inline constexpr uint8_t kSoundFlagsRpc = 0x0E;
inline constexpr uint8_t kSoundFlagDsp = 0x10;
inline constexpr uint8_t kCueFlagSound = 0x04;  // the cue names a sound, not a variation
inline constexpr uint8_t kEventStop = 0;
inline constexpr uint8_t kEventPlayWave = 1;
inline constexpr uint8_t kEventSeparator = 0xFF;
inline constexpr uint8_t kLoopForever = 255;
inline constexpr uint8_t kNoInstanceLimit = 255;
inline constexpr uint16_t kNoCategory = 0xFFFF;
// The volume byte that stands for 0 dB (unity gain).
inline constexpr uint8_t kUnityVolume = 180;

// Wave bank: header (signature, versions, five segments), bank data, 24-byte entries, names, waves.
inline constexpr size_t kWaveBankHeaderSize = 52;
inline constexpr size_t kWaveBankDataSize = 96;
inline constexpr size_t kWaveEntrySize = 24;
inline constexpr int kSegmentBankData = 0;
inline constexpr int kSegmentEntryMetaData = 1;
inline constexpr int kSegmentSeekTables = 2;
inline constexpr int kSegmentEntryNames = 3;
inline constexpr int kSegmentWaveData = 4;
inline constexpr int kSegmentCount = 5;
inline constexpr uint32_t kWaveBankStreaming = 0x00000001;
inline constexpr uint32_t kWaveBankEntryNames = 0x00010000;
inline constexpr uint32_t kWaveBankCompact = 0x00020000;
inline constexpr uint32_t kWaveBankSeekTables = 0x00080000;
inline constexpr uint32_t kStreamingAlignment = 2048;
inline constexpr uint32_t kFormatPcm = 0;
inline constexpr uint32_t kFormatAdpcm = 2;

// The packed wave format of an entry: tag (2 bits), channels (3), sample rate (18), block align (8),
// 16-bit samples (1).
inline constexpr uint32_t PackWaveFormat(uint32_t tag, uint32_t channels, uint32_t rate, uint32_t blockAlign,
                                         bool sixteenBit) {
    return (tag & 0x3) | ((channels & 0x7) << 2) | ((rate & 0x3FFFF) << 5) | ((blockAlign & 0xFF) << 23) |
           (sixteenBit ? 0x80000000u : 0u);
}
inline constexpr uint32_t FormatTag(uint32_t format) { return format & 0x3; }
inline constexpr uint32_t FormatChannels(uint32_t format) { return (format >> 2) & 0x7; }
inline constexpr uint32_t FormatRate(uint32_t format) { return (format >> 5) & 0x3FFFF; }
inline constexpr uint32_t FormatBlockAlign(uint32_t format) { return (format >> 23) & 0xFF; }
inline constexpr bool FormatSixteenBit(uint32_t format) { return (format >> 31) != 0; }

}  // namespace xact
}  // namespace mox
