// The game manager's order of construction, start-up, frame stages and shutdown, seen through
// recording device managers, a recording task and a file request.
#include "IQzFileManager.h"
#include "IQzInputManager.h"
#include "IQzMovieManager.h"
#include "QzGameManager.h"
#include "QzTask.h"
#include "QzTaskManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace QZW {
class IQzSoundManager {
public:
    virtual ~IQzSoundManager() = default;
};
}  // namespace QZW

namespace {

std::vector<std::string> g_events;

template <class Interface>
class RecordingManager : public Interface, public QZW::CQzManagerBase {
public:
    explicit RecordingManager(std::string name) : m_name(std::move(name)) {
        g_events.push_back("new " + m_name);
    }
    ~RecordingManager() override { g_events.push_back("delete " + m_name); }
    void Init(QZW::IQzGameManager* owner) override {
        CQzManagerBase::Init(owner);
        g_events.push_back("init " + m_name);
    }
    void Update() override { g_events.push_back(m_name); }

private:
    std::string m_name;
};

class RecordingInputManager : public RecordingManager<QZW::IQzInputManager> {
public:
    using RecordingManager::RecordingManager;
    void Term() override {}
    bool IsPress(std::uint16_t) override { return false; }
    bool IsJustPress(std::uint16_t) override { return false; }
    bool IsHold(std::uint16_t) override { return false; }
    QZW::IQzPadReader* GetPadReader() override { return nullptr; }
};

class RecordingMovieManager : public RecordingManager<QZW::IQzMovieManager> {
public:
    using RecordingManager::Init;
    using RecordingManager::RecordingManager;
    void Init() override {}
    int Play(const char*, bool, bool, int, int, int, int, int) override { return 0; }
    void Stop() override {}
    void ClosePlayer() override {}
    void Restart() override {}
};

class RecordingParts : public QZW::Win::IQzEngineParts {
public:
    QZW::IQzInputManager* CreateInputManager(QZW::CQzManagerBase*& driver) override {
        auto* manager = new RecordingInputManager("input");
        driver = manager;
        return manager;
    }
    QZW::IQzSoundManager* CreateSoundManager(QZW::CQzManagerBase*& driver) override {
        return Make<QZW::IQzSoundManager>(driver, "sound");
    }
    QZW::IQzMovieManager* CreateMovieManager(QZW::CQzManagerBase*& driver) override {
        auto* manager = new RecordingMovieManager("movie");
        driver = manager;
        return manager;
    }
    void UpdateSteam() override { g_events.push_back("steam"); }

private:
    template <class Interface>
    static Interface* Make(QZW::CQzManagerBase*& driver, const char* name) {
        auto* manager = new RecordingManager<Interface>(name);
        driver = manager;
        return manager;
    }
};

class RecordingTask : public QZW::CQzTask {
public:
    RecordingTask() : CQzTask("RecordingTask") {}
    ~RecordingTask() override { g_events.push_back("delete task"); }
    void Update() override { g_events.push_back("task"); }
};

void RecordFile(QZW::FileRequestResult*) { g_events.push_back("file"); }

TEST(EngineGameManager, ManagersAreBuiltStartedSteppedAndReleasedInOrder) {
    RecordingParts parts;
    QZW::Win::CQzGameManager* manager = QZW::Win::CQzGameManager::GetInstance(&parts);
    EXPECT_EQ(g_events, (std::vector<std::string>{"new input", "new sound", "new movie"}));
    EXPECT_FALSE(manager->HasError());
    EXPECT_EQ(manager->GetGraphics(), nullptr);
    EXPECT_EQ(manager->GetDrawTask(), nullptr);
    EXPECT_EQ(manager->GetSpareManager(), nullptr);

    g_events.clear();
    manager->Init(nullptr);
    EXPECT_EQ(g_events, (std::vector<std::string>{"init input", "init sound", "init movie"}));

    manager->GetTaskManager()->GetRoot()->AppendChild(new RecordingTask());
    manager->GetFileManager()->AddRequest("missing.bin", 8, &RecordFile, nullptr);
    manager->Frame();  // the request's load step
    g_events.clear();
    manager->Frame();  // its callback
    EXPECT_EQ(g_events, (std::vector<std::string>{"input", "task", "sound", "file", "movie", "steam"}));
    EXPECT_EQ(manager->GetFrameStep(), 1.0f);

    g_events.clear();
    manager->Shutdown();
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"delete movie", "delete task", "delete input", "delete sound"}));
    EXPECT_EQ(manager->GetTaskManager(), nullptr);
    EXPECT_EQ(manager->GetFileManager(), nullptr);
    EXPECT_EQ(manager->GetGraphics(), nullptr);
    g_events.clear();
    manager->Shutdown();
    EXPECT_TRUE(g_events.empty());

    manager->SetError("", "no renderer");
    EXPECT_TRUE(manager->HasError());
    EXPECT_EQ(manager->GetErrorText(), "no renderer");
}

}  // namespace
