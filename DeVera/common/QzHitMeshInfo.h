// The answer of one mesh to a point query: whether a surface lies under (or behind) the point,
// whether the point is inside the mesh's bound box, the surface's height (or depth) there, and
// the mesh material's name.
#pragma once

#include <string>

namespace QZW {

struct QzHitMeshInfo {
    bool IsHit = false;
    bool IsInBound = false;
    float GroundHight = 0.0f;
    std::string MaterialName;
};

}  // namespace QZW
