// Two-component float vector shared by the engine and the scripts.
#pragma once

#include <cmath>

namespace QZW {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    Vector2() = default;
    Vector2(float vx, float vy) : x(vx), y(vy) {}

    Vector2& Set(float vx, float vy) {
        x = vx;
        y = vy;
        return *this;
    }
    Vector2& Add(const Vector2& v) {
        x += v.x;
        y += v.y;
        return *this;
    }
    Vector2& Sub(const Vector2& v) {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    Vector2& Mul(const Vector2& v) {
        x *= v.x;
        y *= v.y;
        return *this;
    }
    Vector2& Scale(float f) {
        x *= f;
        y *= f;
        return *this;
    }
    float Length2() const { return x * x + y * y; }
    float Length() const { return std::sqrt(Length2()); }
};

}  // namespace QZW
