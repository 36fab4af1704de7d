// The script scene classes: CSqNode, CSqSprite, CSqMesh and CSqFont, the script material
// CSqMaterial with its record SqMaterialInfo and SQ_SetMaterialInfo. Every class owns native
// objects and refuses clone. A node queued with Draw is held by the layer until the layer's lists
// are cleared, so the script may drop it at once.
#pragma once

#include <sqrat.h>

#include <memory>

namespace Sample {

void RegisterSceneClasses(HSQUIRRELVM vm, Sqrat::RootTable& root);
// A reference to the script value that lasts until the returned hold goes: taken in the main VM, so
// it does not depend on the thread (coroutine) the value came from.
std::shared_ptr<void> ScriptHold(const Sqrat::Object& value);
// Before the VM closes: the layers' queued nodes and the references holding them go.
void ReleaseQueuedSceneObjects();

}  // namespace Sample
