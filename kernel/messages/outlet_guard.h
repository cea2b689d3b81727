/*
 * The frame every send runs in: the sending thread's depth record, the
 * stack guard, the silence of patchers after an overflow, the proxy hand-
 * over for objects that own proxies and the message-debugger hooks.  Sends
 * are the hottest path of the system, so the common case here is inline:
 * one thread-local record, one increment, one address comparison, and the
 * shared overflow count read without ordering.
 *
 * The stack limit is the thread's real lowest usable address (the thread
 * layer works it out from the stack's bounds), never a position measured at
 * the first send, which could lie anywhere down a deep call chain.
 */
#ifndef VYL_KERNEL_OUTLET_GUARD_H
#define VYL_KERNEL_OUTLET_GUARD_H

#include <atomic>
#include <cstdint>

#include "outlet_internal.h"
#include "outlet_trace.h"
#include "send_switches.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/proxy.h"
#include "vyl/internal/messstack.h"

namespace vyl::outlets {

/* One per thread; cleared when a thread of the thread layer ends.  Until
   the thread first sends, its limit is kUnstartedLimit, above every stack
   position, so that the first send finds it out in the stack comparison
   and no send tests for it apart.

   The depth counts the thread's outermost send and every send of the
   whole frame under way; a short frame nested in another send leaves it
   as it is.  It is non-zero exactly while the thread sends, which is all
   its readers ask, and a chain of nested short sends only reads it: a
   count written by every send would make each send's start wait for the
   store of the one before. */
struct ThreadRecord {
    t_atom_long depth;          /* counted sends under way on this thread, see kUnwinding */
    uintptr_t limit;            /* lowest stack address a send may use; above every address until the first send */
    t_object *overflow_owner;   /* owner of the outlet that found the stack exhausted */
    t_atom_long overflow;       /* 1 from the overflow until the outermost send returns */
    t_dll *retired;             /* records removed while this thread was sending */
};

constexpr uintptr_t kUnstartedLimit = UINTPTR_MAX;
constexpr ThreadRecord kUnstartedRecord{0, kUnstartedLimit, nullptr, 0, nullptr};

/* Added to the depth while the overflow flag is set, which makes it
   negative: the one test of the depth a short frame leaves with finds
   the thread's own overflow.  depth_count() is the number of counted
   sends. */
constexpr t_atom_long kUnwinding = INT64_MIN;

inline t_atom_long depth_count(const ThreadRecord &t)
{
    return t.depth & INT64_MAX;
}

/* Plain thread storage with a constant start: the record needs no
   construction.  The kernel is linked into the application itself, never
   into a shared object, so the record lies at an offset from the thread
   pointer that the link fixes (the local-exec model): each field is one
   operand relative to the thread pointer, and no send keeps the record's
   address in a register.  The assembler name keeps the symbol plain. */
extern __thread ThreadRecord t_thread_record asm("vyl_outlets_thread_record")
    __attribute__((tls_model("local-exec"), visibility("hidden")));

/* The proxy through which the message now delivered on this thread
   entered its owner, or null (proxy.cpp).  While it is null, the proxy
   hand-over of a send changes nothing. */
extern __thread t_proxy *t_activeproxy __attribute__((tls_model("local-exec"), visibility("hidden")));

/* Non-zero while some thread unwinds an overflow or some patcher has its
   outlets disabled.  Changed only through the two calls below, which keep
   the send switches' count with it. */
extern std::atomic<int32_t> s_outlet_insideoverflow __attribute__((visibility("hidden")));

inline void raise_overflow_count()
{
    s_outlet_insideoverflow.fetch_add(1);
    g_send_switches.fetch_add(kSwitchOverflowUnit);
}

inline void lower_overflow_count()
{
    s_outlet_insideoverflow.fetch_sub(1);
    g_send_switches.fetch_sub(kSwitchOverflowUnit);
}

/* Whether the calling frame lies at or below the thread's stack limit
   (x86-64: the kernel runs on nothing else).  The stack pointer is
   compared in its register with the field in memory, one instruction, and
   it is the real stack even where a checker moves locals elsewhere. */
__attribute__((always_inline)) inline bool stack_exhausted(const ThreadRecord &t)
{
    bool exhausted;
    asm("cmp %%rsp, %1" : "=@ccae"(exhausted) : "m"(t.limit));
    return exhausted;
}

/* The "eventprobing" switch: whether sends record into their outlet's
   message cache. */
extern char g_outlet_cache __attribute__((visibility("hidden")));

void init_thread_record(ThreadRecord &t);

inline ThreadRecord &thread_record()
{
    ThreadRecord &t = t_thread_record;
    if (__builtin_expect(t.limit == kUnstartedLimit, 0))
        init_thread_record(t);
    return t;
}

/* Frees a removed connection record, or keeps it until the thread's
   outermost send returns when the thread is sending now. */
void release_record(t_dll *r);

/* What the thread does when its depth is back at 0 with an overflow or
   retired records pending. */
void settle_outermost(ThreadRecord &t);

/* While an overflow is pending somewhere: whether this thread unwinds one
   or the owner's patcher is silent.  A send then does not start, and one
   under way stops after its current delivery. */
bool silenced_by_overflow(const ThreadRecord &t, t_object *owner);

/* Objects whose class made a proxy hide the proxy's number from messages
   that come back into them through their own sends.  Entry 0 of every
   method list, of either layout, holds the class record. */
inline bool is_master(const t_object *owner)
{
    if (!owner)
        return false;
    const auto *c = reinterpret_cast<const t_class *>((owner->o_messlist - 1)->m_sym);
    return c && (__atomic_load_n(&c->c_flags, __ATOMIC_RELAXED) & CLASS_FLAG_PROXY);
}

/* What the delivery loop of a send needs to know; passed by value so that
   it stays in registers. */
struct Send {
    t_outlet *outlet;
    t_object *owner;
    ThreadRecord *thread;
    bool tracing;
};

/* Leaves the proxy hand-over and one level of depth; the outermost send
   settles what the thread left pending. */
inline void leave_depth(ThreadRecord &t, t_object *owner, bool master, long saved_proxy)
{
    if (__builtin_expect(master, 0))
        proxy_exitoutlet_formaster(owner, saved_proxy);
    --t.depth;
    if (depth_count(t) == 0 && __builtin_expect(t.overflow || t.retired, 0))
        settle_outermost(t);
}

/* The cold exits of the frame; both answer NULL.  They take their state
   as separate words so that the frame keeps it in registers. */
void *overflow_exit(t_outlet *x, ThreadRecord *t, bool tracing, bool master, long saved_proxy);
void *abort_exit(t_outlet *x, ThreadRecord *t, bool master, long saved_proxy);

/* Runs one send: `walk(send)` delivers to the connections and answers
   whether it ran through.  `shown()` makes the message the debugger is
   shown; it is called only while tracing, so that a plain send never
   builds it. */
template <typename Shown, typename Walk>
__attribute__((always_inline)) inline void *run_send(t_outlet *x, Shown shown, Walk walk)
{
    if (__builtin_expect(!x || (x->o_flags & OUTLET_FLAG_DISABLED), 0))
        return nullptr;
    Send send{x, x->o_owner, &thread_record(), false};
    ThreadRecord &t = *send.thread;
    if (overflow_pending() && silenced_by_overflow(t, send.owner))
        return nullptr;
    const bool master = is_master(send.owner);
    long saved_proxy = 0;
    if (__builtin_expect(master, 0))
        saved_proxy = proxy_enteroutlet_formaster(send.owner);
    ++t.depth;
    send.tracing = trace::active();
    if (__builtin_expect(send.tracing, 0) && !trace::push(x, shown()))
        return abort_exit(x, &t, master, saved_proxy);
    if (__builtin_expect(stack_exhausted(t), 0))
        return overflow_exit(x, &t, send.tracing, master, saved_proxy);
    const bool ran_through = walk(send);
    if (__builtin_expect(send.tracing, 0))
        trace::pop(x);
    leave_depth(t, send.owner, master, saved_proxy);
    return ran_through ? reinterpret_cast<void *>(1) : nullptr;
}

/* After each delivery: stop when an overflow is being unwound here or the
   owner's patcher went silent. */
inline bool keep_delivering(Send send)
{
    return !overflow_pending() || !silenced_by_overflow(*send.thread, send.owner);
}

/* Before each delivery: the monitor, told the message `shown()` makes, and
   the debugger; false when an abort was asked for meanwhile. */
template <typename Shown>
__attribute__((always_inline)) inline bool announce_delivery(Send send, t_dll *r, Shown shown)
{
    if (__builtin_expect(r->d_flags & DLL_FLAG_MONITOR, 0)) {
        const trace::Message message = shown();
        dll_notify(r, ps_monitor, message.selector, message.ac, message.av);
    }
    if (__builtin_expect(send.tracing, 0))
        return trace::target(r);
    return true;
}

/* The value of a send that ran through. */
inline void *ran_through()
{
    return reinterpret_cast<void *>(1);
}

/* Whether the short frames may serve sends now: nothing is traced or
   recorded and no overflow is pending. */
inline bool short_frame_open()
{
    return __builtin_expect(send_switches_off(), 1);
}

/* Whether any of the flags is set on the outlet: one test of the byte in
   memory, which the compiler would otherwise load apart to test again on
   the cold path. */
template <char Flags>
__attribute__((always_inline)) inline bool any_outlet_flag(const t_outlet *x)
{
#if defined(__x86_64__)
    bool any;
    asm("testb %2, %1" : "=@ccnz"(any) : "m"(x->o_flags), "i"(Flags));
    return any;
#else
    return x->o_flags & Flags;
#endif
}

/* Whether the short frame serves a send out of `x` (not null): the outlet
   is enabled, its owner hands no proxy number over (the outlet's own bit
   says it never does, see kOutletFlagProxyOwner, or no proxy is
   delivering on this thread) and the short frame is open. */
__attribute__((always_inline)) inline bool short_frame_serves(const t_outlet *x)
{
    if (__builtin_expect(any_outlet_flag<OUTLET_FLAG_DISABLED | kOutletFlagProxyOwner>(x), 0))
        if ((x->o_flags & OUTLET_FLAG_DISABLED) || t_activeproxy)
            return false;
    return short_frame_open();
}

/* The short frame's exits, out of line: the stack comparison failed
   (true: it was the thread's first send, whose limit is now known; false:
   an overflow, whose exit was taken), an overflow is pending after a
   delivery (whether the outlet goes on), the end of a send that left the
   depth at 0 with records to free or below 0 (the thread overflowed: it
   was cut short), and leaving the depth after an outlet was silenced (the
   send was cut short). */
__attribute__((noinline, cold)) bool short_first_send(t_outlet *x);
__attribute__((noinline, cold)) bool short_silenced(t_outlet *x);
__attribute__((noinline, cold)) void *short_end();
__attribute__((noinline, cold)) void *short_leave();

/* The thread's first send or an overflow.  `general()`, which serves the
   first send, comes by value with what it sends, so that the short frame
   keeps nothing of it across this call; it comes first, so that the send's
   own words stay in the registers they came in. */
template <typename General>
__attribute__((noinline, cold)) void *short_stack_exit(General general, t_outlet *x)
{
    return short_first_send(x) ? general() : nullptr;
}

/* Whether the thread is sending already: a send that starts now is
   nested in another and leaves the depth alone. */
__attribute__((always_inline)) inline bool sending_already()
{
    return __builtin_expect(t_thread_record.depth != 0, 1);
}

/* The end of a send nested in another: it ran through unless the thread
   overflowed meanwhile (the depth is negative then), which every
   enclosing send answers with 0. */
__attribute__((always_inline)) inline void *nested_end()
{
    if (__builtin_expect(t_thread_record.depth < 0, 0))
        return nullptr;
    return ran_through();
}

/* The thread's outermost send around `deliver()`: it counts itself, and
   leaving finds the thread's own overflow and the records removed while
   it ran. */
template <typename Deliver>
__attribute__((always_inline)) inline void *outermost_send(Deliver deliver)
{
    ++t_thread_record.depth;
    if (__builtin_expect(!deliver(), 0))
        return short_leave();
    if (__builtin_expect(--t_thread_record.depth != 0 || t_thread_record.retired, 0))
        return short_end();
    return ran_through();
}

/* The short frame around `deliver()`: the stack comparison, which also
   finds the thread's first send (then `general()` serves it), and the
   depth, which only the outermost send counts.  `deliver()` answers false
   when an overflow silenced the outlet; after the last delivery of a send
   there is nothing left to cut short.  The record's fields are each
   reached relative to the thread pointer, so the frame keeps no register
   for the record. */
template <typename Deliver, typename General>
__attribute__((always_inline)) inline void *in_short_frame(t_outlet *x, Deliver deliver, General general)
{
    if (__builtin_expect(stack_exhausted(t_thread_record), 0))
        return short_stack_exit(general, x);
    if (!sending_already())
        return outermost_send(deliver);
    if (__builtin_expect(!deliver(), 0))
        return nullptr;
    return nested_end();
}

/* After a delivery in the short frame: whether the outlet goes on. */
inline bool short_goes_on(t_outlet *x)
{
    return !overflow_pending() || !short_silenced(x);
}

/* The short frame around the one delivery of an untyped outlet with one
   connection, as in_short_frame makes it, but with the thread's first
   send and an overflow served by `stack_exit()` where it is called: an
   out-of-line function given the send's words, each in a register,
   leaves the frame nothing to keep across the delivery, whereas a closure
   handed out of line would be built in memory on every send.  As after
   the one delivery of a typed outlet, there is nothing left to cut short
   after it. */
template <typename Deliver, typename StackExit>
__attribute__((always_inline)) inline void *one_delivery(Deliver deliver, StackExit stack_exit)
{
    if (__builtin_expect(stack_exhausted(t_thread_record), 0))
        return stack_exit();
    auto delivered = [&]() __attribute__((always_inline)) {
        deliver();
        return true;
    };
    if (!sending_already())
        return outermost_send(delivered);
    deliver();
    return nested_end();
}

/* The deliveries of one outlet inside the short frame, each one call:
   through the cached method on a typed outlet, through what
   `find(destination)` answers otherwise (null: it reported the miss, and
   the connection is skipped).  No record tells a monitor while the short
   frame is open (send_switches.h).  `first` is the outlet's first record,
   never null.  False when an overflow silenced the outlet. */
template <bool Typed, typename Find, typename Call>
__attribute__((always_inline)) inline bool deliver_value(t_outlet *x, t_dll *first, Find find, Call call)
{
    t_dll *r = first;
    do {
        if constexpr (Typed) {
            /* A record removed meanwhile delivers nothing (release_record). */
            call(r->d_fn, r->d_x);
        } else {
            if (__builtin_expect(!r->d_x, 0))
                continue;
            auto target = find(r->d_x);
            if (!target)
                continue;
            call(target, r->d_x);
        }
        if (!short_goes_on(x))
            return false;
    } while ((r = r->d_next));
    return true;
}

/* The common case of a send, before the general frame: the short frame
   serves it (short_frame_serves), and an outlet without connections is
   done with at once, with no depth to count and no stack to guard.
   Otherwise `general()` serves the send. */
template <bool Typed, typename Find, typename Call, typename General>
__attribute__((always_inline)) inline void *fast_send(t_outlet *x, Find find, Call call, General general)
{
    if (__builtin_expect(!x || !short_frame_serves(x), 0))
        return general();
    t_dll *first = x->o_dll;
    if (!first)
        return ran_through();
    return in_short_frame(
        x, [&]() __attribute__((always_inline)) { return deliver_value<Typed>(x, first, find, call); }, general);
}

} // namespace vyl::outlets

#endif
