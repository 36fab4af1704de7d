// Camera and screen matrix functions over the math types.
#pragma once

#include "Matrix.h"
#include "Vector3.h"

namespace QZW {

// The process-wide screen matrix: identity until SetScreenMatrix writes it.
extern Matrix g_ScreenMatrix;

// Camera basis into out: elements 0..2 side, 4..6 up, 8..10 forward, 12..14 eye; elements
// 3, 7, 11 and 15 are left as they are. The side axis is not normalised.
void LookAtMatrix(Matrix& out, const Vector3& eye, const Vector3& target, const Vector3& up);

// View matrix for row vectors: a world point minus the eye, projected on the camera basis.
void ViewMatrixLookAt(Matrix& out, const Vector3& eye, const Vector3& target, const Vector3& up);

// View matrix from a position and three angles in degrees (turned about X, then Y, then Z),
// looking along the turned +z with up (0, -1, 0).
void ViewMatrixFromAngles(Matrix& out, const Vector3& eye, float ax, float ay, float az);

// g_ScreenMatrix := the map of clip coordinates -1..1 to pixels, y growing downward.
void SetScreenMatrix(float width, float height);

}  // namespace QZW
