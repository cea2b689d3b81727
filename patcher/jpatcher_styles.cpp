/*
 * The patcher's named styles in its document: "styles" read while a
 * dictionary is pasted (with the conflicts of one paste) and written for
 * the styles its boxes use.
 */
#include <algorithm>
#include <vector>

#include "jpatcher_styles.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"

namespace vyl::patcher {

// Carries named styles between a patcher and its saved document in both directions. On paste,
// PasteStyles merges the saved styles into the patcher when it is constructed and remembers those
// that conflict, so it has to exist before the new boxes are handed to box_made. On save,
// jpatcher_boxstyles_appendtodictionary collects the styles the boxes name and writes each found
// one once. Both directions read a box's style through style_of.
t_symbol *style_of(t_object *box)
{
    if (!box || !object_attr_get(box, _sym_(style)))
        return nullptr;
    t_symbol *name = object_attr_getsym(box, _sym_(style));
    return name && name != _sym_(nothing) ? name : nullptr;
}

PasteStyles::PasteStyles(t_jpatcher *x, t_dictionary *d) : x_(x)
{
    if (!dictionary_hasentry(d, gensym("styles")))
        return;
    t_object *array = nullptr;
    if (dictionary_getatomarray(d, gensym("styles"), &array) != KERNEL_ERR_NONE || !array) {
        object_error(&x->p_ob, "\"styles\" is not an array: no styles read");
        return;
    }
    long count = 0;
    t_atom *entries = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &entries);
    for (long k = 0; k < count; ++k) {
        if (!atomisdictionary(entries + k)) {
            object_error(&x->p_ob, "\"styles\": style %ld is not a dictionary: left out", k + 1);
            continue;
        }
        auto *saved = static_cast<t_dictionary *>(atom_getobj(entries + k));
        long conflict = 0;
        style_mergetopatcher(&x->p_ob, saved, &conflict);
        t_symbol *name = nullptr;
        if (!conflict || dictionary_getsym(saved, _sym_(name), &name) != KERNEL_ERR_NONE || !name)
            continue;
        if (!conflicts_) {
            conflicts_ = hashtab_new(5);
            // The table holds the saved dictionaries by reference: they still belong to the pasted
            // document, which therefore has to outlive the box_made calls. Freeing the table
            // leaves them alone.
            hashtab_flags(conflicts_, OBJ_FLAG_REF);
        }
        hashtab_store(conflicts_, name, reinterpret_cast<t_object *>(saved));
        conflict_ = true;
    }
}

PasteStyles::~PasteStyles()
{
    if (conflicts_)
        object_free(conflicts_);
}

void PasteStyles::box_made(t_object *box)
{
    // Without a conflict the table was never made, so conflict_ is tested before the lookup.
    t_symbol *name = conflict_ ? style_of(box) : nullptr;
    t_object *saved = nullptr;
    if (name && hashtab_lookup(conflicts_, name, &saved) == KERNEL_ERR_NONE && saved)
        style_applydifferences(&x_->p_ob, box, name, reinterpret_cast<t_dictionary *>(saved));
}

} // namespace vyl::patcher

void jpatcher_boxstyles_appendtodictionary(t_object *patcher, t_dictionary *d)
{
    t_jpatcher *x = vyl::patcher::as_patcher(patcher);
    if (!x || !d)
        return;
    std::vector<t_symbol *> names;
    std::vector<t_atom> entries;
    std::vector<t_object *> boxes = x->p_boxes->items();
    for (auto box = boxes.rbegin(); box != boxes.rend(); ++box) {
        t_symbol *name = vyl::patcher::style_of(*box);
        // A name is noted before its style is looked up, so a name without a style is also tried
        // just once. With boxes styled A, B, A the result is one entry for A, then one for B.
        if (!name || std::find(names.begin(), names.end(), name) != names.end())
            continue;
        names.push_back(name);
        t_object *style = style_lookup(patcher, name);
        if (!style)
            continue;
        t_dictionary *entry = dictionary_new();
        dictionary_appendsym(entry, _sym_(name), name);
        object_method(style, gensym("appendtodictionary"), entry);
        entries.emplace_back();
        atom_setobj(&entries.back(), entry);
    }
    if (entries.empty())
        return;
    t_atomarray *array = atomarray_new(static_cast<long>(entries.size()), entries.data());
    // The array takes over the entry dictionaries made above and frees them with itself.
    atomarray_flags(array, ATOMARRAY_FLAG_FREECHILDREN);
    dictionary_appendatomarray(d, gensym("styles"), reinterpret_cast<t_object *>(array));
}
