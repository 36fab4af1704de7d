// The script material table is not part of the fuzzed code: the target gives its models a
// material source of its own.
#include "SqMaterialTableSource.h"

#include "QzMaterial.h"

namespace QZW {

std::unique_ptr<CQzMaterial> CSqMaterialTableSource::CreateMaterial(const std::string&, bool, bool) {
    return nullptr;
}

bool CSqMaterialTableSource::UpdateAsync(CQzMaterial&) { return true; }

}  // namespace QZW
