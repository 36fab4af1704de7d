#include "QzGameManager.h"

#include "QzFileManager.h"
#include "QzMemoryManager.h"
#include "QzTask.h"
#include "QzTaskManager.h"
#include "graphics/QzGraphicsGL2.h"
#include "scene/QzDrawFlipTask.h"
#include "scene/QzDrawTask.h"
#include "mox/DebugTrace.h"
#include "mox/Time.h"

namespace QZW {
namespace Win {
namespace {

template <class T>
void DeleteAndClear(T*& object) {
    delete object;
    object = nullptr;
}

}  // namespace

CQzGameManager* CQzGameManager::GetInstance(IQzEngineParts* parts) {
    static CQzGameManager manager(parts);
    return &manager;
}

CQzGameManager::CQzGameManager(IQzEngineParts* parts) : m_pParts(parts) {
    QZ_ASSERT(parts != nullptr);
    MemManInit();
    m_memoryUp = true;
    m_pInput = m_pParts->CreateInputManager(m_pInputDriver);
    m_pFile = new CQzFileManager();
    m_pSound = m_pParts->CreateSoundManager(m_pSoundDriver);
    m_pTaskManager = new CQzTaskManager();
    m_pMovie = m_pParts->CreateMovieManager(m_pMovieDriver);
    m_pFile->Init(this);
}

IQzFileManager* CQzGameManager::GetFileManager() { return m_pFile; }

void CQzGameManager::Init(QzWindowHandle) {
    m_pInputDriver->Init(this);
    m_pSoundDriver->Init(this);
    m_pMovieDriver->Init(this);
}

void CQzGameManager::CreateGraphics(QzWindowHandle window) {
    m_window = window;
    auto* graphics = new CQzGraphicsGL2(this);
    m_pGraphics = graphics;
    graphics->Init(window);
    CQzTask* root = m_pTaskManager->GetRoot();
    root->AppendChild(new CQzDrawFlipTask(m_pGraphics));
    m_pDrawTask = new CQzDrawTask(this);
    root->AppendChild(m_pDrawTask);
    m_lastFrameTime = Seconds();
    m_deltaTime = 0.0f;
    m_fpsLastTick = mox::Time::GetTickMs();
}

void CQzGameManager::Shutdown() {
    m_pDrawTask = nullptr;
    m_pMovie = nullptr;
    DeleteAndClear(m_pMovieDriver);
    if (m_pTaskManager != nullptr) {
        m_pTaskManager->KillAll();
    }
    DeleteAndClear(m_pTaskManager);
    m_pInput = nullptr;
    DeleteAndClear(m_pInputDriver);
    DeleteAndClear(m_pFile);
    m_pSound = nullptr;
    DeleteAndClear(m_pSoundDriver);
    DeleteAndClear(m_pGraphics);
    if (m_memoryUp) {
        MemManShutdown();
        m_memoryUp = false;
    }
}

float CQzGameManager::ClampDelta(double seconds) {
    if (!(seconds > 0.0)) {
        return 0.0f;
    }
    if (seconds > 1.0 / 30.0) {
        return 0.033333335f;
    }
    return static_cast<float>(seconds);
}

double CQzGameManager::Seconds() { return static_cast<double>(mox::Time::GetTickMs()) / 1000.0; }

void CQzGameManager::Frame() {
    const double now = Seconds();
    m_deltaTime = ClampDelta(now - m_lastFrameTime);
    m_lastFrameTime = now;

    m_pInputDriver->Update();
    double mark = Seconds();
    m_inputTime = mark - now;

    CQzTask* root = m_pTaskManager->GetRoot();
    root->Prune();
    root->Run();
    double next = Seconds();
    m_taskTime = next - mark;
    mark = next;

    m_pSoundDriver->Update();
    next = Seconds();
    m_soundTime = next - mark;
    mark = next;

    m_pFile->Update();
    next = Seconds();
    m_fileTime = next - mark;

    m_pMovieDriver->Update();
    m_pParts->UpdateSteam();
    CountFrame();
}

void CQzGameManager::CountFrame() {
    const uint32_t tick = mox::Time::GetTickMs();
    m_fpsAccumulated += tick - m_fpsLastTick;
    m_fpsFrames += 1;
    m_fpsLastTick = tick;
    if (m_fpsAccumulated >= 1000) {
        m_fpsAccumulated -= 1000;
        m_fpsLastSecond = m_fpsFrames;
        m_fpsFrames = 0;
    }
}

void CQzGameManager::SetError(const std::string& title, const std::string& text) {
    m_errorTitle = title;
    m_errorText = text;
}

}  // namespace Win
}  // namespace QZW
