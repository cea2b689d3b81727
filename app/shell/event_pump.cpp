/*
 * The main-thread event pump (see event_pump.h).  The flags live under one
 * lock; the work of a pass always runs without it, so code run by a
 * dequeue may set queue elements again: that only sets a flag, and the
 * end of the pass schedules the next one.
 */
#include "vyl/internal/event_pump.h"
#include "vyl/internal/fontpanel.h"
#include "vyl/internal/jmenu.h"

#include <algorithm>

#include "vyl/internal/messstack.h"
#include "vyl/internal/qelem.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/sysqelem.h"
#include "vyl/internal/systimer.h"

namespace vyl::appshell {

namespace {

/* Milliseconds still to wait of interval after a service at last. */
double remaining(double now, double last, double interval, double window)
{
    double elapsed = std::max(0.0, now - last);
    return window > elapsed ? interval - elapsed : 0.0;
}

/* A zero wait means no limit yet, so any later candidate replaces it. */
double combine(double wait, double candidate)
{
    return wait == 0.0 ? candidate : std::min(candidate, wait);
}

} // namespace

PumpSinks kernel_sinks()
{
    PumpSinks sinks;
    sinks.now = [] { return systimer_gettime(); };
    sinks.sched_dequeue = [] { sched_dequeue(); };
    sinks.sysqelem_dequeue = [] { sysqelem_dequeue(); };
    sinks.sched_poll = [] { sched_poll(1); };
    sinks.in_trace_loop = [] { return __atomic_load_n(&g_msg_debug_intraceloop, __ATOMIC_RELAXED) != 0; };
    sinks.overdrive = [] { return sched_getoverdrive() != 0; };
    sinks.first_pass = [] { // the menu bar read from the interface file shows, then the font panel's font
        jmenu_startup();
        fontpanel_refresh();
    };
    return sinks;
}

MainThreadEventHandler::MainThreadEventHandler(PumpSinks sinks) : m_sinks(std::move(sinks)) {}

void MainThreadEventHandler::triggerSchedDequeue()
{
    requestWork(&MainThreadEventHandler::schedDequeuePending);
}

void MainThreadEventHandler::triggerSysqelemDequeue()
{
    requestWork(&MainThreadEventHandler::sysqelemDequeuePending);
}

void MainThreadEventHandler::triggerSchedPoll()
{
    requestWork(&MainThreadEventHandler::schedPollPending);
}

void MainThreadEventHandler::requestWork(bool MainThreadEventHandler::*flag)
{
    std::lock_guard<std::mutex> held(lock);
    if (this->*flag)
        return;
    this->*flag = true;
    trigger();
}

void MainThreadEventHandler::timerCallback()
{
    if (m_sinks.stop_timer)
        m_sinks.stop_timer();
    invoke();
}

void MainThreadEventHandler::handleMessage()
{
    invoke();
}

void MainThreadEventHandler::setEventInterval(double ms)
{
    std::lock_guard<std::mutex> held(lock);
    m_eventInterval = ms;
}

double MainThreadEventHandler::eventInterval()
{
    std::lock_guard<std::mutex> held(lock);
    return m_eventInterval;
}

bool MainThreadEventHandler::servedQueues()
{
    std::lock_guard<std::mutex> held(lock);
    return lastPassServedQueues;
}

double MainThreadEventHandler::millisecondsUntilNextMessageisAllowed() const
{
    double now = m_sinks.now();
    double wait = 0.0;
    if (schedDequeuePending)
        wait = remaining(now, lastSchedDequeueTime, m_eventInterval, m_eventInterval);
    // The event interval, not the system-queue one, is subtracted: shortly
    // after a redraw service the candidate goes negative and asks for a
    // pass at once.
    if (sysqelemDequeuePending && sysqelemInterval > std::max(0.0, now - lastSysqelemDequeueTime))
        wait = combine(wait, remaining(now, lastSysqelemDequeueTime, m_eventInterval, sysqelemInterval));
    if (schedPollPending && m_eventInterval > std::max(0.0, now - lastSchedPollTime))
        wait = combine(wait, remaining(now, lastSchedPollTime, m_eventInterval, m_eventInterval));
    return wait;
}

void MainThreadEventHandler::trigger()
{
    if (passScheduled || inPass)
        return;
    double wait = millisecondsUntilNextMessageisAllowed();
    passScheduled = true;
    if (wait > 1.0)
        m_sinks.start_timer(static_cast<int>(wait));
    else
        m_sinks.post();
}

bool MainThreadEventHandler::anyPending() const
{
    return schedDequeuePending || sysqelemDequeuePending || schedPollPending;
}

void MainThreadEventHandler::runUnlocked(std::unique_lock<std::mutex> &held, const std::function<void()> &work,
                                         double *stamp)
{
    held.unlock();
    work();
    double now = m_sinks.now();
    held.lock();
    if (stamp)
        *stamp = now;
}

void MainThreadEventHandler::endPass(std::unique_lock<std::mutex> &held)
{
    inPass = false;
    if (anyPending())
        trigger();
    held.unlock();
    if (m_sinks.end_context)
        m_sinks.end_context();
}

void MainThreadEventHandler::invoke()
{
    if (m_sinks.begin_context)
        m_sinks.begin_context();
    std::unique_lock<std::mutex> held(lock);
    passScheduled = false;
    inPass = true;
    lastPassServedQueues = false;
    try {
        if (!firstPassDone) {
            firstPassDone = true;
            if (m_sinks.first_pass)
                runUnlocked(held, m_sinks.first_pass, nullptr);
        }
        bool tracing = m_sinks.in_trace_loop && m_sinks.in_trace_loop();
        if (!tracing && schedDequeuePending) {
            schedDequeuePending = false;
            lastPassServedQueues = true;
            runUnlocked(held, m_sinks.sched_dequeue, &lastSchedDequeueTime);
        }
        if (sysqelemDequeuePending) {
            sysqelemDequeuePending = false;
            lastPassServedQueues = true;
            runUnlocked(held, m_sinks.sysqelem_dequeue, &lastSysqelemDequeueTime);
        }
        bool overdrive = m_sinks.overdrive && m_sinks.overdrive();
        if (!tracing && !overdrive && schedPollPending) {
            schedPollPending = false;
            runUnlocked(held, m_sinks.sched_poll, &lastSchedPollTime);
        }
    } catch (...) {
        // The work left with an exception: the lock is free here (it was
        // released around the work), so take it to leave the pump able
        // to run the next pass, end the context, and let it go on.
        if (!held.owns_lock())
            held.lock();
        endPass(held);
        throw;
    }
    endPass(held);
}

} // namespace vyl::appshell
