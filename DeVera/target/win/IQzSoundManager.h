// The engine's sound interface: sound effects by cue index answered with an SE id (-1 when none
// started), one background music by file name, volumes per category, readiness for the boot.
#pragma once

#include <cstdint>

namespace QZW {

class IQzGameManager;

class IQzSoundManager {
public:
    virtual ~IQzSoundManager() = default;
    virtual void SetMasterVolume(float volume) = 0;
    virtual void SetSEVolume(float volume) = 0;
    virtual void SetBGMVolume(float volume) = 0;
    // Volumes x 255, truncated toward zero.
    virtual int GetMasterVolume() = 0;
    virtual int GetSEVolume() = 0;
    virtual int GetBGMVolume() = 0;
    // The cue index of the path's cue name (0xFFFF when unknown); nothing is loaded.
    virtual int LoadWav(const char* path) = 0;
    virtual int LoadMp3(const char* path) = 0;
    virtual int PlaySEChannel(int channel, uint16_t index, int param, float volume) = 0;
    virtual int PlaySE(uint16_t index, int param, float volume) = 0;
    virtual int PlaySEVolume(uint16_t index, float volume) = 0;
    virtual void StopSE(int id) = 0;
    virtual void StopAllSE() = 0;
    virtual void PauseSE(int id) = 0;
    virtual void ResumeSE(int id) = 0;
    virtual bool IsEndSE(int id) = 0;
    virtual void PlayBGMFile(const char* path, bool loop, float volume) = 0;
    virtual void PlayBGM(const char* path, float volume) = 0;
    virtual void StopBGM() = 0;
    virtual void PauseBGM() = 0;
    virtual void ResumeBGM() = 0;
    // True while a music cue is held (despite the name), false when none is.
    virtual bool IsEndBGM() = 0;
    virtual void ReserveSoundChannel(int channel) = 0;
    virtual void ReleaseSoundChannel(int channel) = 0;
    virtual bool IsReady() = 0;
    virtual void BeginVoiceChat() = 0;
    virtual void EndVoiceChat() = 0;
    virtual void SubmitVoice(uint64_t peer, const void* pcm, int bytes) = 0;
    virtual bool IsHeadsetPresent() = 0;
};

}  // namespace QZW
