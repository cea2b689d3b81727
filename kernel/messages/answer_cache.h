/*
 * The thread's memory of recent typed-message lookups: which entry a class
 * answers a selector with, "anything" included, for the lookups whose
 * answer depends on the class and the selector alone.  A send of a bare
 * selector through an untyped outlet asks this before the full lookup, so
 * the common case is one small probe instead of the lookup's steps (object
 * methods, attribute names, registered-object names, the fallback).
 *
 * Every change that could alter such an answer moves one process-wide
 * count: the method index forgetting a class (every change of a class's
 * methods does that), a class gaining per-object methods, and a name filed
 * for an attribute the first time.  An answer remembered under an older
 * count is not used.  The plans of deliveries (outlet_plan.cpp) hold such
 * answers too, so every such change is also a delivery change for them.
 * Each thread keeps its own small table, so reading and filling it takes
 * no lock.
 *
 * No answer is remembered for a selector that begins "obj:" (a registered
 * object's name, which the call rewrites into an argument), so a send may
 * call a remembered atom-list method with the message as it came.
 */
#ifndef VYL_KERNEL_ANSWER_CACHE_H
#define VYL_KERNEL_ANSWER_CACHE_H

#include <atomic>
#include <cstdint>

#include "outlet_internal.h"
#include "vyl/internal/types.h"

namespace vyl {
namespace answers {

/* Moved by every change that may alter a remembered answer.  Hidden, as
   the send record: each lookup reads it as one operand. */
extern std::atomic<uint64_t> g_epoch __attribute__((visibility("hidden")));

inline void invalidate()
{
    g_epoch.fetch_add(1, std::memory_order_acq_rel);
    vyl::outlets::note_delivery_change();
}

/* The count as a lookup about to be remembered reads it first. */
inline uint64_t epoch()
{
    return g_epoch.load(std::memory_order_acquire);
}

/* Whether an answer remembered under the count `seen` holds: one compare
   with the count in memory.  An acquire load is a plain load on x86-64,
   which the compiler would not fold into the compare of an atomic; the
   clobber keeps later reads after it, as the acquire does.  The thread
   checker must see the acquire itself, so its builds keep the atomic load. */
inline bool holds_now(uint64_t seen)
{
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
    bool now;
    asm("cmpq %1, %2" : "=@ccz"(now) : "r"(seen), "m"(g_epoch) : "memory");
    return now;
#else
    return seen == epoch();
#endif
}

struct Answer {
    const t_messlist *list; /* the object's method list: its class */
    const t_symbol *sel;
    t_messlist *entry;
    uint64_t epoch;
};

/* Sets of two answers each: the most recent first.  A set fills one cache
   line and starts on one, so that a lookup reads a single line. */
constexpr unsigned kBits = 7;

struct alignas(64) Set {
    Answer way[2];
};
static_assert(sizeof(Set) == 64, "a set is one cache line");

/* Local-exec, as the send record (outlet_guard.h): the kernel is linked
   into the application, so each way is one operand off the thread pointer. */
extern __thread Set t_answers[1u << kBits] __attribute__((tls_model("local-exec"), visibility("hidden")));

/* The top bits of one product, which depend on every bit of both keys. */
inline Set &set_for(const t_messlist *list, const t_symbol *s)
{
    uint64_t h = (reinterpret_cast<uintptr_t>(list) ^ reinterpret_cast<uintptr_t>(s)) * 0x9E3779B97F4A7C15ULL;
    return t_answers[h >> (64 - kBits)];
}

inline bool holds_key(const Answer &a, const t_messlist *list, const t_symbol *s)
{
    return a.list == list && a.sel == s;
}

/* The remembered entry of the object's class for the selector, or null.
   The way holding the key is found first and the count read once, for it
   alone: the count then takes no register while the keys are compared.
   The first way holding the key decides: the newest answer is put first,
   so a second way with the same key is an older one, and a miss costs no
   more than the full lookup.  An answer that passes the count is never
   null: remember() keeps none, and a way never filled holds the count 0,
   below the count's start; so the caller's test of the result is the one
   test of the count. */
inline t_messlist *find(const t_object *x, const t_symbol *s)
{
    const t_messlist *list = x->o_messlist;
    const Set &set = set_for(list, s);
    const Answer *a = set.way;
    if (__builtin_expect(!holds_key(*a, list, s), 0) && !holds_key(*++a, list, s))
        return nullptr;
    if (!holds_now(a->epoch))
        return nullptr;
    if (!a->entry)
        __builtin_unreachable();
    return a->entry;
}

/* Remembers an answer found while the count was `seen`; there is nothing
   to remember of a lookup that found nothing. */
inline void remember(const t_object *x, const t_symbol *s, t_messlist *entry, uint64_t seen)
{
    if (!entry)
        return;
    Set &set = set_for(x->o_messlist, s);
    set.way[1] = set.way[0];
    set.way[0] = Answer{x->o_messlist, s, entry, seen};
}

} // namespace answers
} // namespace vyl

#endif
