// Where a mesh model's part materials come from: the material table by name.
#pragma once

#include <memory>
#include <string>

namespace QZW {

class CQzMaterial;

class IQzModelMaterialSource {
public:
    virtual ~IQzModelMaterialSource() = default;
    // A new material described under name, its textures loaded now or (async) by requests, and
    // released from the texture cache with the material when deleteRelease is set; null when the
    // table has no such name.
    virtual std::unique_ptr<CQzMaterial> CreateMaterial(const std::string& name, bool async,
                                                        bool deleteRelease) = 0;
    // Polls the material's asynchronous texture loads; true when none is pending.
    virtual bool UpdateAsync(CQzMaterial& material) = 0;
};

}  // namespace QZW
