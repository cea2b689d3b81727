/*
 * Chaining a scheduler to the global one and back.  Both clock mutexes are
 * taken, the global one first, and held while the flag changes and the
 * scheduler's clocks move to the list that serves it now; so no insertion
 * can slip into the list that is being left.  The moved clocks keep their
 * times (their offsets are dropped) and join the other list in key order.
 */
#include "clock_list.h"
#include "vyl/internal/sched.h"

namespace {

using vyl::sched::load_field;

void move_clocks_locked(t_scheduler *s, t_scheduler *from, t_scheduler *to)
{
    t_clock *moving = nullptr;
    t_clock **tail = &moving;
    vyl::sched::remove_if_locked(from, [s, &tail](t_clock *c) {
        if (c->c_scheduler != s)
            return false;
        *tail = c;
        tail = &c->c_next;
        return true;
    });
    bool head_changed = false;
    while (t_clock *c = moving) {
        moving = c->c_next;
        head_changed |= vyl::sched::insert_locked(to, c, c->c_time, c->c_time);
    }
    if (head_changed && to == scheduler_getglobal())
        systimer_signal();
}

} // namespace

void scheduler_chaintoglobal(t_scheduler *s, long on)
{
    t_scheduler *global = scheduler_getglobal();
    if (!s || !global || s == global)
        return;
    bool chain = on != 0;
    systhread_mutex_lock(global->s_mutex);
    systhread_mutex_lock(s->s_mutex);
    if ((load_field(s->s_chained) != 0) != chain) {
        vyl::sched::count_chaining(chain);
        vyl::sched::store_field(s->s_chained, static_cast<t_atom_long>(chain));
        if (chain)
            move_clocks_locked(s, s, global);
        else
            move_clocks_locked(s, global, s);
    }
    systhread_mutex_unlock(s->s_mutex);
    systhread_mutex_unlock(global->s_mutex);
}
