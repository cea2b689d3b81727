/*
 * Changes of a snapshot list's containers, made directly or, when the edit
 * comes from the snapshot interface of the client's patcher, recorded by
 * that patcher's controller under the undo category "snapshotlist" and
 * performed by the list messages below ("insertcontainer",
 * "replacecontainer", "deletecontainerandfile", "movecontainer",
 * "namecontainer" and the lookups by "ID").
 */
#include "snapshotlist_record.h"
#include "vyl/eventcontext.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"

namespace vyl::snapshots {
namespace {

/* The snapshot interface's context: class 2 (interface), variant 0x304. */
constexpr long k_interface = 2;
constexpr long k_snapshot_edit = 0x304;

// The context chain is walked through ec_previous to its end, so an edit still counts when other
// contexts were opened on top of the interface's. Class, variant and client must match in the same
// entry; an interface working on another client gives false.
bool in_snapshot_edit(t_object *client)
{
    for (t_eventcontext *c = eventcontext_get(); c; c = c->ec_previous)
        if (c->ec_class == k_interface && c->ec_variant == k_snapshot_edit && c->ec_object == client)
            return true;
    return false;
}

// A client that is itself a patcher is its own answer; otherwise the patcher is looked up under
// "#P" in the client's obex. The result stays null when the lookup finds none, and undo_controller
// then yields no controller.
t_object *patcher_of(t_object *client)
{
    if (object_classname(client) == gensym("jpatcher"))
        return client;
    t_object *patcher = nullptr;
    object_obex_lookup(client, gensym("#P"), &patcher);
    return patcher;
}

/* Deletes the container with its file; an undoable deletion keeps the
   file aside so that an undo can bring it back. */
void delete_container(List *x, t_symbol *id, bool undoable)
{
    const t_atom_long index = container_position(x, id);
    t_dictionary *snapshot = snapshot_at(x, index);
    if (index < 0)
        return;
    // An empty file id means there is no file to hold or delete. The file is dealt with first
    // because erase_container frees the dictionary that names it.
    if (snapshot && *snapshot_getfileid(snapshot)->s_name) {
        if (undoable)
            hold_file(snapshot);
        else
            snapshot_deletefile(snapshot);
    }
    // Must be read before the erase, since afterwards the same index belongs to the container that
    // followed.
    const bool was_current = index == x->current;
    erase_container(x, index);
    follow_deletion(x, index, was_current);
}

// The target counts positions after the moved container has been taken out: in [A, B, C, D],
// moving A to 2 gives [B, C, A, D]. A target equal to the count means the end: moving A to 4
// leaves three containers, so 4 is cut to 3 and the result is [B, C, D, A]. An unknown id, a
// target outside 0 to count, or a move onto itself changes nothing.
void move_container(List *x, t_symbol *id, t_atom_long to)
{
    const t_atom_long from = container_position(x, id);
    const long count = container_count(x);
    if (from < 0 || to < 0 || to > count || from == to)
        return;
    t_dictionary *moved = container_at(x, from);
    // Current is remembered by its container because its index may shift: with [A, B, C] and B
    // current at 1, moving A to 2 gives [B, C, A], and the lookup by id at the end sets current to
    // 0.
    t_dictionary *current = container_at(x, x->current);
    x->containers->erase(x->containers->begin() + from);
    if (to > container_count(x))
        to = container_count(x);
    x->containers->insert(x->containers->begin() + to, moved);
    if (current)
        x->current = container_position(x, container_id(current));
}

void rename_container(List *x, t_symbol *id, t_symbol *name)
{
    if (t_dictionary *snapshot = snapshot_at(x, container_position(x, id)))
        snapshot_setname(snapshot, name);
}

/* ---- The list messages ---- */

void msg_insertcontainer(List *x, t_dictionary *container, t_atom_long index, t_atom_long)
{
    if (!container)
        return;
    // insert_container takes ownership, so the list gets its own copy and the argument stays with
    // the sender.
    t_dictionary *copy = dictionary_clone(container);
    // Puts a file set aside by "deletecontainerandfile" back where the "fileref" names it before
    // the container joins the list; nothing happens when no file is held for it.
    unhold_file(container_snapshot(copy));
    insert_container(x, copy, index);
    notify_changed(x);
}

void msg_appendcontainer(List *x, t_dictionary *container, t_atom_long notify)
{
    if (!container)
        return;
    insert_container(x, dictionary_clone(container), container_count(x));
    if (notify)
        notify_changed(x);
}

void msg_deletecontainerandfile(List *x, t_symbol *id)
{
    delete_container(x, id, true);
    notify_changed(x);
}

void msg_movecontainer(List *x, t_symbol *id, t_atom_long index)
{
    move_container(x, id, index);
    notify_changed(x);
}

void msg_namecontainer(List *x, t_symbol *id, t_symbol *name)
{
    rename_container(x, id, name);
    notify_changed(x);
}

void msg_replacecontainer(List *x, t_symbol *id, t_dictionary *container)
{
    // Both conditions are tested before the clone is made, so an early return has no copy to free.
    const t_atom_long index = container_position(x, id);
    if (index < 0 || !container)
        return;
    t_dictionary *copy = dictionary_clone(container);
    unhold_file(container_snapshot(copy));
    replace_container(x, index, copy);
    notify_changed(x);
}

t_dictionary *msg_getcontainerbyid(List *x, t_symbol *id)
{
    return container_at(x, container_position(x, id));
}

t_symbol *msg_getcontainerid(List *, t_dictionary *container)
{
    return container ? container_id(container) : gensym("");
}

t_atom_long msg_getcontainerposition(List *x, t_symbol *id)
{
    return container_position(x, id);
}

void msg_rewriteorigin(List *x, t_symbol *origin)
{
    snapshotlist_rewriteorigin(&x->ob, origin);
}

} // namespace

t_object *undo_controller(List *x)
{
    if (!in_snapshot_edit(x->client))
        return nullptr;
    t_object *patcher = patcher_of(x->client);
    return patcher ? jpatcher_get_controller(patcher) : nullptr;
}

// With a controller the list is not touched here: the container is handed over uncloned, and the
// change arrives through the list messages, which clone and notify.
void edit_insert(List *x, t_dictionary *container, t_atom_long index)
{
    if (t_object *controller = undo_controller(x))
        jpatchercontroller_addsnapshot(controller, x->client, container, index);
    else
        insert_container(x, dictionary_clone(container), index);
}

void edit_replace(List *x, t_symbol *id, t_dictionary *container)
{
    const t_atom_long index = container_position(x, id);
    if (t_object *controller = undo_controller(x))
        jpatchercontroller_replacesnapshot(controller, x->client, id, container);
    else if (index >= 0)
        replace_container(x, index, dictionary_clone(container));
}

// The controller gets the position along with the id, read while the container is still in the
// list. The direct path passes false, so the file is deleted at once instead of being held for an
// undo.
void edit_delete(List *x, t_symbol *id)
{
    if (t_object *controller = undo_controller(x))
        jpatchercontroller_deletesnapshot(controller, x->client, id, container_position(x, id));
    else
        delete_container(x, id, false);
}

void edit_move(List *x, t_symbol *id, t_atom_long index)
{
    if (t_object *controller = undo_controller(x))
        jpatchercontroller_movesnapshot(controller, x->client, id, index);
    else
        move_container(x, id, index);
}

void edit_rename(List *x, t_symbol *id, t_symbol *name)
{
    // Looked up first because the controller is given the old name beside the new one; an unknown
    // id ends the edit before anything is recorded.
    t_dictionary *snapshot = snapshot_at(x, container_position(x, id));
    if (!snapshot)
        return;
    if (t_object *controller = undo_controller(x))
        jpatchercontroller_namesnapshot(controller, x->client, id, snapshot_getname(snapshot), name);
    else
        rename_container(x, id, name);
}

void list_addmethods(t_class *c)
{
    struct Message {
        const char *name;
        method fn;
    };
    const Message messages[] = {
        {"insertcontainer", as_method(msg_insertcontainer)},
        {"appendcontainer", as_method(msg_appendcontainer)},
        {"deletecontainerandfile", as_method(msg_deletecontainerandfile)},
        {"movecontainer", as_method(msg_movecontainer)},
        {"namecontainer", as_method(msg_namecontainer)},
        {"replacecontainer", as_method(msg_replacecontainer)},
        {"getcontainerbyid", as_method(msg_getcontainerbyid)},
        {"getcontainerid", as_method(msg_getcontainerid)},
        {"getcontainerposition", as_method(msg_getcontainerposition)},
        {"rewriteorigin", as_method(msg_rewriteorigin)},
        {"notify", as_method(database_notify)},
    };
    // ATOMTYPE_CANT keeps these typed, pointer-taking functions from being called with plain
    // atoms.
    for (const Message &m : messages)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
}

} // namespace vyl::snapshots
