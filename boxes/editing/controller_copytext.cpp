/*
 * The JSON text of a copy of boxes, written as the boxes are: the patcher
 * hands each box's dictionary over shortly before it is wanted, and each
 * goes into the text and is freed at once, so that a copy of many boxes
 * never stands whole as dictionaries beside its text.  The text is the one
 * the writer makes of the whole copy ("boxes" first, then the copy's other
 * keys in their order): the frame around the boxes is the writer's own,
 * written piece by piece.
 */
#include "controller_internal.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

/* Each entry as {"box": B}, the wrapper written around a box dictionary
   handed over without one. */
void write_boxes(t_jsonwriter *w, const t_jpatcher_entry_source &entries)
{
    jsonwriter_writekey(w, gensym("boxes"));
    jsonwriter_openarray(w);
    const long count = entries.count(entries.context, 0);
    long written = 0;
    for (long k = 0; k < count; ++k) {
        t_jpatcher_entry read = {};
        if (entries.entry(entries.context, 0, k, &read) || !read.made)
            continue;
        jsonwriter_writeitemseparator(w, written++);
        if (read.unwrapped) {
            const t_atom_long opened = jsonwriter_opendictionary(w);
            jsonwriter_writekey(w, gensym("box"));
            jsonwriter_writedictionary(w, &read.made->d_ob);
            jsonwriter_closedictionary(w, opened);
        } else {
            jsonwriter_writedictionary(w, &read.made->d_ob);
        }
        object_free(read.made);
    }
    jsonwriter_closearray(w);
}

void *write_entry(t_dictionary_entry *entry, t_jsonwriter *w)
{
    jsonwriter_writekey(w, entry->e_key);
    jsonwriter_writeatom(w, &entry->e_value);
    return nullptr;
}

} // namespace

namespace vyl::editing {

t_jsonwriter *copy_text(const t_jpatcher_entry_source &boxes, t_dictionary *others)
{
    t_jsonwriter *w = jsonwriter_new();
    if (!w)
        return nullptr;
    const t_atom_long opened = jsonwriter_opendictionary(w);
    write_boxes(w, boxes);
    dictionary_funall(others, as_method(write_entry), w);
    jsonwriter_closedictionary(w, opened);
    return w;
}

} // namespace vyl::editing
