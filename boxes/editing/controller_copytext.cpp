/*
 * The JSON text of a copy of boxes, written as the boxes are: the patcher
 * hands each box's dictionary over shortly before it is wanted, and each
 * goes into the text and is freed at once, so that a copy of many boxes
 * never stands whole as dictionaries beside its text.  The text is the one
 * the writer makes of the whole copy ("boxes" first, then the copy's other
 * keys in their order); the frame around the boxes is written here in the
 * writer's own layout: a dictionary opens after its indentation with "{"
 * and closes on its own line, each entry after the first follows ",", each
 * key is indented and followed by " : ", an array stands between "[ " and
 * " ]" with ", " between its items, and every container indents what is
 * inside it one step further.
 */
#include "controller_internal.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

/* Answers whether an entry was written before, which the closing puts
   back. */
t_atom_long open_dictionary(t_jsonwriter *w)
{
    const t_atom_long written = w->w_entrywritten;
    jsonwriter_writeindent(w);
    jsonwriter_write(w, "{\n");
    ++w->w_level;
    w->w_entrywritten = 0;
    return written;
}

void close_dictionary(t_jsonwriter *w, t_atom_long written)
{
    --w->w_level;
    w->w_entrywritten = written;
    jsonwriter_write(w, "\n");
    jsonwriter_writeindent(w);
    jsonwriter_write(w, "}\n");
}

void write_key(t_jsonwriter *w, t_symbol *key)
{
    if (w->w_entrywritten)
        jsonwriter_write(w, ",\n");
    w->w_entrywritten = 1;
    jsonwriter_writeindent(w);
    jsonwriter_writestring(w, key->s_name);
    jsonwriter_write(w, " : ");
}

/* Each entry as {"box": B}, the wrapper written around a box dictionary
   handed over without one. */
void write_boxes(t_jsonwriter *w, const t_jpatcher_entry_source &entries)
{
    write_key(w, gensym("boxes"));
    jsonwriter_write(w, "[ ");
    ++w->w_level;
    const long count = entries.count(entries.context, 0);
    long written = 0;
    for (long k = 0; k < count; ++k) {
        t_jpatcher_entry read = {};
        if (entries.entry(entries.context, 0, k, &read) || !read.made)
            continue;
        if (written++ > 0)
            jsonwriter_write(w, ", ");
        if (read.unwrapped) {
            const t_atom_long before = open_dictionary(w);
            write_key(w, gensym("box"));
            jsonwriter_writedictionary(w, &read.made->d_ob);
            close_dictionary(w, before);
        } else {
            jsonwriter_writedictionary(w, &read.made->d_ob);
        }
        object_free(read.made);
    }
    --w->w_level;
    jsonwriter_write(w, " ]");
}

void *write_entry(t_dictionary_entry *entry, t_jsonwriter *w)
{
    write_key(w, entry->e_key);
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
    const t_atom_long before = open_dictionary(w);
    write_boxes(w, boxes);
    dictionary_funall(others, as_method(write_entry), w);
    close_dictionary(w, before);
    return w;
}

} // namespace vyl::editing
