/*
 * The console's process-wide settings: the post queue's capacity, the
 * number of rows one drain run takes and the number of rows a store keeps.
 * The preferences of the Console window set them; values below their
 * minimum are refused so that output bursts of ordinary size never
 * overflow, a drain always makes headway and a store keeps a screenful
 * many times over.
 */
#include <atomic>

#include "vylwindow_internal.h"
#include "vyl/internal/console.h"

namespace {

std::atomic<long> s_queuesize{VYLWINDOW_QUEUESIZE_MIN};
std::atomic<long> s_dequeuesize{VYLWINDOW_DEQUEUESIZE_MIN};
std::atomic<long> s_rowlimit{VYLWINDOW_ROWLIMIT_DEFAULT};

/* The ring's indices are ints; capacities past that are refused too. */
constexpr long kQueueSizeMax = 1L << 28;

} // namespace

t_kernel_err vylwindow_setqueuesize(long capacity)
{
    if (capacity < VYLWINDOW_QUEUESIZE_MIN || capacity > kQueueSizeMax)
        return KERNEL_ERR_GENERIC;
    s_queuesize.store(capacity);
    if (t_vylwindow *store = vylwindow_global())
        store->queue.resize(static_cast<int>(capacity));
    return KERNEL_ERR_NONE;
}

long vylwindow_getqueuesize(void)
{
    return s_queuesize.load();
}

t_kernel_err vylwindow_setdequeuesize(long chunk)
{
    if (chunk < VYLWINDOW_DEQUEUESIZE_MIN || chunk > kQueueSizeMax)
        return KERNEL_ERR_GENERIC;
    s_dequeuesize.store(chunk);
    return KERNEL_ERR_NONE;
}

long vylwindow_getdequeuesize(void)
{
    return s_dequeuesize.load();
}

t_kernel_err vylwindow_setrowlimit(long rows)
{
    if (rows < VYLWINDOW_ROWLIMIT_MIN || rows > kQueueSizeMax)
        return KERNEL_ERR_GENERIC;
    s_rowlimit.store(rows);
    if (t_vylwindow *store = vylwindow_global())
        vyl::console::keep_row_limit(store);
    return KERNEL_ERR_NONE;
}

long vylwindow_getrowlimit(void)
{
    return s_rowlimit.load();
}
