/*
 * The host reads and automates a hub's parameters by index from its own
 * value thread while the main thread gathers, swaps and frees sets and
 * orphans.  Each host call is a reader of the current set and each change
 * of the sets a writer, which waits for the calls in progress, so a set
 * and the records it names stay alive while a call uses them.  Both nest
 * on one thread: a call made while the thread changes the sets, or a change
 * made from inside a call (the record's owner answering a tick), goes on
 * without waiting for itself.
 */
#ifndef VYL_PARAMETERS_PARAM_HUB_CALLS_H
#define VYL_PARAMETERS_PARAM_HUB_CALLS_H

#include <shared_mutex>

namespace vyl::params {

class HubCalls {
public:
    void enter_call();
    void leave_call();
    void enter_change();
    void leave_change();

private:
    bool held_here() const;
    std::shared_mutex lock_;
};

/* A host call in progress, for the scope. */
class HostCall {
public:
    explicit HostCall(HubCalls &calls) : calls_(calls) { calls_.enter_call(); }
    ~HostCall() { calls_.leave_call(); }
    HostCall(const HostCall &) = delete;
    HostCall &operator=(const HostCall &) = delete;

private:
    HubCalls &calls_;
};

/* A change of the hub's sets, for the scope. */
class SetChange {
public:
    explicit SetChange(HubCalls &calls) : calls_(calls) { calls_.enter_change(); }
    ~SetChange() { calls_.leave_change(); }
    SetChange(const SetChange &) = delete;
    SetChange &operator=(const SetChange &) = delete;

private:
    HubCalls &calls_;
};

} // namespace vyl::params

#endif
