// The game control of this platform: one instance, reached through GetGameControl.
#pragma once

#include "IGameControl.h"

namespace Sample {
namespace Win {

class CGameControl : public IGameControl {
public:
    IAutoSaveControl* GetAutoSaveControl() override;
    ISystemUtilControl* GetSystemUtil() override;
    IGameNetworkServer* GetNetworkServer() override;
    void Exit() override {}
    void SetLanguage(int index) override;
};

}  // namespace Win
}  // namespace Sample
