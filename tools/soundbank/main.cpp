// soundbank build <description> <output-folder>: writes qzl3.xgs, "Wave Bank.xwb",
//   "Stream Wave Bank.xwb" and "Sound Bank.xsb", then loads them with the audio device to check
//   that every cue is found under its name.
// soundbank tone <output.wav> <hertz> <milliseconds>: writes a mono 16-bit sine tone.
#include "SoundBankBuilder.h"

#include "mox/AudioDevice.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// A command line tool that turns a cue description into four bank files, or writes a single test
// tone. In a build, the description is read whole, parsed into cues, built into banks in memory
// and written out. The audio device then reads those same files back, so a build succeeds only if
// the written banks load and the cues resolve. Each step runs only if the one before it succeeded,
// and failures reach the caller as a false result or a nonzero exit code.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) std::fprintf(stderr, "soundbank: cannot write %s\n", path.c_str());
    return static_cast<bool>(file);
}

// Gives "sounds" for "sounds/list.txt" and "." for a bare "list.txt". Only '/' counts as a
// separator.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Loads the written files as the engine will and finds every cue by its name.
bool Check(const std::string& out, const std::vector<soundbank::CueSpec>& cues) {
    // Checking needs no sound to be heard.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    mox::AudioDevice device;
    if (!device.Init((out + "/qzl3.xgs").c_str(), (out + "/Wave Bank.xwb").c_str(),
                     (out + "/Stream Wave Bank.xwb").c_str(), (out + "/Sound Bank.xsb").c_str())) {
        std::fprintf(stderr, "soundbank: the audio device does not load the banks in %s\n", out.c_str());
        return false;
    }
    // From here on failures are collected in ok instead of returned, so one run reports every
    // mismatched cue and still reaches Term.
    bool ok = device.GetSECategory() != mox::AudioDevice::kInvalidCategory &&
              device.GetBGMCategory() != mox::AudioDevice::kInvalidCategory;
    for (size_t i = 0; i < cues.size(); ++i) {
        // A cue's index must equal its position in the description: the third cue has to come back
        // as 2. Finding the name at another index is also a failure.
        if (device.GetCueIndex(cues[i].name.c_str()) != i) {
            std::fprintf(stderr, "soundbank: cue %s is not found at index %zu\n", cues[i].name.c_str(), i);
            ok = false;
        }
    }
    device.Term();
    return ok;
}

int Build(const std::string& descriptionPath, const std::string& out) {
    std::ifstream file(descriptionPath, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "soundbank: cannot read %s\n", descriptionPath.c_str());
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<soundbank::CueSpec> cues;
    soundbank::Banks banks;
    std::string error;
    // The || skips building when parsing fails, so error holds the message of the step that
    // stopped.
    if (!soundbank::ParseDescription(text, cues, error) ||
        !soundbank::Build(cues, FolderOf(descriptionPath), banks, error)) {
        std::fprintf(stderr, "soundbank: %s: %s\n", descriptionPath.c_str(), error.c_str());
        return 1;
    }
    // Writing stops at the first failure, and files already written stay in the folder.
    const bool written = WriteFile(out + "/qzl3.xgs", banks.settings) &&
                         WriteFile(out + "/Wave Bank.xwb", banks.waveBank) &&
                         WriteFile(out + "/Stream Wave Bank.xwb", banks.streamWaveBank) &&
                         WriteFile(out + "/Sound Bank.xsb", banks.soundBank);
    return written && Check(out, cues) ? 0 : 1;
}

}  // namespace

// Exits with 0 on success, 1 when a command fails and 2 when the command or its argument count is
// wrong.
int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "build" && argc == 4) return Build(argv[2], argv[3]);
    if (command == "tone" && argc == 5) {
        const double hertz = std::atof(argv[3]);
        const long ms = std::atol(argv[4]);
        // atof and atol return 0 for text that is not a number, so "abc" is rejected here. The
        // negated comparison also rejects NaN, which hertz <= 0 would let through.
        if (!(hertz > 0) || ms <= 0) {
            std::fprintf(stderr, "soundbank: bad tone %s Hz, %s ms\n", argv[3], argv[4]);
            return 1;
        }
        return WriteFile(argv[2], soundbank::MakeWav(soundbank::MakeTone(hertz, static_cast<uint32_t>(ms))))
                   ? 0
                   : 1;
    }
    std::fprintf(stderr,
                 "usage: soundbank build <description> <output-folder>\n"
                 "       soundbank tone <output.wav> <hertz> <milliseconds>\n");
    return 2;
}
