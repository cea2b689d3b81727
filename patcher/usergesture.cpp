/*
 * The thread's current user gesture: its name and the functions to run
 * once when it ends, each subscribed once.
 */
#include "vyl/internal/usergesture.h"

#include <memory>
#include <utility>
#include <vector>

struct _usergesture {
    t_symbol *name;
    std::vector<std::pair<t_usergesture_fn, void *>> subscribers;
};

namespace {

thread_local std::unique_ptr<t_usergesture> s_current;

} // namespace

t_usergesture *usergesture_begin(t_symbol *name)
{
    if (s_current)
        usergesture_end();
    s_current.reset(new t_usergesture{name, {}});
    return s_current.get();
}

void usergesture_end(void)
{
    // Taken out first: a subscriber that begins a gesture of its own
    // begins a new one rather than joining this.
    std::unique_ptr<t_usergesture> ending = std::move(s_current);
    if (!ending)
        return;
    for (auto &[fn, arg] : ending->subscribers)
        if (fn)
            fn(arg);
}

long usergesture_isopen(t_symbol *name)
{
    return s_current && s_current->name == name;
}

long usergesture_add_sorn_undo_subscriber(t_usergesture_fn fn, void *arg)
{
    if (!s_current || !fn)
        return 0;
    for (auto &subscriber : s_current->subscribers)
        if (subscriber.first == fn && subscriber.second == arg)
            return 0;
    s_current->subscribers.emplace_back(fn, arg);
    return 1;
}
