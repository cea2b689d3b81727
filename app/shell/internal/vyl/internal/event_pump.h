/*
 * The main-thread event pump: folds every request for main-thread work
 * (the queue of set elements and deferred calls, the system queue of
 * redraws, the main-thread clocks) into single passes, spaced by the
 * event interval so a flood from other threads cannot starve the
 * interface.  The pump knows nothing of the toolkit: its host gives it a
 * clock and the sinks that post a pass or start a timer (the toolkit's
 * message loop in the windowed application, a plain loop headless), and
 * calls timerCallback or handleMessage back on the main thread.
 */
#ifndef VYL_INTERNAL_EVENT_PUMP_H
#define VYL_INTERNAL_EVENT_PUMP_H

#include <functional>
#include <mutex>
#include "vyl/internal/sched.h"

namespace vyl::appshell {

struct PumpSinks {
    std::function<double()> now;               // monotonic milliseconds
    std::function<void()> post;                // run handleMessage soon on the main thread
    std::function<void(int ms)> start_timer;   // run timerCallback after ms
    std::function<void()> stop_timer;
    std::function<void()> sched_dequeue;
    std::function<void()> sysqelem_dequeue;
    std::function<void()> sched_poll;
    std::function<void()> first_pass;          // the one-time start-up of the menus and fonts
    std::function<void()> begin_context;       // around each pass
    std::function<void()> end_context;
    std::function<bool()> in_trace_loop;       // the message debugger holds the main queue
    std::function<bool()> overdrive;           // the timer thread runs the clocks itself
};

/* The kernel's own clock, work and switches; post and the timer are the
   host's to fill. */
PumpSinks kernel_sinks();

class MainThreadEventHandler {
public:
    explicit MainThreadEventHandler(PumpSinks sinks);

    /* Callable from any thread. */
    void triggerSchedDequeue();
    void triggerSysqelemDequeue();
    void triggerSchedPoll();

    /* Main thread: the host's timer fired, or its posted message arrived. */
    void timerCallback();
    void handleMessage();

    /* One pass over everything pending. */
    void invoke();

    void setEventInterval(double ms);
    double eventInterval();
    /* Whether the last pass ran either queue (not only the clocks). */
    bool servedQueues();

private:
    void requestWork(bool MainThreadEventHandler::*flag);
    void trigger();
    double millisecondsUntilNextMessageisAllowed() const;
    void runUnlocked(std::unique_lock<std::mutex> &held, const std::function<void()> &work, double *stamp);
    bool anyPending() const;
    void endPass(std::unique_lock<std::mutex> &held);

    PumpSinks m_sinks;
    std::mutex lock;
    bool schedDequeuePending = false;
    bool sysqelemDequeuePending = false;
    bool schedPollPending = false;
    bool passScheduled = false;
    bool inPass = false;
    bool firstPassDone = false;
    bool lastPassServedQueues = false;
    double m_eventInterval = 2.0;
    double sysqelemInterval = 1000.0 / 30.0;
    double lastSchedDequeueTime = 0;
    double lastSysqelemDequeueTime = 0;
    double lastSchedPollTime = 0;
};

} // namespace vyl::appshell

#endif
