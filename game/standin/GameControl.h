// Stand-in for the game control until the game services stand: language, a system utility with no
// dialog open, the auto-save control and the lobby-session server's stand-in.
#pragma once

#include "IAutoSaveControl.h"

namespace Sample {

class IGameNetworkServer;

class ISystemUtilControl {
public:
    virtual ~ISystemUtilControl() = default;
    virtual bool IsOpenDialog() = 0;
};

class IGameControl {
public:
    virtual ~IGameControl() = default;
    virtual IAutoSaveControl* GetAutoSaveControl() = 0;
    virtual ISystemUtilControl* GetSystemUtil() = 0;
    virtual IGameNetworkServer* GetNetworkServer() = 0;
    virtual void Exit() = 0;
    virtual void SetLanguage(int index) = 0;
};

// The language code (2 at start).
extern int g_Language;

IGameControl* GetGameControl();

}  // namespace Sample
