/*
 * What the list files share and the hash table borrows for its buckets:
 * the lock of a list, the fields that are read outside it, the element
 * operations that run with the lock held, and the removal and walk rules.
 *
 * Every running walk keeps a record of the element it visits and of the
 * next one it will step to (linklist_walkers.cpp keeps the records of all
 * lists).  Removal rule: with no walk running an element is unlinked and
 * freed at once; while walks run it is freed at once only when a walk is
 * visiting it and no walk still needs it (as its next element, or prune's
 * element under test); otherwise it keeps its place, marked, with a null
 * item, and the last walk to end sweeps it away.  An item whose element a
 * walk on another thread is visiting is released only at that sweep, so a
 * callback never finds its item freed under it.  Items are released after
 * the lock is let go, so that an item's free function may use the list.
 */
#ifndef VYL_KERNEL_LINKLIST_INTERNAL_H
#define VYL_KERNEL_LINKLIST_INTERNAL_H

#include <cstdarg>
#include <thread>
#include <vector>

#include "vyl/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/systhread.h"

namespace vyl::linklist_detail {

// A selector and the function registered for it.
struct Selector {
    const char *name;
    method fn;
};

// Makes one of the container classes: uncleared instances freed the short
// way (CLASS_FLAG_CONTAINER_RECORD), every method of argument type cant.
t_class *container_class_new(const char *name, method constructor, method destructor, long size,
                             const Selector *methods, size_t count);

enum class Mode { read, write };

// Which lock a caller actually took, so that releasing matches it even when
// the read-only field changed meanwhile.
struct Hold {
    void *lock = nullptr;
    t_atom_long kind = 0;
    Mode mode = Mode::read;
};

inline bool takes_lock(const t_linklist *x)
{
    if (!x->l_lock)
        return false;
    if (x->l_locktype == LINKLIST_LOCK_MUTEX)
        return !x->l_readonly;
    return x->l_locktype == LINKLIST_LOCK_RWLOCK;
}

// Inline: every list and hash-table call takes one, so the hold stays in
// registers instead of going through memory.
inline Hold lock(t_linklist *x, Mode mode)
{
    Hold hold;
    if (!takes_lock(x))
        return hold;
    hold.lock = x->l_lock;
    hold.kind = x->l_locktype;
    hold.mode = mode;
    if (hold.kind == LINKLIST_LOCK_MUTEX)
        systhread_mutex_lock(static_cast<t_systhread_mutex>(hold.lock));
    else if (mode == Mode::read)
        systhread_rwlock_rdlock(static_cast<t_systhread_rwlock>(hold.lock));
    else
        systhread_rwlock_wrlock(static_cast<t_systhread_rwlock>(hold.lock));
    return hold;
}

inline void unlock(const Hold &hold)
{
    if (!hold.lock)
        return;
    if (hold.kind == LINKLIST_LOCK_MUTEX)
        systhread_mutex_unlock(static_cast<t_systhread_mutex>(hold.lock));
    else if (hold.mode == Mode::read)
        systhread_rwlock_rdunlock(static_cast<t_systhread_rwlock>(hold.lock));
    else
        systhread_rwlock_wrunlock(static_cast<t_systhread_rwlock>(hold.lock));
}

void make_lock(t_linklist *x);
void free_lock(t_linklist *x);

class Guard {
public:
    Guard(t_linklist *x, Mode mode) : x_(x), mode_(mode), hold_(lock(x, mode)) {}
    ~Guard()
    {
        if (held_)
            unlock(hold_);
    }
    Guard(const Guard &) = delete;
    Guard &operator=(const Guard &) = delete;

    void release()
    {
        unlock(hold_);
        held_ = false;
    }
    void retake()
    {
        hold_ = lock(x_, mode_);
        held_ = true;
    }

private:
    t_linklist *x_;
    Mode mode_;
    Hold hold_;
    bool held_ = true;
};

// Fields that are read without the lock or written under a shared read
// lock are touched atomically.
inline t_atom_long count_of(const t_linklist *x) { return __atomic_load_n(&x->l_count, __ATOMIC_RELAXED); }
inline void set_count(t_linklist *x, t_atom_long n) { __atomic_store_n(&x->l_count, n, __ATOMIC_RELAXED); }
inline t_llelem *cursor_of(const t_linklist *x) { return __atomic_load_n(&x->l_cursor, __ATOMIC_RELAXED); }
inline void set_cursor(t_linklist *x, t_llelem *e) { __atomic_store_n(&x->l_cursor, e, __ATOMIC_RELAXED); }
inline t_llelem *visiting_of(const t_linklist *x) { return __atomic_load_n(&x->l_visiting, __ATOMIC_RELAXED); }
inline void set_visiting(t_linklist *x, t_llelem *e) { __atomic_store_n(&x->l_visiting, e, __ATOMIC_RELAXED); }
inline int32_t walks_of(const t_linklist *x) { return __atomic_load_n(&x->l_iterating, __ATOMIC_ACQUIRE); }

// Element operations; the caller holds the write lock unless noted.
t_llelem *element_new(void *item);
// Frees an element that element_new made (a bare block: never sysmem_freeptr).
void element_free(t_llelem *e);
// The element at the index (read lock is enough); inline, as taking the
// head (index 0) is how lists are emptied one item at a time.
inline t_llelem *element_at(const t_linklist *x, t_atom_long index)
{
    if (index < 0)
        return nullptr;
    t_llelem *e = x->l_head;
    for (; e && index > 0; --index)
        e = e->l_next;
    return e;
}
t_llelem *element_holding(const t_linklist *x, void *item);            // cursor first; read lock
t_llelem *element_holding_from_head(const t_linklist *x, void *item);  // read lock
bool element_belongs(const t_linklist *x, const t_llelem *e);          // read lock
void link_before(t_linklist *x, t_llelem *e, t_llelem *before);       // null before: at the tail
void unlink_element(t_linklist *x, t_llelem *e);
t_atom_long append_nolock(t_linklist *x, t_llelem *e);

// An item taken out of its element, to be released once the lock is gone.
struct Release {
    void *item = nullptr;
    bool as_block = false;
};
// Items under these flags are never released by the list.
constexpr t_atom_long kItemKept = OBJ_FLAG_REF | OBJ_FLAG_DATA;

// Empties the element's item field (and the cursor, when it points there);
// the item is handed back for release unless the flags or keep_item say no.
// Inline, with release_item: a freed document passes every element of its
// lists through both.
inline Release take_item(t_linklist *x, t_llelem *e, bool keep_item)
{
    Release r;
    if (cursor_of(x) == e)
        set_cursor(x, nullptr);
    if (e->l_thing && !keep_item && !(x->l_flags & kItemKept) && !(e->l_flags & kItemKept)) {
        r.item = e->l_thing;
        r.as_block = (x->l_flags & OBJ_FLAG_MEMORY) != 0;
    }
    e->l_thing = nullptr;
    return r;
}

inline void release_item(const Release &r)
{
    if (!r.item)
        return;
    if (r.as_block)
        sysmem_freeptr(r.item);
    else
        freeobject(r.item);
}

// Removes the element holding item when still() answers true under the
// list's write lock (it tells whether the removal is still wanted, for a
// caller that races with others reading the list), then calls removed()
// after the lock and before the item is released (unless keep_item); -1
// when no element holds it, 1 when still() said no.
template <class Still, class Removed>
t_kernel_err remove_item_if(t_linklist *x, void *item, bool keep_item, Still &&still, Removed &&removed);

// What one running walk holds, written by the walk under the list's lock
// and read by removals under the write lock.
struct WalkRecord {
    t_llelem *visiting = nullptr;
    t_llelem *next = nullptr;
    bool needs_visited = false; // the walk uses the visited element after the call
    std::thread::id thread = std::this_thread::get_id();
};

// What the running walks say about one element; the caller holds the write
// lock.  self: the caller's own walk, if the caller is a walk.
struct Holders {
    bool visited = false;           // some walk is visiting it
    bool needed = false;            // some other walk will still use it
    bool visited_elsewhere = false; // a walk on another thread is visiting it
};
void walk_begin(const t_linklist *x, WalkRecord *record);
void walk_end(const t_linklist *x, WalkRecord *record);
Holders holders_of(const t_linklist *x, const t_llelem *e, const WalkRecord *self);

// Keeps what must outlive the running walks: an item to release, or a
// chain of elements cut out of the list.  The sweep lets go of both.
// Both mark the list's pending field; the caller holds the write lock.
constexpr t_atom_long kPendingMarked = 1;
constexpr t_atom_long kPendingDeferred = 2;
void defer_release(t_linklist *x, const Release &r);
void bury_chain(t_linklist *x, t_llelem *head);
void free_chain(t_llelem *head);

struct Leftovers {
    std::vector<t_llelem *> chains;
    std::vector<Release> releases;
};
Leftovers take_leftovers(const t_linklist *x);

// Removes one element under the write lock: unlinks and frees it when the
// removal rule allows, else marks it.  Returns whether it was unlinked.
// keep_item: the item is not released whatever the flags say.  The item to
// release now, if any, is left in out.
bool remove_element(t_linklist *x, t_llelem *e, bool keep_item, Release &out, const WalkRecord *self = nullptr);

// Frees the marked elements and lets go of what was deferred, once no walk
// runs.  Takes the write lock.
void sweep(t_linklist *x);

template <class Still, class Removed>
t_kernel_err remove_item_if(t_linklist *x, void *item, bool keep_item, Still &&still, Removed &&removed)
{
    if (!x || !item)
        return -1;
    Release released;
    {
        Guard guard(x, Mode::write);
        if (!still())
            return 1;
        t_llelem *e = element_holding_from_head(x, item);
        if (!e)
            return -1;
        remove_element(x, e, keep_item, released);
    }
    removed();
    release_item(released);
    return 0;
}

// The walk behind funall, funall_break, methodall and prune: calls
// visit(e, item, record) for every element with an item, with the lock
// released around each call; stops when visit answers true.
template <class Visit>
void walk(t_linklist *x, Mode mode, bool needs_visited, Visit &&visit)
{
    Guard guard(x, mode);
    WalkRecord record;
    record.needs_visited = needs_visited;
    t_llelem *saved = visiting_of(x);
    __atomic_add_fetch(&x->l_iterating, 1, __ATOMIC_ACQ_REL);
    walk_begin(x, &record);
    for (t_llelem *e = x->l_head; e; e = record.next) {
        void *item = e->l_thing;
        record.next = e->l_next;
        if (!item)
            continue;
        record.visiting = e;
        set_visiting(x, e);
        guard.release();
        bool stop = visit(e, item, record);
        guard.retake();
        record.visiting = nullptr;
        if (stop)
            break;
    }
    record.next = nullptr;
    walk_end(x, &record);
    set_visiting(x, saved);
    guard.release();
    __atomic_sub_fetch(&x->l_iterating, 1, __ATOMIC_ACQ_REL);
    sweep(x);
}

} // namespace vyl::linklist_detail

#endif
