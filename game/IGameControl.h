// The game layer's door to platform services: the auto-save control, the system utility with its
// dialogs, the lobby-session server, the exit request and the language setting.
#pragma once

#include "IAutoSaveControl.h"
#include "ISystemUtilControl.h"

namespace Sample {

class IGameNetworkServer;

class IGameControl {
public:
    virtual ~IGameControl() = default;
    virtual IAutoSaveControl* GetAutoSaveControl() = 0;
    virtual ISystemUtilControl* GetSystemUtil() = 0;
    virtual IGameNetworkServer* GetNetworkServer() = 0;
    virtual void Exit() = 0;
    // Sets the language code of the language index 0..3; other indices are ignored.
    virtual void SetLanguage(int index) = 0;
};

// The language code (2 at start): read by fonts, movies and the name filter.
extern int g_Language;

// The one game control, made on first use.
IGameControl* GetGameControl();

}  // namespace Sample
