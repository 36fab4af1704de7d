// Mesh-model part materials from the script material table, polled as script materials.
#pragma once

#include "IQzModelMaterialSource.h"

namespace QZW {

class CSqMaterialTableSource : public IQzModelMaterialSource {
public:
    // CreateSqMaterial of the name, with deleteRelease set as asked.
    std::unique_ptr<CQzMaterial> CreateMaterial(const std::string& name, bool async,
                                                bool deleteRelease) override;
    // CSqMaterial::UpdateAsync; true for a material that is no script material.
    bool UpdateAsync(CQzMaterial& material) override;
};

}  // namespace QZW
