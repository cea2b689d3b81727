/*
 * The store's row limit: a patcher that posts for hours must not make the
 * Console grow without end.  Past the limit the oldest rows go, a tenth of
 * the limit at a time, so that views catch up once per many rows and not
 * once per drain; the first row then says how many went.  Views hear which
 * rows went before they are freed, so they drop their own copies without
 * reading the whole store again.  Standard output's echo has seen every
 * row before, so nothing is lost there.
 */
#include <cstdio>
#include <vector>

#include "vyl/internal/console.h"
#include "vyl/internal/translation.h"
#include "vyl/post.h"
#include "vylwindow_internal.h"

namespace {

/* The notice, made anew each time so that views measure it again. */
Postrow *make_notice(int64_t dropped, long limit)
{
    char text[256];
    std::snprintf(text, sizeof text,
                  gensym_tr("%lld older rows were dropped: the Vyl Console keeps the newest %ld.")->s_name,
                  static_cast<long long>(dropped), limit);
    return postrow_new(nullptr, POST_KIND_POST, POSTROW_FLAG_CLOSE, text, 0, nullptr);
}

/* Takes the first rows out of the list; they are still to be freed. */
std::vector<Postrow *> take_oldest(t_vylwindow *store, size_t count)
{
    const auto end = store->rows.begin() + static_cast<long>(count);
    std::vector<Postrow *> gone(store->rows.begin(), end);
    store->rows.erase(store->rows.begin(), end);
    for (Postrow *row : gone) {
        if (store->open_row == row)
            store->open_row = nullptr;
        vyl::console::unindex_row(store, row);
    }
    return gone;
}

} // namespace

namespace vyl::console {

void keep_row_limit(t_vylwindow *store)
{
    const long limit = vylwindow_getrowlimit();
    const size_t first = store->dropped_notice ? 1 : 0;
    const size_t posted = store->rows.size() - first;
    if (posted <= static_cast<size_t>(limit))
        return;
    const size_t count = posted - static_cast<size_t>(limit - limit / 10);
    std::vector<Postrow *> gone = take_oldest(store, first + count);
    store->dropped_count += static_cast<int64_t>(count);
    store->dropped_notice = make_notice(store->dropped_count, limit);
    store->rows.insert(store->rows.begin(), store->dropped_notice);
    t_vylwindow_dropped told = {gone.data(), static_cast<long>(gone.size())};
    notify_clients(store, "drop", &told);
    for (Postrow *row : gone)
        postrow_free(row);
}

void forget_notice(t_vylwindow *store, const Postrow *row)
{
    if (row == store->dropped_notice)
        store->dropped_notice = nullptr;
}

} // namespace vyl::console
