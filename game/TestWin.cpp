#include "TestWin.h"

#include "SampleApp.h"
#include "graphics/IQzGraphics.h"
#include "IGameControl.h"

namespace Sample {
namespace Win {

CTestWin::CTestWin() : CQzWindow(QZW::kVirtualScreenWidth, QZW::kVirtualScreenHeight) {
    mox::Steam::GetInstance()->GetEventDispatcher()->Attach(mox::kEventShutdown, this,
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
            if (param == mox::kCharEscape && !GetGameControl()->GetSystemUtil()->IsOpenDialog()) {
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
