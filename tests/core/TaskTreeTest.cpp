#include "QzTask.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QzHeap.h"
#include "QzMemoryManager.h"
#include "QzTaskManager.h"

namespace {

using QZW::CQzTask;
using QZW::CQzTaskManager;

std::vector<std::string> g_events;
int g_liveTasks = 0;

// Records its steps; optional hooks run inside Update.
class RecordingTask : public CQzTask {
public:
    explicit RecordingTask(const char* name, bool forgetsStart = false)
        : CQzTask(name), m_forgetsStart(forgetsStart) {
        ++g_liveTasks;
    }
    ~RecordingTask() override {
        g_events.push_back("delete:" + GetName());
        --g_liveTasks;
    }
    void Start() override {
        g_events.push_back("start:" + GetName());
        if (!m_forgetsStart) CQzTask::Start();
    }
    void Update() override {
        g_events.push_back("update:" + GetName());
        if (onUpdate) onUpdate();
    }
    void PostUpdate() override { g_events.push_back("post:" + GetName()); }

    std::function<void()> onUpdate;

private:
    bool m_forgetsStart;
};

class TaskTree : public testing::Test {
protected:
    void SetUp() override {
        g_events.clear();
        g_liveTasks = 0;
    }

    RecordingTask* Add(CQzTask* parent, const char* name, bool forgetsStart = false) {
        auto* task = new RecordingTask(name, forgetsStart);
        parent->AppendChild(task);
        return task;
    }

    // Prune then run, as the frame does.
    std::vector<std::string> Frame(CQzTask& root) {
        g_events.clear();
        root.Prune();
        root.Run();
        return g_events;
    }

    static void DeleteTree(CQzTask* root) {
        root->KillChildren();
        root->Prune();
        delete root;
    }
};

using Events = std::vector<std::string>;

TEST_F(TaskTree, RunsStartUpdateChildrenPostUpdateInOrder) {
    auto* root = new RecordingTask("R");
    RecordingTask* a = Add(root, "A");
    Add(a, "A1");
    Add(a, "A2");
    RecordingTask* b = Add(root, "B");
    b->SetActive(false);
    Add(b, "B1");
    Add(root, "C", /*forgetsStart=*/true);
    root->Start();

    EXPECT_EQ(Frame(*root), (Events{"start:A", "start:B", "start:C", "update:R", "start:A1", "start:A2",
                                    "update:A", "update:A1", "post:A1", "update:A2", "post:A2", "post:A",
                                    "start:B1", "post:B", "post:R"}));
    // Second frame: only the task whose start forgets its flag is started again, and never runs.
    EXPECT_EQ(Frame(*root), (Events{"start:C", "update:R", "update:A", "update:A1", "post:A1", "update:A2",
                                    "post:A2", "post:A", "post:B", "post:R"}));
    DeleteTree(root);
    EXPECT_EQ(g_liveTasks, 0);
}

TEST_F(TaskTree, TaskAppendedDuringAFrameStartsInTheNextFrame) {
    auto* root = new RecordingTask("R");
    RecordingTask* a = Add(root, "A");
    root->Start();
    Frame(*root);
    a->onUpdate = [this, root, a] {
        Add(root, "N");  // the root's start loop has already run
        Add(a, "M");     // so has A's
        a->onUpdate = nullptr;
    };
    EXPECT_EQ(Frame(*root), (Events{"update:R", "update:A", "post:A", "post:R"}));
    EXPECT_EQ(Frame(*root), (Events{"start:N", "update:R", "start:M", "update:A", "update:M", "post:M",
                                    "post:A", "update:N", "post:N", "post:R"}));
    DeleteTree(root);
}

TEST_F(TaskTree, TaskKilledDuringItsUpdateFinishesThePassAndIsGoneNextFrame) {
    auto* root = new RecordingTask("R");
    RecordingTask* a = Add(root, "A");
    Add(root, "B");
    root->Start();
    Frame(*root);
    a->onUpdate = [a] { a->Kill(); };
    EXPECT_EQ(Frame(*root), (Events{"update:R", "update:A", "post:A", "update:B", "post:B", "post:R"}));
    EXPECT_EQ(Frame(*root), (Events{"delete:A", "update:R", "update:B", "post:B", "post:R"}));
    DeleteTree(root);
}

struct PruneCase {
    const char* name;
    std::vector<const char*> dead;  // tasks marked dead (alive := false only)
    Events deletions;
    const char* remaining;  // the tree afterwards, as name(children...)
};
void PrintTo(const PruneCase& c, std::ostream* os) { *os << c.name; }

std::string Shape(const CQzTask& task) {
    std::string text = task.GetName();
    if (task.GetChildCount() == 0) return text;
    text += "(";
    for (std::size_t i = 0; i < task.GetChildCount(); ++i) text += (i ? " " : "") + Shape(*task.GetChild(i));
    return text + ")";
}

class TaskPrune : public TaskTree, public testing::WithParamInterface<PruneCase> {};

TEST_P(TaskPrune, DeletesDeadTasksKeepingTheOrderOfTheRest) {
    // R(A B(B1 B2(B21)) C)
    CQzTask root("R");
    std::vector<RecordingTask*> tasks;
    tasks.push_back(Add(&root, "A"));
    RecordingTask* b = Add(&root, "B");
    tasks.push_back(b);
    tasks.push_back(Add(b, "B1"));
    RecordingTask* b2 = Add(b, "B2");
    tasks.push_back(b2);
    tasks.push_back(Add(b2, "B21"));
    tasks.push_back(Add(&root, "C"));
    for (const char* name : GetParam().dead)
        for (RecordingTask* task : tasks)
            if (task->GetName() == name) task->Kill();
    root.Prune();
    EXPECT_EQ(g_events, GetParam().deletions);
    EXPECT_EQ(Shape(root), GetParam().remaining);
    root.KillChildren();
    root.Prune();
    EXPECT_EQ(g_liveTasks, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TaskPrune,
    testing::Values(
        PruneCase{"Nothing", {}, {}, "R(A B(B1 B2(B21)) C)"},
        PruneCase{"Middle", {"B1"}, {"delete:B1"}, "R(A B(B2(B21)) C)"},
        PruneCase{"First", {"A"}, {"delete:A"}, "R(B(B1 B2(B21)) C)"},
        PruneCase{"Neighbours", {"A", "B1", "C"}, {"delete:A", "delete:B1", "delete:C"}, "R(B(B2(B21)))"},
        PruneCase{"DeadChildOfLiveParent", {"B21"}, {"delete:B21"}, "R(A B(B1 B2) C)"},
        // A dead parent goes after its subtree, live descendants included.
        PruneCase{"DeadParent", {"B"}, {"delete:B1", "delete:B21", "delete:B2", "delete:B"}, "R(A C)"},
        PruneCase{"DeadParentAndChild", {"B2", "B21"}, {"delete:B21", "delete:B2"}, "R(A B(B1) C)"}),
    [](const testing::TestParamInfo<PruneCase>& p) { return std::string(p.param.name); });

TEST_F(TaskTree, KillChildrenMarksTheSubtreeButNotTheTask) {
    CQzTask root("R");
    RecordingTask* a = Add(&root, "A");
    RecordingTask* a1 = Add(a, "A1");
    a->KillChildren();
    EXPECT_TRUE(a->IsAlive());
    EXPECT_FALSE(a1->IsAlive());
    root.Prune();
    EXPECT_EQ(Shape(root), "R(A)");
    root.KillChildren();
    root.Prune();
}

TEST_F(TaskTree, FrontInsertionPutsTheDebugTaskFirst) {
    CQzTask root("MotherTask");
    for (const char* name : {"CQzDrawFlipTask", "CQzDrawTask", "CGameDrawTask", "CSquirrelTask",
                             "CGameP2PNetowrkSender", "CGameP2PNetworkReceiver"})
        Add(&root, name);
    root.InsertChildFront(new RecordingTask("CDbgTaskInfoTask"));
    root.Run();
    Events updates;
    for (const std::string& e : g_events)
        if (e.rfind("update:", 0) == 0) updates.push_back(e.substr(7));
    EXPECT_EQ(updates, (Events{"CDbgTaskInfoTask", "CQzDrawFlipTask", "CQzDrawTask", "CGameDrawTask",
                               "CSquirrelTask", "CGameP2PNetowrkSender", "CGameP2PNetworkReceiver"}));
    EXPECT_EQ(root.GetChild(0)->GetParent(), &root);
    root.KillChildren();
    root.Prune();
}

class TaskManager : public TaskTree {
protected:
    void SetUp() override {
        TaskTree::SetUp();
        MemManInit();
    }
    void TearDown() override { MemManShutdown(); }
};

TEST_F(TaskManager, KillAllEmptiesTheRootAndKeepsIt) {
    CQzTaskManager manager;
    CQzTask* root = manager.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "MotherTask");
    RecordingTask* a = Add(root, "A");
    Add(a, "A1");
    Add(root, "B");
    manager.KillAll();
    EXPECT_EQ(root->GetChildCount(), 0u);
    EXPECT_EQ(manager.GetRoot(), root);
    EXPECT_TRUE(root->IsAlive());
    EXPECT_EQ(g_liveTasks, 0);
    EXPECT_EQ(g_events, (Events{"delete:A1", "delete:A", "delete:B"}));
}

TEST_F(TaskManager, DestructionDeletesTheTreeAndReturnsTheTable) {
    const std::size_t heapFree = g_MemManSpace->GetFreeBytes();
    {
        CQzTaskManager manager;
        EXPECT_LT(g_MemManSpace->GetFreeBytes(), heapFree);
        Add(Add(manager.GetRoot(), "A"), "A1");
    }
    EXPECT_EQ(g_liveTasks, 0);
    EXPECT_EQ(g_MemManSpace->GetFreeBytes(), heapFree);
}

}  // namespace
