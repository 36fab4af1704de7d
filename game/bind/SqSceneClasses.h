// The script scene classes: CSqNode, CSqSprite, CSqMesh and CSqFont, the script material
// CSqMaterial with its record SqMaterialInfo and SQ_SetMaterialInfo. Every class owns native
// objects and refuses clone. A node queued with Draw is held by the layer until the layer's lists
// are cleared, so the script may drop it at once.
#pragma once

#include <sqrat.h>

namespace Sample {

void RegisterSceneClasses(HSQUIRRELVM vm, Sqrat::RootTable& root);
// Before the VM closes: the layers' queued nodes and the references holding them go.
void ReleaseQueuedSceneObjects();

}  // namespace Sample
