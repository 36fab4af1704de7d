/*
 * An unlock takes two script calls: UnlockRequest puts an id into the one AchievementManager, and
 * a later SQ_GameExeCheckAchievement lets that manager work through its requests with Steam. The
 * script objects and the global function reach the same manager, so it does not matter which
 * object made a request.
 */
#include "bind/SqAchievementClass.h"

#include "AchievementManager.h"

#include "mox/Steam.h"

namespace Sample {

SQ_Achievement::SQ_Achievement() : m_manager(&GetAchievementManager()) {}

void SQ_Achievement::UnlockRequest(int id) { m_manager->AddRequest(id); }

void SQ_GameExeCheckAchievement() {
    AchievementManager& manager = GetAchievementManager();
    // With nothing queued Steam is not looked up at all. Without a Steam instance the requests
    // stay in the manager for a later call.
    if (manager.GetCount() > 0 && mox::Steam::HasInstance()) {
        manager.CheckAchievement(*mox::Steam::GetInstance());
    }
}

// The install counts as begun and ended at once, so a script that polls for the end does not wait.
bool SQ_BeginInstallAchievement() { return true; }
bool SQ_IsEndInstallAchievement() { return true; }
int SQ_GetResultInstallAchievement() { return 0; }
int SQ_GetAchievementRequiredSize() { return 0; }
int SQ_GetAchievementNeedSize() { return 0; }
bool SQ_GameRequestInstallMsgAchievement() { return false; }

void RegisterAchievementClass(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    Sqrat::Class<SQ_Achievement> cls(vm, "SQ_AchievementManager");
    cls.Func("UnlockRequest", &SQ_Achievement::UnlockRequest);
    root.Bind("SQ_AchievementManager", cls);
    root.Func("SQ_GameExeCheckAchievement", &SQ_GameExeCheckAchievement)
        .Func("SQ_BeginInstallAchievement", &SQ_BeginInstallAchievement)
        .Func("SQ_IsEndInstallAchievement", &SQ_IsEndInstallAchievement)
        .Func("SQ_GetResultInstallAchievement", &SQ_GetResultInstallAchievement)
        .Func("SQ_GetAchievementRequiredSize", &SQ_GetAchievementRequiredSize)
        .Func("SQ_GetAchievementNeedSize", &SQ_GetAchievementNeedSize)
        .Func("SQ_GameRequestInstallMsgAchievement", &SQ_GameRequestInstallMsgAchievement);
}

}  // namespace Sample
