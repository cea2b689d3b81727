/*
 * The store's row limit: a patcher that posts for hours must not make the
 * Console grow without end.  Past the limit the oldest rows go, a tenth of
 * the limit at a time, so that views rebuild once per many rows and not
 * once per drain; the first row then says how many went.  Standard
 * output's echo has seen every row before, so nothing is lost there.
 */
#include <cstdio>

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

void drop_oldest(t_vylwindow *store, size_t from, size_t count)
{
    for (size_t k = from; k < from + count; ++k) {
        Postrow *row = store->rows[k];
        if (store->open_row == row)
            store->open_row = nullptr;
        vyl::console::unindex_row(store, row);
        postrow_free(row);
    }
    store->rows.erase(store->rows.begin() + static_cast<long>(from), store->rows.begin() + static_cast<long>(from + count));
}

} // namespace

namespace vyl::console {

bool keep_row_limit(t_vylwindow *store)
{
    const long limit = vylwindow_getrowlimit();
    const size_t first = store->dropped_notice ? 1 : 0;
    const size_t posted = store->rows.size() - first;
    if (posted <= static_cast<size_t>(limit))
        return false;
    const size_t count = posted - static_cast<size_t>(limit - limit / 10);
    drop_oldest(store, first, count);
    store->dropped_count += static_cast<int64_t>(count);
    Postrow *notice = make_notice(store->dropped_count, limit);
    if (store->dropped_notice) {
        postrow_free(store->dropped_notice);
        store->rows[0] = notice;
    } else {
        store->rows.insert(store->rows.begin(), notice);
    }
    store->dropped_notice = notice;
    return true;
}

void forget_notice(t_vylwindow *store, const Postrow *row)
{
    if (row == store->dropped_notice)
        store->dropped_notice = nullptr;
}

} // namespace vyl::console
