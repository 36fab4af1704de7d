#include "QzProjectionMatrixNode.h"

#include <cmath>

#include "graphics/IQzGraphics.h"

namespace QZW {

void CQzProjectionMatrixNode::SetOrthoMatrix() {
    const float w = static_cast<float>(m_width);
    const float h = static_cast<float>(m_height);
    Matrix& p = m_matrices[kProjection];
    p = Matrix();
    p.m[0] = 2.0f / w;
    p.m[5] = -2.0f / h;
    p.m[10] = -1.0f;
    p.m[12] = -1.0f;
    p.m[13] = 1.0f;
}

void CQzProjectionMatrixNode::SetPerspectiveMatrix() {
    // The look-at views put the forward axis (eye to target) in z, the up axis in y and
    // up x forward, the viewer's left, in x. So clip w is +z and x is negated: what lies on the
    // target's side of the eye shows, the right way round with the up vector upward. Depth runs
    // from -1 at z = 1 to 1 at z = 200.
    const float f = 1.0f / std::tan(0.18151408f);
    const float aspect = static_cast<float>(m_width) / static_cast<float>(m_height);
    Matrix& p = m_matrices[kProjection];
    p = Matrix();
    p.m[0] = -f / aspect;
    p.m[5] = f;
    p.m[10] = 1.0100503f;
    p.m[11] = 1.0f;
    p.m[14] = -2.0100503f;
    p.m[15] = 0.0f;
}

void CQzProjectionMatrixNode::Render(IQzGraphics* graphics) {
    if (m_mode != kOrthographic) {
        SetPerspectiveMatrix();
    } else {
        SetOrthoMatrix();
    }
    graphics->SetProjectionMatrix(m_matrices[kProjection]);
    graphics->LoadIdentity();
    if (m_mode != kOrthographic) graphics->SetViewMatrix(m_matrices[kView]);
}

}  // namespace QZW
