// The scene-tree walk and the plain node kinds: matrix, command, projection and environment nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "QzCommandNode.h"
#include "QzEnvironmentNode.h"
#include "QzMatrixNode.h"
#include "QzNode.h"
#include "QzProjectionMatrixNode.h"
#include "RecordingGraphics.h"

using QZW::CQzEnvironmentNode;
using QZW::CQzMatrixNode;
using QZW::CQzNode;
using QZW::CQzProjectionMatrixNode;
using QZW::Matrix;
using scenetest::RecordingGraphics;

namespace {

// Logs its own passes as "<name>.Pre", "<name>.Render", "<name>.Post", "<name>.Hide", ...
class LoggingNode : public CQzNode {
public:
    LoggingNode(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    void PreRender(QZW::IQzGraphics*) override { m_log.push_back(m_name + ".Pre"); }
    void Render(QZW::IQzGraphics*) override {
        m_log.push_back(m_name + ".Render");
        if (appendOnRender != nullptr) AppendChild(appendOnRender);
    }
    void PostRender(QZW::IQzGraphics*) override { m_log.push_back(m_name + ".Post"); }
    void Hide() override {
        m_log.push_back(m_name + ".Hide");
        CQzNode::Hide();
    }
    CQzNode* appendOnRender = nullptr;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

TEST(SceneWalk, PassesInOrderSkippingNullAndSeeingChildrenAddedByRender) {
    std::vector<std::string> log;
    LoggingNode root("root", log), a("a", log), b("b", log), late("late", log);
    root.AppendChild(&a);
    root.AppendChild(nullptr);
    root.AppendChild(&b);
    b.appendOnRender = &late;
    RecordingGraphics g;
    root.RenderTree(&g);
    EXPECT_EQ(log, (std::vector<std::string>{"root.Pre", "root.Render", "a.Pre", "a.Render", "a.Post",
                                             "b.Pre", "b.Render", "late.Pre", "late.Render", "late.Post",
                                             "b.Post", "root.Post"}));
}

TEST(SceneWalk, ChildLimitComparedUnsigned) {
    CQzNode parent, child;
    EXPECT_EQ(parent.GetMaxChildren(), -1);
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(parent.AppendChild(&child));
    CQzNode limited;
    limited.SetMaxChildren(2);
    EXPECT_TRUE(limited.AppendChild(&child));
    EXPECT_TRUE(limited.AppendChild(&child));
    EXPECT_FALSE(limited.AppendChild(&child));
    EXPECT_EQ(limited.GetChildCount(), 2u);
}

TEST(SceneWalk, ClearDropsChildrenWhichStayReachableElsewhere) {
    std::vector<std::string> log;
    CQzNode first, second;
    LoggingNode child("child", log);
    first.AppendChild(&child);
    second.AppendChild(&child);
    first.Clear();
    EXPECT_EQ(first.GetChildCount(), 0u);
    RecordingGraphics g;
    second.RenderTree(&g);
    EXPECT_EQ(log, (std::vector<std::string>{"child.Pre", "child.Render", "child.Post"}));
}

TEST(SceneWalk, HideIsForwardedToEveryChild) {
    std::vector<std::string> log;
    CQzNode root;
    LoggingNode a("a", log), b("b", log), inner("inner", log);
    root.AppendChild(&a);
    root.AppendChild(nullptr);
    root.AppendChild(&b);
    b.AppendChild(&inner);
    root.Hide();
    EXPECT_EQ(log, (std::vector<std::string>{"a.Hide", "b.Hide", "inner.Hide"}));
}

TEST(MatrixNode, NestedTransformsComposeInnerFirstAndRestoreTheWorld) {
    CQzMatrixNode outer, inner;
    outer.GetMatrix().TransrateMatrix(100, 0, 0);
    inner.GetMatrix().ScaleMatrix(2, 2, 1);
    outer.AppendChild(&inner);

    std::vector<Matrix> seen;
    QZW::CQzCommandNode probe(
        [](QZW::IQzGraphics* g, void* user) {
            static_cast<std::vector<Matrix>*>(user)->push_back(g->GetWorldMatrix());
        },
        &seen);
    inner.AppendChild(&probe);

    RecordingGraphics g;
    Matrix before;
    before.TransrateMatrix(0, 50, 0);
    g.SetWorldMatrix(before);
    outer.RenderTree(&g);

    ASSERT_EQ(seen.size(), 1u);
    // (1, 1, 0) scaled by the inner node, moved by the outer one, then by the world.
    const QZW::Vector3 p = QZW::Vector3(1, 1, 0).Transform(seen[0]);
    EXPECT_FLOAT_EQ(p.x, 102.0f);
    EXPECT_FLOAT_EQ(p.y, 52.0f);
    EXPECT_EQ(scenetest::MatrixText(g.GetWorld()), scenetest::MatrixText(before));
    EXPECT_EQ(g.StackDepth(), 0);
}

TEST(ProjectionNode, OrthographicMapsTheCornersOfTheVirtualScreen) {
    CQzProjectionMatrixNode node(1280, 720);
    RecordingGraphics g;
    node.Render(&g);
    const Matrix p = g.GetProjectionMatrix();
    const QZW::Vector3 topLeft = QZW::Vector3(0, 0, 0).Transform(p);
    const QZW::Vector3 bottomRight = QZW::Vector3(1280, 720, 0).Transform(p);
    EXPECT_FLOAT_EQ(topLeft.x, -1.0f);
    EXPECT_FLOAT_EQ(topLeft.y, 1.0f);
    EXPECT_FLOAT_EQ(bottomRight.x, 1.0f);
    EXPECT_FLOAT_EQ(bottomRight.y, -1.0f);
    EXPECT_EQ(g.Only({"SetProjectionMatrix", "LoadIdentity", "SetViewMatrix"}).size(), 2u);
}

TEST(ProjectionNode, PerspectiveEntriesAndTheViewMatrix) {
    CQzProjectionMatrixNode node(1280, 720);
    node.SetMode(1);
    node.GetMatrix(CQzProjectionMatrixNode::kView).TransrateMatrix(0, 0, 7);
    RecordingGraphics g;
    node.Render(&g);
    const Matrix p = g.GetProjectionMatrix();
    EXPECT_NEAR(p.m[0], -3.065, 0.001);
    EXPECT_NEAR(p.m[5], 5.449, 0.001);
    EXPECT_FLOAT_EQ(p.m[10], 1.0100503f);
    EXPECT_FLOAT_EQ(p.m[11], 1.0f);
    EXPECT_FLOAT_EQ(p.m[14], -2.0100503f);
    EXPECT_FLOAT_EQ(p.m[15], 0.0f);
    // Depth -1 at the near plane (z = 1) and 1 at the far plane (z = 200).
    for (float z : {1.0f, 200.0f}) {
        EXPECT_NEAR((z * p.m[10] + p.m[14]) / (z * p.m[11]), z == 1.0f ? -1.0f : 1.0f, 1e-5) << z;
    }
    const std::vector<std::string> order = g.Only({"SetProjectionMatrix", "LoadIdentity", "SetViewMatrix"});
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[1], "LoadIdentity()");
    EXPECT_NE(order[2].find(",7,1)"), std::string::npos) << order[2];
}

TEST(EnvironmentNode, AppliesOnlyWhatItsSwitchesAllow) {
    struct Case {
        const char* name;
        void (*setup)(CQzEnvironmentNode&);
        std::vector<std::string> expected;
    };
    const std::vector<std::string> stateCalls = {
        "SetShader",        "SetProjectionMatrix", "EnableDepthTest",   "DisableDepthTest", "EnableDepthMask",
        "DisableDepthMask", "EnableAlphaBlend",    "DisableAlphaBlend", "SetBlendMode"};
    const Case cases[] = {
        {"defaults",
         [](CQzEnvironmentNode&) {},
         {"SetShader(0)", "SetProjectionMatrix", "EnableDepthTest()", "EnableDepthMask()",
          "EnableAlphaBlend()", "SetBlendMode(0)"}},
        {"states off, shader 1, mode 3",
         [](CQzEnvironmentNode& e) {
             e.stateFlags[CQzEnvironmentNode::kDepthTestOn] = 0;
             e.stateFlags[CQzEnvironmentNode::kDepthWriteOn] = 0;
             e.stateFlags[CQzEnvironmentNode::kBlendOn] = 0;
             e.shaderIndex = 1;
             e.blendMode = 3;
         },
         {"SetShader(1)", "SetProjectionMatrix", "DisableDepthTest()", "DisableDepthMask()",
          "DisableAlphaBlend()", "SetBlendMode(3)"}},
        {"every switch off: the program only",
         [](CQzEnvironmentNode& e) {
             for (auto& s : e.applySwitches) s = 0;
         },
         {"SetShader(0)"}},
        {"depth test not applied",
         [](CQzEnvironmentNode& e) { e.applySwitches[CQzEnvironmentNode::kApplyDepthTest] = 0; },
         {"SetShader(0)", "SetProjectionMatrix", "EnableDepthMask()", "EnableAlphaBlend()",
          "SetBlendMode(0)"}},
    };
    for (const Case& c : cases) {
        CQzEnvironmentNode env(1280, 720);
        c.setup(env);
        RecordingGraphics g;
        env.Render(&g);
        std::vector<std::string> seen = g.Only(stateCalls);
        for (std::string& s : seen) {
            if (s.rfind("SetProjectionMatrix", 0) == 0) s = "SetProjectionMatrix";
        }
        EXPECT_EQ(seen, c.expected) << c.name;
    }
}

TEST(EnvironmentNode, ProjectionModeReachesItsProjectionNode) {
    CQzEnvironmentNode env(1280, 580);
    env.SetProjectionMode(1);
    EXPECT_EQ(env.GetProjectionNode()->GetMode(), 1);
    EXPECT_EQ(env.GetProjectionNode()->GetHeight(), 580);
    EXPECT_FLOAT_EQ(env.scaleValues[0], 2.0f);
    EXPECT_EQ(env.stateFlags[5], 1);
    EXPECT_EQ(env.stateFlags[3], 0);
}

}  // namespace
