// Sound functions of the global script-function table: sound effects, channels and music, on the
// game manager's sound manager (neutral answers without one: no SE id, every effect ended, no cue).
#pragma once

#include <cstdint>

namespace Sample {

// The cue index that names no cue (LoadWav's answer for an unknown name).
inline constexpr uint16_t kInvalidCue = 0xFFFF;

class SqFunctionRegistry;

void RegisterSoundFunctions(SqFunctionRegistry& registry);

int SQ_PlaySE(int cue, bool flag, float volume);
int SQ_PlaySE_Channel(int channel, int cue, bool flag, float volume);
void SQ_StopSE(int id);
void SQ_StopAllSE();
void SQ_PauseSE(int id);
void SQ_ResumeSE(int id);
bool SQ_IsEndSE(int id);
void SQ_SetVolumeSE(float volume);
void SQ_ReserveSoundChannel(int channel);
void SQ_ReleaseSoundChannel(int channel);
int SQ_PlayBGMFile(const char* path, bool flag, float volume);
void SQ_StopBGM();
void SQ_PauseBGM();
void SQ_ResumeBGM();
bool SQ_IsEndBGM();
void SQ_SetVolumeBGM(float volume);
int SQ_LoadWav(const char* path);
int SQ_LoadMp3(const char* path);

}  // namespace Sample
