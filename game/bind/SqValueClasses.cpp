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
        .Func("Set", &Vector2::Set)
        .Func("Add", &Vector2::Add)
        .Func("Sub", &Vector2::Sub)
        .Func("Mul", &Vector2::Mul)
        .Func("Scale", &Vector2::Scale)
        .Func("Length", &Vector2::Length)
        .Func("Length2", &Vector2::Length2);
    root.Bind("Vector2", vector2);

    Sqrat::Class<Vector3> vector3(vm, "Vector3");
    vector3.Var("x", &Vector3::x)
        .Var("y", &Vector3::y)
        .Var("z", &Vector3::z)
        .Func("Set", &Vector3::Set)
        .Func("Add", &Vector3::Add)
        .Func("Sub", &Vector3::Sub)
        .Func("Mul", &Vector3::Mul)
        .Func("Scale", &Vector3::Scale)
        .Func("Length", &Vector3::Length)
        .Func("Length2", &Vector3::Length2)
        .Func("Normalize", &Vector3::Normalize)
        .Func("Transform", &Vector3::Transform)
        .Func("Cross", &Vector3::Cross)
        .Func("Dot", &Vector3::Dot)
        .Func("Dist", &Vector3::Dist)
        .Func("Dist2", &Vector3::Dist2);
    root.Bind("Vector3", vector3);

    Sqrat::Class<Vector4> vector4(vm, "Vector4");
    vector4.Var("x", &Vector4::x).Var("y", &Vector4::y).Var("z", &Vector4::z).Var("w", &Vector4::w);
    root.Bind("Vector4", vector4);

    Sqrat::Class<Color> color(vm, "Color");
    color.Var("r", &Color::r)
        .Var("g", &Color::g)
        .Var("b", &Color::b)
        .Var("a", &Color::a)
        .Func("Set", &Color::Set);
    root.Bind("Color", color);

    // Script-made lists have no buffers and refuse every quad; copies would share the buffers.
    Sqrat::Class<QZW::CQzSpriteList, Sqrat::CloneRefused> spriteList(vm, "CQzSpriteList");
    spriteList.Func("AppendSprite2", &QZW::CQzSpriteList::AppendSprite2)
        .Func("Clear", &QZW::CQzSpriteList::Clear);
    root.Bind("CQzSpriteList", spriteList);

    Sqrat::Class<Matrix> matrix(vm, "Matrix");
    matrix.Func("ResetMatrix", &Matrix::ResetMatrix)
        .Func("RotateMatrixX", &Matrix::RotateMatrixX)
        .Func("RotateMatrixY", &Matrix::RotateMatrixY)
        .Func("RotateMatrixZ", &Matrix::RotateMatrixZ)
        .Func("TransrateMatrix", &Matrix::TransrateMatrix)
        .Func("ScaleMatrix", &Matrix::ScaleMatrix)
        .Func("TransposeMatrix", &Matrix::TransposeMatrix);
    root.Bind("Matrix", matrix);

    Sqrat::Class<ResultViewPosScScale> result(vm, "ResultViewPosScScale");
    result.Var("x", &ResultViewPosScScale::x)
        .Var("y", &ResultViewPosScScale::y)
        .Var("z", &ResultViewPosScScale::z)
        .Var("scale", &ResultViewPosScScale::scale);
    root.Bind("ResultViewPosScScale", result);
}

}  // namespace Sample
