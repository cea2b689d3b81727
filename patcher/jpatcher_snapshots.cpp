/*
 * A top-level patcher as a client of the snapshot layer: the snapshot
 * list it gets when it owns its load, and the messages the list sends it:
 * whether a snapshot can be taken (its parameter hub holds parameters),
 * the name of a snapshot, the payload of one ({"valuedictionary": V} with
 * the hub's values) and the application of a stored payload, which gives
 * the values back to the hub, hands each child snapshot to the object of
 * the box its box path names and ends with the after-restore calls.
 */
#include "jpatcher_messages.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/defer.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jpatcher.h"

namespace vyl::patcher {
namespace {

// The obex key of the snapshot list. Storing, lookup and removal all go through this function, so
// they cannot drift apart.
t_symbol *sym_list()
{
    static t_symbol *const s = gensym("jpatcher_snaphotlist");
    return s;
}

t_symbol *sym_valuedictionary()
{
    static t_symbol *const s = gensym("valuedictionary");
    return s;
}

// The hook may be unset, in which case the patcher is treated as having no hub; callers must
// handle null.
t_object *hub_of(t_jpatcher *x)
{
    auto get = parameter_hooks().get_hub_for_patcher;
    return get ? get(&x->p_ob, 0) : nullptr;
}

t_atom_long msg_cansnapshot(t_jpatcher *x)
{
    t_object *hub = hub_of(x);
    return hub && reinterpret_cast<t_atom_long>(object_method(hub, gensym("hasparameters"))) != 0 ? 1 : 0;
}

t_symbol *msg_snapshotname(t_jpatcher *x)
{
    return x->p_name;
}

// Builds a new dictionary and hands it to the caller through payload. The type, subtype and name
// are written before the dictionaries are made, so they can be set even though payload stays null;
// payload alone tells whether it worked.
void msg_createsnapshotpayload(t_jpatcher *x, t_symbol **type, t_symbol **subtype, t_symbol **name,
                               t_dictionary **payload)
{
    if (!payload)
        return;
    *payload = nullptr;
    t_object *hub = hub_of(x);
    if (!hub)
        return;
    if (type)
        *type = gensym("patcher");
    if (subtype)
        *subtype = gensym("Undefined");
    if (name)
        *name = x->p_name;
    t_dictionary *values = dictionary_new();
    t_dictionary *made = dictionary_new();
    // Either allocation may fail by itself, so the one that succeeded is freed and payload keeps
    // its null.
    if (!values || !made) {
        if (values)
            object_free(values);
        if (made)
            object_free(made);
        return;
    }
    object_method(hub, gensym("getvaluedictionary"), values);
    // The values become part of the outer dictionary here and are not freed separately afterwards.
    dictionary_appenddictionary(made, sym_valuedictionary(), reinterpret_cast<t_object *>(values));
    *payload = made;
}

/* Each entry of "childsnapshots" that is a dictionary with a box path
   goes to the object of that box; paths that no longer resolve are
   skipped. */
void apply_children(t_jpatcher *x, t_dictionary *children)
{
    long count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(children, &count, &keys) != KERNEL_ERR_NONE)
        return;
    for (long k = 0; k < count; ++k) {
        t_object *entry = nullptr;
        t_symbol *path = nullptr;
        // A bad entry is skipped rather than ending the loop, so the remaining children are still
        // restored and the keys are still freed below.
        if (dictionary_getdictionary(children, keys[k], &entry) != KERNEL_ERR_NONE || !entry ||
            dictionary_getsym(reinterpret_cast<t_dictionary *>(entry), gensym("boxpath"), &path) != KERNEL_ERR_NONE ||
            !path)
            continue;
        t_object *box = jpatcher_resolvebox_boxpath(&x->p_ob, path);
        t_object *object = box ? jbox_get_object(box) : nullptr;
        // The object is asked first whether it has the method, so boxes whose object takes no
        // snapshots are passed over.
        if (object && zgetfn(object, gensym("applysnapshot")))
            object_method(object, gensym("applysnapshot"), entry);
    }
    // The key array was allocated by dictionary_getkeys_ordered and has to be given back; the
    // entries belong to the dictionary and are not freed here.
    dictionary_freekeys(children, count, keys);
}

// Has the signature that defer_low calls, hence the unused arguments.
void mark_valid(t_jpatcher *x, t_symbol *, short, t_atom *)
{
    object_attr_setchar(&x->p_ob, gensym("snapshotvalid"), 1);
}

// The patcher's own values go to the hub before the children are handed theirs, and the
// after-restore step runs once both are done. Children are restored even without a hub, and a null
// payload still leads to the closing calls.
void msg_applysnapshotpayload(t_jpatcher *x, t_dictionary *payload)
{
    if (payload) {
        t_object *hub = hub_of(x);
        t_object *values = nullptr;
        if (hub && dictionary_getdictionary(payload, sym_valuedictionary(), &values) == KERNEL_ERR_NONE && values)
            object_method(hub, gensym("setvaluedictionary"), values);
        t_object *children = nullptr;
        if (dictionary_getdictionary(payload, gensym("childsnapshots"), &children) == KERNEL_ERR_NONE && children)
            apply_children(x, reinterpret_cast<t_dictionary *>(children));
    }
    after_snapshot_restore(x);
    // Queued at the back of the low-priority queue, so the flag is set only after work that was
    // already waiting there, including what the restore itself deferred.
    defer_low(x, as_method(mark_valid), nullptr, 0, nullptr);
}

void msg_getsearchdata(t_jpatcher *x, void *, t_symbol **name, t_symbol **kind)
{
    if (name)
        *name = x->p_name;
    if (kind)
        *kind = gensym("patcher");
}

t_object *msg_getsnapshotlist(t_jpatcher *x)
{
    return jpatcher_get_snapshotlist(&x->p_ob);
}

/* "autosavesnapshot" (not saved) is the list's "autosave", for the
   windows' menus. */
t_kernel_err autosave_get(t_jpatcher *x, t_object *, long *count, t_atom **atoms)
{
    char alloc = 0;
    // atom_alloc supplies room for one atom if the caller brought none, so atoms may be written
    // without a further check.
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    atom_setlong(*atoms, object_attr_getlong(&x->p_ob, gensym("autosave")));
    *count = 1;
    return KERNEL_ERR_NONE;
}

// Only the first atom is used; an empty list is an error and leaves the setting as it was.
t_kernel_err autosave_set(t_jpatcher *x, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    return object_attr_setlong(&x->p_ob, gensym("autosave"), atom_getlong(atoms));
}

} // namespace

// Everything hangs on the list: if the hook is unset or returns null, neither the messages nor the
// attribute are added, and the patcher does not take part in snapshots.
void snapshots_setup(t_jpatcher *x, t_dictionary *d)
{
    auto setup = parameter_hooks().snapshotlist_setup;
    t_symbol *types[2] = {gensym("patcher"), gensym("list")};
    t_object *list = setup ? setup(&x->p_ob, gensym("snapshotlist"), object_classname(x), 2, types, d, 0) : nullptr;
    if (!list)
        return;
    // Stored as a reference only, so the obex does not own the list and snapshots_free has to free
    // it.
    object_obex_storeflags(x, sym_list(), list, OBJ_FLAG_REF);
    struct Entry {
        method fn;
        const char *name;
    };
    const Entry entries[] = {
        {as_method(msg_cansnapshot), "cansnapshot"},
        {as_method(msg_snapshotname), "snapshotname"},
        {as_method(msg_createsnapshotpayload), "createsnapshotpayload"},
        {as_method(msg_applysnapshotpayload), "applysnapshotpayload"},
        {as_method(msg_getsearchdata), "getsearchdata"},
        {as_method(msg_getsnapshotlist), "getsnapshotlist"},
    };
    // Added to this one object rather than to its class, so patchers without a list do not answer
    // these messages. The CANT type keeps them from being called as ordinary messages with atoms.
    for (const Entry &e : entries)
        object_addmethod(&x->p_ob, e.fn, e.name, ATOMTYPE_CANT, 0);
    t_object *attr = attribute_new("autosavesnapshot", _sym_(long), 0, as_method(autosave_get), as_method(autosave_set));
    // Once added, the attribute belongs to the object; it is freed here only if adding it failed.
    if (attr && object_addattr(&x->p_ob, attr) != KERNEL_ERR_NONE)
        object_free(attr);
}

// A second call does nothing, because the list can no longer be found after the first.
void snapshots_free(t_jpatcher *x)
{
    t_object *list = jpatcher_get_snapshotlist(&x->p_ob);
    if (!list)
        return;
    auto remove_all = parameter_hooks().snapshotlist_deleteallsnapshots;
    // Stored snapshots are deleted only for a patcher without a file name; for one that has a name
    // they are left in place when it closes.
    if (remove_all && (!x->p_filename || !*x->p_filename->s_name))
        remove_all(list);
    // Taken out of the obex before it is freed, so a lookup made while the list is being freed
    // yields null instead of a dying object.
    object_obex_chuck(x, sym_list());
    object_free(list);
}

// Symbols are unique per string, so comparing pointers is enough. Without a list the answer is
// false for these two keys as well.
bool snapshots_keeps(t_jpatcher *x, t_symbol *key)
{
    return (key == gensym("autosave") || key == gensym("snapshot")) && jpatcher_get_snapshotlist(&x->p_ob);
}

// True only if a restore was really carried out; a missing list or hook gives false, just like a
// restore that reports zero.
bool snapshots_initial_restore(t_jpatcher *x)
{
    t_object *list = jpatcher_get_snapshotlist(&x->p_ob);
    auto restore = parameter_hooks().snapshotlist_initial_restore;
    return list && restore && restore(list) != 0;
}

void snapshots_write(t_jpatcher *x, t_dictionary *d)
{
    t_object *list = jpatcher_get_snapshotlist(&x->p_ob);
    if (auto write = parameter_hooks().snapshotlist_appendtodictionary; list && write)
        write(list, d);
}

void snapshots_renamed(t_jpatcher *x)
{
    t_object *list = jpatcher_get_snapshotlist(&x->p_ob);
    // The list takes the patcher's name as its origin, so this has to be called after p_name has
    // been updated.
    if (auto rewrite = parameter_hooks().snapshotlist_rewriteorigin; list && rewrite && x->p_name)
        rewrite(list, x->p_name);
}

void snapshots_devalidate(t_jpatcher *x)
{
    t_object *list = jpatcher_get_snapshotlist(&x->p_ob);
    if (auto devalidate = parameter_hooks().snapshotlist_devalidate; list && devalidate)
        devalidate(list);
}

void snapshots_fileusage(t_jpatcher *x, void *usage)
{
    t_object *list = jpatcher_get_snapshotlist(&x->p_ob);
    if (auto files = parameter_hooks().snapshotlist_fileusage; list && files && usage)
        files(list, usage);
}

} // namespace vyl::patcher

// The single way to reach the list. Null covers a wrong or null object, a patcher that never got a
// list and one whose list was already removed; the functions above treat all of these as nothing
// to do.
t_object *jpatcher_get_snapshotlist(t_object *patcher)
{
    t_object *list = nullptr;
    if (!vyl::patcher::as_patcher(patcher) ||
        object_obex_lookup(patcher, vyl::patcher::sym_list(), &list) != KERNEL_ERR_NONE)
        return nullptr;
    return list;
}
