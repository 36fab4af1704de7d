// The flip task and the draw task over one task tree (frame order and the two roots), and the
// texture cache with the real file manager over a scratch data folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "../support/ScratchDir.h"
#include "DataFolder.h"
#include "SceneGameManager.h"
#include "QzCommandNode.h"
#include "QzFileManager.h"
#include "QzTask.h"
#include "RecordingGraphics.h"
#include "scene/QzDrawFlipTask.h"
#include "scene/QzDrawTask.h"

using QZW::CQzDrawTask;
using QZW::IQzTexture;
using scenetest::DataFolder;
using scenetest::FakeTexture;
using scenetest::RecordingGraphics;
using scenetest::SceneGameManager;

namespace {

// Appends a marker node to the draw task's current root in the frames it is told to.
class FillTask : public QZW::CQzTask {
public:
    FillTask(CQzDrawTask* drawTask, QZW::CQzNode* node)
        : QZW::CQzTask("FillTask"), m_drawTask(drawTask), m_node(node) {}
    void Update() override {
        if (fill) m_drawTask->GetCurrentRoot()->AppendChild(m_node);
    }
    bool fill = false;

private:
    CQzDrawTask* m_drawTask;
    QZW::CQzNode* m_node;
};

void Mark(QZW::IQzGraphics* g, void*) { static_cast<RecordingGraphics*>(g)->calls.emplace_back("Mark()"); }

TEST(DrawTasks, FrameOrderAndTheTwoRoots) {
    RecordingGraphics g;
    QZW::Win::CQzFileManager files;
    SceneGameManager manager(&g, &files);
    QZW::CQzCommandNode marker(&Mark, nullptr);
    auto flip = std::make_unique<QZW::CQzDrawFlipTask>(&g);
    auto draw = std::make_unique<CQzDrawTask>(&manager);
    auto fill = std::make_unique<FillTask>(draw.get(), &marker);
    QZW::CQzTask root("root");
    root.AppendChild(flip.get());
    root.AppendChild(draw.get());
    root.AppendChild(fill.get());

    // The frame submitted at the end of one frame is composed at the start of the next, then
    // presented.
    const std::vector<std::string> frameCalls = {
        "ComposeSubmittedFrame()", "Flush()",        "Present()",   "BeginFrame()",
        "Clear(0,0,0,255)",        "LoadIdentity()", "BeginScene()"};
    std::vector<std::string> empty = frameCalls;
    empty.insert(empty.end(), {"PushMatrix()", "PopMatrix()", "SubmitFrame()"});
    std::vector<std::string> drawn = frameCalls;
    drawn.insert(drawn.end(), {"PushMatrix()", "Mark()", "PopMatrix()", "SubmitFrame()"});

    struct Frame {
        bool fill;
        const std::vector<std::string>& calls;
        std::size_t rootChildren[2];  // after the frame
    };
    // Queued in frame 1 (into root 1, current after frame 0), drawn in frame 2; root 1 is
    // emptied when it becomes current again at the end of frame 3.
    const Frame frames[] = {
        {false, empty, {0, 0}},
        {true, empty, {0, 1}},
        {false, drawn, {0, 1}},
        {false, empty, {0, 0}},
    };
    for (std::size_t n = 0; n < std::size(frames); ++n) {
        g.ClearLog();
        fill->fill = frames[n].fill;
        root.Run();
        std::vector<std::string> calls;
        for (const std::string& c : g.calls) {
            if (c.rfind("MultMatrix", 0) != 0) calls.push_back(c);
        }
        EXPECT_EQ(calls, frames[n].calls) << "frame " << n;
        EXPECT_EQ(draw->GetCurrentRootIndex(), int((n + 1) % 2)) << "frame " << n;
    }
}

class TextureCache : public testing::Test {
protected:
    TextureCache() : manager(&g, &files), task(&manager) {}
    std::size_t QueuedRequests() { return std::size_t(files.GetRequestCount()); }

    DataFolder folder;
    RecordingGraphics g;
    QZW::Win::CQzFileManager files;
    SceneGameManager manager;
    CQzDrawTask task;
};

TEST_F(TextureCache, LoadsOnceByExactNameAndAgainAfterRelease) {
    folder.Write("images/a.tga", "tga");
    IQzTexture* first = task.GetTexture("images/a.tga", true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(task.GetTexture("images/a.tga", true), first);
    EXPECT_EQ(task.GetTexture("images/A.tga", false), nullptr);
    EXPECT_EQ(g.loadedTextures.size(), 1u);

    coretest::DebugCapture capture;
    task.ReleaseTexture(first);
    EXPECT_EQ(capture.Text(), "CQzDrawTask::ReleaseTexture images/a.tga\n");
    EXPECT_EQ(task.GetTexture("images/a.tga", false), nullptr);
    EXPECT_NE(task.GetTexture("images/a.tga", true), nullptr);
    EXPECT_EQ(g.loadedTextures.size(), 2u);
}

TEST_F(TextureCache, MissingFileIsNullWithATraceAndNothingCached) {
    coretest::DebugCapture capture;
    EXPECT_EQ(task.GetTexture("images/none.dds", true), nullptr);
    EXPECT_EQ(task.GetTexture("none.png", true), nullptr);
    EXPECT_TRUE(g.loadedTextures.empty());
    EXPECT_TRUE(task.GetTextures().empty());
    EXPECT_NE(capture.Text().find("Texture Load Error!! [images/none.dds]"), std::string::npos);
}

TEST_F(TextureCache, UnreadableFileIsNullWithATraceAsAMissingOne) {
    const std::string names[] = {"images/bad.dds", "images/bad.tga"};
    for (const std::string& name : names) folder.Write(name, "not an image");
    g.unreadableTextures.assign(std::begin(names), std::end(names));
    coretest::DebugCapture capture;
    EXPECT_EQ(task.GetTexture(names[0], true), nullptr);
    const int id = task.LoadTextureAsync(names[1]);
    files.WaitFileLoad(10);
    EXPECT_TRUE(files.IsCompleteRequest(id));
    EXPECT_EQ(task.GetTexture(names[1], false), nullptr);
    EXPECT_TRUE(task.GetTextures().empty());
    for (const std::string& name : names) {
        EXPECT_NE(capture.Text().find("Texture Load Error!! [" + name + "]"), std::string::npos) << name;
    }
    // Mended on disk, the name loads.
    g.unreadableTextures.clear();
    EXPECT_NE(task.GetTexture(names[0], true), nullptr);
}

TEST_F(TextureCache, ReleasingATextureNotCachedDoesNothing) {
    FakeTexture stranger("images/a.tga", 8, 8);
    const int deleted = FakeTexture::s_deleted;
    coretest::DebugCapture capture;
    task.ReleaseTexture(&stranger);
    EXPECT_EQ(capture.Text(), "");
    EXPECT_EQ(FakeTexture::s_deleted, deleted);
}

TEST_F(TextureCache, DumpWritesHeadingsThenNamesInLoadOrder) {
    {
        coretest::DebugCapture capture;
        task.DumpTextures();
        EXPECT_EQ(capture.Text(), "CQzDrawTask\nAlwayRead Textures\n");
    }
    folder.Write("images/b.tga", "b");
    folder.Write("images/a.tga", "a");
    task.GetTexture("images/b.tga", true);
    task.GetTexture("images/a.tga", true);
    coretest::DebugCapture capture;
    task.DumpTextures();
    EXPECT_EQ(capture.Text(), "CQzDrawTask\nAlwayRead Textures\nimages/b.tga\nimages/a.tga\n");
}

TEST(TextureCacheLifetime, DestructionDeletesEveryCachedTexture) {
    DataFolder folder;
    folder.Write("images/a.tga", "a");
    folder.Write("images/b.tga", "b");
    RecordingGraphics g;
    QZW::Win::CQzFileManager files;
    SceneGameManager manager(&g, &files);
    const int deleted = FakeTexture::s_deleted;
    coretest::DebugCapture capture;
    {
        CQzDrawTask task(&manager);
        task.GetTexture("images/a.tga", true);
        task.GetTexture("images/b.tga", true);
    }
    EXPECT_EQ(FakeTexture::s_deleted, deleted + 2);
    EXPECT_NE(capture.Text().find("~CQzDrawTask() start \n"), std::string::npos);
}

TEST_F(TextureCache, AsyncLoadCompletesThroughTheFileManager) {
    folder.Write("images/a.tga", "abcd");
    const int id = task.LoadTextureAsync("images/a.tga");
    ASSERT_GE(id, 0);
    files.Update();  // loads
    EXPECT_FALSE(files.IsCompleteRequest(id));
    EXPECT_EQ(task.GetTexture("images/a.tga", false), nullptr);
    files.Update();  // completes
    ASSERT_TRUE(files.IsCompleteRequest(id));
    IQzTexture* texture = task.GetTexture("images/a.tga", false);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(g.calls.back(), "TryLoadTextureFromMemory(images/a.tga,4)");
    // The loaded bytes are gone; the texture is in the request's user pointer.
    EXPECT_EQ(files.GetRequestData(id), nullptr);

    const std::size_t queued = QueuedRequests();
    EXPECT_EQ(task.LoadTextureAsync("images/a.tga"), -1);
    EXPECT_EQ(QueuedRequests(), queued);
}

TEST_F(TextureCache, TwoAsyncLoadsOfOneNameMakeOneTexture) {
    folder.Write("images/a.tga", "abcd");
    const int first = task.LoadTextureAsync("images/a.tga");
    const int second = task.LoadTextureAsync("images/a.tga");
    EXPECT_NE(first, second);
    files.WaitFileLoad(10);
    EXPECT_TRUE(files.IsCompleteRequest(second));
    EXPECT_EQ(g.loadedTextures.size(), 1u);
    EXPECT_EQ(task.GetTextures().size(), 1u);
}

TEST_F(TextureCache, AsyncLoadOfAMissingFileEndsWithoutATexture) {
    coretest::DebugCapture capture;
    const int id = task.LoadTextureAsync("images/missing.tga");
    files.WaitFileLoad(10);
    EXPECT_TRUE(files.IsCompleteRequest(id));
    EXPECT_TRUE(g.loadedTextures.empty());
    EXPECT_TRUE(task.GetTextures().empty());
    EXPECT_NE(capture.Text().find("Texture Load Error!! [images/missing.tga]"), std::string::npos);
    // A later file of that name loads normally.
    folder.Write("images/missing.tga", "x");
    task.LoadTextureAsync("images/missing.tga");
    files.WaitFileLoad(10);
    EXPECT_NE(task.GetTexture("images/missing.tga", false), nullptr);
}

}  // namespace
