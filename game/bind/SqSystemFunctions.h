// System functions of the global script-function table: hooks, exit, time, version, language,
// text output and dumps.
#pragma once

#include <string>

namespace Sample {

class SqFunctionRegistry;

void RegisterSystemFunctions(SqFunctionRegistry& registry);

void SQ_Hook();
void SQ_Exit();
void SQ_Abort();
bool SQ_IsForceExit();
int SQ_GetSystemTime();
// Tenths of a millisecond for a millisecond tick (wraps modulo 2^32 beyond the 32-bit range).
int SystemTimeFromTick(unsigned int tickMs);
std::string SQ_GetSystemString();
std::string SQ_GetPlatform();
int SQ_VersionNumber();
std::string SQ_VersionString();
int SQ_TargetMedia();
int SQ_DecisionButtonType();
int SQ_GetLanguage();
void SQ_Language(int index);
void SQ_PrintString(const char* text);
void SQ_MemDump(bool flag);
void SQ_DrawTaskDump();
bool SQ_IsUseArcive();

}  // namespace Sample
