/*
 * One thread of the system layer running a function, joined when asked or
 * at the latest when the holder goes.
 */
#ifndef VYL_REMOTE_WORKER_THREAD_H
#define VYL_REMOTE_WORKER_THREAD_H

#include <functional>
#include <utility>

#include "vyl/internal/systhread.h"

namespace vyl::remote {

class WorkerThread {
public:
    WorkerThread() = default;
    ~WorkerThread() { join(); }
    WorkerThread(const WorkerThread &) = delete;
    WorkerThread &operator=(const WorkerThread &) = delete;

    /* Runs body on a new thread; false when none could be made. */
    bool start(std::function<void()> body)
    {
        join();
        m_body = std::move(body);
        if (systhread_create(run, this, 0, 0, 0, &m_thread) == 0)
            return true;
        m_thread = nullptr;
        return false;
    }
    void join()
    {
        if (m_thread)
            systhread_join(m_thread, nullptr);
        m_thread = nullptr;
    }

private:
    static void *run(void *self)
    {
        auto *x = static_cast<WorkerThread *>(self);
        x->m_body();
        return nullptr;
    }
    std::function<void()> m_body;
    t_systhread m_thread = nullptr;
};

} // namespace vyl::remote

#endif
