#include "bind/SqSoundFunctions.h"

#include "bind/SQ_Bind.h"
#include "bind/SqFunctionRegistry.h"

#include "IQzGameManager.h"
#include "IQzSoundManager.h"

namespace Sample {

namespace {

// Null without a game manager or a sound manager.
QZW::IQzSoundManager* SoundManager() {
    QZW::IQzGameManager* manager = SqGameManager();
    return manager != nullptr ? manager->GetSoundManager() : nullptr;
}

// A script's cue number as a cue index: numbers outside 0..0xFFFF name no cue (rather than
// wrapping onto one).
uint16_t CueIndex(int cue) { return cue >= 0 && cue <= 0xFFFF ? static_cast<uint16_t>(cue) : kInvalidCue; }

}  // namespace

int SQ_PlaySE(int cue, bool flag, float volume) {
    QZW::IQzSoundManager* sound = SoundManager();
    return sound != nullptr ? sound->PlaySE(CueIndex(cue), flag ? 1 : 0, volume) : -1;
}

int SQ_PlaySE_Channel(int channel, int cue, bool flag, float volume) {
    if (QZW::IQzSoundManager* sound = SoundManager())
        sound->PlaySEChannel(channel, CueIndex(cue), flag ? 1 : 0, volume);
    return channel;
}

void SQ_StopSE(int id) {
    if (QZW::IQzSoundManager* sound = SoundManager()) sound->StopSE(id);
}

void SQ_StopAllSE() {
    if (QZW::IQzSoundManager* sound = SoundManager()) sound->StopAllSE();
}

void SQ_PauseSE(int id) {
    if (QZW::IQzSoundManager* sound = SoundManager()) sound->PauseSE(id);
}

void SQ_ResumeSE(int id) {
    if (QZW::IQzSoundManager* sound = SoundManager()) sound->ResumeSE(id);
}

bool SQ_IsEndSE(int id) {
    QZW::IQzSoundManager* sound = SoundManager();
    return sound == nullptr || sound->IsEndSE(id);
}

void SQ_SetVolumeSE(float volume) {
    if (QZW::IQzSoundManager* sound = SoundManager()) sound->SetSEVolume(volume);
}

void SQ_ReserveSoundChannel(int channel) {
    if (QZW::IQzSoundManager* sound = SoundManager()) sound->ReserveSoundChannel(channel);
}

void SQ_ReleaseSoundChannel(int channel) {
    if (QZW::IQzSoundManager* sound = SoundManager()) sound->ReleaseSoundChannel(channel);
}

// The sound manager's music call answers nothing; the script gets 0.
int SQ_PlayBGMFile(const char* path, bool flag, float volume) {
    if (QZW::IQzSoundManager* sound = SoundManager()) sound->PlayBGMFile(path, flag, volume);
    return 0;
}

void SQ_StopBGM() {
    if (QZW::IQzSoundManager* sound = SoundManager()) sound->StopBGM();
}

void SQ_PauseBGM() {
    if (QZW::IQzSoundManager* sound = SoundManager()) sound->PauseBGM();
}

void SQ_ResumeBGM() {
    if (QZW::IQzSoundManager* sound = SoundManager()) sound->ResumeBGM();
}

// True while music is held.
bool SQ_IsEndBGM() {
    QZW::IQzSoundManager* sound = SoundManager();
    return sound != nullptr && sound->IsEndBGM();
}

void SQ_SetVolumeBGM(float volume) {
    if (QZW::IQzSoundManager* sound = SoundManager()) sound->SetBGMVolume(volume);
}

int SQ_LoadWav(const char* path) {
    QZW::IQzSoundManager* sound = SoundManager();
    return sound != nullptr ? sound->LoadWav(path) : kInvalidCue;
}

int SQ_LoadMp3(const char* path) {
    QZW::IQzSoundManager* sound = SoundManager();
    return sound != nullptr ? sound->LoadMp3(path) : 0;
}

void RegisterSoundFunctions(SqFunctionRegistry& registry) {
    static const SqFunctionEntry kFunctions[] = {
        QZ_SQ_FUNCTION(SQ_PlaySE),
        QZ_SQ_FUNCTION(SQ_PlaySE_Channel),
        QZ_SQ_FUNCTION(SQ_StopSE),
        QZ_SQ_FUNCTION(SQ_StopAllSE),
        QZ_SQ_FUNCTION(SQ_PauseSE),
        QZ_SQ_FUNCTION(SQ_ResumeSE),
        QZ_SQ_FUNCTION(SQ_IsEndSE),
        QZ_SQ_FUNCTION(SQ_SetVolumeSE),
        QZ_SQ_FUNCTION(SQ_ReserveSoundChannel),
        QZ_SQ_FUNCTION(SQ_ReleaseSoundChannel),
        QZ_SQ_FUNCTION(SQ_PlayBGMFile),
        QZ_SQ_FUNCTION(SQ_StopBGM),
        QZ_SQ_FUNCTION(SQ_PauseBGM),
        QZ_SQ_FUNCTION(SQ_ResumeBGM),
        QZ_SQ_FUNCTION(SQ_IsEndBGM),
        QZ_SQ_FUNCTION(SQ_SetVolumeBGM),
        QZ_SQ_FUNCTION(SQ_LoadWav),
        QZ_SQ_FUNCTION(SQ_LoadMp3),
    };
    registry.Add(kFunctions);
}

}  // namespace Sample
