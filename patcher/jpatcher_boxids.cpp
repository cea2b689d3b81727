/*
 * Box ids: "obj-%ld" from the patcher's next box number, or "obj-%s-%ld"
 * with its "boxidprefix", skipping ids a box already has; the id table,
 * which holds every linked box (a box's id is settled before it is
 * linked and never changes), so that a lookup that misses costs no walk
 * of the boxes; and the record of ids changed while a paste is open.
 * An id is never cut: a prefix that could not fit a 256-byte id with any
 * box number is refused when it is set.
 */
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "jpatcher_messages.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/object.h"
#include "vyl/internal/open_table.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/jpatcher.h"

using vyl::patcher::as_patcher;

namespace {

constexpr size_t k_box_id_size = 256;
/* "obj-", "-", the digits of the largest box number and the terminator. */
constexpr size_t k_box_id_frame = 4 + 1 + 20 + 1;

/* Pasting a document links a box for every saved one: an open table adds
   and drops an id without a node of its own. */
struct IdEntry {
    t_symbol *key;
    t_object *box;
};
using Ids = vyl::OpenTable<IdEntry>;

Ids &ids_of(t_jpatcher *x)
{
    return *static_cast<Ids *>(x->p_boxids);
}

} // namespace

namespace vyl::patcher {

void boxids_make(t_jpatcher *x)
{
    x->p_boxids = new Ids();
}

void boxids_free(t_jpatcher *x)
{
    delete static_cast<Ids *>(x->p_boxids);
    x->p_boxids = nullptr;
}

void remember_boxid(t_jpatcher *x, t_object *box)
{
    t_symbol *id = jbox_get_id(box);
    bool added = false;
    if (id && id != _sym_(nothing))
        ids_of(x).insert(id, &added).box = box;
}

void forget_boxid(t_jpatcher *x, t_object *box)
{
    t_symbol *id = jbox_get_id(box);
    IdEntry *found = ids_of(x).find(id);
    if (found && found->box == box)
        ids_of(x).erase(id);
}

void boxids_expect(t_jpatcher *x, size_t boxes)
{
    ids_of(x).reserve(boxes);
}

t_kernel_err attr_get_boxidprefix(t_jpatcher *x, t_object *, long *count, t_atom **atoms)
{
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    atom_setsym(*atoms, x->p_boxidprefix);
    return KERNEL_ERR_NONE;
}

t_kernel_err attr_set_boxidprefix(t_jpatcher *x, t_object *, long count, t_atom *atoms)
{
    t_symbol *prefix = count > 0 ? atom_getsym(atoms) : _sym_(nothing);
    if (std::strlen(prefix->s_name) + k_box_id_frame > k_box_id_size) {
        object_error(&x->p_ob, "boxidprefix: \"%.32s...\" is too long for a box id", prefix->s_name);
        return KERNEL_ERR_GENERIC;
    }
    x->p_boxidprefix = prefix;
    return KERNEL_ERR_NONE;
}

} // namespace vyl::patcher

t_symbol *jpatcher_newobjid(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x)
        return nullptr;
    char text[k_box_id_size];
    for (;;) {
        long long n = static_cast<long long>(x->p_nextboxnumber++);
        if (x->p_boxidprefix && x->p_boxidprefix != _sym_(nothing))
            std::snprintf(text, sizeof text, "obj-%s-%lld", x->p_boxidprefix->s_name, n);
        else
            std::snprintf(text, sizeof text, "obj-%lld", n);
        t_symbol *id = gensym(text);
        if (!jpatcher_getboxfromid(patcher, id))
            return id;
    }
}

t_object *jpatcher_getboxfromid(t_object *patcher, t_symbol *id)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !id || !x->p_boxes)
        return nullptr;
    IdEntry *found = ids_of(x).find(id);
    return found && jbox_get_id(found->box) == id ? found->box : nullptr;
}

void jpatcher_appendnamechange(t_object *patcher, t_symbol *requested, t_symbol *given)
{
    t_jpatcher *x = as_patcher(patcher);
    if (x && x->p_renames && requested && given)
        dictionary_appendsym(x->p_renames, requested, given);
}

t_symbol *jpatcher_getnamechange(t_object *patcher, t_symbol *requested)
{
    t_jpatcher *x = as_patcher(patcher);
    t_symbol *given = nullptr;
    // Every cord end of a document asks; most documents rename nothing,
    // and the entry list's size is cheaper to read than a look-up.
    if (x && x->p_renames && requested && linklist_getsize(x->p_renames->d_entries) > 0 &&
        dictionary_getsym(x->p_renames, requested, &given) == KERNEL_ERR_NONE && given)
        return given;
    return requested;
}
