#include "bind/SqSoundFunctions.h"

#include "bind/SqFunctionRegistry.h"

namespace Sample {

// Neutral answers until the sound manager stands: SE id 0, every sound ended, no cue.
int SQ_PlaySE(int, bool, float) { return 0; }
int SQ_PlaySE_Channel(int channel, int, bool, float) { return channel; }
void SQ_StopSE(int) {}
void SQ_StopAllSE() {}
void SQ_PauseSE(int) {}
void SQ_ResumeSE(int) {}
bool SQ_IsEndSE(int) { return true; }
void SQ_SetVolumeSE(float) {}
void SQ_ReserveSoundChannel(int) {}
void SQ_ReleaseSoundChannel(int) {}
int SQ_PlayBGMFile(const char*, bool, float) { return 0; }
void SQ_StopBGM() {}
void SQ_PauseBGM() {}
void SQ_ResumeBGM() {}
bool SQ_IsEndBGM() { return true; }
void SQ_SetVolumeBGM(float) {}
int SQ_LoadWav(const char*) { return 0; }
int SQ_LoadMp3(const char*) { return 0; }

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
