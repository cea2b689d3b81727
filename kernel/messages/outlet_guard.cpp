/*
 * The cold side of the send frame: making a thread's depth record, the
 * overflow and abort exits, what the outermost send of a thread settles
 * (silencing the patcher that overflowed, freeing connection records that
 * were removed while the thread was sending), and the record's end with
 * its thread.
 */
#include "outlet_guard.h"

#include "vyl/object.h"
#include "vyl/systhread.h"

namespace vyl::outlets {

__thread ThreadRecord t_thread_record __attribute__((tls_model("initial-exec"), visibility("hidden")));
std::atomic<int32_t> s_outlet_insideoverflow __attribute__((visibility("hidden"))){0};

namespace {

void free_record(t_dll *r)
{
    r->d_prev = nullptr;
    r->d_next = nullptr;
    object_free(r);
}

void free_retired(ThreadRecord &t)
{
    while (t_dll *r = t.retired) {
        t.retired = r->d_prev;
        free_record(r);
    }
}

void end_overflow(ThreadRecord &t)
{
    t_object *owner = t.overflow_owner;
    t.overflow = 0;
    t.overflow_owner = nullptr;
    object_patcher_disableoutlets(owner);
    s_outlet_insideoverflow.fetch_sub(1);
}

} // namespace

void init_thread_record(ThreadRecord &t)
{
    auto limit = reinterpret_cast<uintptr_t>(systhread_getstackbase());
    t.limit = limit ? limit : 1;
}

void release_record(t_dll *r)
{
    ThreadRecord &t = t_thread_record;
    if (t.depth == 0) {
        free_record(r);
        return;
    }
    /* The send in flight may stand on this record: keep its way on. */
    r->d_x = nullptr;
    r->d_prev = t.retired;
    t.retired = r;
}

void settle_outermost(ThreadRecord &t)
{
    if (t.overflow)
        end_overflow(t);
    free_retired(t);
}

bool silenced_by_overflow(const ThreadRecord &t, t_object *owner)
{
    return t.overflow || object_patcher_outletsdisabled(owner);
}

void *overflow_exit(t_outlet *x, ThreadRecord *t, bool tracing, bool master, long saved_proxy)
{
    if (tracing)
        trace::unwind();
    t->overflow_owner = x->o_owner;
    if (!t->overflow) {
        t->overflow = 1;
        s_outlet_insideoverflow.fetch_add(1);
    }
    leave_depth(*t, x->o_owner, master, saved_proxy);
    return nullptr;
}

void *abort_exit(t_outlet *x, ThreadRecord *t, bool master, long saved_proxy)
{
    leave_depth(*t, x->o_owner, master, saved_proxy);
    trace::after_abort(x, t->depth);
    return nullptr;
}

} // namespace vyl::outlets

void outlet_thread_destroy(void)
{
    using namespace vyl::outlets;
    ThreadRecord &t = t_thread_record;
    if (t.overflow) {
        t.overflow = 0;
        s_outlet_insideoverflow.fetch_sub(1);
    }
    free_retired(t);
    t = ThreadRecord{};
}
