#include "Matrix.h"

#include <cmath>

namespace QZW {

namespace {

// The rotation about one axis: the identity with rows/columns i and j replaced by
// (c, s) and (-s, c).
Matrix AxisRotation(int i, int j, float degrees) {
    const float r = DegreesToRadians(degrees);
    const float c = std::cos(r);
    const float s = std::sin(r);
    Matrix rot;
    rot.m[4 * i + i] = c;
    rot.m[4 * i + j] = s;
    rot.m[4 * j + i] = -s;
    rot.m[4 * j + j] = c;
    return rot;
}

// The 3 x 3 minor of m without row r and column c.
float Minor(const float* m, int r, int c) {
    int rows[3];
    int cols[3];
    for (int k = 0, n = 0; k < 4; ++k) {
        if (k != r) rows[n++] = k;
    }
    for (int k = 0, n = 0; k < 4; ++k) {
        if (k != c) cols[n++] = k;
    }
    auto e = [&](int a, int b) { return m[4 * rows[a] + cols[b]]; };
    return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) -
           e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
           e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

float Cofactor(const float* m, int r, int c) {
    const float minor = Minor(m, r, c);
    return ((r + c) % 2 == 0) ? minor : -minor;
}

}  // namespace

float DegreesToRadians(float degrees) { return degrees * 3.14159f / 180.0f; }

void MultiplyMatrix(const Matrix& a, const Matrix& b, Matrix& out) {
    float t[16];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            t[4 * r + c] = a.m[4 * r] * b.m[c] + a.m[4 * r + 1] * b.m[4 + c] + a.m[4 * r + 2] * b.m[8 + c] +
                           a.m[4 * r + 3] * b.m[12 + c];
        }
    }
    for (int k = 0; k < 16; ++k) {
        out.m[k] = t[k];
    }
}

void Matrix::Multiply(Matrix& a, const Matrix& b) {
    for (int r = 0; r < 4; ++r) {
        float row[4];
        for (int c = 0; c < 4; ++c) {
            row[c] = a.m[4 * r] * b.m[c] + a.m[4 * r + 1] * b.m[4 + c] + a.m[4 * r + 2] * b.m[8 + c] +
                     a.m[4 * r + 3] * b.m[12 + c];
        }
        for (int c = 0; c < 4; ++c) {
            a.m[4 * r + c] = row[c];
        }
    }
}

void Matrix::PreMultiply(const Matrix& x) { MultiplyMatrix(x, *this, *this); }

void Matrix::ResetMatrix() { *this = Matrix(); }

void Matrix::RotateMatrixX(float degrees) { PreMultiply(AxisRotation(1, 2, degrees)); }

void Matrix::RotateMatrixY(float degrees) {
    // Ry rows (c, 0, -s), (0, 1, 0), (s, 0, c).
    PreMultiply(AxisRotation(2, 0, degrees));
}

void Matrix::RotateMatrixZ(float degrees) { PreMultiply(AxisRotation(0, 1, degrees)); }

void Matrix::TransrateMatrix(float x, float y, float z) {
    Matrix t;
    t.m[12] = x;
    t.m[13] = y;
    t.m[14] = z;
    PreMultiply(t);
}

void Matrix::ScaleMatrix(float x, float y, float z) {
    Matrix s;
    s.m[0] = x;
    s.m[5] = y;
    s.m[10] = z;
    PreMultiply(s);
}

void Matrix::TransposeMatrix(Matrix& out) const {
    float t[16];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            t[4 * c + r] = m[4 * r + c];
        }
    }
    for (int k = 0; k < 16; ++k) {
        out.m[k] = t[k];
    }
}

float Matrix::Determinant() const {
    float det = 0.0f;
    for (int c = 0; c < 4; ++c) {
        det += m[c] * Cofactor(m, 0, c);
    }
    return det;
}

bool Matrix::Inverse(Matrix& out) const {
    const float inv = 1.0f / Determinant();
    float t[16];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // The adjugate is the transposed cofactor matrix.
            t[4 * c + r] = Cofactor(m, r, c) * inv;
        }
    }
    for (int k = 0; k < 16; ++k) {
        out.m[k] = t[k];
    }
    return true;
}

}  // namespace QZW
