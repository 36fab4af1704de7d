#include "QzMath.h"

namespace QZW {

Matrix g_ScreenMatrix;

void LookAtMatrix(Matrix& out, const Vector3& eye, const Vector3& target, const Vector3& up) {
    const Vector3 f = Vector3(target).Sub(eye).Normalize();
    const Vector3 u = up.Normalize();
    const Vector3 s = u.Cross(f);
    const Vector3 v = f.Cross(s);
    const Vector3* rows[4] = {&s, &v, &f, &eye};
    for (int r = 0; r < 4; ++r) {
        out.m[4 * r] = rows[r]->x;
        out.m[4 * r + 1] = rows[r]->y;
        out.m[4 * r + 2] = rows[r]->z;
    }
}

void ViewMatrixLookAt(Matrix& out, const Vector3& eye, const Vector3& target, const Vector3& up) {
    Matrix basis;
    LookAtMatrix(basis, eye, target, up);
    basis.m[12] = 0.0f;
    basis.m[13] = 0.0f;
    basis.m[14] = 0.0f;
    basis.TransposeMatrix(out);
    out.TransrateMatrix(-eye.x, -eye.y, -eye.z);
}

void ViewMatrixFromAngles(Matrix& out, const Vector3& eye, float ax, float ay, float az) {
    Matrix rot;
    rot.RotateMatrixZ(az);
    rot.RotateMatrixY(ay);
    rot.RotateMatrixX(ax);
    const Vector3 target(eye.x + rot.m[8], eye.y + rot.m[9], eye.z + rot.m[10]);
    ViewMatrixLookAt(out, eye, target, Vector3(0.0f, -1.0f, 0.0f));
}

void SetScreenMatrix(float width, float height) {
    Matrix s;
    s.m[0] = width / 2;
    s.m[5] = -height / 2;
    s.m[12] = width / 2;
    s.m[13] = height / 2;
    g_ScreenMatrix = s;
}

}  // namespace QZW
