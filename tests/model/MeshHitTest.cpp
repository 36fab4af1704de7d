// Mesh point queries: bound box first, then the first triangle in list order whose projection
// holds the point, on generated floors, ramps and boxes; degenerate triangles never answer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ModelFixtures.h"
#include "QzMaterial.h"
#include "QzMesh.h"

using modelgen::Part;
using QZW::CQzMesh;
using QZW::QzHitMeshInfo;
using QZW::Vector3;

namespace {

// A mesh with the part's geometry under its part transform, as a model load builds it.
void Build(CQzMesh& mesh, const Part& part) {
    mesh.SetMatrix(QZW::ModelPartTransform(part.translation, part.rotation, part.scale));
    mesh.SetGeometry(int(part.positions.size()), int(part.indices.size()), part.positions.data(),
                     part.colors.data(), part.texcoords.data(), nullptr, part.indices.data());
}

struct Probe {
    float x, y, z;
    bool hit;
    float height;  // expected when hit
};

// Every probe through ContainsXZ, GetHeightAt and GetHitInfo.
void ExpectGround(const CQzMesh& mesh, const std::vector<Probe>& probes, const char* what) {
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::string(what) + " at (" + std::to_string(p.x) + ", " + std::to_string(p.z) + ")");
        EXPECT_EQ(mesh.ContainsXZ(p.x, p.y, p.z), p.hit);
        const QzHitMeshInfo info = mesh.GetHitInfo(p.x, p.y, p.z);
        EXPECT_EQ(info.IsHit, p.hit);
        if (p.hit) {
            EXPECT_NEAR(mesh.GetHeightAt(p.x, p.y, p.z), p.height, 1e-5);
            EXPECT_NEAR(info.GroundHight, p.height, 1e-5);
        } else {
            EXPECT_EQ(mesh.GetHeightAt(p.x, p.y, p.z), -500.0f);
            EXPECT_EQ(info.GroundHight, 0.0f);
        }
    }
}

TEST(MeshHit, FloorInsideOnEdgesAndCorners) {
    CQzMesh floor;
    Build(floor, modelgen::Floor("floor", 0, 0, 10, 10, 2, modeltest::kWhite));
    ExpectGround(floor,
                 {
                     {5, 2, 5, true, 2},
                     {2, 2, 7, true, 2},
                     {0, 2, 0, true, 2},
                     {10, 2, 10, true, 2},
                     {0, 2, 10, true, 2},
                     {10, 2, 0, true, 2},
                     {5, 2, 0, true, 2},
                     {0, 2, 5, true, 2},
                     {10, 2, 5, true, 2},
                     {5, 2, 10, true, 2},
                     {3, 2, 7, true, 2},  // on the diagonal both triangles share
                     {-0.001f, 2, 5, false, 0},
                     {10.001f, 2, 5, false, 0},
                     {5, 2, -0.001f, false, 0},
                     {5, 2, 10.001f, false, 0},
                     {-1, 2, -1, false, 0},
                 },
                 "floor");
}

TEST(MeshHit, RampHeightsFollowItsSlope) {
    CQzMesh ramp;
    // Rises from 0 at x = 0 to 2 at x = 4: height x / 2.
    Build(ramp, modelgen::Ramp("ramp", 0, 0, 4, 2, 0, 2, modeltest::kWhite));
    ExpectGround(ramp,
                 {
                     {1, 0, 0.5f, true, 0.5f},
                     {3, 0, 1.5f, true, 1.5f},
                     {2, 0, 1, true, 1},
                     {0, 0, 0, true, 0},
                     {4, 0, 2, true, 2},
                     {4, 0, 0, true, 2},
                     {0, 0, 2, true, 0},
                     {3.5f, 0, 0.25f, true, 1.75f},
                     {4.01f, 0, 1, false, 0},
                 },
                 "ramp");
}

TEST(MeshHit, PartTransformMovesTheSurface) {
    Part floor = modelgen::Floor("floor", 0, 0, 2, 4, 0, modeltest::kWhite);
    floor.translation = Vector3(10, 3, 0);
    floor.rotation = Vector3(0, 90, 0);  // (x, z) -> (z, -x): the floor covers x 10..14, z -2..0
    CQzMesh mesh;
    Build(mesh, floor);
    ExpectGround(mesh, {{12, 0, -1, true, 3}, {1, 0, 1, false, 0}, {14, 0, 0, true, 3}, {12, 0, 1, false, 0}},
                 "turned floor");
    EXPECT_NEAR(mesh.GetBoundCenter().x, 12, 1e-4);
    EXPECT_NEAR(mesh.GetBoundCenter().z, -1, 1e-4);
    EXPECT_NEAR(mesh.GetBoundSize().x, 4, 1e-4);
}

TEST(MeshHit, HitInfoBoundAndMaterial) {
    CQzMesh box;
    Build(box, modelgen::Box("box", Vector3(5, 1, 5), Vector3(2, 2, 2), modeltest::kWhite));
    QZW::CQzMaterial material;
    material.name = "crate";
    box.SetMaterial(&material);
    // Inside: the top face (first in the list) answers; the bottom face is wound the other way.
    QzHitMeshInfo in = box.GetHitInfo(5, 1, 5);
    EXPECT_TRUE(in.IsHit);
    EXPECT_TRUE(in.IsInBound);
    EXPECT_FLOAT_EQ(in.GroundHight, 2);
    EXPECT_EQ(in.MaterialName, "crate");
    // Above the box: out of its bound, still over its top.
    QzHitMeshInfo above = box.GetHitInfo(4, 50, 6);
    EXPECT_TRUE(above.IsHit);
    EXPECT_FALSE(above.IsInBound);
    EXPECT_FLOAT_EQ(above.GroundHight, 2);
    // Beside it in x or z: nothing, not in bound.
    QzHitMeshInfo beside = box.GetHitInfo(6.5f, 1, 5);
    EXPECT_FALSE(beside.IsHit);
    EXPECT_FALSE(beside.IsInBound);
    EXPECT_TRUE(beside.MaterialName.empty());
    // Without a material the name is empty.
    box.SetMaterial(nullptr);
    EXPECT_TRUE(box.GetHitInfo(5, 1, 5).MaterialName.empty());
}

TEST(MeshHit, FirstTriangleInListOrderWinsNotTheHighest) {
    Part low = modelgen::Floor("f", 0, 0, 4, 4, 1, modeltest::kWhite);
    const Part high = modelgen::Floor("f", 0, 0, 4, 4, 3, modeltest::kWhite);
    for (std::uint16_t i : high.indices) low.indices.push_back(std::uint16_t(i + low.positions.size()));
    low.positions.insert(low.positions.end(), high.positions.begin(), high.positions.end());
    low.colors.insert(low.colors.end(), high.colors.begin(), high.colors.end());
    low.texcoords.insert(low.texcoords.end(), high.texcoords.begin(), high.texcoords.end());
    CQzMesh mesh;
    Build(mesh, low);
    EXPECT_FLOAT_EQ(mesh.GetHeightAt(1, 0, 1), 1);
    EXPECT_FLOAT_EQ(mesh.GetHitInfo(1, 0, 1).GroundHight, 1);
}

// A mesh of the given triangles (positions in list order, indices 0..n-1).
void Triangles(CQzMesh& mesh, const std::vector<Vector3>& positions) {
    std::vector<std::uint16_t> indices;
    for (std::size_t i = 0; i < positions.size(); ++i) indices.push_back(std::uint16_t(i));
    mesh.SetGeometry(int(positions.size()), int(indices.size()), positions.data(), nullptr, nullptr, nullptr,
                     indices.data());
}

TEST(MeshHit, DegenerateTrianglesNeverAnswer) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        std::vector<Vector3> positions;
    } cases[] = {
        // A wall along z at x = 1: no area seen from above, but (1, z) lies on its projection.
        {"vertical wall", {{1, 0, 0}, {1, 0, 2}, {1, 2, 0}}},
        {"three equal corners", {{1, 0, 1}, {1, 0, 1}, {1, 0, 1}}},
        {"corners on a line", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}},
        {"corner not a number", {{0, 0, 0}, {0, 0, 2}, {2, nan, 0}}},
    };
    for (const auto& c : cases) {
        CQzMesh mesh;
        Triangles(mesh, c.positions);
        for (const Vector3& p : {Vector3(1, 0, 1), Vector3(1, 0, 0.5f), Vector3(0.5f, 0, 0.5f)}) {
            EXPECT_FALSE(mesh.ContainsXZ(p.x, p.y, p.z)) << c.name;
            EXPECT_EQ(mesh.GetHeightAt(p.x, p.y, p.z), -500.0f) << c.name;
            const QzHitMeshInfo xz = mesh.GetHitInfo(p.x, p.y, p.z);
            EXPECT_FALSE(xz.IsHit) << c.name;
            EXPECT_TRUE(std::isfinite(xz.GroundHight)) << c.name;
            const QzHitMeshInfo xy = mesh.GetHitInfoXY(p.x, p.y, p.z);
            EXPECT_TRUE(std::isfinite(xy.GroundHight)) << c.name;
        }
    }
    // In the plane x = 1 the wall has no area seen along z either.
    CQzMesh wall;
    Triangles(wall, {{1, 0, 0}, {1, 0, 2}, {1, 2, 0}});
    EXPECT_FALSE(wall.GetHitInfoXY(1, 1, 0).IsHit);
}

TEST(MeshHit, XYQueriesGiveTheDepthOfTheFirstFacingTriangle) {
    // A wall in x 0..3, y 0..2, tilted so that z = 5 + x, wound to face the XY query; and the same
    // wall wound the other way.
    const std::vector<Vector3> corners = {{0, 0, 5}, {0, 2, 5}, {3, 0, 8}, {3, 2, 8}};
    CQzMesh facing;
    std::vector<std::uint16_t> indices = {0, 1, 2, 2, 1, 3};
    facing.SetGeometry(4, 6, corners.data(), nullptr, nullptr, nullptr, indices.data());
    const QzHitMeshInfo mid = facing.GetHitInfoXY(1, 1, 6);
    EXPECT_TRUE(mid.IsHit);
    EXPECT_TRUE(mid.IsInBound);
    EXPECT_NEAR(mid.GroundHight, 6, 1e-5);
    const QzHitMeshInfo corner = facing.GetHitInfoXY(3, 2, 100);
    EXPECT_TRUE(corner.IsHit);
    EXPECT_FALSE(corner.IsInBound);
    EXPECT_NEAR(corner.GroundHight, 8, 1e-5);
    EXPECT_FALSE(facing.GetHitInfoXY(1, 2.01f, 6).IsHit);
    CQzMesh away;
    indices = {0, 2, 1, 2, 3, 1};
    away.SetGeometry(4, 6, corners.data(), nullptr, nullptr, nullptr, indices.data());
    EXPECT_FALSE(away.GetHitInfoXY(1, 1, 6).IsHit);
    // A generated box answers with its -z face.
    CQzMesh box;
    Build(box, modelgen::Box("box", Vector3(5, 1, 5), Vector3(2, 2, 2), modeltest::kWhite));
    EXPECT_NEAR(box.GetHitInfoXY(5, 1, 5).GroundHight, 4, 1e-5);
}

TEST(MeshHit, BoundBoxWithoutIndicesOrNeverComputed) {
    // No indices: the box is inverted (size -2 x 9999999), so every point fails it.
    CQzMesh empty;
    const std::vector<Vector3> positions = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, -1}};
    empty.SetGeometry(3, 0, positions.data(), nullptr, nullptr, nullptr, nullptr);
    EXPECT_FLOAT_EQ(empty.GetBoundSize().x, -2 * 9999999.0f);
    EXPECT_FALSE(empty.ContainsXZ(0, 0, 0));
    EXPECT_EQ(empty.GetHeightAt(0, 0, 0), -500.0f);
    EXPECT_FALSE(empty.GetHitInfo(0, 0, 0).IsInBound);
    // Geometry placed without SetGeometry: the zero box at the origin lets only x = z = 0 through.
    CQzMesh raw;
    QZW::MeshGeometry& set = raw.GetGeometry(0);
    set.positions = positions;
    set.indices = {0, 1, 2};
    EXPECT_TRUE(raw.ContainsXZ(0, 7, 0));
    EXPECT_FALSE(raw.ContainsXZ(0.1f, 0, 0));
    EXPECT_TRUE(raw.GetHitInfo(0, 0, 0).IsInBound);
    EXPECT_FALSE(raw.GetHitInfo(0, 1, 0).IsInBound);
    // Unreferenced vertices do not widen the box.
    CQzMesh partial;
    const std::vector<Vector3> more = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {50, 50, 50}};
    const std::vector<std::uint16_t> three = {0, 1, 2};
    partial.SetGeometry(4, 3, more.data(), nullptr, nullptr, nullptr, three.data());
    EXPECT_FLOAT_EQ(partial.GetBoundSize().x, 1);
}

}  // namespace
