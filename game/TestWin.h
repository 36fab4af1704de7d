#pragma once

#include "QzWindow.h"
#include "mox/Steam.h"

namespace Sample {
namespace Win {

// The game window: client 1280 x 720; closes on Escape (when the scripts allow it and no dialog is
// open), on the window's close request and when Steam shuts down.
class CTestWin : public QZW::Win::CQzWindow, public mox::Listener {
public:
    CTestWin();

    long WndProc(QZW::QzWindowHandle window, int message, int param) override;
    void OnSteamShutdown(void* data);
};

}  // namespace Win
}  // namespace Sample
