#include "Vector3.h"

#include "Matrix.h"

namespace QZW {

Vector3 Vector3::Normalize() const {
    const float len = Length();
    Vector3 out(*this);
    if (len >= 1e-6f) {
        out.Scale(1.0f / len);
    }
    return out;
}

Vector3 Vector3::Transform(const Matrix& m) const {
    const float* e = m.m;
    return Vector3(x * e[0] + y * e[4] + z * e[8] + e[12], x * e[1] + y * e[5] + z * e[9] + e[13],
                   x * e[2] + y * e[6] + z * e[10] + e[14]);
}

Vector3 Vector3::Cross(const Vector3& v) const {
    return Vector3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
}

}  // namespace QZW
