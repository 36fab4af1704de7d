// Generated parts for stages, characters and test fixtures. Walkable faces are wound so that the
// ground queries find them from above; every face is coloured, and all but the walker's have
// texture coordinates 0..1.
#pragma once

#include <string>

#include "ModelWriter.h"

namespace modelgen {

// A horizontal rectangle from (x0, z0) to (x1, z1) at height y (two triangles).
Part Floor(const std::string& material, float x0, float z0, float x1, float z1, float y, Color color);
// The same rectangle rising linearly from height y0 at x0 to y1 at x1.
Part Ramp(const std::string& material, float x0, float z0, float x1, float z1, float y0, float y1,
          Color color);
// A closed box around centre with the full extents size, every face facing outward; the sides
// and the bottom a shade darker than the top.
Part Box(const std::string& material, const Vector3& centre, const Vector3& size, Color color);
// A bar along x from 0 to length, width high in y, facing +z, skinned to two bones ("root" moves
// the half below length / 2, "tip" the half above; the middle column is shared half and half),
// with identity bind matrices and two skin animations: "idle" (one frame, both bones at rest) and
// "bend" (frames frames, the tip turning about z at the joint from 0 to 90 degrees).
Part SkinnedBar(const std::string& material, float length, float width, int frames, Color color);
// A figure height high standing on y = 0 and facing +z: body and head in colour, legs and arms a
// shade darker, without texture coordinates, skinned to the bones "body", "leg_l", "leg_r", "arm_l" and "arm_r" (identity bind
// matrices), with the skin animations "idle" (one frame at rest) and "walk" (one stride over
// frames frames, legs and arms swinging about the hips and shoulders; it loops without a seam).
Part Walker(const std::string& material, float height, int frames, Color color);
// A mesh animation: frames frames of the part's own transform, its translation moved linearly by
// 0 .. delta (the last frame at delta).
void AddMoveAnim(Part& part, const std::string& name, int frames, const Vector3& delta);

}  // namespace modelgen
