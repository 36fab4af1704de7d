// Native lifetimes behind bound instances: release hooks run exactly once, at the last reference or
// at sq_close; references never delete; Handles keep instances alive until released.
#include "DemoBindings.h"
#include "SqratTestVm.h"

namespace {

class SqratLifetimeTest : public SqratTestVm {
protected:
    void SetUp() override {
        SqratTestVm::SetUp();
        demo::ResetCounts();
        demo::Bind(vm);
    }
    void TearDown() override {
        demo::ReleaseKept();
        SqratTestVm::TearDown();
    }
};

TEST_F(SqratLifetimeTest, LastReferenceDeletesTheNative) {
    EXPECT_EQ("", Run("local v = Vec(); local w = v; v = null;"));
    EXPECT_EQ(1, demo::Vec::counts.made);
    EXPECT_EQ(1, demo::Vec::counts.destroyed);
    EXPECT_EQ("", Run("for (local i = 0; i < 10; i += 1) { local n = Node(); }"));
    EXPECT_EQ(10, demo::Node::counts.destroyed);
    EXPECT_EQ(0, demo::Node::counts.Live());
}

TEST_F(SqratLifetimeTest, CopyResultsOwnTheirCopy) {
    EXPECT_EQ("", Run("local a = MakeVec(1, 2).Scaled(3); local b = clone a;"));
    EXPECT_EQ(0, demo::Vec::counts.Live());
    EXPECT_EQ("", Run("kept <- MakeVec(1, 2);"));
    EXPECT_EQ(1, demo::Vec::counts.Live());
    EXPECT_EQ("", Run("kept = null;"));
    EXPECT_EQ(0, demo::Vec::counts.Live());
}

TEST_F(SqratLifetimeTest, ReferencesNeverDeleteTheNative) {
    const int before = demo::Mat::counts.destroyed;
    EXPECT_EQ("", Run("local s = Shared(); local t = Shared(); s = null; t = null;"));
    EXPECT_EQ(before, demo::Mat::counts.destroyed);
    Close();
    EXPECT_EQ(before, demo::Mat::counts.destroyed);
}

TEST_F(SqratLifetimeTest, ReferenceIntoAnInstanceKeepsItAlive) {
    EXPECT_EQ("", Run("local b = Box(); pos <- b.pos; ref <- b.Pos(); b = null;"));
    EXPECT_EQ(1, demo::Box::counts.Live());
    EXPECT_EQ("", Run("pos.x = 4; ref.y = 5;"));
    EXPECT_EQ("9", Eval("pos.sum"));
    EXPECT_EQ("", Run("pos = null;"));
    EXPECT_EQ(1, demo::Box::counts.Live());
    EXPECT_EQ("", Run("ref = null;"));
    EXPECT_EQ(0, demo::Box::counts.Live());
}

TEST_F(SqratLifetimeTest, CloseRunsEveryRemainingHook) {
    EXPECT_EQ("", Run(R"(
        keepVec <- Vec();
        keepNode <- Node();
        keepNode.Hold(Vec());
        local cycle = {};
        cycle.self <- cycle;
        cycle.sub <- SubMat();
        cycle.box <- Box();
        cycle = null;
    )"));
    EXPECT_EQ(3, demo::Vec::counts.Live());  // keepVec, the one keepNode holds and the Box's own Vec
    Close();
    EXPECT_EQ(0, demo::Vec::counts.Live());
    EXPECT_EQ(0, demo::Node::counts.Live());
    EXPECT_EQ(0, demo::Mat::counts.Live());
    EXPECT_EQ(0, demo::Box::counts.Live());
}

TEST_F(SqratLifetimeTest, GarbageCollectionFreesCycles) {
    EXPECT_EQ("", Run("local cycle = {}; cycle.self <- cycle; cycle.node <- Node(); cycle = null;"));
    EXPECT_EQ(1, demo::Node::counts.Live());
    sq_collectgarbage(vm);
    EXPECT_EQ(0, demo::Node::counts.Live());
    EXPECT_EQ("3,Vec,Mat", Eval("Count1(3) + \",\" + typeof Vec() + \",\" + SubMat().Kind.call(Mat())"))
        << "the bindings survive a full collection";
}

TEST_F(SqratLifetimeTest, HandleKeepsTheInstanceUntilReleased) {
    EXPECT_EQ("", Run("local n = Node(); n.Hold(Vec()); n = null;"));
    EXPECT_EQ(0, demo::Vec::counts.Live()) << "released with the native that held it";
    EXPECT_EQ("", Run("local v = Vec(); v.x = 3; Keep(v); v = null;"));
    EXPECT_EQ(1, demo::KeptCount());
    EXPECT_EQ(1, demo::Vec::counts.Live());
    demo::ReleaseKept();
    EXPECT_EQ(0, demo::Vec::counts.Live());
    EXPECT_EQ("", Run("Keep(null);"));
    EXPECT_EQ("", Run("Vec().KeepSelf();"));
    EXPECT_EQ(1, demo::Vec::counts.Live());
    demo::ReleaseKept();
    EXPECT_EQ(0, demo::Vec::counts.Live());
}

}  // namespace
