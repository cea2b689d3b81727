/*
 * The host's calls against the changes of a hub's sets (param_hub_calls.h).
 * Each thread keeps the entries it holds, innermost last, with whether
 * each took the lock.
 */
#include "param_hub_calls.h"

#include <algorithm>
#include <vector>

namespace vyl::params {
namespace {

struct Held {
    const HubCalls *calls;
    bool locked;
};

thread_local std::vector<Held> t_held;

bool pop_held(const HubCalls *calls)
{
    auto last = std::find_if(t_held.rbegin(), t_held.rend(), [&](const Held &h) { return h.calls == calls; });
    if (last == t_held.rend())
        return false;
    bool locked = last->locked;
    t_held.erase(std::next(last).base());
    return locked;
}

} // namespace

bool HubCalls::held_here() const
{
    return std::any_of(t_held.begin(), t_held.end(), [&](const Held &h) { return h.calls == this; });
}

void HubCalls::enter_call()
{
    bool nested = held_here();
    if (!nested)
        lock_.lock_shared();
    t_held.push_back({this, !nested});
}

void HubCalls::leave_call()
{
    if (pop_held(this))
        lock_.unlock_shared();
}

void HubCalls::enter_change()
{
    bool nested = held_here();
    if (!nested)
        lock_.lock();
    t_held.push_back({this, !nested});
}

void HubCalls::leave_change()
{
    if (pop_held(this))
        lock_.unlock();
}

} // namespace vyl::params
