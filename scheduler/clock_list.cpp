/*
 * The time-sorted clock lists.  A list is a singly linked chain from a
 * scheduler's head slot; a set clock remembers that slot (queued-in), so
 * that it can be found and unlinked again.  Equal keys keep the order in
 * which they were set: a new clock goes behind every clock of the same key.
 */
#include <cmath>

#include "clock_list.h"
#include "vyl/internal/qelem.h"
#include "vyl/internal/systhread.h"

namespace vyl {
namespace sched {

t_scheduler *effective(t_scheduler *s)
{
    if (!s || load_field(s->s_chained))
        return scheduler_getglobal();
    return s;
}

ListLock::ListLock(t_scheduler *s) : m_list(effective(s))
{
    for (;;) {
        systhread_mutex_lock(m_list->s_mutex);
        t_scheduler *now = effective(s);
        if (now == m_list)
            return;
        systhread_mutex_unlock(m_list->s_mutex);
        m_list = now;
    }
}

ListLock::~ListLock()
{
    systhread_mutex_unlock(m_list->s_mutex);
}

namespace {

/* A NaN key never equals anything, so a NaN head counts as a change. */
bool same_key(double a, double b)
{
    return a == b;
}

} // namespace

/* Where a clock of this key goes: behind the tail when no clock has a later
   key (the common case of clocks set for ever later times), else behind the
   last clock whose key is at most key. */
t_clock **insertion_link(t_scheduler *list, double key)
{
    if (list->s_tail && list->s_tail->c_key <= key)
        return &list->s_tail->c_next;
    t_clock **link = &list->s_head;
    while (*link && (*link)->c_key <= key)
        link = &(*link)->c_next;
    return link;
}

bool insert_locked(t_scheduler *list, t_clock *c, double time, double key)
{
    t_clock *old_head = list->s_head;
    double old_key = old_head ? old_head->c_key : NAN;
    t_clock **link = insertion_link(list, key);
    c->c_next = *link;
    *link = c;
    if (!c->c_next)
        list->s_tail = c;
    c->c_time = time;
    c->c_key = key;
    store_field(c->c_queuedin, &list->s_head);
    return !same_key(list->s_head->c_key, old_key);
}

/* A clock is in the list that serves its scheduler; one found elsewhere (or
   not at all) is only marked unset. */
bool remove_locked(t_scheduler *list, t_clock *c)
{
    t_clock **head = load_field(c->c_queuedin);
    if (!head)
        return false;
    // A clock may sit in a list of another time base (a "setclock"), which
    // the owning thread keeps; only the scheduler's own list has a tail.
    t_clock *previous = nullptr;
    for (t_clock **link = head; *link; previous = *link, link = &(*link)->c_next) {
        if (*link == c) {
            *link = c->c_next;
            if (head == &list->s_head && list->s_tail == c)
                list->s_tail = previous;
            break;
        }
    }
    c->c_next = nullptr;
    store_field(c->c_queuedin, static_cast<t_clock **>(nullptr));
    return true;
}

t_clock *pop_head_locked(t_scheduler *list)
{
    t_clock *c = list->s_head;
    if (c)
        remove_locked(list, c);
    return c;
}

void clear_locked(t_scheduler *list)
{
    unset_if_locked(list, [](t_clock *) { return true; });
}

void cancel_mainthread(t_clock *c)
{
    if (c->c_mainthread)
        qelem_unset(c->c_mainthread);
}

void set_running_time(t_scheduler *s, double time)
{
    store_field(s->s_time, time);
    if (systhread_isaudiothread())
        store_field(s->s_audiotime, time);
}

} // namespace sched
} // namespace vyl
