// Matrix operations and camera functions against hand-computed results.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "Matrix.h"
#include "QzMath.h"
#include "Vector3.h"

using QZW::Matrix;
using QZW::Vector3;

namespace {

using Elements = std::array<float, 16>;

Matrix FromElements(const Elements& e) {
    Matrix m;
    for (int k = 0; k < 16; ++k) m.m[k] = e[k];
    return m;
}

struct MatrixCase {
    std::string name;
    std::function<Matrix()> build;
    Elements expected;
    float tolerance;
};

// cos of 90 degrees converted with 3.14159 in single precision: not zero.
const float kC90 = 1.2675908e-6f;

const MatrixCase kMatrixCases[] = {
    {"reset_gives_identity",
     [] {
         Matrix m = FromElements({1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5, 6, 7});
         m.ResetMatrix();
         return m;
     },
     {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
     0},
    {"translate_in_fourth_row",
     [] {
         Matrix m;
         m.TransrateMatrix(1, 2, 3);
         return m;
     },
     {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1},
     0},
    {"scale_then_translate_calls_translate_first",
     // T * S: the translation is scaled too.
     [] {
         Matrix m;
         m.ScaleMatrix(2, 3, 4);
         m.TransrateMatrix(1, 1, 1);
         return m;
     },
     {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 2, 3, 4, 1},
     0},
    {"scale_rotz_translate_is_T_Rz_S",
     [] {
         Matrix m;
         m.ScaleMatrix(2, 3, 4);
         m.RotateMatrixZ(90);
         m.TransrateMatrix(10, 20, 30);
         return m;
     },
     {2 * kC90, 3, 0, 0, -2, 3 * kC90, 0, 0, 0, 0, 4, 0, 20 * kC90 - 40, 30 + 60 * kC90, 120, 1},
     2e-5f},
    {"rotate_z_90_is_not_exactly_zero",
     [] {
         Matrix m;
         m.RotateMatrixZ(90);
         return m;
     },
     {kC90, 1, 0, 0, -1, kC90, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
     2e-7f},
    {"rotate_x_90",
     [] {
         Matrix m;
         m.RotateMatrixX(90);
         return m;
     },
     {1, 0, 0, 0, 0, kC90, 1, 0, 0, -1, kC90, 0, 0, 0, 0, 1},
     2e-7f},
    {"rotate_y_90",
     [] {
         Matrix m;
         m.RotateMatrixY(90);
         return m;
     },
     {kC90, 0, -1, 0, 0, 1, 0, 0, 1, 0, kC90, 0, 0, 0, 0, 1},
     2e-7f},
    {"transpose_in_place",
     [] {
         Matrix m = FromElements({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
         m.TransposeMatrix(m);
         return m;
     },
     {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16},
     0},
    {"multiply_matrix_aliased_output",
     [] {
         Matrix a;
         a.TransrateMatrix(1, 2, 3);
         QZW::MultiplyMatrix(a, a, a);
         return a;
     },
     {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 4, 6, 1},
     0},
    {"multiply_in_place_a_acts_first",
     [] {
         Matrix a;
         a.ScaleMatrix(2, 2, 2);
         Matrix b;
         b.TransrateMatrix(1, 0, 0);
         Matrix::Multiply(a, b);
         return a;
     },
     {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 0, 0, 1},
     0},
    {"multiply_general",
     [] {
         Matrix a = FromElements({1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
         Matrix b = FromElements({1, 0, 0, 0, 3, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
         Matrix out;
         QZW::MultiplyMatrix(a, b, out);
         return out;
     },
     {7, 2, 0, 0, 3, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
     0},
    {"inverse_of_scale_translate",
     [] {
         Matrix m;
         m.ScaleMatrix(2, 4, 8);
         m.TransrateMatrix(1, 2, 3);
         Matrix inv;
         m.Inverse(inv);
         return inv;
     },
     // m maps p to (p + t) * s; the inverse maps q to q / s - t.
     {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -1, -2, -3, 1},
     1e-6f},
    {"view_from_angles_zero_looks_along_z_with_y_down",
     [] {
         Matrix out;
         QZW::ViewMatrixFromAngles(out, Vector3(1, 2, 3), 0, 0, 0);
         return out;
     },
     {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 1, 2, -3, 1},
     1e-6f},
    {"view_look_at_along_x",
     // forward +x, up +y: s = u x f = (0, 0, -1), v = f x s = (0, 1, 0).
     [] {
         Matrix out;
         QZW::ViewMatrixLookAt(out, Vector3(0, 0, 0), Vector3(5, 0, 0), Vector3(0, 1, 0));
         return out;
     },
     {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1},
     1e-6f},
    {"look_at_keeps_corner_elements",
     [] {
         Matrix m = FromElements({0, 0, 0, 9, 0, 0, 0, 9, 0, 0, 0, 9, 0, 0, 0, 9});
         QZW::LookAtMatrix(m, Vector3(1, 2, 3), Vector3(1, 2, 8), Vector3(0, 1, 0));
         return m;
     },
     {1, 0, 0, 9, 0, 1, 0, 9, 0, 0, 1, 9, 1, 2, 3, 9},
     1e-6f},
    {"look_at_side_axis_not_normalised",
     [] {
         Matrix m;
         QZW::LookAtMatrix(m, Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 1));
         return m;
     },
     {0.70710678f, 0, 0, 0, 0, 0.70710678f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
     1e-6f},
    {"look_at_target_on_eye_keeps_zero_forward",
     [] {
         Matrix m;
         QZW::LookAtMatrix(m, Vector3(4, 5, 6), Vector3(4, 5, 6), Vector3(0, 1, 0));
         return m;
     },
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 5, 6, 1},
     0},
    {"look_at_up_parallel_gives_zero_side",
     [] {
         Matrix m;
         QZW::LookAtMatrix(m, Vector3(0, 0, 0), Vector3(0, 3, 0), Vector3(0, 2, 0));
         return m;
     },
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1},
     0},
    {"screen_matrix",
     [] {
         QZW::SetScreenMatrix(1280, 720);
         return QZW::g_ScreenMatrix;
     },
     {640, 0, 0, 0, 0, -360, 0, 0, 0, 0, 1, 0, 640, 360, 0, 1},
     0},
};

void PrintTo(const MatrixCase& c, std::ostream* os) { *os << c.name; }

class MatrixCases : public ::testing::TestWithParam<MatrixCase> {};

TEST_P(MatrixCases, Elements) {
    const MatrixCase& c = GetParam();
    const Matrix m = c.build();
    for (int k = 0; k < 16; ++k) {
        EXPECT_NEAR(m.m[k], c.expected[k], c.tolerance) << "element " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Math, MatrixCases, ::testing::ValuesIn(kMatrixCases),
                         [](const auto& param) { return param.param.name; });

TEST(Matrix, DefaultIsIdentity) {
    const Matrix m;
    for (int k = 0; k < 16; ++k) EXPECT_EQ(m.m[k], (k % 5 == 0) ? 1.0f : 0.0f);
}

TEST(Matrix, CallsActOnPointsInReverseOrder) {
    Matrix m;
    m.ScaleMatrix(2, 3, 4);
    m.RotateMatrixZ(90);
    m.TransrateMatrix(10, 20, 30);
    // (1, 0, 0) translated to (11, 20, 30), turned to (-20, 11, 30), scaled to (-40, 33, 120).
    const Vector3 p = Vector3(1, 0, 0).Transform(m);
    EXPECT_NEAR(p.x, -40, 1e-3);
    EXPECT_NEAR(p.y, 33, 1e-3);
    EXPECT_NEAR(p.z, 120, 1e-3);
}

TEST(Matrix, RotateXMapsYAxisToZ) {
    Matrix m;
    m.RotateMatrixX(90);
    const Vector3 p = Vector3(0, 1, 0).Transform(m);
    EXPECT_NEAR(p.x, 0, 1e-6);
    EXPECT_NEAR(p.y, 0, 1e-5);
    EXPECT_NEAR(p.z, 1, 1e-6);
}

TEST(Matrix, DegreesUseTheEnginePi) {
    EXPECT_EQ(QZW::DegreesToRadians(180.0f), 3.14159f);
    EXPECT_NE(std::cos(QZW::DegreesToRadians(90.0f)), 0.0f);
}

TEST(Matrix, Determinant) {
    struct Case {
        Elements e;
        float det;
    };
    const Case cases[] = {
        {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1},
        {{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 7, 8, 9, 1}, 24},
        {{1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, -2},
        {{0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, -1},
        {{1, 2, 3, 4, 5, 6, 7, 8, 2, 6, 4, 8, 3, 1, 1, 2}, 72},
        {{1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 5, 5, 5, 5}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(FromElements(c.e).Determinant(), c.det, 1e-4);
    }
}

TEST(Matrix, InverseTimesMatrixIsIdentity) {
    Matrix m = FromElements({1, 2, 3, 4, 5, 6, 7, 8, 2, 6, 4, 8, 3, 1, 1, 2});
    Matrix inv;
    ASSERT_TRUE(m.Inverse(inv));
    Matrix prod;
    QZW::MultiplyMatrix(inv, m, prod);
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(prod.m[k], (k % 5 == 0) ? 1.0f : 0.0f, 1e-5);
}

TEST(Matrix, SingularInverseIsNonFiniteAndTrue) {
    Matrix m = FromElements({1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 5, 5, 5, 5});
    Matrix inv;
    EXPECT_TRUE(m.Inverse(inv));
    bool anyNonFinite = false;
    for (float v : inv.m) anyNonFinite = anyNonFinite || !std::isfinite(v);
    EXPECT_TRUE(anyNonFinite);
}

TEST(Matrix, TransposeLeavesSourceUnchanged) {
    const Matrix m = FromElements({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    Matrix out;
    m.TransposeMatrix(out);
    EXPECT_EQ(m.m[1], 2);
    EXPECT_EQ(out.m[1], 5);
}

}  // namespace
