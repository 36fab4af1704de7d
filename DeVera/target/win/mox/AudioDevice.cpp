/*
 * Brings up the FACT engine on an FAudio engine and mastering voice made here, checks and loads
 * the banks, and plays, pauses and stops cues. Init builds everything in order, and Release undoes
 * it after a failure, on Term and on destruction. Every cue starts in PlayCueByIndex, which puts
 * it in the set of live cues; that set decides what is still to be destroyed, while the effect
 * table and the music pointer only refer to cues in it. HandleStoppedCues takes finished cues out
 * of all three. The worker thread starts in the first Update after Init.
 */
#include "mox/AudioDevice.h"

#include "mox/DebugTrace.h"
#include "mox/XactBankCheck.h"
#include "mox/XactFormat.h"

#include <FACT.h>
#include <FAudio.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstring>

namespace mox {
namespace {

// The source file and line that a notification without its device names in the assertion line.
constexpr char kNotificationAssertFile[] = "mox_audio_device";
constexpr int kNotificationAssertLine = 400;

// The whole of a regular file, or false.
bool ReadFile(const char* path, std::vector<uint8_t>& bytes, size_t limit = SIZE_MAX) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok) {
        // The limit lets a caller read just the start of a large file. A file shorter than the
        // limit still succeeds, and an empty one succeeds with no bytes, so callers must look at
        // the size themselves.
        bytes.resize(std::min(static_cast<size_t>(info.st_size), limit));
        size_t done = 0;
        while (ok && done < bytes.size()) {
            const ssize_t got = pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
            // Zero bytes before the expected end means that the file shrank after fstat; it counts
            // as a failure and also keeps the loop from spinning.
            ok = got > 0;
            if (ok) done += static_cast<size_t>(got);
        }
    }
    close(fd);
    return ok;
}

// Zero stands alike for a missing, an irregular and an empty file.
uint64_t FileSize(const char* path) {
    struct stat info {};
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    return static_cast<uint64_t>(info.st_size);
}

// FAudio 23.02's sound engine clears two of the mutexes it makes here before its shutdown would free
// them; the leak checker is told to overlook what the creation allocates.
uint32_t CreateEngine(FACTAudioEngine** engine) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    const uint32_t result = FACTCreateEngine(0, engine);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    return result;
}

}  // namespace

AudioDevice::AudioDevice() = default;

// Calls Release and not Term, since Term does nothing on a device that is not ready. After an
// earlier Term the pointers are null and there is nothing left to free.
AudioDevice::~AudioDevice() { Release(); }

bool AudioDevice::Init(const char* settingsPath, const char* waveBankPath, const char* streamWaveBankPath,
                       const char* soundBankPath) {
    // A device that already has an engine is left untouched; Term must come before another Init.
    if (m_engine != nullptr) return false;
    if (!StartEngine(settingsPath)) {
        Release();
        return false;
    }
    FACTNotificationDescription description{};
    description.type = FACTNOTIFICATIONTYPE_CUESTOP;
    // The flag keeps the registration in force after the first report, and the invalid indices tie
    // it to no single cue or wave, so one registration serves all cues.
    description.flags = FACT_FLAG_NOTIFICATION_PERSIST;
    description.cueIndex = FACTINDEX_INVALID;
    description.waveIndex = FACTINDEX_INVALID;
    // Handed back with each report; the static callback finds its device through it.
    description.pvContext = this;
    if (FACTAudioEngine_RegisterNotification(m_engine, &description) != 0 ||
        LoadBanks(waveBankPath, streamWaveBankPath, soundBankPath) != 0) {
        Release();
        return false;
    }
    m_voiceChat = new VoiceChat();
    if (!m_voiceChat->Init(m_audio)) {
        Release();
        return false;
    }
    m_ready = true;
    // The worker is not started here but by the next Update. m_ready has to be true by then, or
    // its loop would end at once.
    m_threadStartPending = true;
    return true;
}

// On failure whatever was already made stays in the members for the caller's Release. A missing or
// empty settings file is accepted and the engine runs without settings, but a file that is present
// and refused by the check fails the start.
bool AudioDevice::StartEngine(const char* settingsPath) {
    if (CreateEngine(&m_engine) != 0) {
        m_engine = nullptr;
        DebugTrace("AudioDevice: the sound engine could not be created\n");
        return false;
    }
    std::vector<uint8_t> settings;
    m_categoryCount = 3;  // the engine's own categories when there are no settings
    if (ReadFile(settingsPath, settings) && !settings.empty()) {
        const std::string error = XactBankCheck::Settings(settings.data(), settings.size(), &m_categoryCount);
        if (!error.empty()) {
            DebugTrace("AudioDevice: %s refused: %s\n", settingsPath, error.c_str());
            return false;
        }
    } else {
        settings.clear();
    }
    if (FAudioCreate(&m_audio, 0, FAUDIO_DEFAULT_PROCESSOR) != 0) {
        m_audio = nullptr;
        DebugTrace("AudioDevice: the audio engine could not be created\n");
        return false;
    }
    if (FAudio_CreateMasteringVoice(m_audio, &m_master, FAUDIO_DEFAULT_CHANNELS, FAUDIO_DEFAULT_SAMPLERATE, 0,
                                    0, nullptr) != 0) {
        m_master = nullptr;
        DebugTrace("AudioDevice: no audio output device could be opened\n");
        return false;
    }
    FACTRuntimeParameters parameters{};
    parameters.lookAheadTime = kLookAheadMs;
    // The settings vector is local and freed when this method returns, unlike the sound bank's
    // bytes, which stay in a member until Release.
    parameters.pGlobalSettingsBuffer = settings.empty() ? nullptr : settings.data();
    parameters.globalSettingsBufferSize = static_cast<uint32_t>(settings.size());
    parameters.fnNotificationCallback = &AudioDevice::OnNotification;
    parameters.pXAudio2 = m_audio;
    parameters.pMasteringVoice = m_master;
    // The engine takes one reference to the audio engine and the mastering voice with it.
    FAudio_AddRef(m_audio);
    if (FACTAudioEngine_Initialize(m_engine, &parameters) != 0) {
        // Gives back the reference added for the engine. The device's own reference and m_master
        // remain set, so Release frees both.
        FAudio_Release(m_audio);
        DebugTrace("AudioDevice: the sound engine could not be initialised\n");
        return false;
    }
    m_engineStarted = true;
    m_master = nullptr;  // destroyed by the engine's shutdown
    return true;
}

int32_t AudioDevice::LoadBanks(const char* waveBankPath, const char* streamWaveBankPath,
                               const char* soundBankPath) {
    // Needs a started engine, and refuses a second load once a sound bank exists.
    if (m_engine == nullptr || !m_engineStarted || m_soundBank != nullptr) return kFail;
    int32_t result = LoadMemoryWaveBank(waveBankPath);
    if (result == 0) result = LoadStreamWaveBank(streamWaveBankPath);
    if (result == 0) result = LoadSoundBank(soundBankPath);
    if (result != 0) return result;
    m_seCategory = FACTAudioEngine_GetCategory(m_engine, "SE");
    m_bgmCategory = FACTAudioEngine_GetCategory(m_engine, "BGM");
    // Has to follow all three loads, because it compares the sound bank's wave references with the
    // wave banks that were loaded.
    MarkPlayableCues();
    return 0;
}

// Maps the file instead of reading it, and hands the mapping itself to the engine. It must
// therefore stay mapped until the engine is shut down.
int32_t AudioDevice::LoadMemoryWaveBank(const char* path) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        DebugTrace("AudioDevice: cannot open %s\n", path);
        return kFail;
    }
    struct stat info {};
    void* view = MAP_FAILED;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        view = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    }
    // The mapping outlives the descriptor, so closing here is right on success and failure alike.
    close(fd);
    if (view == MAP_FAILED) {
        DebugTrace("AudioDevice: cannot map %s\n", path);
        return kFail;
    }
    // Recorded before the check, so that Release unmaps the view even when the bank is refused.
    m_waveBankView = view;
    m_waveBankSize = static_cast<size_t>(info.st_size);
    const auto* bytes = static_cast<const uint8_t*>(view);
    const std::string error =
        XactBankCheck::WaveBank(bytes, m_waveBankSize, m_waveBankSize, false, &m_waveBankInfo);
    if (!error.empty()) {
        DebugTrace("AudioDevice: %s refused: %s\n", path, error.c_str());
        return kFail;
    }
    const uint32_t result = FACTAudioEngine_CreateInMemoryWaveBank(
        m_engine, view, static_cast<uint32_t>(m_waveBankSize), 0, 0, &m_waveBank);
    if (result != 0) m_waveBank = nullptr;
    return static_cast<int32_t>(result);
}

// Reads the bank's header in two steps: first a fixed-size piece, whose check yields headerBytes,
// then that many bytes for the full check. The wave data itself is not loaded here.
int32_t AudioDevice::LoadStreamWaveBank(const char* path) {
    const uint64_t fileSize = FileSize(path);
    std::vector<uint8_t> head;
    if (fileSize == 0 || !ReadFile(path, head, xact::kWaveBankHeaderSize)) {
        // The streaming bank is optional: its cues are refused when they are played.
        DebugTrace("AudioDevice: no streaming wave bank %s\n", path);
        return 0;
    }
    std::string error =
        XactBankCheck::WaveBankHeader(head.data(), head.size(), fileSize, &m_streamWaveBankInfo);
    if (error.empty()) {
        if (!ReadFile(path, head, static_cast<size_t>(m_streamWaveBankInfo.headerBytes))) {
            error = "cannot read its header";
        } else {
            error = XactBankCheck::WaveBank(head.data(), head.size(), fileSize, true, &m_streamWaveBankInfo);
        }
    }
    if (!error.empty()) {
        DebugTrace("AudioDevice: %s refused: %s\n", path, error.c_str());
        return kFail;
    }
    // The engine streams from this handle, so it stays open until Release has shut the engine
    // down.
    m_streamFile = FAudio_fopen(path);
    if (m_streamFile == nullptr) return kFail;
    FACTStreamingParameters parameters{};
    parameters.file = m_streamFile;
    parameters.packetSize = kStreamPacketSectors;
    const uint32_t result = FACTAudioEngine_CreateStreamingWaveBank(m_engine, &parameters, &m_streamWaveBank);
    if (result != 0) m_streamWaveBank = nullptr;
    return static_cast<int32_t>(result);
}

// The check needs m_categoryCount, which StartEngine has set by now, and fills m_soundBankInfo for
// MarkPlayableCues. The bytes are kept in a member because the engine is given a pointer to them.
int32_t AudioDevice::LoadSoundBank(const char* path) {
    if (!ReadFile(path, m_soundBankBytes) || m_soundBankBytes.empty()) {
        DebugTrace("AudioDevice: cannot read %s\n", path);
        return kFail;
    }
    const std::string error = XactBankCheck::SoundBank(m_soundBankBytes.data(), m_soundBankBytes.size(),
                                                       m_categoryCount, &m_soundBankInfo);
    if (!error.empty()) {
        DebugTrace("AudioDevice: %s refused: %s\n", path, error.c_str());
        return kFail;
    }
    const uint32_t result =
        FACTAudioEngine_CreateSoundBank(m_engine, m_soundBankBytes.data(),
                                        static_cast<uint32_t>(m_soundBankBytes.size()), 0, 0, &m_soundBank);
    if (result != 0) m_soundBank = nullptr;
    return static_cast<int32_t>(result);
}

// A cue plays only when every wave its sound names is in a loaded wave bank: the engine would
// otherwise play from the wrong bank or from nothing.
void AudioDevice::MarkPlayableCues() {
    const size_t count = m_soundBankInfo.cueWaves.size();
    // Cues start as playable, so one that names no waves stays so.
    m_playable.assign(count, true);
    for (size_t cue = 0; cue < count; ++cue) {
        for (const XactWaveRef& ref : m_soundBankInfo.cueWaves[cue]) {
            const std::string& bank = m_soundBankInfo.waveBanks[ref.waveBank];
            const bool inMemory =
                m_waveBank != nullptr && bank == m_waveBankInfo.name && ref.wave < m_waveBankInfo.entryCount;
            const bool inStream = m_streamWaveBank != nullptr && bank == m_streamWaveBankInfo.name &&
                                  ref.wave < m_streamWaveBankInfo.entryCount;
            // One absent wave is enough. With a bank of 10 entries, waves 0 to 9 exist, so a cue
            // naming waves 3 and 10 of it is marked unplayable at 10.
            if (!inMemory && !inStream) {
                m_playable[cue] = false;
                DebugTrace("AudioDevice: cue %zu needs wave %u of wave bank \"%s\", which is not loaded\n",
                           cue, static_cast<unsigned>(ref.wave), bank.c_str());
                break;
            }
        }
    }
}

void AudioDevice::Term() {
    if (!m_ready) return;
    Release();
}

// Also takes down a half-built device, hence the test before each step. The order matters: worker,
// cues, voice chat, engine, mastering voice, audio engine, and last the memory and the file that
// the banks were using.
void AudioDevice::Release() {
    m_ready = false;
    m_threadStartPending = false;
    // m_ready was cleared first because it is what ends the worker's loop; joining with it still
    // true would wait forever.
    m_worker.Join();
    std::lock_guard<std::mutex> worker(m_workerMutex);
    const std::set<FACTCue*> live = m_liveCues;
    for (FACTCue* cue : live) FACTCue_Destroy(cue);
    m_liveCues.clear();
    m_cueTable.clear();
    m_bgmCue = nullptr;
    // The voices play into the mastering voice, which the engine's shutdown destroys.
    delete m_voiceChat;
    m_voiceChat = nullptr;
    {
        // Reports still queued name cues that were just destroyed; they must not reach a later
        // Init.
        std::lock_guard<std::mutex> lock(m_stoppedLock);
        m_stoppedCues.clear();
    }
    if (m_engine != nullptr) {
        // Shutdown is only for an engine that was initialised; one that was merely created is just
        // released.
        if (m_engineStarted) FACTAudioEngine_ShutDown(m_engine);
        FACTAudioEngine_Release(m_engine);
        m_engine = nullptr;
    }
    m_engineStarted = false;
    // The banks go with the engine's shutdown, so their pointers are only cleared.
    m_waveBank = nullptr;
    m_streamWaveBank = nullptr;
    m_soundBank = nullptr;
    // Still set only when StartEngine failed after making the voice; otherwise the engine has
    // already destroyed it. It has to go before the audio engine it belongs to.
    if (m_master != nullptr) FAudioVoice_DestroyVoice(m_master);
    m_master = nullptr;
    if (m_audio != nullptr) FAudio_Release(m_audio);
    m_audio = nullptr;
    m_soundBankBytes.clear();
    if (m_streamFile != nullptr) FAudio_close(m_streamFile);
    m_streamFile = nullptr;
    // The engine could read from the view until its shutdown, so unmapping comes after that.
    if (m_waveBankView != nullptr) munmap(m_waveBankView, m_waveBankSize);
    m_waveBankView = nullptr;
    m_waveBankSize = 0;
    m_seCategory = kInvalidCategory;
    m_bgmCategory = kInvalidCategory;
    m_playable.clear();
}

void AudioDevice::Update() {
    if (!m_ready) return;
    HandleStoppedCues();
    m_voiceChat->Update();
    if (m_threadStartPending) {
        m_threadStartPending = false;
        m_worker.Start(this, &AudioDevice::DoWorkLoop);
    }
}

void AudioDevice::DoWorkLoop() {
    // Held for the whole life of the loop, so whoever obtains this mutex knows that the engine is
    // no longer being worked.
    std::lock_guard<std::mutex> lock(m_workerMutex);
    while (m_ready) {
        FACTAudioEngine_DoWork(m_engine);
        // m_ready is looked at again only after the sleep, so Release can wait one interval plus
        // one round of work.
        std::this_thread::sleep_for(std::chrono::milliseconds(kWorkIntervalMs));
    }
}

void AudioDevice::OnNotification(const FACTNotification* notification) {
    // The notification is packed: its pointers are read byte-wise.
    const char* bytes = reinterpret_cast<const char*>(notification);
    void* context = nullptr;
    std::memcpy(&context, bytes + offsetof(FACTNotification, pvContext), sizeof(context));
    if (context == nullptr) {
        DebugAssertExpressionFail("(notification->pvContext) != NULL", kNotificationAssertFile,
                                  kNotificationAssertLine);
    }
    if (notification->type != FACTNOTIFICATIONTYPE_CUESTOP) return;
    FACTCue* cue = nullptr;
    // The cue pointer sits in a nested structure, so its offset is the sum of the two.
    std::memcpy(&cue, bytes + offsetof(FACTNotification, cue) + offsetof(FACTNotificationCue, pCue),
                sizeof(cue));
    auto* device = static_cast<AudioDevice*>(context);
    // This may run inside an engine call made by the main thread. No code may hold m_stoppedLock
    // across such a call, or it would deadlock here.
    std::lock_guard<std::mutex> lock(device->m_stoppedLock);
    device->m_stoppedCues.push_back(cue);
}

// True from the report until HandleStoppedCues takes the queue or the cue is destroyed.
bool AudioDevice::HasQueuedStop(const FACTCue* cue) {
    std::lock_guard<std::mutex> lock(m_stoppedLock);
    return std::find(m_stoppedCues.begin(), m_stoppedCues.end(), cue) != m_stoppedCues.end();
}

void AudioDevice::HandleStoppedCues() {
    std::vector<FACTCue*> stopped;
    {
        std::lock_guard<std::mutex> lock(m_stoppedLock);
        // The queue is swapped out and the lock dropped before the cues are handled, because
        // DestroyCue takes the same lock.
        stopped.swap(m_stoppedCues);
    }
    for (FACTCue* cue : stopped) {
        // Reports repeat, and a cue destroyed here may have had its address taken by a newer one.
        if (m_liveCues.count(cue) == 0) continue;
        // Catches a reused address: if an old report names an address where a new cue is now
        // playing, the live test passes but the state is not stopped, and the new cue is left
        // alone.
        uint32_t state = 0;
        FACTCue_GetState(cue, &state);
        if ((state & FACT_STATE_STOPPED) == 0) continue;
        // The table is keyed by id, so finding a cue takes a walk. Music and cues started directly
        // have no entry.
        const auto entry = std::find_if(m_cueTable.begin(), m_cueTable.end(),
                                        [cue](const auto& item) { return item.second == cue; });
        if (entry != m_cueTable.end()) m_cueTable.erase(entry);
        if (m_bgmCue == cue) m_bgmCue = nullptr;
        DestroyCue(cue);
    }
}

// Destroys a cue of ours and drops any report of it still queued, so that a later cue at the same
// address is not taken for it.
void AudioDevice::DestroyCue(FACTCue* cue) {
    m_liveCues.erase(cue);
    FACTCue_Destroy(cue);
    // Taken only after the destroy call, which may itself report a stop and need this lock.
    // Cleaning the queue afterwards also removes that report.
    std::lock_guard<std::mutex> lock(m_stoppedLock);
    m_stoppedCues.erase(std::remove(m_stoppedCues.begin(), m_stoppedCues.end(), cue), m_stoppedCues.end());
}

// An unknown name arrives as kInvalidIndex, which is refused without a trace.
FACTCue* AudioDevice::PlayCueByName(const char* name) { return PlayCueByIndex(GetCueIndex(name)); }

FACTCue* AudioDevice::PlayCueByIndex(uint16_t index) {
    if (!m_ready) return nullptr;
    HandleStoppedCues();
    if (index >= m_playable.size() || !m_playable[index]) {
        if (index != kInvalidIndex)
            DebugTrace("AudioDevice: cue %u cannot be played\n", static_cast<unsigned>(index));
        return nullptr;
    }
    FACTCue* cue = nullptr;
    if (FACTSoundBank_Play(m_soundBank, index, 0, 0, &cue) != 0 || cue == nullptr) return nullptr;
    // From here the device must destroy the cue, whether or not a caller gives it an id.
    m_liveCues.insert(cue);
    uint32_t state = 0;
    FACTCue_GetState(cue, &state);
    if ((state & FACT_STATE_STOPPED) != 0) {
        // Refused by an instance limit: it never played.
        DestroyCue(cue);
        return nullptr;
    }
    return cue;
}

void AudioDevice::StopCueByName(const char* name) { StopCueByIndex(GetCueIndex(name)); }

// Works on the sound bank and not on one cue, so it stops every playing instance of the index,
// effects and music alike. Instances still in their release phase stay live until they report.
void AudioDevice::StopCueByIndex(uint16_t index) {
    if (!m_ready || index >= m_playable.size()) return;
    FACTSoundBank_Stop(m_soundBank, index, FACT_FLAG_STOP_RELEASE);
    HandleStoppedCues();
}

uint16_t AudioDevice::GetCueIndex(const char* name) {
    if (!m_ready || name == nullptr) return kInvalidIndex;
    return FACTSoundBank_GetCueIndex(m_soundBank, name);
}

// Hands out 1 to INT_MAX - 1 and then starts again at 1, skipping ids in the table. If the last id
// was 4 and PlayWithId has entered 5, the next is 6. The -1 that PlayByIndex returns for failure
// can never be an id from here.
int AudioDevice::NextSEId() {
    do {
        m_lastSEId = m_lastSEId >= INT_MAX - 1 ? 1 : m_lastSEId + 1;
    } while (m_cueTable.count(m_lastSEId) != 0);
    return m_lastSEId;
}

// An id already in use is pointed at the new cue. The older cue plays on and is destroyed when it
// stops, but can no longer be reached by id.
int AudioDevice::Enter(int id, FACTCue* cue) {
    m_cueTable[id] = cue;
    return id;
}

// Returns the id even when nothing was started. IsEnd then tells, being true unless an earlier cue
// still holds the id.
int AudioDevice::PlayWithId(int id, uint16_t index) {
    FACTCue* cue = PlayCueByIndex(index);
    if (cue != nullptr) Enter(id, cue);
    return id;
}

int AudioDevice::PlayByName(const char* name) { return PlayByIndex(GetCueIndex(name)); }

int AudioDevice::PlayByIndex(uint16_t index) {
    FACTCue* cue = PlayCueByIndex(index);
    // Leaving before NextSEId means that a failed play uses up no id.
    if (cue == nullptr) return -1;
    return Enter(NextSEId(), cue);
}

void AudioDevice::Stop(int id) {
    if (!m_ready) return;
    HandleStoppedCues();
    const auto entry = m_cueTable.find(id);
    if (entry == m_cueTable.end()) return;
    FACTCue* cue = entry->second;
    // Removed before the stop, so IsEnd is true at once although the sound may still be in its
    // release phase. The cue stays in m_liveCues until its report is handled.
    m_cueTable.erase(entry);
    FACTCue_Stop(cue, FACT_FLAG_STOP_RELEASE);
    HandleStoppedCues();
}

// Reaches only cues in the table; the music and cues started without an id play on. Entries
// disappear when the queue is next handled, not before this returns.
void AudioDevice::StopAll() {
    if (!m_ready) return;
    HandleStoppedCues();
    // The stop reports only queue, so the table does not change under this walk.
    for (const auto& entry : m_cueTable) FACTCue_Stop(entry.second, FACT_FLAG_STOP_IMMEDIATE);
}

void AudioDevice::SetPause(int id, bool pause) {
    if (!m_ready) return;
    HandleStoppedCues();
    const auto entry = m_cueTable.find(id);
    if (entry != m_cueTable.end()) FACTCue_Pause(entry->second, pause ? 1 : 0);
}

// True as well for -1 and for ids never used. On a device that is not ready the table is empty, so
// the answer is true for any id.
bool AudioDevice::IsEnd(int id) {
    if (m_ready) HandleStoppedCues();
    return m_cueTable.count(id) == 0;
}

void AudioDevice::PlayBGMByName(const char* name) { PlayBGMByIndex(GetCueIndex(name)); }

// The old music is stopped even if the new index cannot be played, which leaves no music. The old
// cue may still be in its release phase when the new one starts.
void AudioDevice::PlayBGMByIndex(uint16_t index) {
    if (!m_ready) return;
    if (m_bgmCue != nullptr) StopBGM();
    m_bgmCue = PlayCueByIndex(index);
}

void AudioDevice::StopBGM() {
    if (!m_ready) return;
    HandleStoppedCues();
    // The music may have ended by itself; handling the queue just above then cleared the pointer.
    if (m_bgmCue == nullptr) return;
    FACTCue* cue = m_bgmCue;
    m_bgmCue = nullptr;
    FACTCue_Stop(cue, FACT_FLAG_STOP_RELEASE);
    HandleStoppedCues();
}

void AudioDevice::SetBGMPause(bool pause) {
    if (!m_ready) return;
    HandleStoppedCues();
    if (m_bgmCue != nullptr) FACTCue_Pause(m_bgmCue, pause ? 1 : 0);
}

bool AudioDevice::IsBGMPlaying() {
    if (m_ready) HandleStoppedCues();
    // Paused music still counts as playing, and music told to stop does not, even during its
    // release phase.
    return m_bgmCue != nullptr;
}

bool AudioDevice::SubmitVoice(uint64_t peer, const void* data, int bytes) {
    if (!m_ready) return false;
    m_voiceChat->Submit(peer, data, bytes);
    // Says only that the data was handed on, not that it will be heard.
    return true;
}

float AudioDevice::Clamp(float volume) {
    // Written as a negated comparison so that NaN, for which each comparison is false, also gives
    // 0.
    if (!(volume > 0.0f)) return 0.0f;
    return std::min(volume, kVolumeMax);
}

void AudioDevice::ApplyVolume(uint16_t category, float volume) {
    // The engine does not check the category: an unknown one would be written out of bounds.
    if (category == kInvalidCategory || category >= m_categoryCount) return;
    FACTAudioEngine_SetVolume(m_engine, category, volume);
}

// Runs both setters with their stored volumes to push the new products to the engine. With a
// master of 0.5 and an effect volume of 0.8 the engine gets 0.4, while m_seVolume stays 0.8. On a
// device that is not ready only the master value is stored.
void AudioDevice::SetMasterVolume(float volume) {
    m_masterVolume = volume;
    SetSEVolume(m_seVolume);
    SetBGMVolume(m_bgmVolume);
}

void AudioDevice::SetSEVolume(float volume) {
    if (!m_ready) return;
    m_seVolume = volume;
    ApplyVolume(m_seCategory, GetSEVolume());
}

void AudioDevice::SetBGMVolume(float volume) {
    if (!m_ready) return;
    m_bgmVolume = volume;
    ApplyVolume(m_bgmCategory, GetBGMVolume());
}

float AudioDevice::GetMasterVolume() { return Clamp(m_masterVolume); }
// Returns the product with the master volume, not the value last set. Clamping comes after the
// multiplication, so a stored 2.0 under a master of 0.25 gives 0.5.
float AudioDevice::GetSEVolume() { return Clamp(m_seVolume * m_masterVolume); }
float AudioDevice::GetBGMVolume() { return Clamp(m_bgmVolume * m_masterVolume); }

}  // namespace mox
