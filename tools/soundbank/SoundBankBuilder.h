// The sound-bank builder: the global settings, the sound bank and the two wave banks (in-memory and
// streaming) that the audio device loads, from a text description and PCM WAV files.
//
// Description, one statement a line ("#" starts a comment, fields are separated by blanks):
//   cue <name> <category> <memory|stream> <source> [loop] [limit <n> [fail|replace]]
// category is one of Global, Default, Music, SE, BGM; source is a WAV file relative to the
// description's folder, or tone:<hertz>:<milliseconds> for a generated sine tone. A looping cue
// plays until stopped; a limit lets at most n instances of the cue play at once, refusing a further
// one (fail, the default) or stopping the oldest (replace).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundbank {

// Interleaved little-endian PCM samples.
struct Wave {
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    std::vector<uint8_t> data;

    uint32_t FrameBytes() const { return channels * (bits / 8u); }
    uint32_t Frames() const {
        return FrameBytes() == 0 ? 0 : static_cast<uint32_t>(data.size() / FrameBytes());
    }
};

struct CueSpec {
    std::string name;
    uint16_t category = 0;
    bool stream = false;
    std::string source;
    bool loop = false;
    uint8_t limit = 255;
    bool replaceOldest = false;
};

struct Banks {
    std::vector<uint8_t> settings;
    std::vector<uint8_t> soundBank;
    std::vector<uint8_t> waveBank;
    std::vector<uint8_t> streamWaveBank;
};

// The categories of the settings, in index order.
const std::vector<std::string>& CategoryNames();

// A mono 16-bit sine tone at half of full scale.
Wave MakeTone(double hertz, uint32_t milliseconds, uint32_t rate = 22050);

// A canonical RIFF WAVE file of the samples.
std::vector<uint8_t> MakeWav(const Wave& wave);

// Reads an 8- or 16-bit PCM WAV file (1 to 7 channels); false with a message otherwise.
bool ParseWav(const std::vector<uint8_t>& bytes, Wave& wave, std::string& error);

bool ParseDescription(const std::string& text, std::vector<CueSpec>& cues, std::string& error);

std::vector<uint8_t> WriteSettings();
std::vector<uint8_t> WriteWaveBank(const std::string& name, const std::vector<Wave>& waves, bool streaming);

// Builds the four files; sources are read relative to folder. False with a message on failure.
bool Build(const std::vector<CueSpec>& cues, const std::string& folder, Banks& banks, std::string& error);

}  // namespace soundbank
