// Three-component float vector shared by the engine and the scripts.
#pragma once

#include <cmath>

namespace QZW {

struct Matrix;

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vector3() = default;
    Vector3(float vx, float vy, float vz) : x(vx), y(vy), z(vz) {}

    Vector3& Set(float vx, float vy, float vz) {
        x = vx;
        y = vy;
        z = vz;
        return *this;
    }
    Vector3& Add(const Vector3& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    Vector3& Sub(const Vector3& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    Vector3& Mul(const Vector3& v) {
        x *= v.x;
        y *= v.y;
        z *= v.z;
        return *this;
    }
    Vector3& Scale(float f) {
        x *= f;
        y *= f;
        z *= f;
        return *this;
    }
    float Length2() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(Length2()); }
    float Dot(const Vector3& v) const { return x * v.x + y * v.y + z * v.z; }
    float Dist2(const Vector3& v) const { return Vector3(*this).Sub(v).Length2(); }
    float Dist(const Vector3& v) const { return std::sqrt(Dist2(v)); }

    // A copy scaled to unit length; a vector shorter than 1e-6 is returned unchanged.
    Vector3 Normalize() const;
    // The first three components of (x, y, z, 1) * m, without dividing by the fourth.
    Vector3 Transform(const Matrix& m) const;
    // this x v.
    Vector3 Cross(const Vector3& v) const;
};

}  // namespace QZW
