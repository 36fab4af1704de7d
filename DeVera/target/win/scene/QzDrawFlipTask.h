// The task that composes the frame the draw task submitted in the previous frame and presents it.
#pragma once

#include "QzTask.h"

namespace QZW {

class IQzGraphics;

class CQzDrawFlipTask : public CQzTask {
public:
    explicit CQzDrawFlipTask(IQzGraphics* graphics);

    // ComposeSubmittedFrame, Flush, then Present.
    void Update() override;

private:
    IQzGraphics* m_pGraphics;
};

}  // namespace QZW
