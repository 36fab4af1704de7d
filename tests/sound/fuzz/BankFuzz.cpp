// Fuzz target: the first byte says which kind of sound file the rest is. The file goes through the
// check; when it passes, FAudio's sound engine loads it (one engine for the whole run, started on
// no settings, so the sound banks' sounds may name its three own categories).
#include "mox/XactBankCheck.h"

#include <FACT.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

FACTAudioEngine* Engine() {
    static FACTAudioEngine* engine = [] {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        FACTAudioEngine* made = nullptr;
        FACTRuntimeParameters parameters{};
        if (FACTCreateEngine(0, &made) != 0 || FACTAudioEngine_Initialize(made, &parameters) != 0)
            std::abort();
        return made;
    }();
    return engine;
}

void LoadSettings(const std::vector<uint8_t>& bytes) {
    FACTAudioEngine* engine = nullptr;
    if (FACTCreateEngine(0, &engine) != 0) return;
    FACTRuntimeParameters parameters{};
    std::vector<uint8_t> copy = bytes;
    parameters.pGlobalSettingsBuffer = copy.data();
    parameters.globalSettingsBufferSize = static_cast<uint32_t>(copy.size());
    if (FACTAudioEngine_Initialize(engine, &parameters) == 0) FACTAudioEngine_ShutDown(engine);
    FACTAudioEngine_Release(engine);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t kind = data[0] % 4;
    // The engine parses its own copy, sized exactly, so reads past the end are seen.
    std::vector<uint8_t> bytes(data + 1, data + size);
    if (bytes.empty()) return 0;
    if (kind == 0) {
        // Starting an engine per input is slow: only settings the check passes are started.
        if (mox::XactBankCheck::Settings(bytes.data(), bytes.size(), nullptr).empty()) LoadSettings(bytes);
        return 0;
    }
    if (kind == 1 || kind == 2) {
        const bool streaming = kind == 2;
        if (!mox::XactBankCheck::WaveBank(bytes.data(), bytes.size(), bytes.size(), streaming, nullptr)
                 .empty())
            return 0;
        FACTWaveBank* bank = nullptr;
        if (streaming) {
            FAudioIOStream* file = FAudio_memopen(bytes.data(), static_cast<int>(bytes.size()));
            FACTStreamingParameters parameters{};
            parameters.file = file;
            parameters.packetSize = 64;
            if (FACTAudioEngine_CreateStreamingWaveBank(Engine(), &parameters, &bank) == 0)
                FACTWaveBank_Destroy(bank);
            FAudio_close(file);
        } else if (FACTAudioEngine_CreateInMemoryWaveBank(
                       Engine(), bytes.data(), static_cast<uint32_t>(bytes.size()), 0, 0, &bank) == 0) {
            FACTWaveBank_Destroy(bank);
        }
        return 0;
    }
    if (!mox::XactBankCheck::SoundBank(bytes.data(), bytes.size(), 3, nullptr).empty()) return 0;
    FACTSoundBank* bank = nullptr;
    if (FACTAudioEngine_CreateSoundBank(Engine(), bytes.data(), static_cast<uint32_t>(bytes.size()), 0, 0,
                                        &bank) == 0) {
        FACTSoundBank_Destroy(bank);
    }
    return 0;
}
