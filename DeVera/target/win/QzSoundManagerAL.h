// The sound manager over the audio device: the four sound files under "USRDIR/sound/", effects by
// cue index, music by file name, volumes, the other players' voice and the headset.
#pragma once

#include "IQzGameManager.h"
#include "IQzSoundManager.h"
#include "mox/Headset.h"

#include <string>
#include <utility>

namespace mox {
class AudioDevice;
}

namespace QZW {
namespace Win {

class CQzSoundManagerAL : public IQzSoundManager, public CQzManagerBase {
public:
    // Thrown by Init when the audio device or the headset detection cannot start.
    static constexpr int kInitFailure = 1;

    // headsetProbe: replaces the count of SDL's capture devices (for tests).
    explicit CQzSoundManagerAL(mox::Headset::Probe headsetProbe = {})
        : m_headsetProbe(std::move(headsetProbe)) {}
    ~CQzSoundManagerAL() override;
    CQzSoundManagerAL(const CQzSoundManagerAL&) = delete;
    CQzSoundManagerAL& operator=(const CQzSoundManagerAL&) = delete;

    // Starts the audio device on the sound files and the headset detection; throws kInitFailure
    // when either cannot start.
    void Init(IQzGameManager* owner) override;
    void Term() override;
    void Update() override;

    void SetMasterVolume(float volume) override;
    void SetSEVolume(float volume) override;
    void SetBGMVolume(float volume) override;
    int GetMasterVolume() override;
    int GetSEVolume() override;
    int GetBGMVolume() override;
    int LoadWav(const char* path) override;
    int LoadMp3(const char*) override { return 0; }
    int PlaySEChannel(int channel, uint16_t index, int param, float volume) override;
    int PlaySE(uint16_t index, int param, float volume) override;
    int PlaySEVolume(uint16_t index, float volume) override;
    void StopSE(int id) override;
    void StopAllSE() override;
    void PauseSE(int id) override;
    void ResumeSE(int id) override;
    bool IsEndSE(int id) override;
    void PlayBGMFile(const char* path, bool loop, float volume) override;
    void PlayBGM(const char* path, float volume) override;
    void StopBGM() override;
    void PauseBGM() override;
    void ResumeBGM() override;
    bool IsEndBGM() override;
    void ReserveSoundChannel(int) override {}
    void ReleaseSoundChannel(int) override {}
    bool IsReady() override;
    void BeginVoiceChat() override {}
    void EndVoiceChat() override {}
    void SubmitVoice(uint64_t peer, const void* pcm, int bytes) override;
    bool IsHeadsetPresent() override;

    // The audio device, for tests; null before Init and after Term.
    mox::AudioDevice* GetAudioDevice() { return m_pDevice; }

    // The cue name of a file path: after the last "/", cut before the last ".".
    static std::string CueName(const char* path);
    // A volume x 255 as the getters answer it: truncated toward zero, saturated to the int range.
    static int ScaleVolume(float volume);

private:
    mox::Headset::Probe m_headsetProbe;
    mox::AudioDevice* m_pDevice = nullptr;
    mox::Headset* m_pHeadset = nullptr;
};

}  // namespace Win
}  // namespace QZW
