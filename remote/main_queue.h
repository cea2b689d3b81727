/*
 * Calls posted from other threads and run on the main thread in the order
 * they were posted.  The queue belongs to a kernel object; the kernel drops
 * the object's deferred passes when it is freed, and clear() drops what
 * waits, so nothing runs for an object that has gone.
 */
#ifndef VYL_REMOTE_MAIN_QUEUE_H
#define VYL_REMOTE_MAIN_QUEUE_H

#include <deque>
#include <functional>
#include <mutex>

#include "vyl/types.h"

namespace vyl::remote {

class MainQueue {
public:
    explicit MainQueue(t_object *owner) : m_owner(owner) {}
    MainQueue(const MainQueue &) = delete;
    MainQueue &operator=(const MainQueue &) = delete;

    /* Any thread. */
    void post(std::function<void()> call);
    /* Main thread: runs the oldest waiting call. */
    void run_oldest();
    /* Main thread: forgets what waits. */
    void clear();

private:
    t_object *m_owner;
    std::mutex m_lock;
    std::deque<std::function<void()>> m_calls;
};

} // namespace vyl::remote

#endif
