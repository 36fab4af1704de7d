// The achievement script class "SQ_AchievementManager" (its objects queue unlock requests) and the
// achievement globals: "SQ_GameExeCheckAchievement" hands the queue to the online facade, the
// install functions answer fixed values.
#pragma once

#include <sqrat.h>

namespace Sample {

class AchievementManager;

// The script-side object: bound to the one queue, owning nothing.
class SQ_Achievement {
public:
    SQ_Achievement();
    void UnlockRequest(int id);

private:
    AchievementManager* m_manager;
};

// Registers the class, then the seven globals.
void RegisterAchievementClass(HSQUIRRELVM vm, Sqrat::RootTable& root);

void SQ_GameExeCheckAchievement();
bool SQ_BeginInstallAchievement();
bool SQ_IsEndInstallAchievement();
int SQ_GetResultInstallAchievement();
int SQ_GetAchievementRequiredSize();
int SQ_GetAchievementNeedSize();
bool SQ_GameRequestInstallMsgAchievement();

}  // namespace Sample
