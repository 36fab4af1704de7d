#include "QzWinApp.h"

#include "QzWindow.h"
#include "mox/Client.h"

namespace QZW {
namespace Win {

int CQzWinApp::Run() {
    for (;;) {
        mox::Message message;
        while (mox::Client::PeekMessage(message)) {
            if (message.kind == mox::MessageKind::Quit) {
                return 0;
            }
            QzWndProc(message);
        }
        OnIdle();
    }
}

}  // namespace Win
}  // namespace QZW
