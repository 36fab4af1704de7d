#include "QzWindow.h"

namespace QZW {

const std::array<SQzResolution, 6> g_ResolutionTable = {{
    {1920, 1080},
    {1366, 768},
    {1280, 720},
    {1280, 1024},
    {800, 600},
    {640, 480},
}};

namespace Win {

CQzWindow::CQzWindow(int clientWidth, int clientHeight)
    : m_clientWidth(clientWidth), m_clientHeight(clientHeight) {}

CQzWindow::~CQzWindow() {
    CQzWindowManager::GetInstance().Leave(this);
    if (CQzWindowManager::GetInstance().GetCreating() == this) {
        CQzWindowManager::GetInstance().SetCreating(nullptr);
    }
}

long CQzWindow::WndProc(QzWindowHandle, int message, int) {
    if (message == QZWM_DESTROY) {
        mox::Client::PostQuit();
    }
    return 0;
}

QzWindowHandle CQzWindow::Create(int width, int height) {
    CQzWindowManager& windows = CQzWindowManager::GetInstance();
    windows.SetCreating(this);
    m_handle = m_client.Create("GrandSlamCarnival", width, height);
    windows.SetCreating(nullptr);
    if (m_handle != nullptr) {
        windows.Enter(this);
    }
    return m_handle;
}

void CQzWindow::Close() {
    if (m_handle != nullptr) {
        WndProc(m_handle, QZWM_CLOSE, 0);
    }
    CQzWindowManager::GetInstance().Leave(this);
}

void CQzWindow::DestroyWindow() {
    if (m_handle == nullptr) {
        return;
    }
    QzWindowHandle handle = m_handle;
    m_client.Destroy();
    m_handle = nullptr;
    WndProc(handle, QZWM_DESTROY, 0);
}

int CQzWindow::FitResolution(int index) {
    return FitResolution(index, m_client.GetMonitor().GetDesktopWidth(),
                         m_client.GetMonitor().GetDesktopHeight());
}

int CQzWindow::FitResolution(int index, int desktopWidth, int desktopHeight) {
    if (index < 0 || index >= static_cast<int>(g_ResolutionTable.size())) {
        return index;
    }
    while (
        index < static_cast<int>(g_ResolutionTable.size()) &&
        (desktopWidth < g_ResolutionTable[index].width || desktopHeight < g_ResolutionTable[index].height)) {
        ++index;
    }
    return index;
}

CQzWindowManager& CQzWindowManager::GetInstance() {
    static CQzWindowManager manager;
    return manager;
}

bool CQzWindowManager::Enter(CQzWindow* window) {
    for (CQzWindow*& slot : m_windows) {
        if (slot == nullptr) {
            slot = window;
            return true;
        }
    }
    return false;
}

void CQzWindowManager::Leave(CQzWindow* window) {
    for (CQzWindow*& slot : m_windows) {
        if (slot == window) {
            slot = nullptr;
            return;
        }
    }
}

CQzWindow* CQzWindowManager::Find(uint32_t windowId) const {
    for (CQzWindow* window : m_windows) {
        if (window == nullptr || window->GetHandle() == nullptr) {
            continue;
        }
        if (windowId == 0 || window->GetClient().GetWindowId() == windowId) {
            return window;
        }
    }
    return nullptr;
}

long QzWndProc(const mox::Message& message) {
    CQzWindowManager& windows = CQzWindowManager::GetInstance();
    CQzWindow* window = windows.Find(message.windowId);
    if (window == nullptr) {
        window = windows.GetCreating();
    }
    if (window == nullptr) {
        return 0;
    }
    const int kind = message.kind == mox::MessageKind::Close ? QZWM_CLOSE : QZWM_CHAR;
    return window->WndProc(window->GetHandle(), kind, message.param);
}

}  // namespace Win
}  // namespace QZW
