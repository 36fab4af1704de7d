// The value classes of the script VM: Vector2, Vector3, Vector4, Color, CQzSpriteList, Matrix
// and ResultViewPosScScale, each a root-table class that scripts can construct.
#pragma once

#include <sqrat.h>

namespace Sample {

void RegisterValueClasses(HSQUIRRELVM vm, Sqrat::RootTable& root);

}  // namespace Sample
