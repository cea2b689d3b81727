/*
 * A patcher's own boxes and lines handed to a paste as the entries it
 * makes, written only as the paste comes to them, so that a copy of many
 * boxes never stands whole as dictionaries beside the boxes it becomes.
 * The boxes are written a batch at a time, each batch in one save run
 * (whose shared attribute facts hold while nothing is made), and every
 * box of a batch before any of it is made; the lines, which a paste makes
 * once all its boxes are, are written at the start, while they are as the
 * caller found them.
 */
#include <algorithm>
#include <vector>

#include "jpatcher_messages.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/object.h"

namespace {

/* Boxes written in one run: few enough that their dictionaries stay in
   the processor's caches until they are made. */
constexpr size_t k_batch = 256;

struct WrittenEntries {
    t_jpatcher_entry_source source = {};
    std::vector<t_object *> boxes;
    std::vector<t_dictionary *> lines;
    /* The batch written last and the index of its first box; a slot the
       paste took is null. */
    std::vector<t_dictionary *> batch;
    size_t batch_start = 0;

    ~WrittenEntries()
    {
        free_all(batch);
        free_all(lines);
    }

    static void free_all(std::vector<t_dictionary *> &entries)
    {
        for (t_dictionary *&d : entries)
            if (d) {
                object_free(d);
                d = nullptr;
            }
    }

    void write_batch(size_t from)
    {
        free_all(batch);
        batch.clear();
        batch_start = from;
        const size_t end = std::min(boxes.size(), from + k_batch);
        jbox_saverun_begin();
        for (size_t k = from; k < end; ++k)
            batch.push_back(vyl::patcher::box_dictionary(boxes[k]));
        jbox_saverun_end();
    }

    t_dictionary *take_box(size_t k)
    {
        if (k < batch_start || k >= batch_start + batch.size())
            write_batch(k);
        t_dictionary *d = batch[k - batch_start];
        batch[k - batch_start] = nullptr;
        return d;
    }

    static long count(void *context, long lines)
    {
        auto *w = static_cast<WrittenEntries *>(context);
        return static_cast<long>(lines ? w->lines.size() : w->boxes.size());
    }

    static long entry(void *context, long lines, long k, t_jpatcher_entry *read)
    {
        auto *w = static_cast<WrittenEntries *>(context);
        if (k < 0 || k >= count(context, lines))
            return -1;
        const auto at = static_cast<size_t>(k);
        if (lines) {
            read->made = w->lines[at];
            w->lines[at] = nullptr;
        } else {
            read->made = w->take_box(at);
            read->unwrapped = 1;
        }
        return 0;
    }
};

} // namespace

t_jpatcher_entry_source *jpatcher_writtenentries_new(t_object *patcher, long nboxes, t_object **boxes, long nlines,
                                                     t_object **lines)
{
    t_jpatcher *x = vyl::patcher::as_patcher(patcher);
    if (!x)
        return nullptr;
    auto *w = new WrittenEntries;
    w->source = {w, WrittenEntries::count, WrittenEntries::entry};
    w->boxes = vyl::patcher::boxes_to_write(x, nboxes, boxes);
    for (t_object *line : vyl::patcher::lines_to_write(x, nlines, lines))
        w->lines.push_back(vyl::patcher::line_entry(line));
    return &w->source;
}

void jpatcher_writtenentries_free(t_jpatcher_entry_source *source)
{
    delete static_cast<WrittenEntries *>(source ? source->context : nullptr);
}
