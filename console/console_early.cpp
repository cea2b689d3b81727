/*
 * Posts made before the global store exists.  The kernel posts from the
 * start, sometimes while holding its own locks, so the first post cannot
 * be the one that makes the console classes; such posts wait in a queue of
 * the store's minimum capacity until start-up makes the store, which then
 * takes them over in order.  What does not fit is counted and written to
 * the system log when the store takes over.
 */
#include <atomic>

#include "vyl/internal/memory.h"
#include "vyl/internal/post.h"
#include "vyl/internal/console.h"
#include "vylwindow_internal.h"

namespace {

vyl::console::Postqueue &early_queue()
{
    static vyl::console::Postqueue queue(VYLWINDOW_QUEUESIZE_MIN);
    return queue;
}

std::atomic<int64_t> s_nonpost{0};
std::atomic<long> s_lost{0};

} // namespace

namespace vyl::console {

void post_early(t_object *x, long kind, long flags, const char *text)
{
    t_object *credited = nullptr;
    Postrow *row = make_post_row(x, kind, flags, text, nullptr, &s_nonpost, &credited);
    echo_row(row);
    if (early_queue().enqueue(&row, 1)) {
        postrow_free(row);
        s_lost.fetch_add(1);
    }
}

void adopt_early_rows(t_vylwindow *store)
{
    Postrow **rows = nullptr;
    int count = early_queue().dequeue(&rows, early_queue().capacity());
    if (count > 0)
        vylwindow_addrows(store, rows, count);
    sysmem_freeptr(rows);
    store->nonpost_count.fetch_add(s_nonpost.exchange(0));
    if (long lost = s_lost.exchange(0))
        cpost("console: %ld lines posted during start-up were lost\n", lost);
}

} // namespace vyl::console
