/*
 * The patcher controller's edits of box rectangles, box and patcher
 * attributes, and the making and removing of boxes.  Each follows one pattern: while an undo,
 * a redo or a log replay runs it only applies its change; otherwise it
 * opens a transaction, records the state before the change into the undo
 * list, applies the change, records the state after it (or its own
 * message) into the do list and ends the transaction.
 */
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "controller_internal.h"
#include "vyl/jstyle.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jboxgroup.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/objectcollection.h"
#include "vyl/internal/messstack.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jbox.h"

namespace {

using namespace vyl::editing;

// Bits for two different messages: the PLACE_ flags belong to msg_newobjects and the SETBOXRECT_
// flags to msg_setboxrect. The two sets are never tested on the same number.
enum { PLACE_ADDTORECENT = 2048, PLACE_AUTOCONNECT = 1024, SETBOXRECT_OWNTRANSACTION = 1, SETBOXRECT_SCALEFONT = 2 };

// Merging goes with the match and hash functions passed for "setboxrect"; the record of a removal
// is kept and passes null for both.
enum { MODE_MERGE = 1, MODE_KEEP = 4 };

/* Every new box joins the recently made ones of its patcher's namespace. */
void add_new_boxes_to_recent(t_jpatchercontroller *x)
{
    long count = 0;
    t_atom *boxes = nullptr;
    // Reads the patcher's log of new objects, so it has to run after the boxes are made and before
    // msg_newobjects ends that log.
    if (jpatcher_getnewobjects(x->c_patcher, &count, &boxes) == KERNEL_ERR_NONE) {
        t_symbol *name_space = object_attr_getsym(x->c_patcher, gensym("classnamespace"));
        for (long k = 0; k < count; ++k)
            objectcollection_addobject(name_space, gensym("recent"), static_cast<t_object *>(atom_getobj(boxes + k)));
    }
    sysmem_freeptr(boxes);
}

/* "setboxrect" as recorded: the message with its box as a moniker. */
void record_setboxrect(t_jpatchercontroller *x, t_object *box, long argc, t_atom *argv)
{
    // A box that is removed and made again by undo is a different object, so a pointer in the
    // record would go stale. If no moniker can be made, nothing is recorded.
    t_atom moniker;
    if (!x->c_current || !moniker_atom(x, box, &moniker))
        return;
    std::vector<t_atom> atoms(argv, argv + argc);
    // Slot 2 is the box in the layout rectname, flags, box, x, y, width, height. The flags are
    // recorded as they came; on replay the own-transaction bit has no effect, because
    // msg_setboxrect also requires that nothing is replaying.
    atoms[2] = moniker;
    t_invocation *done = new_record(x, gensym("setboxrect"), atoms);
    undoable_command_add_invocation(x->c_current, x->c_current->c_do, MODE_MERGE, done,
                                    jpatchercontroller_match_setboxrect_invocation,
                                    jpatchercontroller_hash_setboxrect_invocation);
}

/* What the boxes of an undone or redone removal are like now, for the
   replayed command's other list; else the boxes with their cords into
   the current command's undo list. */
long record_removed_boxes(t_jpatchercontroller *x, bool refresh, long n, t_atom *boxes)
{
    t_undoable_command *replayed = undomanager_currentcommand(x->c_undomanager);
    if (replayed && refresh) {
        // Undoing an insertion removes the boxes it made, and a later redo makes them again from
        // the do list, so that list takes their present state. While redoing, the undo list is the
        // one to bring up to date.
        t_linklist *list = undomanager_insideundo(x->c_undomanager) ? replayed->c_do : replayed->c_undo;
        jpatchercontroller_refreshboxes(&x->c_ob, replayed, list, 16, n, boxes);
        return 0;
    }
    // A replayed removal without refreshing has nothing to record into.
    if (!x->c_current)
        return 0;
    return jpatchercontroller_saveboxes(&x->c_ob, x->c_current, x->c_current ? x->c_current->c_undo : nullptr, 16, n,
                                        boxes);
}

/* The ids of the boxes that resolve: box atoms of direct callers point at
   boxes that a removal frees. */
std::vector<t_symbol *> ids_of(t_jpatchercontroller *x, long n, t_atom *boxes)
{
    // Must be called before the removal, while the atoms still resolve. Ids can be looked up again
    // afterwards without touching a freed box.
    std::vector<t_symbol *> ids;
    for (long k = 0; k < n; ++k)
        if (t_object *box = jpatcher_boxfromatom(x->c_patcher, boxes + k))
            ids.push_back(jbox_get_id(box));
    return ids;
}

/* The boxes in the order of the patcher's box list, back to front, so
   that views hear them leave in stacking order.  Atoms that name no box
   keep their place at the end. */
std::vector<t_atom> in_box_list_order(t_jpatchercontroller *x, long n, t_atom *boxes)
{
    long count = 0;
    t_atom *all = nullptr;
    jpatcher_getboxes(x->c_patcher, &count, &all);
    // Maps each box to its index in the patcher's list, so the list is walked once instead of once
    // for each box asked for.
    std::unordered_map<t_object *, long> position;
    for (long k = 0; k < count; ++k)
        position.emplace(static_cast<t_object *>(atom_getobj(all + k)), k);
    sysmem_freeptr(all);
    std::vector<std::pair<long, t_atom>> keyed;
    for (long k = 0; k < n; ++k) {
        auto found = position.find(jpatcher_boxfromatom(x->c_patcher, boxes + k));
        // Atoms without a box get keys from count upwards, past every real position. With five
        // boxes in the patcher and three atoms that name box 3, nothing and box 0, the keys are 3,
        // 6 and 0, which gives the order box 0, box 3, then the unresolved atom.
        keyed.emplace_back(found == position.end() ? count + k : found->second, boxes[k]);
    }
    // Only the keys are compared, as atoms have no order of their own. Equal keys arise when the
    // same box is named twice, and the stable sort then keeps the order given.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<t_atom> ordered;
    for (const auto &entry : keyed)
        ordered.push_back(entry.second);
    return ordered;
}

// Tells whether a removal went through: a single id that still finds a box is enough for
// msg_removeobjects to treat the whole removal as failed.
bool any_left(t_jpatchercontroller *x, const std::vector<t_symbol *> &ids)
{
    for (t_symbol *id : ids)
        if (jpatcher_getboxfromid(x->c_patcher, id))
            return true;
    return false;
}

} // namespace

namespace vyl::editing {

/* A box whose object the message debugger holds is not removed. */
bool held_by_debugger(t_jpatchercontroller *x, long n, t_atom *boxes, const char *name)
{
    for (long k = 0; k < n; ++k) {
        t_object *object = jbox_get_object(jpatcher_boxfromatom(x->c_patcher, boxes + k));
        // The first held object ends the search and refuses the whole request, so a selection is
        // not removed in part.
        if (object && msg_stack_contains_object(object)) {
            object_error(object, "%s: object in use by debugger", name);
            return true;
        }
    }
    return false;
}

// Takes seven atoms: rectname, flags, box, x, y, width and height. An atom that names no box
// changes no rectangle and answers 0.
t_atom_long msg_setboxrect(t_jpatchercontroller *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 7 || !argv)
        return -1;
    t_symbol *rectname = atom_getsym(argv);
    const long flags = static_cast<long>(atom_getlong(argv + 1));
    t_object *box = jpatcher_boxfromatom(x->c_patcher, argv + 2);
    // Without the flag no old rectangle is saved here, and the do record joins whatever command is
    // already open. A caller that leaves the flag out therefore has to look after the undo side
    // itself.
    const bool own = !replaying(x) && (flags & SETBOXRECT_OWNTRANSACTION);
    if (own) {
        jpatchercontroller_begintransaction_localized(&x->c_ob, gensym("setboxrect"));
        // The old rectangle must be saved before the box moves, since undo restores from it.
        jpatchercontroller_dosaveboxrects(&x->c_ob, nullptr, rectname, 1, argv + 2);
    }
    t_atom_long result = 0;
    if (box) {
        select_replayed(x, box);
        object_deleteattr(box, gensym("boxtextinfo"));
        // The record is made from the message's own arguments and not from the box, so it can be
        // written before the rectangle is set.
        if (!replaying(x))
            record_setboxrect(x, box, argc, argv);
        t_rect r = {atom_getfloat(argv + 3), atom_getfloat(argv + 4), atom_getfloat(argv + 5), atom_getfloat(argv + 6)};
        result = flags & SETBOXRECT_SCALEFONT
                     ? jbox_setrect_scalefontsize(box, rectname, &r)
                     : jbox_setrect(reinterpret_cast<t_jbox *>(box), rectname, r.x, r.y, r.width, r.height);
    }
    if (own)
        jpatchercontroller_endtransaction(&x->c_ob);
    return result;
}

// Takes the flags followed by one atom for each box to make; "flags, a, b" makes two boxes as one
// "insertobjects" edit.
t_atom_long msg_newobjects(t_jpatchercontroller *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 1 || !argv)
        return -1;
    const long flags = static_cast<long>(atom_getlong(argv));
    const long count = argc - 1;
    const bool record = !replaying(x);
    const bool autoconnect = flags & PLACE_AUTOCONNECT;
    // The selections are saved before the first new box exists and freed only after
    // processnewobjects has run. Both steps test the same flag, so they stay paired.
    if (autoconnect)
        jpatchercontroller_saveselections(&x->c_ob);
    if (record)
        jpatchercontroller_begintransaction_localized(&x->c_ob, gensym(count == 1 ? "insertobject" : "insertobjects"));
    // Making the boxes, processing them and adding them to the recent ones all have to happen
    // while this log is open, because the log is how the later steps learn which boxes are new.
    jpatcher_beginlognewobjects(x->c_patcher);
    t_atom made;
    // The result atom is overwritten on each pass and not read; the boxes are found through the
    // log instead.
    for (long k = 1; k < argc; ++k)
        object_method_typed(x->c_patcher, gensym("newobject"), 1, argv + k, &made);
    jpatchercontroller_processnewobjects(&x->c_ob, x->c_view, flags);
    if (flags & PLACE_ADDTORECENT)
        add_new_boxes_to_recent(x);
    if (autoconnect)
        jpatchercontroller_freesavedselections(&x->c_ob);
    // With c_keepnewobjects set, the log stays open past this call, so ending it falls to other
    // code. In that case a replay answers -1, where it would otherwise answer 0.
    if (!x->c_keepnewobjects)
        jpatcher_endlognewobjects(x->c_patcher);
    t_atom_long result = record ? jpatchercontroller_endtransaction(&x->c_ob) : 0;
    return x->c_keepnewobjects && !record ? -1 : result;
}

/* Groups the removal would leave with fewer than two members go first,
   as edits of their own inside the removal, so undo brings them back. */
void dissolve_groups(t_jpatchercontroller *x, long n, t_atom *boxes)
{
    // Called once the removal's transaction is open, so that the ungrouping lands in the same
    // command. Atoms that resolve to nothing are passed over, and with none left the view is not
    // asked.
    std::vector<t_object *> found;
    for (long k = 0; k < n; ++k)
        if (t_object *box = resolve_target(x->c_patcher, boxes + k))
            found.push_back(box);
    if (!found.empty())
        patcherview_freegroup_withboxes(jpatcher_get_firstview(x->c_patcher), long(found.size()), found.data());
}

// Order matters here: records and saved state are taken while the boxes exist, then the patcher
// removes them, and only then is it decided whether the transaction is ended or cancelled.
t_atom_long msg_removeobjects(t_jpatchercontroller *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 1 || !argv)
        return -1;
    bool refresh = true;
    // A leading integer is the refresh flag and not a box: "0 a b" removes a and b without
    // refreshing, while "a b" refreshes by default. An integer on its own leaves no box and
    // answers -1.
    if (argv->a_type == ATOMTYPE_LONG) {
        refresh = atom_getlong(argv) != 0;
        ++argv;
        --argc;
    }
    if (argc < 1)
        return -1;
    const char *name = transaction_name(gensym(argc >= 2 ? "removeobjects" : "removeobject"));
    // Asked before a transaction is opened, so a refusal leaves nothing to cancel.
    if (held_by_debugger(x, argc, argv, name))
        return 0;
    const bool own = !replaying(x);
    if (own) {
        jpatchercontroller_begintransaction(&x->c_ob, name);
        dissolve_groups(x, argc, argv);
        // The do list gets the removal itself, while record_removed_boxes below fills the undo
        // list with what is needed to make the boxes again.
        undoable_command_add_invocation(x->c_current, x->c_current ? x->c_current->c_do : nullptr, MODE_KEEP,
                                        jpatchercontroller_create_removeobjects_invocation(&x->c_ob, argc, argv),
                                        nullptr, nullptr);
    }
    // Boxes and cords must be saved before the patcher frees them. An answer other than 0 ends the
    // call before the boxes are removed.
    long recorded = record_removed_boxes(x, refresh, argc, argv);
    if (recorded != 0) {
        if (own)
            jpatchercontroller_endtransaction(&x->c_ob);
        return recorded;
    }
    const std::vector<t_symbol *> ids = ids_of(x, argc, argv);
    std::vector<t_atom> ordered = in_box_list_order(x, argc, argv);
    // The outcome is not taken from this call: the ids gathered above are looked up again to see
    // whether the boxes are really gone.
    object_method_typed(x->c_patcher, gensym("remove"), static_cast<long>(ordered.size()), ordered.data(), nullptr);
    // The patcher refuses removals while the debugger holds messages: a
    // record of a removal that did not happen would make the boxes twice.
    const bool removed = !any_left(x, ids);
    if (own && removed)
        jpatchercontroller_endtransaction(&x->c_ob);
    else if (own)
        jpatchercontroller_canceltransaction(&x->c_ob, 0);
    return removed ? 0 : -1;
}

// Takes the attribute, the inherited state, the number of values, the values and then the objects,
// so one message can give many objects the same value.
t_atom_long msg_setattr(t_jpatchercontroller *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 4 || !argv)
        return -1;
    t_symbol *attribute = atom_getsym(argv);
    const t_atom_long inherited = atom_getlong(argv + 1);
    const t_atom_long n = atom_getlong(argv + 2);
    // At least one object must follow the values. With n = 2, five atoms are refused, and six
    // leave 6 - 3 - 2 = 1 object.
    if (!attribute || attribute == gensym("") || n < 0 || 3 + n >= argc)
        return -1;
    t_atom *values = argv + 3;
    t_atom *objects = values + n;
    const long count = static_cast<long>(argc - 3 - n);
    const bool record = !replaying(x);
    if (record) {
        jpatchercontroller_begintransaction(&x->c_ob, "setattr");
        // The second argument tells the two saves apart: 0 before the change, 1 after it.
        jpatchercontroller_saveattr(&x->c_ob, 0, count, objects, attribute);
    }
    for (long k = 0; k < count; ++k)
        if (t_object *object = resolve_target(x->c_patcher, objects + k)) {
            select_replayed(x, object);
            object_attr_setvalueof(object, attribute, static_cast<long>(n), values);
            // -1 leaves the inherited state alone, 1 turns it on and other numbers turn it off.
            // This comes after the value is set, so the state asked for is the one that remains.
            if (inherited != -1)
                object_attr_setinherited(object, attribute, inherited == 1, inherited == 1);
        }
    if (record) {
        // The new state is read back from the objects, so this has to wait until the loop has set
        // them all.
        jpatchercontroller_saveattr(&x->c_ob, 1, count, objects, attribute);
        jpatchercontroller_endtransaction(&x->c_ob);
    }
    return 0;
}

// Takes the attribute, the number of values and the values; the target is always the controller's
// own patcher, so no object is named.
t_atom_long msg_setpatcherattr(t_jpatchercontroller *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 2 || !argv)
        return -1;
    t_symbol *attribute = atom_getsym(argv);
    const t_atom_long n = atom_getlong(argv + 1);
    // Having no values is allowed, unlike having no attribute name. With four atoms n may be 0 to
    // 2, and atoms beyond n are ignored.
    if (!attribute || attribute == gensym("") || n < 0 || n > argc - 2)
        return -1;
    const bool record = !replaying(x);
    if (record) {
        jpatchercontroller_begintransaction_localized(&x->c_ob, gensym("patcherattrchange"));
        jpatchercontroller_savepatcherattr(&x->c_ob, 0, attribute);
    }
    object_attr_setvalueof(x->c_patcher, attribute, static_cast<long>(n), argv + 2);
    // Sent after the value is in place, so a listener that reads the attribute gets the new one.
    // It is sent during replay too, so listeners also hear of undo and redo.
    object_notify(x->c_patcher, gensym("patcherattrchange"), attribute);
    if (record) {
        jpatchercontroller_savepatcherattr(&x->c_ob, 1, attribute);
        jpatchercontroller_endtransaction(&x->c_ob);
    }
    return 0;
}

} // namespace vyl::editing

// A null values pointer is accepted when count is 0, since the range inserted below is then empty.
// The attribute name is checked by the message handler.
t_atom_long jpatchercontroller_setpatcherattr(t_object *controller, t_symbol *attribute, long count, t_atom *values)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || count < 0 || (count > 0 && !values))
        return -1;
    std::vector<t_atom> atoms(2);
    atom_setsym(&atoms[0], attribute);
    atom_setlong(&atoms[1], count);
    atoms.insert(atoms.end(), values, values + count);
    return msg_setpatcherattr(x, gensym("setpatcherattr"), static_cast<long>(atoms.size()), atoms.data());
}

t_atom_long jpatchercontroller_setboxrect(t_object *controller, long flags, t_atom *box, t_symbol *rectname,
                                          const t_rect *rect)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || !box || !rect)
        return -1;
    t_atom atoms[7];
    atom_setsym(atoms, rectname);
    atom_setlong(atoms + 1, flags);
    // The box atom is passed on in whatever form the caller gave it; the handler resolves it
    // through the patcher.
    atoms[2] = *box;
    atom_setfloat(atoms + 3, rect->x);
    atom_setfloat(atoms + 4, rect->y);
    atom_setfloat(atoms + 5, rect->width);
    atom_setfloat(atoms + 6, rect->height);
    return msg_setboxrect(x, gensym("setboxrect"), 7, atoms);
}

// Packs the flags and the dictionaries into the message's layout, so direct calls are recorded and
// replayed like messages. With n = 0 only the flags are sent, which the handler accepts.
t_atom_long jpatchercontroller_newobjects(t_object *controller, long flags, long n, t_object **dictionaries)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || n < 0 || (n > 0 && !dictionaries))
        return -1;
    std::vector<t_atom> atoms(static_cast<size_t>(n) + 1);
    atom_setlong(atoms.data(), flags);
    for (long k = 0; k < n; ++k)
        atom_setobj(&atoms[static_cast<size_t>(k) + 1], dictionaries[k]);
    return msg_newobjects(x, gensym("newobjects"), static_cast<long>(atoms.size()), atoms.data());
}

// The atoms go to the handler as they are, so the first one should name a box: an integer there
// would be read as the refresh flag.
t_atom_long jpatchercontroller_removeobjects(t_object *controller, long n, t_atom *boxes)
{
    t_jpatchercontroller *x = as_controller(controller);
    return x ? msg_removeobjects(x, gensym("removeobjects"), n, boxes) : -1;
}

// Values go before boxes, as the handler counts the boxes from what is left. One value for two
// boxes makes 3 + 1 + 2 = 6 atoms, from which it gets back 6 - 3 - 1 = 2 objects.
t_atom_long jpatchercontroller_setattr(t_object *controller, long n, t_atom *boxes, t_symbol *attribute, long inherited,
                                       long count, t_atom *values)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || n < 1 || !boxes || count < 0 || (count > 0 && !values))
        return -1;
    std::vector<t_atom> atoms(3);
    atom_setsym(&atoms[0], attribute);
    atom_setlong(&atoms[1], inherited);
    atom_setlong(&atoms[2], count);
    atoms.insert(atoms.end(), values, values + count);
    atoms.insert(atoms.end(), boxes, boxes + n);
    return msg_setattr(x, gensym("setattr"), static_cast<long>(atoms.size()), atoms.data());
}
