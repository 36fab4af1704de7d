#include "bind/SqValueClasses.h"

#include "bind/SqDrawFunctions.h"

#include "Color.h"
#include "Matrix.h"
#include "QzSpriteList.h"
#include "Vector2.h"
#include "Vector3.h"
#include "Vector4.h"

namespace Sample {

void RegisterValueClasses(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    using QZW::Color;
    using QZW::Matrix;
    using QZW::Vector2;
    using QZW::Vector3;
    using QZW::Vector4;

    Sqrat::Class<Vector2> vector2(vm, "Vector2");
    vector2.Var("x", &Vector2::x)
        .Var("y", &Vector2::y)
        .Func<&Vector2::Set>("Set")
        .Func<&Vector2::Add>("Add")
        .Func<&Vector2::Sub>("Sub")
        .Func<&Vector2::Mul>("Mul")
        .Func<&Vector2::Scale>("Scale")
        .Func<&Vector2::Length>("Length")
        .Func<&Vector2::Length2>("Length2");
    root.Bind("Vector2", vector2);

    Sqrat::Class<Vector3> vector3(vm, "Vector3");
    vector3.Var("x", &Vector3::x)
        .Var("y", &Vector3::y)
        .Var("z", &Vector3::z)
        .Func<&Vector3::Set>("Set")
        .Func<&Vector3::Add>("Add")
        .Func<&Vector3::Sub>("Sub")
        .Func<&Vector3::Mul>("Mul")
        .Func<&Vector3::Scale>("Scale")
        .Func<&Vector3::Length>("Length")
        .Func<&Vector3::Length2>("Length2")
        .Func<&Vector3::Normalize>("Normalize")
        .Func<&Vector3::Transform>("Transform")
        .Func<&Vector3::Cross>("Cross")
        .Func<&Vector3::Dot>("Dot")
        .Func<&Vector3::Dist>("Dist")
        .Func<&Vector3::Dist2>("Dist2");
    root.Bind("Vector3", vector3);

    Sqrat::Class<Vector4> vector4(vm, "Vector4");
    vector4.Var("x", &Vector4::x).Var("y", &Vector4::y).Var("z", &Vector4::z).Var("w", &Vector4::w);
    root.Bind("Vector4", vector4);

    Sqrat::Class<Color> color(vm, "Color");
    color.Var("r", &Color::r)
        .Var("g", &Color::g)
        .Var("b", &Color::b)
        .Var("a", &Color::a)
        .Func<&Color::Set>("Set");
    root.Bind("Color", color);

    // Script-made lists have no buffers and refuse every quad; copies would share the buffers.
    Sqrat::Class<QZW::CQzSpriteList, Sqrat::CloneRefused> spriteList(vm, "CQzSpriteList");
    spriteList.Func<&QZW::CQzSpriteList::AppendSprite2>("AppendSprite2")
        .Func<&QZW::CQzSpriteList::Clear>("Clear");
    root.Bind("CQzSpriteList", spriteList);

    Sqrat::Class<Matrix> matrix(vm, "Matrix");
    matrix.Func<&Matrix::ResetMatrix>("ResetMatrix")
        .Func<&Matrix::RotateMatrixX>("RotateMatrixX")
        .Func<&Matrix::RotateMatrixY>("RotateMatrixY")
        .Func<&Matrix::RotateMatrixZ>("RotateMatrixZ")
        .Func<&Matrix::TransrateMatrix>("TransrateMatrix")
        .Func<&Matrix::ScaleMatrix>("ScaleMatrix")
        .Func<&Matrix::TransposeMatrix>("TransposeMatrix");
    root.Bind("Matrix", matrix);

    Sqrat::Class<ResultViewPosScScale> result(vm, "ResultViewPosScScale");
    result.Var("x", &ResultViewPosScScale::x)
        .Var("y", &ResultViewPosScScale::y)
        .Var("z", &ResultViewPosScScale::z)
        .Var("scale", &ResultViewPosScScale::scale);
    root.Bind("ResultViewPosScScale", result);
}

}  // namespace Sample
