// Structure checks of the XACT3 files before the audio engine parses them: the engine's parsers
// trust every count and offset, so a damaged file would make them read or write out of bounds.
// Each check walks the file the way the engine will and answers an empty text when the engine can
// load it safely, else what is wrong (and at which byte).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mox {

struct XactWaveBankInfo {
    std::string name;
    uint32_t entryCount = 0;
    // Bytes of the file the engine reads before playing (header, bank data, entries, names).
    uint64_t headerBytes = 0;
};

struct XactWaveRef {
    uint8_t waveBank = 0;  // index into the sound bank's wave bank names
    uint16_t wave = 0;     // entry of that wave bank
};

struct XactSoundBankInfo {
    std::vector<std::string> waveBanks;
    // Per cue index: the waves its sound plays.
    std::vector<std::vector<XactWaveRef>> cueWaves;
};

namespace XactBankCheck {

// Global settings; categoryCount receives the number of categories.
std::string Settings(const uint8_t* data, size_t size, uint16_t* categoryCount);

// The part of a wave bank file that says how many bytes the engine reads before playing: the
// header alone (at least kWaveBankHeaderSize bytes); sets info->headerBytes.
std::string WaveBankHeader(const uint8_t* data, size_t size, uint64_t fileSize, XactWaveBankInfo* info);

// A wave bank: data holds at least info's headerBytes bytes of a file of fileSize bytes.
std::string WaveBank(const uint8_t* data, size_t size, uint64_t fileSize, bool streaming,
                     XactWaveBankInfo* info);

// A sound bank whose sounds may name categories below categoryCount.
std::string SoundBank(const uint8_t* data, size_t size, uint16_t categoryCount, XactSoundBankInfo* info);

}  // namespace XactBankCheck
}  // namespace mox
