#include "GameControl.h"

#include "AutoSaveControl.h"
#include "SystemUtil.h"
#include "standin/Network.h"

namespace Sample {

int g_Language = 2;

namespace Win {

IAutoSaveControl* CGameControl::GetAutoSaveControl() {
    static CAutoSaveControl control;
    return &control;
}

ISystemUtilControl* CGameControl::GetSystemUtil() {
    static CSystemUtil util;
    return &util;
}

IGameNetworkServer* CGameControl::GetNetworkServer() { return GetGameNetworkServer(); }

void CGameControl::SetLanguage(int index) {
    // Language index -> code: English 2, Japanese 1, Chinese 4, Korean 3.
    static const int kCodes[4] = {2, 1, 4, 3};
    if (index >= 0 && index < 4) g_Language = kCodes[index];
}

}  // namespace Win

IGameControl* GetGameControl() {
    static Win::CGameControl control;
    return &control;
}

}  // namespace Sample
