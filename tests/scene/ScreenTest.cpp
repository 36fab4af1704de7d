// Screens: viewport, environment and camera, the order of queued nodes and per-material batches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QzCommandNode.h"
#include "QzMaterial.h"
#include "QzMesh.h"
#include "QzPrimLineList.h"
#include "RecordingGraphics.h"
#include "scene/QzScreen.h"

using QZW::Color;
using QZW::CQzCommandNode;
using QZW::CQzMaterial;
using QZW::CQzScreen;
using QZW::Matrix;
using scenetest::RecordingGraphics;

namespace {

// Each test builds a screen on the stack, queues nodes in its layer lists or geometry in its
// material batches, and renders it into a RecordingGraphics. The checks then compare the
// recorder's text log and draw records with expected values. Marker nodes write into the same log
// as the renderer calls, so one filtered list shows how nodes and batches interleave. Other tests
// leave drawing aside and follow batch lookup and reuse across Clear, which ends a frame.
const Color kWhite(255, 255, 255, 255);

// A node that writes "Mark(<text>)" into the recording renderer's log when drawn.
class Marker : public CQzCommandNode {
public:
    // The base class carries its argument as a plain void pointer, which is why the const is cast
    // away; Write only reads it back as const text. The characters are read at draw time, so the
    // string must outlive the node, as the literals used here do.
    explicit Marker(const char* text) : CQzCommandNode(&Write, const_cast<char*>(text)) {}

private:
    static void Write(QZW::IQzGraphics* g, void* text) {
        // The downcast is valid only because the tests render markers with a RecordingGraphics.
        // Drawing a marker through another renderer would be undefined behaviour.
        static_cast<RecordingGraphics*>(g)->calls.push_back(std::string("Mark(") +
                                                            static_cast<const char*>(text) + ")");
    }
};

// Adds three vertices to the material's batch, which is created on first use. The order of the
// first calls for different materials therefore decides the order in which their batches draw.
void AppendTriangle(CQzScreen& screen, CQzMaterial& material) {
    screen.GetMaterialMesh(&material)->AppendPrim(Matrix(), {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, kWhite, kWhite,
                                                  kWhite);
}

TEST(Screen, EmptyScreenDrawsOnlyItsEnvironment) {
    CQzScreen screen(0, 600, 320, 120, 0);
    RecordingGraphics g;
    screen.RenderTree(&g);
    EXPECT_FALSE(screen.GetHasContentFlag());
    EXPECT_EQ(screen.GetCamera().GetChildCount(), 0u);
    ASSERT_EQ(screen.GetChildCount(), 2u);
    EXPECT_EQ(g.Only({"SetFrameBuffer", "SetViewport", "SetShader", "PushMatrix", "PopMatrix"}),
              (std::vector<std::string>{"SetFrameBuffer(0)", "SetViewport(0,600,320,120,0.1,200)",
                                        "SetShader(0)", "PushMatrix()", "PopMatrix()"}));
    EXPECT_TRUE(g.draws.empty());
}

TEST(Screen, DisabledEnvironmentLeavesTheStatesAlone) {
    CQzScreen screen(0, 0, 1280, 720, 1);
    screen.SetEnvironmentEnabled(false);
    Marker node("node");
    screen.GetLayerList(0).AppendChild(&node);
    RecordingGraphics g;
    screen.RenderTree(&g);
    // The marker sets no shader itself, so a count of zero shows that the environment was skipped
    // while the queued node still drew.
    EXPECT_EQ(g.Count("SetShader"), 0);
    EXPECT_EQ(g.Count("SetProjectionMatrix"), 0);
    EXPECT_EQ(g.Count("Mark"), 1);
}

TEST(Screen, QueuedNodesThenBatchesInFirstUseOrderThenLaterLists) {
    CQzScreen screen(0, 0, 1280, 720, 0);
    CQzMaterial a(21), b(22), lineMaterial(5);
    Marker first("list0"), second("list1"), third("list3");
    screen.GetLayerList(0).AppendChild(&first);
    screen.GetLayerList(1).AppendChild(&second);
    screen.GetLayerList(3).AppendChild(&third);
    // Material b comes first and returns after a, yet its two triangles share one batch: 2 x 3
    // gives DrawArrays(3,6,0), ahead of a's DrawArrays(3,3,0). The single line adds two vertices,
    // drawn as DrawArrays(1,2,0). All three batches fall between list 0 and list 1.
    AppendTriangle(screen, b);
    AppendTriangle(screen, a);
    AppendTriangle(screen, b);
    screen.GetMaterial_Line(&lineMaterial)->AddLine({0, 0, 0}, {5, 5, 0}, kWhite);
    RecordingGraphics g;
    screen.RenderTree(&g);
    EXPECT_TRUE(screen.GetHasContentFlag());
    EXPECT_EQ(g.Only({"Mark", "SetShader", "DrawArrays"}),
              (std::vector<std::string>{"SetShader(0)", "Mark(list0)", "SetShader(22)", "DrawArrays(3,6,0)",
                                        "SetShader(21)", "DrawArrays(3,3,0)", "SetShader(5)",
                                        "DrawArrays(1,2,0)", "Mark(list1)", "Mark(list3)"}));
}

TEST(Screen, BatchesStopAtTheFirstListsLimit) {
    CQzScreen screen(0, 0, 1280, 720, 0);
    CQzMaterial a(21), b(22);
    Marker node("node");
    // The queued node takes one of the two places and a's batch the other. Nothing is left for b,
    // so shader 22 is missing from the log.
    screen.GetLayerList(0).SetMaxChildren(2);
    screen.GetLayerList(0).AppendChild(&node);
    AppendTriangle(screen, a);
    AppendTriangle(screen, b);
    RecordingGraphics g;
    screen.RenderTree(&g);
    EXPECT_EQ(g.Only({"SetShader"}), (std::vector<std::string>{"SetShader(0)", "SetShader(21)"}));
}

TEST(Screen, OneBatchPerMaterialAddressForOneFrame) {
    CQzScreen screen(0, 0, 1280, 720, 0);
    // Both materials are default-constructed and alike, so getting different meshes shows that
    // batches are keyed by address and not by content.
    CQzMaterial a, twin;
    QZW::CQzMesh* mesh = screen.GetMaterialMesh(&a);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(screen.GetMaterialMesh(&a), mesh);
    EXPECT_NE(screen.GetMaterialMesh(&twin), mesh);
    QZW::CQzPrimLineList* lines = screen.GetMaterial_Line(&a);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(screen.GetMaterial_Line(&a), lines);
    EXPECT_EQ(lines->GetMaterial(), &a);
    EXPECT_EQ(screen.GetMaterialMesh(nullptr), nullptr);
    EXPECT_TRUE(screen.HasContent());

    // The rename happens while the old batch still carries the earlier name. After Clear the new
    // batch must read the name again from the material. The mesh address is not compared, because
    // a cleared mesh may be handed out again.
    a.name = "after";
    screen.Clear();
    EXPECT_FALSE(screen.HasContent());
    EXPECT_EQ(screen.FindMaterialMesh(&a), nullptr);
    QZW::CQzMesh* fresh = screen.GetMaterialMesh(&a);
    EXPECT_EQ(fresh->GetName(), "after");
    EXPECT_TRUE(fresh->GetGeometry(0).positions.empty());
}

// A cleared frame's batch meshes serve the next frame's batches, empty and with the new material,
// without giving up the room they grew to.
TEST(Screen, NextFramesBatchesStartEmptyInTheRoomTheLastOnesGrew) {
    CQzScreen screen(0, 0, 1280, 720, 0);
    CQzMaterial a, b;
    a.name = "a";
    b.name = "b";
    QZW::CQzMesh* first = screen.GetMaterialMesh(&a);
    for (int i = 0; i < 100; ++i) {
        first->AppendPrim(Matrix(), {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, kWhite, kWhite, kWhite);
        first->AppendQuad({}, {}, {}, {}, kWhite, kWhite, kWhite, kWhite, {}, {}, {}, {});
    }
    // The capacity is saved as a number before Clear, because the mesh behind first goes to the
    // spares and then serves material b. From then on first no longer stands for a's batch.
    const std::size_t room = first->GetGeometry(0).positions.capacity();
    screen.Clear();
    EXPECT_EQ(screen.GetSpareMeshCount(), 1u);
    EXPECT_FALSE(screen.HasContent());
    QZW::CQzMesh* next = screen.GetMaterialMesh(&b);
    EXPECT_EQ(screen.GetSpareMeshCount(), 0u);
    EXPECT_EQ(next->GetMaterial(), &b);
    EXPECT_EQ(next->GetName(), "b");
    for (int set = 0; set < 2; ++set) {
        EXPECT_TRUE(next->GetGeometry(set).positions.empty());
        EXPECT_TRUE(next->GetGeometry(set).colors.empty());
        EXPECT_TRUE(next->GetGeometry(set).texcoords.empty());
    }
    // Reuse may enlarge the storage but must not shrink it, hence the greater-or-equal check.
    EXPECT_GE(next->GetGeometry(0).positions.capacity(), room);
    EXPECT_EQ(screen.FindMaterialMesh(&a), nullptr);
    // A second material in the same frame gets a mesh of its own.
    EXPECT_NE(screen.GetMaterialMesh(&a), next);
}

TEST(Screen, ClearEmptiesEveryListWithoutDeletingQueuedNodes) {
    CQzScreen screen(0, 0, 1280, 720, 0);
    Marker node("node");
    // One node sits in every list and is drawn once for each, giving four marks. It lives on the
    // stack, so a Clear that deleted its nodes would free memory that was never allocated with
    // new.
    for (int i = 0; i < CQzScreen::kLayerListCount; ++i) screen.GetLayerList(i).AppendChild(&node);
    RecordingGraphics g;
    screen.RenderTree(&g);
    EXPECT_EQ(g.Count("Mark"), 4);
    screen.Clear();
    EXPECT_EQ(screen.GetChildCount(), 0u);
    EXPECT_EQ(screen.GetCamera().GetChildCount(), 0u);
    for (int i = 0; i < CQzScreen::kLayerListCount; ++i) {
        EXPECT_EQ(screen.GetLayerList(i).GetChildCount(), 0u);
    }
    // The recorder keeps its log from one render to the next; without this call the four earlier
    // marks would still be counted.
    g.ClearLog();
    screen.RenderTree(&g);
    EXPECT_EQ(g.Count("Mark"), 0);
}

TEST(Screen, CameraTransformsTheLists) {
    CQzScreen screen(0, 0, 1280, 720, 0);
    screen.GetCamera().GetMatrix().TransrateMatrix(10, 20, 0);
    std::vector<Matrix> seen;
    // The world matrix is sampled during drawing, when the camera's transform is in force. The
    // lambda captures nothing, so it can serve as a plain callback, and its result travels through
    // the user pointer to seen.
    CQzCommandNode probe(
        [](QZW::IQzGraphics* g, void* user) {
            static_cast<std::vector<Matrix>*>(user)->push_back(g->GetWorldMatrix());
        },
        &seen);
    screen.GetLayerList(2).AppendChild(&probe);
    RecordingGraphics g;
    screen.RenderTree(&g);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FLOAT_EQ(seen[0].m[12], 10.0f);
    EXPECT_FLOAT_EQ(seen[0].m[13], 20.0f);
}

TEST(Screen, ProjectionModeGoesToTheEnvironment) {
    CQzScreen screen(0, 60, 1280, 580, 1);
    EXPECT_EQ(screen.GetEnvironment().projectionMode, 1);
    EXPECT_EQ(screen.GetEnvironment().width, 1280);
    EXPECT_EQ(screen.GetEnvironment().height, 580);
    RecordingGraphics g;
    screen.RenderTree(&g);
    EXPECT_EQ(g.Count("SetViewMatrix"), 1);  // perspective hands over the view matrix
}

}  // namespace
