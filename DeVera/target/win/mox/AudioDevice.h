// The XACT-model sound engine (FAudio's FACT): global settings, the in-memory and streaming wave
// banks, the sound bank, the categories "SE" and "BGM", the playing sound effects keyed by SE id and
// the one background-music cue, and the worker thread that runs the engine's work every 16 ms.
//
// The engine reports a stopped cue on whatever thread stopped it (the caller's own inside a stop or
// play call, or the engine's mixing thread when a sound ends). The report only queues the cue; the
// main thread takes the queue at the start of every cue operation and in Update, removes the cue
// from the table, forgets it as the music, and destroys it. So the cue table is the main thread's
// alone and no lock is held while the engine is called.
#pragma once

#include "mox/Thread.h"
#include "mox/VoiceChat.h"
#include "mox/XactBankCheck.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

struct FACTAudioEngine;
struct FACTWaveBank;
struct FACTSoundBank;
struct FACTCue;
struct FACTNotification;
struct FAudio;
struct FAudioVoice;
struct FAudioIOStream;

namespace mox {

class AudioDevice {
public:
    static constexpr uint16_t kInvalidIndex = 0xFFFF;
    static constexpr uint16_t kInvalidCategory = 0xFFFF;
    static constexpr float kVolumeMax = 16777216.0f;
    static constexpr int32_t kFail = static_cast<int32_t>(0x80004005);
    static constexpr int kWorkIntervalMs = 16;
    static constexpr uint32_t kLookAheadMs = 250;
    static constexpr uint16_t kStreamPacketSectors = 64;

    AudioDevice();
    virtual ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Starts the engine on the settings file and loads the banks; false at the first failure, with
    // everything made so far released again.
    virtual bool Init(const char* settingsPath, const char* waveBankPath, const char* streamWaveBankPath,
                      const char* soundBankPath);
    virtual void Term();
    // Main thread, once per frame: handles stopped cues and starts the worker thread once.
    virtual void Update();
    // 0, or kFail when a file cannot be read or is refused, or the engine's error.
    virtual int32_t LoadBanks(const char* waveBankPath, const char* streamWaveBankPath,
                              const char* soundBankPath);

    virtual int PlayWithId(int id, uint16_t index);
    virtual int PlayByName(const char* name);
    virtual int PlayByIndex(uint16_t index);
    virtual void Stop(int id);
    virtual void StopAll();
    virtual void Pause(int id) { SetPause(id, true); }
    virtual void Resume(int id) { SetPause(id, false); }
    virtual void SetPause(int id, bool pause);
    virtual bool IsEnd(int id);
    virtual void PlayBGMByName(const char* name);
    virtual void PlayBGMByIndex(uint16_t index);
    virtual void StopBGM();
    virtual void PauseBGM() { SetBGMPause(true); }
    virtual void ResumeBGM() { SetBGMPause(false); }
    virtual void SetBGMPause(bool pause);
    virtual bool IsBGMPlaying();
    // Queues decompressed voice (16-bit mono at the voice rate) for the peer's channel; false while
    // the device is not ready.
    virtual bool SubmitVoice(uint64_t peer, const void* data, int bytes);
    // A started cue, owned by the device: it stays valid until it has stopped and the next cue
    // operation or Update has run. Null when not ready, for an unknown or unplayable index, or when
    // the engine refused to start it (an instance limit).
    virtual FACTCue* PlayCueByName(const char* name);
    virtual FACTCue* PlayCueByIndex(uint16_t index);
    virtual void StopCueByName(const char* name);
    virtual void StopCueByIndex(uint16_t index);
    virtual void SetMasterVolume(float volume);
    virtual void SetSEVolume(float volume);
    virtual void SetBGMVolume(float volume);
    virtual float GetMasterVolume();
    virtual float GetSEVolume();
    virtual float GetBGMVolume();
    virtual uint16_t GetCueIndex(const char* name);
    virtual bool IsReady() { return m_ready.load(); }

    // For tests and diagnosis: the categories found, the engine's volume of a category name, the
    // number of sound effects in the table and of cues not yet destroyed.
    uint16_t GetSECategory() const { return m_seCategory; }
    uint16_t GetBGMCategory() const { return m_bgmCategory; }
    size_t GetTableSize() const { return m_cueTable.size(); }
    size_t GetLiveCueCount() const { return m_liveCues.size(); }
    bool IsWorkerRunning() const { return m_worker.IsRunning(); }
    // The voice playback; null before Init and after Term.
    VoiceChat* GetVoiceChat() { return m_voiceChat; }
    // The cue's stopped report has been queued (any thread may ask).
    bool HasQueuedStop(const FACTCue* cue);

private:
    static void OnNotification(const FACTNotification* notification);
    void DoWorkLoop();
    void Release();
    bool StartEngine(const char* settingsPath);
    int32_t LoadMemoryWaveBank(const char* path);
    int32_t LoadStreamWaveBank(const char* path);
    int32_t LoadSoundBank(const char* path);
    void MarkPlayableCues();
    void HandleStoppedCues();
    void DestroyCue(FACTCue* cue);
    int NextSEId();
    int Enter(int id, FACTCue* cue);
    void ApplyVolume(uint16_t category, float volume);
    static float Clamp(float volume);

    FACTAudioEngine* m_engine = nullptr;
    FAudio* m_audio = nullptr;
    FAudioVoice* m_master = nullptr;
    bool m_engineStarted = false;
    std::atomic<bool> m_ready{false};
    FACTWaveBank* m_waveBank = nullptr;
    void* m_waveBankView = nullptr;
    size_t m_waveBankSize = 0;
    XactWaveBankInfo m_waveBankInfo;
    uint16_t m_seCategory = kInvalidCategory;
    FACTWaveBank* m_streamWaveBank = nullptr;
    FAudioIOStream* m_streamFile = nullptr;
    XactWaveBankInfo m_streamWaveBankInfo;
    uint16_t m_bgmCategory = kInvalidCategory;
    FACTSoundBank* m_soundBank = nullptr;
    std::vector<uint8_t> m_soundBankBytes;
    XactSoundBankInfo m_soundBankInfo;
    uint16_t m_categoryCount = 0;
    std::vector<bool> m_playable;
    float m_masterVolume = 1.0f;
    float m_seVolume = 1.0f;
    float m_bgmVolume = 1.0f;
    std::map<int, FACTCue*> m_cueTable;
    FACTCue* m_bgmCue = nullptr;
    std::set<FACTCue*> m_liveCues;
    int m_lastSEId = 0;
    VoiceChat* m_voiceChat = nullptr;
    // Guards only the queue of stopped cues, filled by the engine's reports on any thread.
    std::mutex m_stoppedLock;
    std::vector<FACTCue*> m_stoppedCues;
    bool m_threadStartPending = false;
    Thread<AudioDevice> m_worker;
    // Held by the worker loop while it runs; Term takes it before the engine goes down.
    std::mutex m_workerMutex;
};

}  // namespace mox
