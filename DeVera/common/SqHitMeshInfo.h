// What a mesh model answers to a ground query: the ground surface under the point, the top
// surface (which may be a surface that never counts as ground), and the top surface's part.
#pragma once

#include <string>

#include "Vector3.h"

namespace QZW {

// A box by its centre and full extents.
struct BoundBox {
    Vector3 pos;
    Vector3 size;

    Vector3 GetMin() const { return Vector3(pos).Sub(Vector3(size).Scale(0.5f)); }
    Vector3 GetMax() const { return Vector3(pos).Add(Vector3(size).Scale(0.5f)); }
};

struct SqHitMeshInfo {
    bool IsHit = false;
    bool IsInBound = false;
    float GroundHight = 0.0f;
    std::string MaterialName;
    float TopHight = 0.0f;
    std::string TopMaterialName;
    Vector3 zaxis;
    Vector3 MeshCenterPos;
    QZW::BoundBox BoundBox;
};

}  // namespace QZW
