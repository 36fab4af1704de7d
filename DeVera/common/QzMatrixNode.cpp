#include "QzMatrixNode.h"

#include "graphics/IQzGraphics.h"

namespace QZW {

void CQzMatrixNode::Render(IQzGraphics* graphics) {
    graphics->PushMatrix();
    graphics->MultMatrix(m_matrix);
}

void CQzMatrixNode::PostRender(IQzGraphics* graphics) { graphics->PopMatrix(); }

}  // namespace QZW
