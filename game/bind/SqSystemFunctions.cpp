#include "bind/SqSystemFunctions.h"

#include "SquirrelTask.h"
#include "bind/SQ_Bind.h"
#include "bind/SqFunctionRegistry.h"

#include "IQzGameManager.h"
#include "scene/QzDrawTask.h"
#include "IGameControl.h"
#include "mox/DebugTrace.h"
#include "mox/Time.h"

#include <cstdint>

namespace Sample {

void SQ_Hook() { DebugTrace("HOOK\n"); }

void SQ_Exit() {
    if (IGameControl* control = SqGameControl()) control->Exit();
}

namespace {

// The source file and line that SQ_Abort's abort line names.
constexpr char kAbortFile[] = "common\\SQ_Bind_Graphics";
constexpr int kAbortLine = 1124;

}  // namespace

void SQ_Abort() { DebugAbort(kAbortFile, kAbortLine); }

bool SQ_IsForceExit() { return g_IsForceExit; }

int SystemTimeFromTick(unsigned int tickMs) {
    const double tenths = tickMs / 1000.0 * 10000.0;
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::int64_t>(tenths)));
}

int SQ_GetSystemTime() { return SystemTimeFromTick(mox::Time::GetTickMs()); }

std::string SQ_GetSystemString() { return "Win32"; }
std::string SQ_GetPlatform() { return "WIN32"; }
int SQ_VersionNumber() { return 4102; }
std::string SQ_VersionString() { return "ver1.05 Feb 16 2016"; }
int SQ_TargetMedia() { return 0; }
int SQ_DecisionButtonType() { return 1; }

int SQ_GetLanguage() { return g_Language; }

void SQ_Language(int index) {
    if (IGameControl* control = SqGameControl()) control->SetLanguage(index);
}

void SQ_PrintString(const char* text) {
    mox::DebugOutput(text);
    mox::DebugOutput("\n");
}

void SQ_MemDump(bool) { DebugTrace("call sq mem dump\n"); }

void SQ_DrawTaskDump() {
    DebugTrace("SQ_DrawTaskDump\n");
    QZW::IQzGameManager* manager = SqGameManager();
    if (QZW::CQzDrawTask* drawTask = manager != nullptr ? manager->GetDrawTask() : nullptr)
        drawTask->DumpTextures();
}

bool SQ_IsUseArcive() {
    DebugTrace("USE_ARCIVE = false\n");
    return false;
}

void RegisterSystemFunctions(SqFunctionRegistry& registry) {
    static const SqFunctionEntry kFunctions[] = {
        QZ_SQ_FUNCTION(SQ_Hook),
        QZ_SQ_FUNCTION(SQ_Exit),
        QZ_SQ_FUNCTION(SQ_PrintString),
        QZ_SQ_FUNCTION(SQ_GetSystemTime),
        QZ_SQ_FUNCTION(SQ_GetSystemString),
        QZ_SQ_FUNCTION(SQ_Abort),
        QZ_SQ_FUNCTION(SQ_IsForceExit),
        QZ_SQ_FUNCTION(SQ_MemDump),
        QZ_SQ_FUNCTION(SQ_DrawTaskDump),
        QZ_SQ_FUNCTION(SQ_IsUseArcive),
        QZ_SQ_FUNCTION(SQ_VersionNumber),
        QZ_SQ_FUNCTION(SQ_VersionString),
        QZ_SQ_FUNCTION(SQ_TargetMedia),
        QZ_SQ_FUNCTION(SQ_DecisionButtonType),
        QZ_SQ_FUNCTION(SQ_GetLanguage),
        QZ_SQ_FUNCTION(SQ_GetPlatform),
        QZ_SQ_FUNCTION(SQ_Language),
    };
    registry.Add(kFunctions);
}

}  // namespace Sample
