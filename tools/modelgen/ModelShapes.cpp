#include "ModelShapes.h"

#include <cmath>

#include "QzModelFile.h"

namespace modelgen {

namespace {

Vector3 Plus(Vector3 a, const Vector3& b) { return a.Add(b); }

// Two triangles over a, a + e1, a + e2, a + e1 + e2; the face's normal is e1 x e2.
void AddQuad(Part& part, const Vector3& a, const Vector3& e1, const Vector3& e2, Color color) {
    const auto base = static_cast<std::uint16_t>(part.positions.size());
    part.positions.insert(part.positions.end(), {a, Plus(a, e1), Plus(a, e2), Plus(Plus(a, e1), e2)});
    part.texcoords.insert(part.texcoords.end(), {Vector2(0, 0), Vector2(0, 1), Vector2(1, 0), Vector2(1, 1)});
    part.colors.insert(part.colors.end(), 4, color);
    for (int i : {0, 1, 2, 2, 1, 3}) part.indices.push_back(static_cast<std::uint16_t>(base + i));
}

// The colour at percent of its brightness (alpha kept).
Color Shaded(Color color, int percent) {
    auto scale = [percent](std::uint8_t c) { return static_cast<std::uint8_t>(c * percent / 100); };
    return Color(scale(color.r), scale(color.g), scale(color.b), color.a);
}

// A closed box around centre with the full extents size, every face facing outward; the faces
// are darker the further they turn from the top, so that they stand apart without lighting.
void AddBox(Part& part, const Vector3& centre, const Vector3& size, Color color) {
    const Vector3 lo = Vector3(centre).Sub(Vector3(size).Scale(0.5f));
    const Vector3 hi = Vector3(centre).Add(Vector3(size).Scale(0.5f));
    const Vector3 x(size.x, 0, 0);
    const Vector3 y(0, size.y, 0);
    const Vector3 z(0, 0, size.z);
    AddQuad(part, Vector3(lo.x, hi.y, lo.z), z, x, color);              // top
    AddQuad(part, lo, x, z, Shaded(color, 50));                         // bottom
    AddQuad(part, Vector3(hi.x, lo.y, lo.z), y, z, Shaded(color, 80));  // +x
    AddQuad(part, lo, z, y, Shaded(color, 80));                         // -x
    AddQuad(part, Vector3(lo.x, lo.y, hi.z), x, y, Shaded(color, 65));  // +z
    AddQuad(part, lo, y, x, Shaded(color, 65));                         // -z
}

// Vertices first .. end - 1 move with the one bone alone.
void BindTo(Skin& skin, std::size_t first, std::size_t end, std::uint16_t bone) {
    for (std::size_t v = first; v < end; ++v) {
        skin.boneIndices.push_back({bone, 0, 0, 0});
        skin.weights.push_back({1, 0, 0, 0});
    }
}

// Turns about the x axis through the pivot (a hip or a shoulder) by degrees.
Matrix SwingAbout(const Vector3& pivot, float degrees) {
    Matrix swing;
    swing.TransrateMatrix(pivot.x, pivot.y, pivot.z);
    swing.RotateMatrixX(degrees);
    swing.TransrateMatrix(-pivot.x, -pivot.y, -pivot.z);
    return swing;
}

Part Named(const std::string& material) {
    Part part;
    part.material = material;
    return part;
}

}  // namespace

Part Floor(const std::string& material, float x0, float z0, float x1, float z1, float y, Color color) {
    return Ramp(material, x0, z0, x1, z1, y, y, color);
}

Part Ramp(const std::string& material, float x0, float z0, float x1, float z1, float y0, float y1,
          Color color) {
    Part part = Named(material);
    AddQuad(part, Vector3(x0, y0, z0), Vector3(0, 0, z1 - z0), Vector3(x1 - x0, y1 - y0, 0), color);
    return part;
}

Part Box(const std::string& material, const Vector3& centre, const Vector3& size, Color color) {
    Part part = Named(material);
    AddBox(part, centre, size, color);
    return part;
}

Part SkinnedBar(const std::string& material, float length, float width, int frames, Color color) {
    constexpr int kSegmentsPerHalf = 2;
    Part part = Named(material);
    const float step = length / (2 * kSegmentsPerHalf);
    for (int j = 0; j < 2 * kSegmentsPerHalf; ++j) {
        AddQuad(part, Vector3(step * float(j), -width / 2, 0), Vector3(step, 0, 0), Vector3(0, width, 0),
                color);
    }
    part.hasSkin = true;
    Skin& skin = part.skin;
    skin.bones = {Bone{"root", Matrix()}, Bone{"tip", Matrix()}};
    // Quad j's vertices lie on columns j, j + 1, j, j + 1 (in AddQuad's order).
    for (std::size_t v = 0; v < part.positions.size(); ++v) {
        const int column = int(v / 4) + int(v % 4 == 1 || v % 4 == 3);
        std::array<std::uint16_t, 4> bones = {0, 0, 0, 0};
        std::array<float, 4> weights = {1, 0, 0, 0};
        if (column == kSegmentsPerHalf) {
            bones = {0, 1, 0, 0};
            weights = {0.5f, 0.5f, 0, 0};
        } else if (column > kSegmentsPerHalf) {
            bones[0] = 1;
        }
        skin.boneIndices.push_back(bones);
        skin.weights.push_back(weights);
    }
    skin.anims.push_back(AnimEntry{"idle", 1, {Matrix(), Matrix()}});
    AnimEntry bend{"bend", frames, {}};
    for (int f = 0; f < frames; ++f) {
        const float degrees = frames > 1 ? 90.0f * float(f) / float(frames - 1) : 0.0f;
        Matrix tip;
        tip.TransrateMatrix(length / 2, 0, 0);
        tip.RotateMatrixZ(degrees);
        tip.TransrateMatrix(-length / 2, 0, 0);
        bend.frames.push_back(Matrix());
        bend.frames.push_back(tip);
    }
    skin.anims.push_back(bend);
    return part;
}

Part Walker(const std::string& material, float height, int frames, Color color) {
    constexpr float kPi = 3.14159265f;
    constexpr float kLegSwing = 30.0f;
    constexpr float kArmSwing = 25.0f;
    const float h = height;
    Part part = Named(material);
    part.hasSkin = true;
    Skin& skin = part.skin;
    skin.bones = {Bone{"body", Matrix()}, Bone{"leg_l", Matrix()}, Bone{"leg_r", Matrix()},
                  Bone{"arm_l", Matrix()}, Bone{"arm_r", Matrix()}};
    // Body and head, then legs from the ground to the hips, then arms hanging from the shoulders.
    const Color limbs = Shaded(color, 70);
    const Vector3 hipL(-0.1f * h, 0.45f * h, 0), hipR(0.1f * h, 0.45f * h, 0);
    const Vector3 shoulderL(-0.26f * h, 0.82f * h, 0), shoulderR(0.26f * h, 0.82f * h, 0);
    AddBox(part, Vector3(0, 0.64f * h, 0), Vector3(0.4f * h, 0.38f * h, 0.22f * h), color);
    AddBox(part, Vector3(0, 0.91f * h, 0), Vector3(0.18f * h, 0.18f * h, 0.18f * h), color);
    BindTo(skin, 0, part.positions.size(), 0);
    const struct {
        Vector3 pivot;
        float width;
        std::uint16_t bone;
    } hanging[] = {
        {hipL, 0.14f * h, 1}, {hipR, 0.14f * h, 2}, {shoulderL, 0.1f * h, 3}, {shoulderR, 0.1f * h, 4}};
    for (const auto& limb : hanging) {
        const std::size_t first = part.positions.size();
        const float length = limb.bone <= 2 ? limb.pivot.y : 0.36f * h;
        AddBox(part, Vector3(limb.pivot.x, limb.pivot.y - length / 2, 0),
               Vector3(limb.width, length, limb.width), limbs);
        BindTo(skin, first, part.positions.size(), limb.bone);
    }
    // Drawn in its vertex colours alone: no texture to sample.
    part.texcoords.clear();
    skin.anims.push_back(AnimEntry{"idle", 1, std::vector<Matrix>(skin.bones.size())});
    // One stride: each leg swings forward and back, each arm against its leg.
    AnimEntry walk{"walk", frames, {}};
    for (int f = 0; f < frames; ++f) {
        const float phase = std::sin(2.0f * kPi * float(f) / float(frames));
        walk.frames.push_back(Matrix());
        walk.frames.push_back(SwingAbout(hipL, kLegSwing * phase));
        walk.frames.push_back(SwingAbout(hipR, -kLegSwing * phase));
        walk.frames.push_back(SwingAbout(shoulderL, -kArmSwing * phase));
        walk.frames.push_back(SwingAbout(shoulderR, kArmSwing * phase));
    }
    skin.anims.push_back(walk);
    return part;
}

void AddMoveAnim(Part& part, const std::string& name, int frames, const Vector3& delta) {
    AnimEntry anim{name, frames, {}};
    for (int f = 0; f < frames; ++f) {
        const float t = frames > 1 ? float(f) / float(frames - 1) : 1.0f;
        const Vector3 at = Plus(part.translation, Vector3(delta).Scale(t));
        anim.frames.push_back(QZW::ModelPartTransform(at, part.rotation, part.scale));
    }
    part.meshAnims.push_back(anim);
}

}  // namespace modelgen
