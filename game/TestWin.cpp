#include "TestWin.h"

#include "SampleApp.h"
#include "standin/GameControl.h"

namespace Sample {
namespace Win {

CTestWin::CTestWin() : CQzWindow(1280, 720) {
    mox::Steam::GetInstance()->GetEventDispatcher()->Attach(2, this,
                                                            [this](void* data) { OnSteamShutdown(data); });
}

long CTestWin::WndProc(QZW::QzWindowHandle window, int message, int param) {
    switch (message) {
        case QZW::QZWM_CLOSE:
            if (QZW::IQzGameManager* gameManager = CSampleApp::GetInstance()->GetGameManager()) {
                gameManager->Shutdown();
            }
            DestroyWindow();
            break;
        case QZW::QZWM_CHAR:
            if (param == 27 && !GetGameControl()->GetSystemUtil()->IsOpenDialog()) {
                QZW::IQzGameManager* gameManager = CSampleApp::GetInstance()->GetGameManager();
                if (gameManager != nullptr && gameManager->IsEscControl()) {
                    WndProc(window, QZW::QZWM_CLOSE, 0);
                }
            }
            break;
        default: break;
    }
    return CQzWindow::WndProc(window, message, param);
}

// Steam reports its shutdown from inside a frame: the close is queued, so the frame ends before the
// managers go.
void CTestWin::OnSteamShutdown(void*) { mox::Client::PostClose(GetClient().GetWindowId()); }

}  // namespace Win
}  // namespace Sample
