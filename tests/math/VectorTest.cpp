// Vector and colour operations against hand-computed results.
#include <gtest/gtest.h>

#include <cstring>

#include "Color.h"
#include "Matrix.h"
#include "Vector2.h"
#include "Vector3.h"
#include "Vector4.h"

using QZW::Color;
using QZW::Matrix;
using QZW::Vector2;
using QZW::Vector3;

namespace {

void ExpectVec(const Vector3& v, float x, float y, float z, float tol = 1e-6f) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

TEST(Vector2, ChainedMethodsReturnTheSameVector) {
    Vector2 v;
    Vector2& r = v.Set(1, 2).Add(Vector2(3, 4)).Mul(Vector2(2, 0.5f)).Sub(Vector2(1, 1)).Scale(2);
    EXPECT_EQ(&r, &v);
    EXPECT_FLOAT_EQ(v.x, 14);
    EXPECT_FLOAT_EQ(v.y, 4);
    EXPECT_FLOAT_EQ(Vector2(3, 4).Length(), 5);
    EXPECT_FLOAT_EQ(Vector2(3, 4).Length2(), 25);
}

TEST(Vector3, ChainedMethodsReturnTheSameVector) {
    Vector3 v;
    Vector3& r = v.Set(1, 2, 3).Add(Vector3(1, 1, 1)).Mul(Vector3(2, 3, 4)).Sub(Vector3(0, 1, 2)).Scale(0.5f);
    EXPECT_EQ(&r, &v);
    ExpectVec(v, 2, 4, 7);
}

TEST(Vector3, Normalize) {
    struct Case {
        Vector3 in;
        Vector3 out;
    };
    const Case cases[] = {
        {Vector3(3, 4, 0), Vector3(0.6f, 0.8f, 0)},
        {Vector3(0, 0, -2), Vector3(0, 0, -1)},
        {Vector3(0, 0, 0), Vector3(0, 0, 0)},
        {Vector3(1e-7f, 0, 0), Vector3(1e-7f, 0, 0)},
        {Vector3(5e-7f, 5e-7f, 5e-7f), Vector3(5e-7f, 5e-7f, 5e-7f)},
    };
    for (const Case& c : cases) {
        const Vector3 before = c.in;
        ExpectVec(c.in.Normalize(), c.out.x, c.out.y, c.out.z);
        ExpectVec(c.in, before.x, before.y, before.z, 0);
    }
}

TEST(Vector3, Products) {
    ExpectVec(Vector3(1, 0, 0).Cross(Vector3(0, 1, 0)), 0, 0, 1);
    ExpectVec(Vector3(0, 1, 0).Cross(Vector3(1, 0, 0)), 0, 0, -1);
    ExpectVec(Vector3(1, 2, 3).Cross(Vector3(4, 5, 6)), -3, 6, -3);
    EXPECT_FLOAT_EQ(Vector3(1, 2, 3).Dot(Vector3(4, -5, 6)), 12);
    EXPECT_FLOAT_EQ(Vector3(1, 2, 3).Dist(Vector3(4, 6, 3)), 5);
    EXPECT_FLOAT_EQ(Vector3(1, 2, 3).Dist2(Vector3(4, 6, 3)), 25);
    EXPECT_FLOAT_EQ(Vector3(2, 3, 6).Length(), 7);
    EXPECT_FLOAT_EQ(Vector3(2, 3, 6).Length2(), 49);
}

TEST(Vector3, TransformIgnoresTheFourthColumn) {
    Matrix m;
    m.TransrateMatrix(10, 20, 30);
    m.m[3] = 5;
    m.m[15] = 2;
    ExpectVec(Vector3(1, 2, 3).Transform(m), 11, 22, 33);
    Matrix s;
    s.ScaleMatrix(2, 3, 4);
    ExpectVec(Vector3(1, 1, 1).Transform(s), 2, 3, 4);
}

TEST(Color, BytesInMemoryOrder) {
    Color c;
    Color& r = c.Set(1, 2, 3, 4);
    EXPECT_EQ(&r, &c);
    EXPECT_EQ(c.ToWord(), 0x04030201u);
    unsigned char bytes[4];
    std::memcpy(bytes, &c, 4);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[3], 4);
    const Color w = Color::FromWord(0xff804020u);
    EXPECT_EQ(w.r, 0x20);
    EXPECT_EQ(w.g, 0x40);
    EXPECT_EQ(w.b, 0x80);
    EXPECT_EQ(w.a, 0xff);
}

TEST(Vector4, DefaultsToZero) {
    const QZW::Vector4 v;
    EXPECT_EQ(v.x + v.y + v.z + v.w, 0);
}

}  // namespace
