// Mesh models from generated files: which records become parts, what the parts hold, when the file
// is kept, the ground queries over several parts, and mesh and skin animations frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "IQzModelMaterialSource.h"
#include "ModelFixtures.h"
#include "RecordingGraphics.h"
#include "SqMeshModel.h"

using modelgen::Part;
using QZW::CQzMaterial;
using QZW::CSqMeshModel;
using QZW::Matrix;
using QZW::SqHitMeshInfo;
using QZW::Vector3;

namespace {

// A material table of the given names; every material it made is counted.
class TableMaterials : public QZW::IQzModelMaterialSource {
public:
    explicit TableMaterials(std::set<std::string> names) : m_names(std::move(names)) {}

    // Every request is recorded before the lookup, so a refused name also appears in asked. The
    // null answer for an unknown name is what makes the model leave that record out.
    std::unique_ptr<CQzMaterial> CreateMaterial(const std::string& name, bool async,
                                                bool deleteRelease) override {
        asked.push_back(name);
        lastAsync = async;
        lastDeleteRelease = deleteRelease;
        if (m_names.count(name) == 0) return nullptr;
        auto material = std::make_unique<CQzMaterial>();
        material->name = name;
        return material;
    }
    bool UpdateAsync(CQzMaterial&) override { return true; }

    // Names in the order they were requested, duplicates and refused names included.
    std::vector<std::string> asked;
    // Both flags start at the opposite of what the load test expects, so that test cannot pass
    // unless CreateMaterial was really called.
    bool lastAsync = true;
    bool lastDeleteRelease = false;

private:
    std::set<std::string> m_names;
};

// Bytes that report their release.
QZW::ModelBytes TrackedCopy(const std::vector<std::uint8_t>& bytes, bool& released) {
    // The flag is captured by reference in the deleter below, so the caller's bool has to live
    // until the bytes are freed.
    released = false;
    auto* copy = new std::uint8_t[bytes.size()];
    std::copy(bytes.begin(), bytes.end(), copy);
    // The bytes come from new[], so the deleter has to use delete[]; it sets the flag first, which
    // lets a test see the moment the model gives the file up.
    return QZW::ModelBytes(copy, [&released](const std::uint8_t* p) {
        released = true;
        delete[] p;
    });
}

// Writes the parts to a file image in memory and loads a copy of it without vertex buffers. The
// result is that of LoadBinBytes, so callers assert on it before they index the parts.
bool Load(CSqMeshModel& model, const std::vector<Part>& parts) {
    const std::vector<std::uint8_t> bytes = modelgen::WriteModel(parts).bytes;
    return model.LoadBinBytes(modeltest::ExactCopy(bytes), bytes.size(), false, true);
}

// Loads all five fixture records with a table that knows four of them, then checks the surviving
// parts in file order. The index of a part is therefore not the index of its record: the box is
// record 4 but part 3.
TEST(MeshModelLoad, RecordsWithKnownMaterialsBecomeParts) {
    TableMaterials table({"floor", "ramp", "both", "box"});
    CSqMeshModel model;
    model.SetMaterialSource(&table);
    std::vector<Part> parts = modeltest::EveryBlockParts();
    parts[0].colors.clear();
    // One normal for each vertex, since a file whose normal count differs from its vertex count is
    // refused. The normals are there to show that the loaded geometry does not carry them.
    parts[0].normals.assign(parts[0].positions.size(), Vector3(0, 1, 0));
    // A placement on the last record shows up in both the mesh matrix and the bound box checked
    // below.
    parts[4].translation = Vector3(1, 2, 3);
    ASSERT_TRUE(Load(model, parts));
    // The skinned record "skin" has no material: left out, and the box after its skin block found.
    EXPECT_EQ(table.asked, (std::vector<std::string>{"floor", "ramp", "both", "skin", "box"}));
    EXPECT_FALSE(table.lastAsync);
    EXPECT_TRUE(table.lastDeleteRelease);
    // An ASSERT, because the loop below indexes four parts and would run past the end of a shorter
    // list.
    ASSERT_EQ(model.GetParts().size(), 4u);
    const char* names[] = {"floor", "ramp", "both", "box"};
    for (std::size_t i = 0; i < 4; ++i) {
        const QZW::MeshModelPart& part = *model.GetParts()[i];
        EXPECT_EQ(part.mesh->GetName(), names[i]);
        EXPECT_EQ(part.mesh->GetMaterial(), part.material.get());
        // The mesh has to be the only child of its part's node, so whatever is done to the node
        // reaches exactly this mesh.
        ASSERT_EQ(part.node.GetChildCount(), 1u);
        EXPECT_EQ(part.node.GetChild(0), part.mesh.get());
    }
    QZW::CQzMesh& floor = *model.GetParts()[0]->mesh;
    EXPECT_EQ(floor.GetGeometry(0).positions.size(), 4u);
    EXPECT_TRUE(floor.GetGeometry(0).colors.empty());
    EXPECT_TRUE(floor.GetGeometry(0).normals.empty());
    EXPECT_EQ(floor.GetGeometry(0).texcoords.size(), 4u);
    // Element 13 is the y translation, here the 2 of (1, 2, 3).
    EXPECT_EQ(model.GetParts()[3]->mesh->GetMatrix().m[13], 2.0f);
    // The box's bound box is that of the placed part.
    EXPECT_FLOAT_EQ(model.GetParts()[3]->mesh->GetBoundCenter().z, 8.0f);
    QZW::CQzMesh& both = *model.GetParts()[2]->mesh;
    ASSERT_EQ(both.GetBones().size(), 2u);
    EXPECT_EQ(both.GetBones()[1].name, "tip");
    ASSERT_EQ(both.GetSkinSets().size(), 2u);
    EXPECT_EQ(both.GetSkinSets()[1].name, "bend");
    // Bone indices lie in one flat array with four slots for each vertex, so 8 vertices would give
    // 32 entries.
    EXPECT_EQ(both.GetSkinSets()[0].boneIndices.size(), 4 * both.GetGeometry(0).positions.size());
}

// The file's bytes may go as soon as no loaded part reads animation blocks from them. What counts
// is the parts that were made, not the records in the file: an animated record without a material
// keeps nothing.
TEST(MeshModelLoad, FileIsKeptOnlyWhilePartsReadBlocksFromIt) {
    const std::vector<Part> all = modeltest::EveryBlockParts();
    const struct {
        const char* name;
        std::vector<Part> parts;
        std::set<std::string> table;
        // Expected number of files the model still holds after the load, 0 or 1 as each case loads
        // one file.
        int kept;
    } cases[] = {
        {"static parts only", {all[0], all[4]}, {"floor", "box"}, 0},
        {"animated part", {all[0], all[1]}, {"floor", "ramp"}, 1},
        {"animated part without material", {all[0], all[1]}, {"floor"}, 0},
        {"no records", {}, {}, 0},
    };
    for (const auto& c : cases) {
        TableMaterials table(c.table);
        CSqMeshModel model;
        model.SetMaterialSource(&table);
        const std::vector<std::uint8_t> bytes = modelgen::WriteModel(c.parts).bytes;
        bool released = false;
        ASSERT_TRUE(model.LoadBinBytes(TrackedCopy(bytes, released), bytes.size(), false, false)) << c.name;
        EXPECT_EQ(model.GetKeptFileCount(), c.kept) << c.name;
        // With nothing kept, the deleter must have run before LoadBinBytes returned; with a kept
        // file it must not have run yet, because frames are still read from it.
        EXPECT_EQ(released, c.kept == 0) << c.name;
        model.ReleaseResource();
        // ReleaseResource has to free a kept file at once rather than leave it to the model's
        // destructor.
        EXPECT_TRUE(released) << c.name;
        EXPECT_TRUE(model.GetParts().empty()) << c.name;
        // A second release, on a model that is already empty, has to be accepted too.
        model.ReleaseResource();
    }
}

// A file is checked as a whole before it changes the model. Only record 3 is damaged, yet the
// intact records 0 to 2 must not be added either.
TEST(MeshModelLoad, DamagedFileAddsNoPart) {
    // The table knows every name of the fixture, so a missing part can only come from the damage
    // and not from a missing material.
    TableMaterials table({"floor", "ramp", "both", "skin", "box"});
    CSqMeshModel model;
    model.SetMaterialSource(&table);
    // One good part is loaded first; it accounts for the single name in asked and the single part
    // expected at the end.
    ASSERT_TRUE(Load(model, {modeltest::EveryBlockParts()[0]}));
    modelgen::ModelImage image = modelgen::WriteModel(modeltest::EveryBlockParts());
    // Overwrites the bone count of the skinned record with 40, above the limit of 16 that the
    // trace text names.
    modelgen::PutI32(image.bytes, image.parts[3].skinBlock + modelgen::field::kSkinBoneCount, 40);
    // The capture has to exist before the load, since the messages are written during it.
    coretest::DebugCapture trace;
    bool released = false;
    EXPECT_FALSE(model.LoadBinBytes(TrackedCopy(image.bytes, released), image.bytes.size(), false, true));
    // A refused file is not kept: its bytes are freed by the time the load returns.
    EXPECT_TRUE(released);
    EXPECT_NE(trace.Text().find("CSqMeshModel.LoadBin Error1!!\n"), std::string::npos);
    EXPECT_NE(trace.Text().find("model record 3: 40 bones, more than the 16"), std::string::npos);
    // Nothing was asked of the table and the parts loaded before stay.
    EXPECT_EQ(table.asked.size(), 1u);
    EXPECT_EQ(model.GetParts().size(), 1u);
}

TEST(MeshModelLoad, VertexBuffersOnlyWhenAsked) {
    for (const bool makeBuffers : {false, true}) {
        TableMaterials table({"floor"});
        // Table and graphics are declared before the model, so they are destroyed after it and the
        // pointers it was given stay valid for its whole life.
        scenetest::RecordingGraphics graphics;
        CSqMeshModel model;
        model.SetMaterialSource(&table);
        model.SetGraphics(&graphics);
        const std::vector<std::uint8_t> bytes = modelgen::WriteModel({modeltest::EveryBlockParts()[0]}).bytes;
        ASSERT_TRUE(model.LoadBinBytes(modeltest::ExactCopy(bytes), bytes.size(), makeBuffers, true));
        EXPECT_EQ(model.GetParts()[0]->mesh->GetGeometry(0).vertexBuffer != nullptr, makeBuffers);
        // The recorded calls are compared in order: the flush has to come before the buffer is
        // created. The 4 is the floor's vertex count. Without buffers the device must not be
        // called at all.
        const std::vector<std::string> expected =
            makeBuffers ? std::vector<std::string>{"Flush()", "CreateVertexBuffer(4)"}
                        : std::vector<std::string>{};
        EXPECT_EQ(graphics.calls, expected);
    }
}

// Two parts share the name "floor" with a box between them. A lookup answers with the first match,
// while a setting has to reach every part of that name and leave the others alone.
TEST(MeshModelMaterial, LookupAndSettingsByMaterialName) {
    TableMaterials table({"floor", "box"});
    CSqMeshModel model;
    model.SetMaterialSource(&table);
    const std::vector<Part> all = modeltest::EveryBlockParts();
    ASSERT_TRUE(Load(model, {all[0], all[4], all[0]}));
    CQzMaterial* first = model.GetMaterial("floor");
    ASSERT_EQ(first, model.GetParts()[0]->material.get());
    EXPECT_EQ(model.GetMaterial("nothing"), nullptr);
    model.SetMeshMaterial_TexOffset("floor", 0.25f, 0.5f);
    model.SetMeshMaterial_Tex1Offset("floor", 1, 2);
    model.SetMeshMaterial_SetYuragiParam("floor", 3, 4, 5);
    // Only the x translation is set, which lands in element 12 of the matrix and is read back
    // there.
    Matrix projection;
    projection.TransrateMatrix(7, 0, 0);
    model.SetMeshMaterial_ProjectMapMatrix("floor", projection);
    // Parts 0 and 2 are the two floors; stopping at the first match would leave part 2 at its
    // defaults.
    for (std::size_t i : {0u, 2u}) {
        const CQzMaterial& m = *model.GetParts()[i]->material;
        EXPECT_EQ(m.texOffset[1], 0.5f);
        EXPECT_EQ(m.tex1Offset[0], 1.0f);
        EXPECT_EQ(m.yuragiParam[2], 5.0f);
        EXPECT_EQ(m.projectionMapMatrix.m[12], 7.0f);
    }
    const CQzMaterial& box = *model.GetParts()[1]->material;
    EXPECT_EQ(box.texOffset[1], 0.0f);
    EXPECT_EQ(box.projectionMapMatrix.m[12], 0.0f);
    // A shared material outlives the model's release of its parts.
    const std::shared_ptr<CQzMaterial> kept = model.ShareMaterial("box");
    ASSERT_EQ(kept.get(), &box);
    model.ReleaseResource();
    // After the release the name is no longer found, although the material itself still exists
    // through the shared pointer held here.
    EXPECT_EQ(model.GetMaterial("box"), nullptr);
    EXPECT_EQ(model.ShareMaterial("box"), nullptr);
    EXPECT_EQ(kept->name, "box");
}

// A stage: a floor at 0, a raised "h_norimono" platform turned about y, a slope.
std::vector<Part> Stage() {
    Part platform = modelgen::Floor("h_norimono", -1, -1, 1, 1, 0, modeltest::kWhite);
    // The square runs from -1 to 1 about its own origin, so after the quarter turn and the move it
    // covers x 1..3 and z 1..3 at height 5.
    platform.translation = Vector3(2, 5, 2);
    platform.rotation = Vector3(0, 90, 0);
    // The order matters: floor and slope share the edge x = 10, and the tests expect the floor
    // there because it comes first.
    return {modelgen::Floor("floor", 0, 0, 10, 10, 0, modeltest::kWhite), platform,
            modelgen::Ramp("slope", 10, 0, 14, 10, 0, 2, modeltest::kWhite)};
}

// With no parts each query returns its starting value. GetGroundHight uses -500 and GetGroundInfo
// -100, while the XY query starts at +100 because it looks for the smallest z instead of a height.
TEST(MeshModelGround, EmptyModelAnswers) {
    CSqMeshModel model;
    EXPECT_EQ(model.GetGroundHight(Vector3(0, 0, 0)), -500.0f);
    const SqHitMeshInfo ground = model.GetGroundInfo(Vector3(0, 0, 0));
    EXPECT_FALSE(ground.IsHit);
    EXPECT_EQ(ground.GroundHight, -100.0f);
    EXPECT_EQ(ground.TopHight, -100.0f);
    const SqHitMeshInfo xy = model.GetGroundInfoXY(Vector3(0, 0, 0));
    EXPECT_FALSE(xy.IsHit);
    EXPECT_EQ(xy.GroundHight, 100.0f);
    EXPECT_EQ(xy.TopHight, 100.0f);
}

TEST(MeshModelGround, GroundAndTopSurfaces) {
    TableMaterials table({"floor", "h_norimono", "slope"});
    CSqMeshModel model;
    model.SetMaterialSource(&table);
    ASSERT_TRUE(Load(model, Stage()));
    // The slope rises from 0 at x = 10 to 2 at x = 14, so x = 12 gives (12 - 10) / 4 * 2 = 1. Its
    // corner (14, 10) still counts as inside. At (20, 5) there is no surface, so the heights keep
    // their starting values and the names stay empty.
    const struct {
        float x, z;
        bool hit;
        float ground;
        const char* groundMaterial;
        float top;
        const char* topMaterial;
        float firstHeight;  // GetGroundHight: the first part holding the point
    } cases[] = {
        {2.5f, 2.5f, true, 0, "floor", 5, "h_norimono", 0},
        {1.01f, 2.99f, true, 0, "floor", 5, "h_norimono", 0},  // near a corner of the turned platform
        {5, 5, true, 0, "floor", 0, "floor", 0},
        {12, 5, true, 1, "slope", 1, "slope", 1},
        {10, 5, true, 0, "floor", 0, "floor", 0},  // floor and slope meet: the floor comes first
        {14, 10, true, 2, "slope", 2, "slope", 2},
        {20, 5, false, -100, "", -100, "", -500},
    };
    // Each point is queried at y = 0, below the platform, so where the platform covers the floor
    // the two heights differ: ground 0, top 5.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.z));
        const SqHitMeshInfo info = model.GetGroundInfo(Vector3(c.x, 0, c.z));
        EXPECT_EQ(info.IsHit, c.hit);
        EXPECT_NEAR(info.GroundHight, c.ground, 1e-5);
        EXPECT_EQ(info.MaterialName, c.groundMaterial);
        EXPECT_NEAR(info.TopHight, c.top, 1e-5);
        EXPECT_EQ(info.TopMaterialName, c.topMaterial);
        EXPECT_NEAR(model.GetGroundHight(Vector3(c.x, 0, c.z)), c.firstHeight, 1e-5);
    }
    // The top surface's part: its z axis (turned to x), position and bound box.
    const SqHitMeshInfo top = model.GetGroundInfo(Vector3(2.5f, 0, 2.5f));
    // The quarter turn about y takes the part's z axis (0, 0, 1) to (1, 0, 0).
    EXPECT_NEAR(top.zaxis.x, 1, 1e-4);
    EXPECT_NEAR(top.zaxis.z, 0, 1e-4);
    EXPECT_NEAR(top.MeshCenterPos.y, 5, 1e-6);
    EXPECT_NEAR(top.BoundBox.pos.x, 2, 1e-4);
    // The box is that of the turned and placed part: centre z 2 minus half the side, 1, gives 1.
    EXPECT_NEAR(top.BoundBox.GetMin().z, 1, 1e-4);
    EXPECT_NEAR(top.BoundBox.GetMax().y, 5, 1e-4);
    EXPECT_FALSE(top.IsInBound);  // the floor's box is flat at y = 0, the point 0.01 above it
    // The query tests a point 0.01 above the one it is given, so y = -0.01 lands on the floor's
    // flat box at y = 0.
    EXPECT_TRUE(model.GetGroundInfo(Vector3(5, -0.01f, 5)).IsInBound);
    // Without a top part the part fields stay zero.
    const SqHitMeshInfo none = model.GetGroundInfo(Vector3(20, 0, 5));
    EXPECT_EQ(none.MeshCenterPos.y, 0.0f);
    EXPECT_EQ(none.BoundBox.size.x, 0.0f);
}

// The starting values also act as limits, and a surface exactly on a limit does not count: height
// -100 is not found while -99 is, and a wall at z = 100 is not found while one at 3 is.
TEST(MeshModelGround, SurfacesBeyondTheLimitsAreNeverReported) {
    TableMaterials table({"low", "lower", "near", "far", "beyond"});
    CSqMeshModel model;
    model.SetMaterialSource(&table);
    // Walls facing the XY query: z = depth over x 0..2, y 0..2.
    auto wall = [](const char* material, float depth) {
        Part p = modelgen::Floor(material, 0, 0, 2, 2, 0, modeltest::kWhite);
        p.rotation = Vector3(-90, 0, 0);  // (x, y, z) -> (x, z, -y): the floor stands up in XY
        // The translation is applied after the rotation, so the depth moves the upright wall along
        // z.
        p.translation = Vector3(0, 0, depth);
        return p;
    };
    // The far wall comes before the near one, so the query has to replace a hit it already has;
    // taking the first match would give 7 instead of 3.
    ASSERT_TRUE(Load(model, {modelgen::Floor("lower", 0, 0, 2, 2, -100, modeltest::kWhite), wall("far", 7),
                             wall("near", 3), wall("beyond", 100)}));
    // Only "lower" lies under this point as a surface, since the walls stand upright and have no
    // extent seen from above.
    EXPECT_FALSE(model.GetGroundInfo(Vector3(1, -100, 1)).IsHit);
    const SqHitMeshInfo xy = model.GetGroundInfoXY(Vector3(1, 1, 0));
    EXPECT_TRUE(xy.IsHit);
    EXPECT_NEAR(xy.GroundHight, 3, 1e-5);
    EXPECT_EQ(xy.MaterialName, "near");
    EXPECT_EQ(xy.TopMaterialName, "near");
    // Parts from the first load would still answer the queries, so the model is emptied before the
    // second file.
    model.ReleaseResource();
    ASSERT_TRUE(
        Load(model, {wall("beyond", 100), modelgen::Floor("low", 0, 0, 2, 2, -99, modeltest::kWhite)}));
    // The wall at z = 100 sits on the limit, and the flat floor is seen edge on by an XY query.
    EXPECT_FALSE(model.GetGroundInfoXY(Vector3(1, 1, 0)).IsHit);
    EXPECT_TRUE(model.GetGroundInfo(Vector3(1, -99, 1)).IsHit);
}

// A model of one floor part "lift" with a frames-frame mesh animation "up" raising it by frames - 1.
void LoadLift(CSqMeshModel& model, TableMaterials& table, int frames) {
    model.SetMaterialSource(&table);
    Part lift = modelgen::Floor("lift", 0, 0, 2, 2, 0, modeltest::kWhite);
    // A rise of frames - 1 over that many frames puts frame f at height f. With 10 frames, frame 3
    // stands at y = 3, so a height reads directly as a frame number.
    modelgen::AddMoveAnim(lift, "up", frames, Vector3(0, float(frames - 1), 0));
    // A gtest ASSERT can only be used in a function that returns void, which is why the model
    // comes in by reference.
    ASSERT_TRUE(Load(model, {lift}));
}

// Element 13 is the y translation of the mesh matrix, which for the lift equals the number of the
// frame shown.
float LiftFrame(const CSqMeshModel& model) { return model.GetParts()[0]->mesh->GetMatrix().m[13]; }

// An update shows the current frame and then advances, so the first update shows frame 0.
// Fractions are cut off: at speed 0.5 each frame is shown twice, and frame 9 first appears at
// update 19, since 18 * 0.5 = 9. The animation counts as ended from the update that first shows
// the last frame, and that frame then stays.
TEST(MeshModelAnim, MeshAnimationShowsEveryFrameThenEnds) {
    const struct {
        const char* name;
        float speed;
        bool loop;
        std::vector<float> shown;  // the frame after each update
        int endsAfter;             // updates until IsEndAnim, 0 for never
    } cases[] = {
        {"speed 1", 1, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9}, 10},
        {"speed 0.5", 0.5f, false, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9}, 19},
        {"looping", 1, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}, 0},
    };
    for (const auto& c : cases) {
        TableMaterials table({"lift"});
        CSqMeshModel model;
        LoadLift(model, table, 10);
        model.SetAnimSpeed(c.speed);
        model.SetLoop(c.loop);
        // A model that has played nothing counts as ended; starting an animation clears that state
        // before any update.
        EXPECT_TRUE(model.IsEndAnim()) << c.name;
        model.PlayMeshAnim("up");
        EXPECT_FALSE(model.IsEndAnim()) << c.name;
        for (std::size_t u = 0; u < c.shown.size(); ++u) {
            model.Update(1.0f);
            EXPECT_NEAR(LiftFrame(model), c.shown[u], 1e-5) << c.name << " update " << u + 1;
            // The index u starts at 0 and endsAfter counts updates from 1, hence the + 1. A
            // looping animation wraps from 9 to 0 and must never report an end.
            EXPECT_EQ(model.IsEndAnim(), c.endsAfter != 0 && int(u) + 1 >= c.endsAfter)
                << c.name << " update " << u + 1;
        }
    }
}

TEST(MeshModelAnim, MovedPartMovesTheGround) {
    TableMaterials table({"lift"});
    CSqMeshModel model;
    LoadLift(model, table, 4);
    model.PlayMeshAnim("up");
    // Three updates show frames 0, 1 and 2, which leaves the lift at height 2.
    for (int u = 0; u < 3; ++u) model.Update(1.0f);
    // Both ground queries have to use the matrix of the current frame, not the placement the part
    // was loaded with.
    EXPECT_NEAR(model.GetGroundHight(Vector3(1, 0, 1)), 2, 1e-5);
    EXPECT_NEAR(model.GetGroundInfo(Vector3(1, 0, 1)).GroundHight, 2, 1e-5);
}

TEST(MeshModelAnim, UnknownNamesAndOutOfRangeFrames) {
    TableMaterials table({"lift"});
    CSqMeshModel model;
    LoadLift(model, table, 5);
    // An unknown name starts nothing: the model still counts as ended after an update, and the
    // part keeps its placement.
    model.PlayMeshAnim("nothing");
    model.Update(1.0f);
    EXPECT_TRUE(model.IsEndAnim());
    EXPECT_NEAR(LiftFrame(model), 0, 1e-6);
    const float frames[] = {1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()};
    // The frame is limited to 0..4 for five frames: huge and infinite values give the last frame,
    // negative ones the first, and NaN, which fails every ordered comparison, gives 0.
    const float shown[] = {4, 0, 0, 4};
    for (std::size_t i = 0; i < 4; ++i) {
        // The animation is started again for each value, and before SetAnimFrame, so no case
        // depends on the frame left by the one before.
        model.PlayMeshAnim("up");
        model.SetAnimFrame(frames[i]);
        model.Update(1.0f);
        EXPECT_NEAR(LiftFrame(model), shown[i], 1e-6) << frames[i];
    }
}

TEST(MeshModelAnim, GetAnimFrameIsTheLargerFrame) {
    TableMaterials table({"lift"});
    CSqMeshModel model;
    LoadLift(model, table, 10);
    model.PlayMeshAnim("up");
    for (int u = 0; u < 3; ++u) model.Update(1.0f);
    // The skin animation starts at frame 0 while the mesh animation has already advanced to 3, so
    // the expected 3 can only come from the mesh side.
    model.PlaySkinAnim("bend");
    EXPECT_FLOAT_EQ(model.GetAnimFrame(), 3);
}

TEST(MeshModelAnim, SkinAnimationPosesTheBones) {
    TableMaterials table({"bar"});
    CSqMeshModel model;
    model.SetMaterialSource(&table);
    Part bar = modelgen::SkinnedBar("bar", 4, 1, 3, modeltest::kWhite);
    // Bind the root one unit along x and pose it there in every frame: its bone matrix stays the
    // identity, while the tip turns about the joint at x = 2.
    Matrix shifted;
    shifted.TransrateMatrix(1, 0, 0);
    bar.skin.bones[0].bind = shifted;
    for (auto& anim : bar.skin.anims) {
        // Frames are stored with all bones of a frame next to each other, so with two bones the
        // even entries 0, 2, 4 belong to the root and the odd ones to the tip.
        for (std::size_t i = 0; i < anim.frames.size(); i += 2) anim.frames[i] = shifted;
    }
    ASSERT_TRUE(Load(model, {bar}));
    // A reference, not a copy, so the loop below sees the matrices each update writes.
    const std::vector<QZW::MeshBone>& bones = model.GetParts()[0]->mesh->GetBones();
    EXPECT_EQ(bones[0].matrix.m[12], 1.0f);  // the bind matrix until the first update
    model.PlaySkinAnim("bend");
    // The tip turns by 45 degrees a frame about the joint at x = 2. The bar's end is 2 away from
    // it, so it goes from (4, 0, 0) through about (3.41, 1.41, 0) to (2, 2, 0).
    const struct {
        float rootX;  // where the root bone takes (1, 0, 0)
        Vector3 tip;  // where the tip bone takes the bar's end (4, 0, 0)
    } frames[] = {
        {1, {4, 0, 0}}, {1, {2 + 2 * std::cos(0.785398f), 2 * std::sin(0.785398f), 0}}, {1, {2, 2, 0}}};
    for (int f = 0; f < 3; ++f) {
        model.Update(1.0f);
        // A bone matrix takes a point from the bind pose to the animated pose. Without the inverse
        // of the bind matrix, the root would move this point to x = 2 instead of leaving it at 1.
        const Vector3 root = Vector3(1, 0, 0).Transform(bones[0].matrix);
        const Vector3 tip = Vector3(4, 0, 0).Transform(bones[1].matrix);
        EXPECT_NEAR(root.x, frames[f].rootX, 1e-4) << "frame " << f;
        EXPECT_NEAR(tip.x, frames[f].tip.x, 1e-4) << "frame " << f;
        EXPECT_NEAR(tip.y, frames[f].tip.y, 1e-4) << "frame " << f;
    }
    // The third update shows the last of the three frames, which already counts as the end.
    EXPECT_TRUE(model.IsEndAnim());
}

// The walker's stride: each leg swings about its hip against the other, each arm against its leg,
// and the looping walk shows frame 0 again after its last frame.
TEST(MeshModelAnim, WalkerSwingsItsLegsAndArmsAgainstEachOther) {
    TableMaterials table({"walker"});
    CSqMeshModel model;
    model.SetMaterialSource(&table);
    const Part walker = modelgen::Walker("walker", 2, 8, modeltest::kWhite);
    float lowest = 1.0f;
    for (const Vector3& p : walker.positions) lowest = std::min(lowest, p.y);
    EXPECT_EQ(lowest, 0.0f);  // it stands on y = 0
    ASSERT_TRUE(Load(model, {walker}));
    const std::vector<QZW::MeshBone>& bones = model.GetParts()[0]->mesh->GetBones();
    // The bones are used by index below: 1 is the left leg, 2 the right leg and 3 the left arm.
    ASSERT_EQ(bones.size(), 5u);
    model.SetLoop(true);
    model.PlaySkinAnim("walk");
    // Feet 0.9 below the hips, the left hand 0.72 below its shoulder; legs swing by 30 degrees,
    // arms by 25, times the sine of the stride's phase.
    const Vector3 footL(-0.2f, 0, 0), footR(0.2f, 0, 0), handL(-0.52f, 0.92f, 0);
    constexpr float kRadians = 3.14159265f / 180.0f;
    // Ten updates on an 8-frame walk: updates 8 and 9 have to show frames 0 and 1 again, which
    // checks the wrap.
    for (int update = 0; update < 10; ++update) {
        model.Update(1.0f);
        SCOPED_TRACE("update " + std::to_string(update));
        // The stride is one full sine over 8 frames. At frame 2 the phase is 1, so the left foot
        // is at z = -0.9 * sin(30°) = -0.45, the right foot at +0.45 and the left hand at about
        // +0.30.
        const float phase = std::sin(2.0f * 3.14159265f * float(update % 8) / 8.0f);
        const Vector3 left = Vector3(footL).Transform(bones[1].matrix);
        const Vector3 right = Vector3(footR).Transform(bones[2].matrix);
        const Vector3 hand = Vector3(handL).Transform(bones[3].matrix);
        EXPECT_NEAR(left.z, -0.9f * std::sin(30 * phase * kRadians), 1e-4);
        EXPECT_NEAR(right.z, 0.9f * std::sin(30 * phase * kRadians), 1e-4);
        EXPECT_NEAR(hand.z, 0.72f * std::sin(25 * phase * kRadians), 1e-4);
        // A foot that keeps its distance of 0.9 from (-0.2, 0.9, 0) has turned about the hip and
        // not slid along with it.
        EXPECT_NEAR(Vector3(left).Sub(Vector3(-0.2f, 0.9f, 0)).Length(), 0.9f, 1e-4);  // the hip stays
        EXPECT_FALSE(model.IsEndAnim());
    }
}

}  // namespace
