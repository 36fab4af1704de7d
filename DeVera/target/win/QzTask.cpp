#include "QzTask.h"

#include "mox/Time.h"

namespace QZW {

namespace {

double NowSeconds() { return mox::Time::GetTickMs() / 1000.0; }

}  // namespace

CQzTask::CQzTask(const char* name) : m_name(name ? name : "") {}

CQzTask::~CQzTask() {
    for (CQzTask* child : m_children) {
        child->m_alive = false;
        child->KillChildren();
    }
}

void CQzTask::Start() { m_started = true; }

void CQzTask::Update() {}

void CQzTask::PostUpdate() {}

void CQzTask::Run() {
    m_startTime = NowSeconds();
    // Children appended by a Start are reached too: the count is read at every step.
    for (std::size_t i = 0; i < m_children.size(); ++i)
        if (!m_children[i]->m_started) m_children[i]->Start();
    if (m_active) {
        Update();
        RunChildren();
    }
    PostUpdate();
    m_elapsedTime = NowSeconds() - m_startTime;
}

void CQzTask::RunChildren() {
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        CQzTask* child = m_children[i];
        if (child->m_alive && child->m_started) child->Run();
    }
}

void CQzTask::Prune() {
    for (std::size_t i = 0; i < m_children.size();) {
        CQzTask* child = m_children[i];
        if (!child->m_alive) child->KillChildren();
        child->Prune();
        if (child->m_alive) {
            ++i;
            continue;
        }
        m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(i));
        delete child;
    }
}

void CQzTask::KillChildren() {
    for (CQzTask* child : m_children) {
        child->m_alive = false;
        child->KillChildren();
    }
}

void CQzTask::AppendChild(CQzTask* child) {
    m_children.push_back(child);
    child->m_pParent = this;
}

void CQzTask::InsertChildFront(CQzTask* child) {
    m_children.insert(m_children.begin(), child);
    child->m_pParent = this;
}

}  // namespace QZW
