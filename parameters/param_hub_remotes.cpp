/*
 * The remote-control objects of a device ("sorn.remote~"), which the host
 * knows by slot: each gather takes them from the holder's "_remote_hash",
 * ordered by the slot each had last ("lastindex"), and each swap tells
 * each its slot.  The host saves and restores the slots by box path.
 */
#include <algorithm>
#include <cstdint>

#include "param_hub_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/attr_args.h"
#include "vyl/typedcall.h"

namespace vyl::params {
namespace {

// Looked up on the first call and kept in a static, as tell_index needs it for each remote it
// tells.
t_symbol *sym_index()
{
    static t_symbol *const s = gensym("index");
    return s;
}

/* A remote whose last slot is -1 goes after every other. */
uint64_t last_index(t_object *remote)
{
    // The cast to unsigned turns -1 into 18446744073709551615, the largest 64-bit value, so a
    // plain less-than sorts it behind the slots 0, 1, 2 and so on.
    return uint64_t(object_attr_getlong(remote, gensym("lastindex")));
}

// The sort is stable, so remotes with equal last slots keep the order they came in. With A at -1,
// B at 2, C at -1 and D at 0 the result is D, B, A, C.
void sort_by_last_index(std::vector<t_object *> &remotes)
{
    std::stable_sort(remotes.begin(), remotes.end(),
                     [](t_object *a, t_object *b) { return last_index(a) < last_index(b); });
}

void tell_index(t_object *remote, t_atom_long index)
{
    object_method_long(remote, sym_index(), index, nullptr);
}

// An empty slot is skipped but still counted: in a list of A, null, C, A is told 0 and C is told
// 2.
void tell_slots(const std::vector<t_object *> &remotes)
{
    for (size_t slot = 0; slot < remotes.size(); ++slot)
        if (remotes[slot])
            tell_index(remotes[slot], t_atom_long(slot));
}

// Null when the owner has been freed or holds no "_remote_hash", which callers treat as having no
// remotes.
t_hashtab *remote_table(t_param_hub *x)
{
    t_object *table = nullptr;
    if (!x->owner || object_obex_lookup(x->owner, gensym("_remote_hash"), &table) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_hashtab *>(table);
}

// The remotes come in the table's key order, which says nothing about slots, so whoever needs an
// order must sort the result.
std::vector<t_object *> registered_remotes(t_param_hub *x)
{
    std::vector<t_object *> out;
    t_hashtab *table = remote_table(x);
    if (!table)
        return out;
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    hashtab_getkeys(table, &count, &keys);
    for (t_atom_long k = 0; k < count; ++k) {
        t_object *remote = nullptr;
        if (hashtab_lookup(table, keys[k], &remote) == KERNEL_ERR_NONE && remote)
            out.push_back(remote);
    }
    // The key array was allocated for this call and is freed here; the table keeps its own
    // entries.
    sysmem_freeptr(keys);
    return out;
}

// True only for a remote directly in that patcher; one in a subpatcher has the subpatcher as its
// "#P".
bool sits_in(t_object *remote, t_object *patcher)
{
    t_object *in = nullptr;
    return object_obex_lookup(remote, gensym("#P"), &in) == KERNEL_ERR_NONE && in == patcher;
}

t_object *box_of(t_object *remote)
{
    t_object *box = nullptr;
    return object_obex_lookup(remote, gensym("#B"), &box) == KERNEL_ERR_NONE ? box : nullptr;
}

// The answer goes through the pointer and the return value is 0 either way. Asking may itself
// gather and swap the sets, when the remotes were never gathered.
t_atom_long hub_getremotecount(t_param_hub *x, t_atom_long *count)
{
    if (!count)
        return 0;
    *count = param_hub_ensure_current(x, &HubSet::remote_count);
    return 0;
}

// Answers -1 when the path finds nothing, when there is no current set or when the object found is
// not among its remotes. Unlike the count, this does not gather first.
t_atom_long hub_getremoteindex(t_param_hub *x, t_symbol *path, t_atom_long *index)
{
    if (!index)
        return 0;
    *index = -1;
    t_object *found = x->owner && path ? jpatcher_resolveobj_boxpath(x->owner, path) : nullptr;
    HubSet *set = x->state->current;
    if (!found || !set)
        return 0;
    // The object found is not null here, so a slot emptied by param_hub_forget_remote cannot
    // match.
    auto at = std::find(set->remotes.begin(), set->remotes.end(), found);
    if (at != set->remotes.end())
        *index = t_atom_long(at - set->remotes.begin());
    return 0;
}

void hub_resendremotes(t_param_hub *x)
{
    if (HubSet *set = x->state->current)
        for (t_object *remote : set->remotes)
            if (remote)
                object_method(remote, gensym("relink"));
}

// Each value is the "lastindex" the remote itself reports, not its place in the list. Empty slots,
// and remotes without a box or box path, leave no entry.
t_atom_long hub_saveremotestodictionary(t_param_hub *x, t_dictionary *d)
{
    HubSet *set = x->state->current;
    if (!d || !set)
        return -1;
    for (t_object *remote : set->remotes)
        if (t_object *box = remote ? box_of(remote) : nullptr)
            if (t_symbol *path = jbox_get_boxpath(box))
                dictionary_appendlong(d, path, object_attr_getlong(remote, gensym("lastindex")));
    return 0;
}

// The pointer must hold null on entry, and the text then belongs to the caller. Without a current
// set nothing is written and the answer is -1.
t_atom_long hub_saveremotestojson(t_param_hub *x, char **text)
{
    if (!text || *text)
        return -1;
    t_dictionary *d = dictionary_new();
    t_atom_long result = hub_saveremotestodictionary(x, d);
    if (result == 0)
        *text = param_hub_json_text(d);
    object_free(d);
    return result == 0 && *text ? 0 : -1;
}

t_atom_long hub_restoreremotesfromdictionary(t_param_hub *x, t_dictionary *d)
{
    if (!d || !x->owner)
        return -1;
    // Every remote first loses its slot, so those the dictionary does not name sort behind those
    // it does. If it gives B slot 0 and A slot 1 and knows nothing of C, the order becomes B, A,
    // C.
    for (t_object *remote : registered_remotes(x))
        tell_index(remote, -1);
    long count = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys(d, &count, &keys);
    for (long k = 0; k < count; ++k) {
        t_atom_long slot = 0;
        t_object *found = jpatcher_resolveobj_boxpath(x->owner, keys[k]);
        if (found && dictionary_getlong(d, keys[k], &slot) == KERNEL_ERR_NONE)
            tell_index(found, slot);
    }
    dictionary_freekeys(d, count, keys);
    HubSet *set = x->state->current;
    // The current set is put in the restored order at once, without a gather. Empty slots drop out
    // and the remotes are numbered anew from 0, so saved slots 0 and 5 become 0 and 1. The sort
    // reads "lastindex" back, so it must come after the slots were told above.
    if (set && !set->remotes.empty()) {
        std::vector<t_object *> present;
        for (t_object *remote : set->remotes)
            if (remote)
                present.push_back(remote);
        sort_by_last_index(present);
        set->remotes = present;
        tell_slots(set->remotes);
    }
    return 0;
}

t_atom_long hub_restoreremotesfromjson(t_param_hub *x, const char *text)
{
    return param_hub_from_json(x, text, hub_restoreremotesfromdictionary);
}

} // namespace

// Symbols are unique for their text, so comparing the pointers is enough.
bool param_hub_is_remote(t_object *x)
{
    static t_symbol *const name = gensym("sorn.remote~");
    return x && object_classname(x) == name;
}

void param_hub_gather_remotes(t_param_hub *x, HubSet &target, long toplevel)
{
    std::vector<t_object *> all = registered_remotes(x), list;
    HubSet *current = x->state->current;
    // Under the top-level rule the remotes directly in the holder are taken from the current set,
    // while those in subpatchers come from the table. A remote in the holder itself that the
    // current set lacks is not listed by this branch.
    if (toplevel && current && !current->remotes.empty()) {
        for (t_object *remote : current->remotes)
            if (remote && sits_in(remote, x->owner))
                list.push_back(remote);
        for (t_object *remote : all)
            if (!sits_in(remote, x->owner))
                list.push_back(remote);
    } else {
        list = all;
    }
    // Zero rather than -1 also when nothing is found, so that the set counts as gathered and a
    // later count does not gather again.
    target.remote_count = 0;
    if (list.empty())
        return;
    sort_by_last_index(list);
    target.remotes = list;
    target.remote_count = t_atom_long(list.size());
}

// Being attached lets the hub receive the remotes' notices. The slots told are the places in the
// list, so the list must already be sorted.
void param_hub_attach_remotes(t_param_hub *x, HubSet &set)
{
    for (t_object *remote : set.remotes)
        if (remote)
            object_attach_byptr_register(&x->ob, remote, gensym("nobox"));
    tell_slots(set.remotes);
}

void param_hub_detach_remotes(t_param_hub *x, HubSet &set)
{
    for (t_object *remote : set.remotes)
        if (remote)
            object_detach_byptr(&x->ob, remote);
}

// The slot is emptied, not erased, so the others keep their numbers: A, B, C without B becomes A,
// null, C, and C is still at 2. This is why the loops over the remotes test for null.
void param_hub_forget_remote(t_param_hub *x, t_object *remote)
{
    object_detach_byptr(&x->ob, remote);
    if (HubSet *set = x->state->current)
        std::replace(set->remotes.begin(), set->remotes.end(), remote, static_cast<t_object *>(nullptr));
}

// ATOMTYPE_CANT means the arguments are not checked against a type list, so a caller must pass
// exactly what the function's signature takes.
void param_hub_addremotemethods(t_class *c)
{
    class_addmethod(c, as_method(hub_getremotecount), "getremotecount", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_getremoteindex), "getremoteindex", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_resendremotes), "resendremotes", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_saveremotestodictionary), "saveremotestodictionary", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_saveremotestojson), "saveremotestojson", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_restoreremotesfromdictionary), "restoreremotesfromdictionary", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_restoreremotesfromjson), "restoreremotesfromjson", ATOMTYPE_CANT, 0);
}

} // namespace vyl::params
