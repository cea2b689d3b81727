/*
 * The event-context stack.  Records come from a static pool claimed and
 * returned with compare-and-swap on their in-use flag, so every thread
 * pushes and pops without a lock and without allocating while the pool
 * lasts; beyond it a record is allocated and freed again on its pop.  Each
 * thread's stack runs through the records' previous fields from its
 * current context.  Each record marks its object (vyl/internal/
 * object_referred.h) while it names it, so that the object's end runs the
 * purge below.
 */
#include "vyl/internal/eventcontext.h"

#include <atomic>
#include <cstring>

#include "vyl/internal/memory.h"
#include "vyl/internal/object_referred.h"

namespace {

t_eventcontext s_pool[EVENTCONTEXT_POOL_SIZE];
std::atomic<long> s_serial{0};
thread_local t_eventcontext *t_current = nullptr;

bool from_pool(const t_eventcontext *ctx)
{
    return ctx >= s_pool && ctx < s_pool + EVENTCONTEXT_POOL_SIZE;
}

t_eventcontext *claim_pool_record()
{
    for (t_eventcontext &record : s_pool) {
        int32_t expected = 0;
        if (__atomic_compare_exchange_n(&record.ec_inuse, &expected, 1, false, __ATOMIC_ACQUIRE,
                                        __ATOMIC_RELAXED))
            return &record;
    }
    return nullptr;
}

} // namespace

extern "C" {

void eventcontext_startup(void)
{
    for (t_eventcontext &record : s_pool) {
        record.ec_class = record.ec_variant = record.ec_extra = record.ec_serial = 0;
        record.ec_object = nullptr;
        record.ec_previous = nullptr;
        __atomic_store_n(&record.ec_inuse, 0, __ATOMIC_RELEASE);
    }
}

t_eventcontext *eventcontext_new(long ec_class, long variant, long extra, t_object *obj)
{
    t_eventcontext *ctx = claim_pool_record();
    if (!ctx) {
        ctx = reinterpret_cast<t_eventcontext *>(sysmem_newptrclear(sizeof(t_eventcontext)));
        if (!ctx)
            return nullptr;
    }
    ctx->ec_class = ec_class;
    ctx->ec_variant = variant;
    ctx->ec_extra = extra;
    ctx->ec_object = obj;
    object_refer(obj);
    ctx->ec_serial = s_serial.fetch_add(1, std::memory_order_relaxed) + 1;
    ctx->ec_previous = nullptr;
    return ctx;
}

void eventcontext_free(t_eventcontext *ctx)
{
    if (!ctx)
        return;
    object_unrefer(ctx->ec_object);
    if (from_pool(ctx))
        __atomic_store_n(&ctx->ec_inuse, 0, __ATOMIC_RELEASE);
    else
        sysmem_freeptr(ctx);
}

t_eventcontext *eventcontext_begin(long ec_class, long variant, long extra, t_object *obj)
{
    t_eventcontext *ctx = eventcontext_new(ec_class, variant, extra, obj);
    if (!ctx)
        return nullptr;
    ctx->ec_previous = t_current;
    t_current = ctx;
    return ctx;
}

void eventcontext_end(void)
{
    t_eventcontext *ctx = t_current;
    if (!ctx)
        return;
    t_current = ctx->ec_previous;
    eventcontext_free(ctx);
}

t_eventcontext *eventcontext_set(t_eventcontext *ctx)
{
    t_eventcontext *previous = t_current;
    t_current = ctx;
    return previous;
}

t_eventcontext *eventcontext_get(void)
{
    return t_current;
}

void eventcontext_purge(t_object *obj)
{
    if (!obj)
        return;
    for (t_eventcontext *ctx = t_current; ctx; ctx = ctx->ec_previous)
        if (ctx->ec_object == obj) {
            object_unrefer(obj);
            ctx->ec_object = nullptr;
        }
}

void eventcontext_retarget(void *from, t_object *to)
{
    t_eventcontext *ctx = t_current;
    if (ctx && from && ctx->ec_object == from) {
        object_unrefer(ctx->ec_object);
        ctx->ec_object = to;
        object_refer(to);
    }
}

long eventcontext_ui_variant(long kind)
{
    static const long variants[] = {EVENTCONTEXT_VARIANT_MOUSE, EVENTCONTEXT_VARIANT_KEYBOARD,
                                    EVENTCONTEXT_VARIANT_COMMAND, EVENTCONTEXT_VARIANT_PAINT,
                                    EVENTCONTEXT_VARIANT_WINDOW};
    return kind >= EVENTCONTEXT_KIND_MOUSE && kind <= EVENTCONTEXT_KIND_WINDOW ? variants[kind]
                                                                               : long(EVENTCONTEXT_VARIANT_NONE);
}

} // extern "C"
