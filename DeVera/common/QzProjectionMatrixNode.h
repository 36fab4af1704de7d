// A scene node that sets the projection for what follows: orthographic over width x height
// pixels (y downward) or a fixed perspective.
#pragma once

#include "Matrix.h"
#include "QzNode.h"

namespace QZW {

class CQzProjectionMatrixNode : public CQzNode {
public:
    static constexpr int kProjection = 0;  // index of the projection in the matrices
    static constexpr int kView = 3;        // the view matrix handed over in perspective mode
    // Projection modes (any mode other than kOrthographic is perspective).
    static constexpr int kOrthographic = 0;
    static constexpr int kPerspective = 1;

    // Orthographic mode.
    CQzProjectionMatrixNode(int width, int height) : m_width(width), m_height(height) {}

    // Rebuilds the projection for the mode, sets it and resets the world matrix; in perspective
    // mode also hands over the view matrix.
    void Render(IQzGraphics* graphics) override;

    // Rows (2/W, 0, 0, 0), (0, -2/H, 0, 0), (0, 0, -1, 0), (-1, 1, 0, 1).
    void SetOrthoMatrix();
    // A vertical half-angle of 0.18151408 rad, near 1, far 200, for the look-at view matrices:
    // it shows the target's side of the eye with the camera's up vector upward.
    void SetPerspectiveMatrix();

    int GetMode() const { return m_mode; }
    // kOrthographic, or any other value for perspective.
    void SetMode(int mode) { m_mode = mode; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    Matrix& GetMatrix(int index) { return m_matrices[index]; }

private:
    int m_mode = kOrthographic;
    Matrix m_matrices[6];
    int m_width;
    int m_height;
};

}  // namespace QZW
