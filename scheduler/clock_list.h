/*
 * The clock lists shared by the files of the scheduler: which scheduler's
 * list serves a scheduler (its effective scheduler), a lock on that list
 * that stays right while another thread chains or unchains, and the sorted
 * insertion and removal that every set, unset, run and purge ends in.
 * Every function named _locked expects the list's clock mutex to be held.
 */
#ifndef VYL_SCHEDULER_CLOCK_LIST_H
#define VYL_SCHEDULER_CLOCK_LIST_H

#include "atomic_field.h"
#include "vyl/scheduler.h"

namespace vyl {
namespace sched {

/* The global scheduler for a chained one (and for null), else s itself. */
t_scheduler *effective(t_scheduler *s);

/* Holds the clock mutex of s's effective scheduler.  Chaining takes both
   mutexes it touches, so once the lock is held the answer cannot change. */
class ListLock {
public:
    explicit ListLock(t_scheduler *s);
    ~ListLock();
    ListLock(const ListLock &) = delete;
    ListLock &operator=(const ListLock &) = delete;
    t_scheduler *list() const { return m_list; }

private:
    t_scheduler *m_list;
};

/* Inserts c behind every clock whose key is at most key; answers whether
   the head's key changed. */
bool insert_locked(t_scheduler *list, t_clock *c, double time, double key);
/* Takes c off the list it is in; false when it was not set. */
bool remove_locked(t_scheduler *list, t_clock *c);
/* Takes the head clock off the list. */
t_clock *pop_head_locked(t_scheduler *list);
/* Takes every clock off the list. */
void clear_locked(t_scheduler *list);
/* Takes off the list every clock for which drop(clock) is true. */
template <typename Drop>
void remove_if_locked(t_scheduler *list, Drop drop);
/* The same, and the calls those clocks handed to the main thread are
   dropped too, as clock_unset does. */
template <typename Drop>
void unset_if_locked(t_scheduler *list, Drop drop);

/* The clock's main-thread element is not to run any more. */
void cancel_mainthread(t_clock *c);

/* Inside the poll and scheduler_run: the logical time of the running
   scheduler (and the audio time on an audio thread). */
void set_running_time(t_scheduler *s, double time);

/* Records c as a clock of s (null, or a scheduler already freed: none),
   and forgets it again when it is freed. */
void adopt_clock(t_clock *c, t_scheduler *s);
void release_clock(t_clock *c);

/* Keeps the count of chained schedulers as a scheduler is (un)chained. */
void count_chaining(long on);

template <typename Drop>
void remove_if_locked(t_scheduler *list, Drop drop)
{
    t_clock **link = &list->s_head;
    t_clock *last = nullptr;
    while (t_clock *c = *link) {
        if (drop(c)) {
            *link = c->c_next;
            c->c_next = nullptr;
            store_field(c->c_queuedin, static_cast<t_clock **>(nullptr));
        } else {
            last = c;
            link = &c->c_next;
        }
    }
    list->s_tail = last;
}

template <typename Drop>
void unset_if_locked(t_scheduler *list, Drop drop)
{
    remove_if_locked(list, [&drop](t_clock *c) {
        if (!drop(c))
            return false;
        cancel_mainthread(c);
        return true;
    });
}

} // namespace sched
} // namespace vyl

#endif
