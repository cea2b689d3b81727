/*
 * The patcher controller's edits of the snapshots an object keeps in its
 * snapshot list (the answer of its "snapshotlist" message).  Each edit is
 * recorded under the category "snapshotlist", so that the snapshot window
 * can tell whether the top undo step is its own, and then applied by a
 * message to the list after the transaction has ended.  Containers are
 * named by their "ID" symbols; the list copies every dictionary it is
 * handed, so a record keeps its own.
 */
#include <vector>

#include "controller_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

using namespace vyl::editing;

// Set on each command recorded in this file; the same symbol is also the message that list_of
// sends.
t_symbol *category()
{
    static t_symbol *const s = gensym("snapshotlist");
    return s;
}

/* The object the first atom names: a moniker or the object itself. */
t_object *object_named(t_jpatchercontroller *x, t_atom *a)
{
    // Both forms arrive here: calls from the program pass the object itself through run, while a
    // replayed record carries the moniker that object_atom put in.
    if (atomisdictionary(a))
        return jpatcher_objectformoniker(x->c_patcher, static_cast<t_object *>(atom_getobj(a)));
    return a->a_type == ATOMTYPE_OBJ ? static_cast<t_object *>(atom_getobj(a)) : nullptr;
}

// The handlers that edit the list give up when this is null, before anything is recorded.
t_object *list_of(t_object *object)
{
    return static_cast<t_object *>(object_method(object, gensym("snapshotlist")));
}

t_atom object_atom(t_jpatchercontroller *x, t_object *object)
{
    t_atom a;
    if (!moniker_atom(x, object, &a))
        atom_setobj(&a, object);
    return a;
}

/* A copy of a dictionary as an atom (a long 0 when there is none). */
t_atom dictionary_copy(t_object *d)
{
    // The 0 keeps the atom count and the positions intact when there is no dictionary. On replay
    // dictionary_at answers null for it, and the handlers for replacing and adding then return
    // without touching the list.
    t_atom a = long_atom(0);
    if (t_object *copy = d ? static_cast<t_object *>(object_clone(d)) : nullptr)
        atom_setobj(&a, copy);
    return a;
}

// Tests the index before the atom is read, so a message that is too short gives null rather than a
// read past the end. The dictionary still belongs to the atoms.
t_dictionary *dictionary_at(long argc, t_atom *argv, long k)
{
    return k < argc && atomisdictionary(argv + k) ? static_cast<t_dictionary *>(atom_getobj(argv + k)) : nullptr;
}

/* The do records of the table, built the same way for a message and for
   a caller who wants only the record. */
std::vector<t_atom> replace_record(t_jpatchercontroller *x, t_object *object, t_symbol *id, t_dictionary *d)
{
    // The order has to be the one msg_replacesnapshot reads: object, id, dictionary. The
    // dictionary is cloned, so the caller keeps its own.
    return {object_atom(x, object), sym_atom(id), dictionary_copy(d ? &d->d_ob : nullptr)};
}

std::vector<t_atom> add_record(t_jpatchercontroller *x, t_object *object, t_dictionary *d, t_atom_long position)
{
    // Here the dictionary is at index 1 and the position at index 2, as msg_addsnapshot reads
    // them.
    return {object_atom(x, object), dictionary_copy(d ? &d->d_ob : nullptr), long_atom(position)};
}

// Serves deleting and moving alike, since both handlers read object, id and position. For a move
// the position is the destination; for a deletion it is the place where undo inserts the container
// again.
std::vector<t_atom> position_record(t_jpatchercontroller *x, t_object *object, t_symbol *id, t_atom_long position)
{
    return {object_atom(x, object), sym_atom(id), long_atom(position)};
}

// Undo uses the same layout with the two names swapped.
std::vector<t_atom> name_record(t_jpatchercontroller *x, t_object *object, t_symbol *id, t_symbol *from, t_symbol *to)
{
    return {object_atom(x, object), sym_atom(id), sym_atom(from), sym_atom(to)};
}

/* One recorded transaction; nothing during a replay. */
void record_transaction(t_jpatchercontroller *x, const char *key, t_symbol *selector, std::vector<t_atom> forward,
                        std::vector<t_atom> backward, t_symbol *undone)
{
    // A replay must not record itself as a new edit. The vectors were filled by the caller and
    // won't reach new_record on this path, so the objects in them are freed here.
    if (replaying(x)) {
        drop_atoms(forward);
        drop_atoms(backward);
        return;
    }
    // The category can be set only between the begin and the end, while there is a current
    // command. record_edit has to come before the end for the same reason: without a command it
    // throws both records away.
    jpatchercontroller_begintransaction_localized(&x->c_ob, gensym(key));
    if (x->c_current)
        undoable_command_set_category(x->c_current, category());
    record_edit(x, selector, forward, undone, backward);
    jpatchercontroller_endtransaction(&x->c_ob);
}

t_atom_long msg_replacesnapshot(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv)
{
    t_object *object = argc >= 3 ? object_named(x, argv) : nullptr;
    t_object *list = object ? list_of(object) : nullptr;
    t_dictionary *d = dictionary_at(argc, argv, 2);
    if (!list || !d)
        return 0;
    t_symbol *id = atom_getsym(argv + 1);
    // The list is asked only outside a replay, and before the change is applied, while the old
    // container can still be found under `id`. If "a" is replaced by a dictionary whose id is "b",
    // redo names "a" and carries the new dictionary, while undo names "b" and carries a copy of
    // the old one.
    if (!replaying(x)) {
        // Undone by putting the container it replaces back in its place.
        auto *newid = static_cast<t_symbol *>(object_method(list, gensym("getcontainerid"), d));
        auto *kept = static_cast<t_object *>(object_method(list, gensym("getcontainerbyid"), id));
        record_transaction(x, "snapshot", s, replace_record(x, object, id, d),
                           {object_atom(x, object), sym_atom(newid), dictionary_copy(kept)}, s);
    }
    object_method(list, gensym("replacecontainer"), id, d);
    return 0;
}

t_atom_long msg_addsnapshot(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv)
{
    t_object *object = argc >= 3 ? object_named(x, argv) : nullptr;
    t_object *list = object ? list_of(object) : nullptr;
    t_dictionary *d = dictionary_at(argc, argv, 1);
    if (!list || !d)
        return 0;
    const t_atom_long position = atom_getlong(argv + 2);
    if (!replaying(x)) {
        // The id comes from the dictionary, not from the list, which doesn't hold the container
        // yet. Undo is a "deletesnapshot" with that id and the same position.
        auto *id = static_cast<t_symbol *>(object_method(list, gensym("getcontainerid"), d));
        record_transaction(x, "snapshot", s, add_record(x, object, d, position),
                           position_record(x, object, id, position), gensym("deletesnapshot"));
    }
    // Tells the list whether the insertion comes from a replay or from a new edit.
    const t_atom_long flag = replaying(x) ? 1 : 0;
    object_method(list, gensym("insertcontainer"), d, position, flag);
    return 0;
}

t_atom_long msg_deletesnapshot(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv)
{
    t_object *object = argc >= 3 ? object_named(x, argv) : nullptr;
    t_object *list = object ? list_of(object) : nullptr;
    if (!list)
        return 0;
    t_symbol *id = atom_getsym(argv + 1);
    const t_atom_long position = atom_getlong(argv + 2);
    if (!replaying(x)) {
        // The copy has to be taken before the deletion below, as it is all that undo has to put
        // back. Undo is an "addsnapshot" at the position the caller gave, which isn't checked
        // against the list.
        auto *kept = static_cast<t_object *>(object_method(list, gensym("getcontainerbyid"), id));
        record_transaction(x, "deletesnapshot", s, position_record(x, object, id, position),
                           {object_atom(x, object), dictionary_copy(kept), long_atom(position)}, gensym("addsnapshot"));
    }
    object_method(list, gensym("deletecontainerandfile"), id);
    return 0;
}

t_atom_long msg_movesnapshot(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv)
{
    t_object *object = argc >= 3 ? object_named(x, argv) : nullptr;
    t_object *list = object ? list_of(object) : nullptr;
    if (!list)
        return 0;
    t_symbol *id = atom_getsym(argv + 1);
    const t_atom_long position = atom_getlong(argv + 2);
    if (!replaying(x)) {
        // The present position must be read before the move. For a container at 2 that is moved to
        // 5, redo carries 5 and undo carries 2.
        auto now = reinterpret_cast<t_atom_long>(object_method(list, gensym("getcontainerposition"), id));
        record_transaction(x, "deletesnapshot", s, position_record(x, object, id, position),
                           position_record(x, object, id, now), s);
    }
    object_method(list, gensym("movecontainer"), id, position);
    return 0;
}

t_atom_long msg_namesnapshot(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv)
{
    t_object *object = argc >= 4 ? object_named(x, argv) : nullptr;
    t_object *list = object ? list_of(object) : nullptr;
    if (!list)
        return 0;
    t_symbol *id = atom_getsym(argv + 1);
    t_symbol *oldname = atom_getsym(argv + 2), *newname = atom_getsym(argv + 3);
    // Called without testing for a replay, because nothing has to be asked of the list first;
    // record_transaction drops the atoms itself in that case. The old name is the one the caller
    // passed, so undo restores that name whatever the list held.
    record_transaction(x, "deletesnapshot", s, name_record(x, object, id, oldname, newname),
                       name_record(x, object, id, newname, oldname), s);
    object_method(list, gensym("namecontainer"), id, newname);
    return 0;
}

t_atom_long msg_autosavesnapshot(t_jpatchercontroller *x, t_symbol *, long argc, t_atom *argv)
{
    t_object *object = argc >= 2 ? object_named(x, argv) : nullptr;
    if (!object)
        return 0;
    static t_symbol *const attribute = gensym("autosavesnapshot");
    // Read once, so that the begin and the end of the transaction are always paired, whatever
    // happens in between.
    const bool own = !replaying(x);
    t_atom target = argv[0];
    if (own) {
        jpatchercontroller_begintransaction_localized(&x->c_ob, attribute);
        if (x->c_current)
            undoable_command_set_category(x->c_current, category());
        // The value is saved for undo before it is set and for redo after it. Both calls read the
        // live attribute, so the setting has to stay between them.
        jpatchercontroller_saveattr(&x->c_ob, 0, 1, &target, attribute);
    }
    object_attr_setlong(object, attribute, atom_getlong(argv + 1));
    if (own) {
        jpatchercontroller_saveattr(&x->c_ob, 1, 1, &target, attribute);
        jpatchercontroller_endtransaction(&x->c_ob);
    }
    // This edit changes an attribute of the object, so it needs no snapshot list, unlike the other
    // handlers.
    return 0;
}

/* Snapshot edits answer 0 whatever happens. */
t_atom_long run(t_object *controller, const char *selector, std::vector<t_atom> atoms)
{
    // Sends the edit as a message, so that a direct call and a replay go through the same handler.
    // The atoms point at the caller's own objects and are not dropped afterwards; the handlers
    // clone the dictionaries they record.
    if (as_controller(controller))
        object_method_typed(controller, gensym(selector), long(atoms.size()), atoms.data(), nullptr);
    return 0;
}

/* A record alone, which the caller owns: null without a controller or
   an object. */
template <typename Build>
t_invocation *record_of(t_object *controller, t_object *object, const char *selector, Build build)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || !object)
        return nullptr;
    // Nothing is recorded or applied here: no transaction is opened and the list isn't touched.
    // The builder runs only after the controller and the object were tested, so it can use both.
    std::vector<t_atom> atoms = build(x, object);
    return new_record(x, gensym(selector), atoms);
}

} // namespace

namespace vyl::editing {

// Each handler is registered with the untyped argument form and gets the selector, a count and the
// atoms, so it has to check the count itself. Most of them reuse the selector they receive as that
// of the redo record, so the names here must be the ones that replay sends.
void snapshots_addmessages(t_class *c)
{
    struct Message {
        const char *name;
        method fn;
    };
    const Message messages[] = {
        {"replacesnapshot", as_method(msg_replacesnapshot)}, {"addsnapshot", as_method(msg_addsnapshot)},
        {"deletesnapshot", as_method(msg_deletesnapshot)},   {"movesnapshot", as_method(msg_movesnapshot)},
        {"namesnapshot", as_method(msg_namesnapshot)},       {"autosavesnapshot", as_method(msg_autosavesnapshot)},
    };
    for (const Message &m : messages)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_GIMME, 0);
}

} // namespace vyl::editing

// The id names the container to be replaced; the new one may bring a different id in its
// dictionary. The caller keeps the dictionary, as the record gets a clone.
t_atom_long jpatchercontroller_replacesnapshot(t_object *controller, t_object *object, t_symbol *id, t_dictionary *d)
{
    return run(controller, "replacesnapshot", {obj_atom(object), sym_atom(id), obj_atom(d)});
}

t_atom_long jpatchercontroller_addsnapshot(t_object *controller, t_object *object, t_dictionary *d,
                                           t_atom_long position)
{
    return run(controller, "addsnapshot", {obj_atom(object), obj_atom(d), long_atom(position)});
}

// The position isn't used to find the container, which goes by its id. It matters for undo, so it
// should be the place the container has now.
t_atom_long jpatchercontroller_deletesnapshot(t_object *controller, t_object *object, t_symbol *id,
                                              t_atom_long position)
{
    return run(controller, "deletesnapshot", {obj_atom(object), sym_atom(id), long_atom(position)});
}

// The position is the destination; the present one is read from the list when the edit is
// recorded.
t_atom_long jpatchercontroller_movesnapshot(t_object *controller, t_object *object, t_symbol *id,
                                            t_atom_long position)
{
    return run(controller, "movesnapshot", {obj_atom(object), sym_atom(id), long_atom(position)});
}

// The old name serves only undo; the list itself is handed just the id and the new name.
t_atom_long jpatchercontroller_namesnapshot(t_object *controller, t_object *object, t_symbol *id, t_symbol *oldname,
                                            t_symbol *newname)
{
    return run(controller, "namesnapshot", {obj_atom(object), sym_atom(id), sym_atom(oldname), sym_atom(newname)});
}

t_atom_long jpatchercontroller_autosavesnapshot(t_object *controller, t_object *object, t_atom_long state)
{
    return run(controller, "autosavesnapshot", {obj_atom(object), long_atom(state)});
}

// Builds the same atoms as the redo half of the recorded edit. A null dictionary is stored as a
// long 0, and such a record does nothing when it is run.
t_invocation *jpatchercontroller_replacesnapshotinvocation(t_object *controller, t_object *object, t_symbol *id,
                                                           t_dictionary *d)
{
    return record_of(controller, object, "replacesnapshot",
                     [=](t_jpatchercontroller *x, t_object *o) { return replace_record(x, o, id, d); });
}

t_invocation *jpatchercontroller_addsnapshotinvocation(t_object *controller, t_object *object, t_dictionary *d,
                                                       t_atom_long position)
{
    return record_of(controller, object, "addsnapshot",
                     [=](t_jpatchercontroller *x, t_object *o) { return add_record(x, o, d, position); });
}

// The redo form of a deletion, which holds no copy of the container. A caller who wants to reverse
// it needs an add record, made while the container still exists.
t_invocation *jpatchercontroller_deletesnapshotinvocation(t_object *controller, t_object *object, t_symbol *id,
                                                          t_atom_long position)
{
    return record_of(controller, object, "deletesnapshot",
                     [=](t_jpatchercontroller *x, t_object *o) { return position_record(x, o, id, position); });
}

t_invocation *jpatchercontroller_movesnapshotinvocation(t_object *controller, t_object *object, t_symbol *id,
                                                        t_atom_long position)
{
    return record_of(controller, object, "movesnapshot",
                     [=](t_jpatchercontroller *x, t_object *o) { return position_record(x, o, id, position); });
}

// For a record that undoes the renaming, pass the two names the other way round.
t_invocation *jpatchercontroller_namesnapshotinvocation(t_object *controller, t_object *object, t_symbol *id,
                                                        t_symbol *oldname, t_symbol *newname)
{
    return record_of(controller, object, "namesnapshot",
                     [=](t_jpatchercontroller *x, t_object *o) { return name_record(x, o, id, oldname, newname); });
}
