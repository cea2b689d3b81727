/*
 * Repeating calls: records of the bare class "spawn" whose function runs on
 * the main thread, from a queue element, for as long as it asks to run
 * again: 0 queues it again at once, a positive result after that many
 * milliseconds (through the record's clock), a negative one ends it.  The
 * live records are kept by receiver so that the receiver's teardown can
 * kill them; a killed record frees itself at its next run.
 */
#include <mutex>
#include <unordered_set>

#include "call_atoms.h"
#include "spawn_purge.h"
#include "stored_call.h"
#include "vyl/internal/class.h"
#include "vyl/internal/object.h"
#include "vyl/internal/schedule.h"
#include "vyl/internal/types.h"

namespace {

t_class *s_class = nullptr;
std::once_flag s_class_made;

std::mutex s_live_lock;
std::unordered_set<t_spawn_record *> s_live;

void release_parts(t_spawn_record *r)
{
    {
        std::lock_guard<std::mutex> lock(s_live_lock);
        s_live.erase(r);
    }
    if (r->p_clock)
        object_free(r->p_clock);
    r->p_clock = nullptr;
    if (r->p_qelem)
        qelem_free(r->p_qelem);
    r->p_qelem = nullptr;
    if (r->p_freefn)
        vyl::sched::call_stored<void>(r->p_freefn, r, r->p_selector, r->p_argc, r->p_argv);
    vyl::sched::free_call_atoms(&r->p_argv);
}

void make_class()
{
    s_class = class_new("spawn", nullptr, as_method(release_parts), sizeof(t_spawn_record), nullptr, 0);
    if (s_class)
        s_class->c_tiny = 1;
}

void requeue(t_spawn_record *r)
{
    if (r->p_front)
        qelem_front(r->p_qelem);
    else
        qelem_set(r->p_qelem);
}

bool should_end(t_spawn_record *r)
{
    {
        std::lock_guard<std::mutex> lock(s_live_lock);
        if (r->p_killed)
            return true;
    }
    return !r->p_fn || (r->p_object && object_isnogood(r->p_object));
}

void run_once(t_spawn_record *r)
{
    if (should_end(r)) {
        object_free(r);
        return;
    }
    long result = vyl::sched::call_stored<long>(r->p_fn, r->p_object, r->p_selector, r->p_argc, r->p_argv);
    if (result < 0) {
        object_free(r);
        return;
    }
    r->p_result = result;
    if (result == 0)
        requeue(r);
    else
        clock_delay(r->p_clock, result);
}

} // namespace

namespace vyl {
namespace sched {

void kill_spawns_of(t_object *object)
{
    std::lock_guard<std::mutex> lock(s_live_lock);
    for (t_spawn_record *r : s_live) {
        if (r->p_object == object)
            r->p_killed = 1;
    }
}

} // namespace sched
} // namespace vyl

t_spawn_record *spawn_new(void *object, method fn, method freefn, t_symbol *selector, short argc, t_atom *argv,
                          short front)
{
    if (!vyl::sched::valid_call_atoms("spawn_new", argc, argv))
        return nullptr;
    std::call_once(s_class_made, make_class);
    auto *r = static_cast<t_spawn_record *>(object_alloc(s_class));
    if (!r)
        return nullptr;
    if (!vyl::sched::copy_call_atoms(argc, argv, &r->p_argv)) {
        object_free(r);
        return nullptr;
    }
    r->p_object = static_cast<t_object *>(object);
    r->p_selector = selector;
    r->p_fn = fn;
    r->p_argc = argc;
    r->p_front = front ? 1 : 0;
    r->p_qelem = qelem_new(r, as_method(run_once));
    r->p_clock = clock_new(r, as_method(requeue));
    if (!r->p_qelem || !r->p_clock) {
        object_free(r);
        return nullptr;
    }
    // Set last: a failed record must not call back a free function for a
    // call that never started.
    r->p_freefn = freefn;
    {
        std::lock_guard<std::mutex> lock(s_live_lock);
        s_live.insert(r);
    }
    requeue(r);
    return r;
}

void spawn_kill(t_spawn_record *record)
{
    if (!record)
        return;
    std::lock_guard<std::mutex> lock(s_live_lock);
    record->p_killed = 1;
}

void spawn_free(t_spawn_record *record)
{
    if (record)
        object_free(record);
}
