// A node of the task tree: started once, then each frame updated, its children run, and
// post-updated. Dead tasks are deleted by the next Prune, never during a walk.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace QZW {

class CQzTask {
public:
    explicit CQzTask(const char* name);
    // Marks the remaining subtree dead; the children are deleted by Prune or the task manager.
    virtual ~CQzTask();
    CQzTask(const CQzTask&) = delete;
    CQzTask& operator=(const CQzTask&) = delete;

    // Runs once before the first update; the default marks the task started.
    virtual void Start();
    virtual void Update();
    // Runs every frame after the children, also while the task is inactive.
    virtual void PostUpdate();

    // One frame of this subtree: start the children not yet started, then (when active) Update
    // and RunChildren, then PostUpdate.
    void Run();
    // Run of every child that is alive and started, in order.
    void RunChildren();
    // Deletes the dead tasks of this subtree, depth first, each after its own subtree (a dead
    // task's children go with it even when they are still alive).
    void Prune();
    // Marks the whole subtree below this task dead (not the task itself).
    void KillChildren();

    void AppendChild(CQzTask* child);
    void InsertChildFront(CQzTask* child);

    const std::string& GetName() const { return m_name; }
    CQzTask* GetParent() const { return m_pParent; }
    std::size_t GetChildCount() const { return m_children.size(); }
    CQzTask* GetChild(std::size_t index) const { return m_children[index]; }

    bool IsAlive() const { return m_alive; }
    void Kill() { m_alive = false; }
    bool IsStarted() const { return m_started; }
    bool IsActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }

protected:
    void SetStarted(bool started) { m_started = started; }

private:
    std::vector<CQzTask*> m_children;
    double m_startTime = 0.0;
    double m_elapsedTime = 0.0;
    std::string m_name;
    CQzTask* m_pParent = nullptr;
    bool m_alive = true;
    bool m_started = false;
    bool m_active = true;
};

}  // namespace QZW
