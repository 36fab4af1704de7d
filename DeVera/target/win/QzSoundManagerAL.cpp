/*
 * Passes the game's sound calls to one audio device and one headset detector, both created by Init
 * and deleted by Term. Effects go by cue index, which LoadWav looks up from a file path, and music
 * goes by cue name, cut from the path in the same way. The calls test the device pointer first, so
 * before Init and after Term they do nothing or return a fixed answer. Volumes go in as floats but
 * come out as integers scaled by 255.
 */
#include "QzSoundManagerAL.h"

#include "mox/AudioDevice.h"

#include <climits>
#include <cstring>

namespace QZW {
namespace Win {
namespace {

constexpr const char* kSettingsPath = "USRDIR/sound/qzl3.xgs";
constexpr const char* kWaveBankPath = "USRDIR/sound/Wave Bank.xwb";
constexpr const char* kStreamWaveBankPath = "USRDIR/sound/Stream Wave Bank.xwb";
constexpr const char* kSoundBankPath = "USRDIR/sound/Sound Bank.xsb";

}  // namespace

// Also cleans up after an Init that threw, since the objects made up to then are still held.
CQzSoundManagerAL::~CQzSoundManagerAL() { Term(); }

void CQzSoundManagerAL::Init(IQzGameManager* owner) {
    CQzManagerBase::Init(owner);
    // The pointer is overwritten without a look at its old value, so Term must come between two
    // Inits.
    m_pDevice = new mox::AudioDevice();
    // On a throw the device stays in m_pDevice and the headset is not created yet; Term handles
    // each pointer on its own.
    if (!m_pDevice->Init(kSettingsPath, kWaveBankPath, kStreamWaveBankPath, kSoundBankPath)) {
        throw kInitFailure;
    }
    m_pHeadset = new mox::Headset(m_headsetProbe);
    if (!m_pHeadset->Init()) throw kInitFailure;
}

// Takes things down in the reverse order of Init. The pointers are set back to null, so a second
// call, such as the destructor's, does nothing.
void CQzSoundManagerAL::Term() {
    if (m_pHeadset != nullptr) {
        m_pHeadset->Term();
        delete m_pHeadset;
        m_pHeadset = nullptr;
    }
    if (m_pDevice == nullptr) return;
    m_pDevice->Term();
    delete m_pDevice;
    m_pDevice = nullptr;
}

void CQzSoundManagerAL::Update() {
    if (m_pDevice != nullptr) m_pDevice->Update();
    if (m_pHeadset != nullptr) m_pHeadset->Update();
}

// "USRDIR/sound/jump.wav" gives "jump", and "a.b.wav" gives "a.b". A null path gives an empty
// name.
std::string CQzSoundManagerAL::CueName(const char* path) {
    std::string name = path != nullptr ? path : "";
    const size_t slash = name.rfind('/');
    // The folders go first, so a dot in a folder name cannot cut the cue name.
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

int CQzSoundManagerAL::ScaleVolume(float volume) {
    const double scaled = static_cast<double>(volume) * 255.0;
    // Written as a negated test so that NaN, which fails every comparison, also gives 0 along with
    // zero and negative volumes.
    if (!(scaled > 0.0)) return 0;
    // Tested before the cast, because converting a double outside the int range is undefined. An
    // ordinary 0.5 scales to 127.5 and returns 127.
    if (scaled >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(scaled);
}

void CQzSoundManagerAL::SetMasterVolume(float volume) {
    if (m_pDevice != nullptr) m_pDevice->SetMasterVolume(volume);
}

void CQzSoundManagerAL::SetSEVolume(float volume) {
    if (m_pDevice != nullptr) m_pDevice->SetSEVolume(volume);
}

void CQzSoundManagerAL::SetBGMVolume(float volume) {
    if (m_pDevice != nullptr) m_pDevice->SetBGMVolume(volume);
}

// Not the inverse of the setter: a volume of 1.0 reads back as 255, so the result must be divided
// by 255 before it is passed to SetMasterVolume.
int CQzSoundManagerAL::GetMasterVolume() {
    return m_pDevice != nullptr ? ScaleVolume(m_pDevice->GetMasterVolume()) : 0;
}

int CQzSoundManagerAL::GetSEVolume() {
    return m_pDevice != nullptr ? ScaleVolume(m_pDevice->GetSEVolume()) : 0;
}

int CQzSoundManagerAL::GetBGMVolume() {
    return m_pDevice != nullptr ? ScaleVolume(m_pDevice->GetBGMVolume()) : 0;
}

// Loads no file; it looks up the index that the PlaySE calls take.
int CQzSoundManagerAL::LoadWav(const char* path) {
    if (m_pDevice == nullptr) return mox::AudioDevice::kInvalidIndex;
    return m_pDevice->GetCueIndex(CueName(path).c_str());
}

int CQzSoundManagerAL::PlaySEChannel(int, uint16_t index, int param, float volume) {
    return PlaySE(index, param, volume);
}

// The other two effect calls end here, and only the index goes on to the device.
int CQzSoundManagerAL::PlaySE(uint16_t index, int, float) {
    return m_pDevice != nullptr ? m_pDevice->PlayByIndex(index) : -1;
}

int CQzSoundManagerAL::PlaySEVolume(uint16_t index, float volume) { return PlaySE(index, 0, volume); }

void CQzSoundManagerAL::StopSE(int id) {
    if (m_pDevice != nullptr) m_pDevice->Stop(id);
}

void CQzSoundManagerAL::StopAllSE() {
    if (m_pDevice != nullptr) m_pDevice->StopAll();
}

void CQzSoundManagerAL::PauseSE(int id) {
    if (m_pDevice != nullptr) m_pDevice->Pause(id);
}

void CQzSoundManagerAL::ResumeSE(int id) {
    if (m_pDevice != nullptr) m_pDevice->Resume(id);
}

// Without a device an effect counts as ended, so a caller waiting for the end is not held up.
bool CQzSoundManagerAL::IsEndSE(int id) { return m_pDevice == nullptr || m_pDevice->IsEnd(id); }

void CQzSoundManagerAL::PlayBGMFile(const char* path, bool, float volume) {
    if (m_pDevice == nullptr) return;
    m_pDevice->PlayBGMByName(CueName(path).c_str());
    // This is the same device-wide music volume that SetBGMVolume writes, so starting a track
    // replaces the earlier setting.
    m_pDevice->SetBGMVolume(volume);
}

void CQzSoundManagerAL::PlayBGM(const char* path, float volume) { PlayBGMFile(path, true, volume); }

void CQzSoundManagerAL::StopBGM() {
    if (m_pDevice != nullptr) m_pDevice->StopBGM();
}

void CQzSoundManagerAL::PauseBGM() {
    if (m_pDevice != nullptr) m_pDevice->PauseBGM();
}

void CQzSoundManagerAL::ResumeBGM() {
    if (m_pDevice != nullptr) m_pDevice->ResumeBGM();
}

bool CQzSoundManagerAL::IsEndBGM() { return m_pDevice != nullptr && m_pDevice->IsBGMPlaying(); }

bool CQzSoundManagerAL::IsReady() { return m_pDevice != nullptr && m_pDevice->IsReady(); }

void CQzSoundManagerAL::SubmitVoice(uint64_t peer, const void* pcm, int bytes) {
    if (m_pDevice != nullptr) m_pDevice->SubmitVoice(peer, pcm, bytes);
}

bool CQzSoundManagerAL::IsHeadsetPresent() { return m_pHeadset != nullptr && m_pHeadset->IsPresent(); }

}  // namespace Win
}  // namespace QZW
