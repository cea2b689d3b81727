/*
 * The main-thread queue: each post asks for one deferred pass of the
 * owner, which runs the oldest waiting call.  One call a pass, so a call
 * that frees the owner leaves no pass touching it.
 */
#include "main_queue.h"

#include <utility>

#include "vyl/defer.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/types.h"

namespace vyl::remote {

namespace {

void pass(t_object *, t_symbol *, short argc, t_atom *argv)
{
    if (argc >= 1)
        static_cast<MainQueue *>(atom_getobj(argv))->run_oldest();
}

} // namespace

void MainQueue::post(std::function<void()> call)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_calls.push_back(std::move(call));
    }
    t_atom self;
    atom_setobj(&self, this);
    defer_low(m_owner, as_method(pass), nullptr, 1, &self);
}

void MainQueue::run_oldest()
{
    std::function<void()> call;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_calls.empty())
            return;
        call = std::move(m_calls.front());
        m_calls.pop_front();
    }
    call();
}

void MainQueue::clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_calls.clear();
}

} // namespace vyl::remote
