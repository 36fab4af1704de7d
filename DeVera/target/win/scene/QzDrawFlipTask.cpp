#include "scene/QzDrawFlipTask.h"

#include "graphics/IQzGraphics.h"

namespace QZW {

CQzDrawFlipTask::CQzDrawFlipTask(IQzGraphics* graphics) : CQzTask("CQzDrawFlipTask"), m_pGraphics(graphics) {}

void CQzDrawFlipTask::Update() {
    m_pGraphics->ComposeSubmittedFrame();
    m_pGraphics->Flush();
    m_pGraphics->Present();
}

}  // namespace QZW
