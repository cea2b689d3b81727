/*
 * Posting and draining.  A post becomes a row and waits in the store's
 * queue; the post asks the main thread for two runs, the drain (which moves
 * rows into the store in chunks, joins their lines and keeps the row
 * limit) and the notifier (which tells patcher windows that output
 * arrived, once per burst).  While message tracing holds the main queue,
 * the system queue carries the drain.  A full queue destroys the rejected
 * row and reports the burst once; the echo (standard output) has seen
 * every row of the global store by then.
 */
#include <atomic>
#include <cstdint>
#include <cstdio>

#include "vyl/defer.h"
#include "vyl/internal/messstack.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/console.h"
#include "vyl/internal/console_hooks.h"
#include "vyl/internal/types.h"
#include "vylwindow_internal.h"

using vyl::console::is_valid_object;

namespace {

std::atomic<t_post_listener> s_error_listener{nullptr};
std::atomic<t_post_listener> s_post_listener{nullptr};

void tell_listener(t_object *x, long kind, const char *text)
{
    t_post_listener listener = nullptr;
    if (kind == POST_KIND_ERROR)
        listener = s_error_listener.load(std::memory_order_acquire);
    else if (kind == POST_KIND_POST)
        listener = s_post_listener.load(std::memory_order_acquire);
    if (listener)
        listener(x, postrow_refname(x)->s_name, text ? text : "");
}

/* A kind-4 post names the object to credit through the poster's "info". */
void credit_through_info(t_object *x, t_object **credited, t_atom_long *extra)
{
    *credited = x;
    *extra = 0;
    if (!is_valid_object(x))
        return;
    const vyl::console::Symbols *sym = vyl::console::symbols();
    if (sym && zgetfn(x, sym->info))
        object_method(x, sym->info, credited, extra);
}

void overflow_report(t_vylwindow *store, t_symbol *, short, t_atom *)
{
    vylwindow_notifyoverflow(store);
}

void queue_row(t_vylwindow *store, Postrow *row, t_object *credited)
{
    if (!store->queue.enqueue(&row, 1))
        return;
    postrow_free(row);
    if (store->overflow_pending.exchange(true))
        return;
    store->overflow_object.store(credited);
    defer_low(store, as_method(overflow_report), nullptr, 0, nullptr);
}

} // namespace

namespace vyl::console {

Postrow *make_post_row(t_object *x, long kind, long flags, const char *text, t_object *loop,
                       std::atomic<int64_t> *nonpost, t_object **credited)
{
    *credited = x;
    t_atom_long extra = 0;
    if (kind == POST_KIND_INFO) {
        credit_through_info(x, credited, &extra);
        kind = POST_KIND_POST;
    } else if (kind != POST_KIND_POST) {
        nonpost->fetch_add(1, std::memory_order_relaxed);
    }
    return postrow_new(*credited, kind, flags, text, extra, loop);
}

namespace {

std::atomic<void (*)(const Postrow *)> s_echo{nullptr};

} // namespace

void echo_row(const Postrow *row)
{
    if (auto echo = s_echo.load(std::memory_order_acquire))
        echo(row);
}

} // namespace vyl::console

void vylwindow_setecho(void (*echo)(const Postrow *row))
{
    vyl::console::s_echo.store(echo, std::memory_order_release);
}

void vylwindow_poststring(t_vylwindow *store, t_object *x, long kind, long flags, const char *text)
{
    if (!store)
        return;
    t_object *credited = nullptr;
    Postrow *row = vyl::console::make_post_row(x, kind, flags, text, store->loop.load(std::memory_order_relaxed),
                                               &store->nonpost_count, &credited);
    if (store == vylwindow_global())
        vyl::console::echo_row(row);
    queue_row(store, row, credited);
    vylwindow_qset(store);
}

void object_poststring(t_object *x, long kind, long flags, const char *text)
{
    if (t_vylwindow *store = vylwindow_global())
        vylwindow_poststring(store, x, kind, flags, text);
    else
        vyl::console::post_early(x, kind, flags, text);
    if (g_vyl_mirrortoconsole) {
        Postrow *mirror = postrow_new(nullptr, kind, flags, text, 0, nullptr);
        cpost("%s\n", mirror->text);
        postrow_free(mirror);
    }
    tell_listener(x, kind, text);
}

void console_set_post_listeners(t_post_listener errors, t_post_listener posts)
{
    s_error_listener.store(errors, std::memory_order_release);
    s_post_listener.store(posts, std::memory_order_release);
}

void vylwindow_qset(t_vylwindow *store)
{
    if (__atomic_load_n(&g_vyl_trace, __ATOMIC_RELAXED)) {
        sysqelem_set(store->sysqelem);
        return;
    }
    qelem_set(store->drain);
    qelem_set(store->notifier);
}

void vylwindow_qfn(t_vylwindow *store)
{
    if (store == vylwindow_global())
        vyl::console::adopt_early_rows(store);
    Postrow **rows = nullptr;
    int count = store->queue.dequeue(&rows, static_cast<int>(vylwindow_getdequeuesize()));
    if (count == 0)
        return;
    bool changed = vylwindow_addrows(store, rows, count);
    sysmem_freeptr(rows);
    if (changed) {
        vyl::console::keep_row_limit(store);
        vyl::console::notify_empty_rowlist(store, "add");
    }
    if (store->queue.waiting() > 0)
        vylwindow_qset(store);
}

void vylwindow_pvqfn(t_vylwindow *store)
{
    // Rows appended, not the row count, which dropping and deleting lower.
    const int64_t count = store->appended;
    if (count == store->seen_rows)
        return;
    store->seen_rows = count;
    const int64_t nonpost = store->nonpost_count.load(std::memory_order_relaxed);
    intptr_t data = 1;
    if (nonpost != store->seen_count) {
        store->seen_count = nonpost;
        data = -1;
    }
    vyl::console::notify_clients(store, "vylwindow_updated", reinterpret_cast<void *>(data));
}

void vylwindow_notifyoverflow(t_vylwindow *store)
{
    t_object *blamed = store->overflow_object.exchange(nullptr);
    if (is_valid_object(vylwindow_getlivereference(blamed, 0))) {
        // The notice goes where the user looks: the patcher of the object
        // that overflowed, when it has one.
        char text[512];
        snprintf(text, sizeof text,
                 gensym_tr("Too many lines (more than %ld) were posted to the Vyl Console at once; output "
                           "truncated.")
                     ->s_name,
                 static_cast<long>(store->queue.capacity()));
        if (g_console_hooks.error_obtrusive)
            g_console_hooks.error_obtrusive(blamed, text);
        else
            object_error(blamed, "%s", text);
    }
    store->overflow_pending.store(false);
}
