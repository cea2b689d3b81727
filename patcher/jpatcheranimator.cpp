/*
 * The patcher animator ("jpatcheranimator"): a list of timed tasks and a
 * main-thread clock that calls every task once a frame with the progress
 * of its animation, 0 up to 1, and drops the task after its last call.
 * The clock runs only while tasks remain.
 *
 * Tasks name their targets by pointer, so the animator is a client of
 * each target: a target freed without cancelling its tasks loses them
 * before they could call it.  The animator lives in its patcher's
 * extension record and goes with the patcher.
 */
#include "vyl/internal/jpatcheranimator.h"

#include "vyl/internal/class.h"
#include "vyl/clock.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/systimer.h"
#include "vyl/internal/types.h"

namespace {

constexpr double k_frame_ms = 33.0;

using animate_fn = void (*)(t_object *target, void *argument, double progress, long finished);

struct t_animatortask {
    double start;
    method fn;
    t_object *target;
    void *argument;
    double duration;
};

struct t_jpatcheranimator {
    t_object a_ob;
    t_object *a_owner;
    t_clock *a_clock;
    t_linklist *a_tasks;
    double a_now;
    bool a_ticking; /* while set, cancelled tasks are only marked */
};

t_class *s_class = nullptr;
t_symbol *s_animate = nullptr;
t_symbol *s_key = nullptr;

t_jpatcheranimator *as_animator(t_object *x)
{
    return x && s_class && object_class(x) == s_class ? reinterpret_cast<t_jpatcheranimator *>(x) : nullptr;
}

bool has_target(t_jpatcheranimator *x, t_object *target)
{
    for (t_atom_long k = 0; k < linklist_getsize(x->a_tasks); ++k)
        if (static_cast<t_animatortask *>(linklist_getindex(x->a_tasks, k))->target == target)
            return true;
    return false;
}

long task_is_dead(void *item, void *)
{
    return static_cast<t_animatortask *>(item)->target == nullptr ? 1 : 0;
}

long jpatcheranimator_prune_animatee(void *item, void *target)
{
    return static_cast<t_animatortask *>(item)->target == target ? 1 : 0;
}

/* One call of one task; true when the task is done. */
bool jpatcheranimator_tick_task(t_jpatcheranimator *x, t_animatortask *t)
{
    if (!t->fn || !t->target)
        return true;
    double elapsed = x->a_now - t->start;
    bool running = elapsed >= 0 && elapsed < t->duration;
    double progress = running ? elapsed / t->duration : 1.0;
    reinterpret_cast<animate_fn>(reinterpret_cast<void (*)()>(t->fn))(t->target, t->argument, progress,
                                                                      running ? 0 : 1);
    return !running;
}

/* Marks the tasks of target dead; they leave the list after the frame. */
void mark_cancelled(t_jpatcheranimator *x, t_object *target)
{
    for (t_atom_long k = 0; k < linklist_getsize(x->a_tasks); ++k) {
        auto *t = static_cast<t_animatortask *>(linklist_getindex(x->a_tasks, k));
        if (t->target == target) {
            t->target = nullptr;
            t->fn = nullptr;
        }
    }
}

void cancel(t_jpatcheranimator *x, t_object *target)
{
    if (!target || !has_target(x, target))
        return;
    object_detach_byptr(x, target);
    if (x->a_ticking)
        mark_cancelled(x, target);
    else
        linklist_prune(x->a_tasks, jpatcheranimator_prune_animatee, target, 0);
}

void animator_notify(t_jpatcheranimator *x, t_symbol *, t_symbol *message, t_object *sender, void *)
{
    if (message == _sym_(free))
        cancel(x, sender);
}

void animator_free(t_jpatcheranimator *x)
{
    for (t_atom_long k = 0; k < linklist_getsize(x->a_tasks); ++k)
        if (t_object *target = static_cast<t_animatortask *>(linklist_getindex(x->a_tasks, k))->target)
            object_detach_byptr(x, target);
    object_free(x->a_clock);
    object_free(x->a_tasks);
}

} // namespace

void jpatcheranimator_initclass(void)
{
    if (s_class)
        return;
    t_class *c =
        class_new("jpatcheranimator", nullptr, as_method(animator_free), sizeof(t_jpatcheranimator), nullptr, 0);
    class_addmethod(c, as_method(animator_notify), "notify", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    s_animate = gensym("animate");
    s_key = gensym("##patcheranimator##");
    s_class = c;
}

t_object *jpatcheranimator_new(t_object *owner)
{
    jpatcheranimator_initclass();
    auto *x = static_cast<t_jpatcheranimator *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->a_owner = owner;
    x->a_clock = clock_new(x, as_method(jpatcheranimator_tick));
    clock_set_mainthread(x->a_clock, 1);
    x->a_tasks = linklist_new();
    linklist_flags(x->a_tasks, OBJ_FLAG_MEMORY);
    x->a_now = 0;
    x->a_ticking = false;
    return &x->a_ob;
}

t_object *jpatcheranimator_find(t_object *owner)
{
    t_object *found = nullptr;
    if (!owner || !s_key || object_obex_lookup(owner, s_key, &found) != KERNEL_ERR_NONE)
        return nullptr;
    return as_animator(found) ? found : nullptr;
}

t_object *jpatcheranimator_get(t_object *owner)
{
    if (!owner)
        return nullptr;
    jpatcheranimator_initclass();
    if (t_object *found = jpatcheranimator_find(owner))
        return found;
    t_object *made = jpatcheranimator_new(owner);
    if (made && object_obex_store(owner, s_key, made) != KERNEL_ERR_NONE) {
        object_free(made);
        return nullptr;
    }
    return made;
}

void jpatcheranimator_addtask(t_object *animator, t_object *target, void *argument, double duration)
{
    t_jpatcheranimator *x = as_animator(animator);
    if (!x || !target)
        return;
    auto *t = reinterpret_cast<t_animatortask *>(sysmem_newptr(sizeof(t_animatortask)));
    if (!t)
        return;
    *t = {systimer_gettime(), object_getmethod(target, s_animate), target, argument, duration};
    if (!has_target(x, target))
        object_attach_byptr_register(x, target, _sym_(nobox));
    linklist_append(x->a_tasks, t);
    if (linklist_getsize(x->a_tasks) == 1)
        clock_fdelay(x->a_clock, 0);
}

void jpatcheranimator_canceltasks(t_object *animator, t_object *target)
{
    if (t_jpatcheranimator *x = as_animator(animator))
        cancel(x, target);
}

void jpatcheranimator_tick(t_object *animator)
{
    t_jpatcheranimator *x = as_animator(animator);
    if (!x)
        return;
    x->a_now = systimer_gettime();
    // A task's call may cancel tasks, add some or free its target, so the
    // frame walks the tasks it began with and drops the finished ones after.
    t_atom_long count = linklist_getsize(x->a_tasks);
    auto **frame = reinterpret_cast<t_animatortask **>(sysmem_newptr(static_cast<long>(sizeof(void *) * (count + 1))));
    if (!frame)
        return;
    count = linklist_makearray(x->a_tasks, reinterpret_cast<void **>(frame), count);
    x->a_ticking = true;
    for (t_atom_long k = 0; k < count; ++k) {
        t_object *target = frame[k]->target;
        if (jpatcheranimator_tick_task(x, frame[k]) && frame[k]->target) {
            frame[k]->target = nullptr;
            if (!has_target(x, target))
                object_detach_byptr(x, target);
        }
    }
    x->a_ticking = false;
    sysmem_freeptr(frame);
    linklist_prune(x->a_tasks, task_is_dead, nullptr, 0);
    if (linklist_getsize(x->a_tasks) > 0)
        clock_fdelay(x->a_clock, k_frame_ms);
}

long jpatcheranimator_gettaskcount(t_object *animator)
{
    t_jpatcheranimator *x = as_animator(animator);
    return x ? static_cast<long>(linklist_getsize(x->a_tasks)) : 0;
}
