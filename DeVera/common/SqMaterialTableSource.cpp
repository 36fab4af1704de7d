/*
 * Lets mesh models create and poll script materials through the general material source interface,
 * without knowing the script class.
 */
#include "SqMaterialTableSource.h"

#include "SqMaterial.h"

namespace QZW {

std::unique_ptr<CQzMaterial> CSqMaterialTableSource::CreateMaterial(const std::string& name, bool async,
                                                                    bool deleteRelease) {
    std::unique_ptr<CSqMaterial> material = CreateSqMaterial(name, async);
    // A name missing from the table gives null, which is passed on.
    if (material != nullptr) material->deleteRelease = deleteRelease;
    return material;
}

bool CSqMaterialTableSource::UpdateAsync(CQzMaterial& material) {
    // The pointer form of the cast yields null for another material class instead of throwing.
    auto* script = dynamic_cast<CSqMaterial*>(&material);
    return script == nullptr || script->UpdateAsync();
}

}  // namespace QZW
