/*
 * What the patcher controller records while an edit runs, and how records
 * of one edit merge.  Every record is a message to the controller itself
 * that names its boxes and cords by moniker (or a box by its id), never by
 * pointer, so that it stays valid after the boxes were deleted and made
 * again with their ids.
 */
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "controller_internal.h"
#include "vyl/jstyle.h"
#include "vyl/attr_attr.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace {

using namespace vyl::editing;

// In this file MODE_MERGE is passed together with a match function, which decides whether two
// records are about the same thing, and MODE_KEEP without one. record_edit passes the same 4 as a
// plain number.
enum { MODE_MERGE = 1, MODE_KEEP = 4 };

// gensym gives one pointer per name, so the static saves the lookup on later calls and selectors
// can be compared as pointers, as the match function for "setattr" does.
t_symbol *sym_setattr()
{
    static t_symbol *const s = gensym("setattr");
    return s;
}

t_symbol *sym_setboxrect()
{
    static t_symbol *const s = gensym("setboxrect");
    return s;
}

// Match and hash functions get only invocations, so the patcher in which monikers are resolved has
// to come from the receiver, which new_record sets to the controller. The result is null when
// there is no invocation or the receiver is no controller.
t_object *patcher_of(t_invocation *invocation)
{
    t_jpatchercontroller *x = as_controller(invocation ? invocation->i_receiver : nullptr);
    return x ? x->c_patcher : nullptr;
}

/* Mixes a pointer into a key. */
t_atom_long mix(t_atom_long key, const void *p)
{
    // The work is done unsigned, so that the shift and the additions wrap instead of overflowing a
    // signed value. The old key takes part in each step, so the order in which pointers are mixed
    // in matters. Keys hold addresses and mean nothing outside the running process.
    uint64_t h = static_cast<uint64_t>(key);
    h ^= reinterpret_cast<uintptr_t>(p) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return static_cast<t_atom_long>(h);
}

/* The number of "setattr" arguments before the targets: name, inherited,
   count and the values. */
long setattr_head(const t_invocation *invocation)
{
    if (invocation->i_argc < 3)
        return -1;
    // The third atom holds the number of values, so the targets start at 3 + n. With one value and
    // one target there are 5 atoms and the answer is 4; a count of 3 in the same 5 atoms would
    // need 6, and the record is refused with -1. A count that leaves no target at all still
    // passes.
    t_atom_long n = atom_getlong(invocation->i_argv + 2);
    return n < 0 || 3 + n > invocation->i_argc ? -1 : static_cast<long>(3 + n);
}

/* The boxes of box atoms, those that resolve. */
std::vector<t_object *> resolved_boxes(t_object *patcher, long n, t_atom *boxes)
{
    // Atoms that name no box are skipped, so the result can be shorter than n or empty, and its
    // indexes don't line up with those of the input. The order of the input is kept, and a box
    // named twice appears twice.
    std::vector<t_object *> found;
    for (long k = 0; k < n; ++k)
        if (t_object *box = jpatcher_boxfromatom(patcher, boxes + k))
            found.push_back(box);
    return found;
}

/* The box's dictionary with its place in the stacking order: before
   `next`, or in front when none follows it.  Records are built once and
   then only read, on the main thread, so their dictionaries take no lock. */
t_dictionary *box_record(t_object *box, t_object *next)
{
    enum { BOX_SLOTS = 13 };
    static t_symbol *const appendtodictionary = gensym("appendtodictionary");
    static t_symbol *const orderbefore = gensym("orderbefore");
    static t_symbol *const orderfront = gensym("orderfront");
    t_dictionary *d = dictionary_new_readonly(BOX_SLOTS);
    if (!d)
        return nullptr;
    // The box writes its own state first. Whatever it or the unread entries say about stacking is
    // then deleted, so that exactly one of the two order keys is left: "orderbefore" with the id
    // of the next box, or "orderfront" for the frontmost box.
    object_method(box, appendtodictionary, d);
    jpatcher_box_appendunread(box, d);
    dictionary_deleteentry(d, orderbefore);
    dictionary_deleteentry(d, orderfront);
    if (next)
        dictionary_appendsym(d, orderbefore, jbox_get_id(next));
    else
        dictionary_appendlong(d, orderfront, 1);
    t_dictionary *wrapper = dictionary_new_readonly(1);
    // Nothing holds the inner dictionary yet when the wrapper can't be made, so it has to be freed
    // by hand here.
    if (!wrapper) {
        object_free(d);
        return nullptr;
    }
    dictionary_appenddictionary(wrapper, _sym_(box), &d->d_ob);
    return wrapper;
}

/* The "id" of a {"box": {...}} record, or null. */
t_symbol *record_id(const t_atom *a)
{
    if (!atomisdictionary(a))
        return nullptr;
    t_object *inner = nullptr;
    t_symbol *id = nullptr;
    // Both levels have to be there: the "box" entry and the "id" inside it. The inner dictionary
    // is only looked into, so nothing is to be freed by the caller.
    if (dictionary_getdictionary(static_cast<t_dictionary *>(atom_getobj(a)), _sym_(box), &inner) != KERNEL_ERR_NONE ||
        !inner || dictionary_getsym(reinterpret_cast<t_dictionary *>(inner), _sym_(id), &id) != KERNEL_ERR_NONE)
        return nullptr;
    return id;
}

} // namespace

namespace vyl::editing {

// Accepts the three forms a target comes in: a moniker dictionary, a cord object, or anything
// jpatcher_boxfromatom understands. A cord is taken only if its first box lies in this patcher, so
// a cord of another patcher gives null instead of being recorded here.
t_object *resolve_target(t_object *patcher, t_atom *a)
{
    if (atomisdictionary(a))
        return jpatcher_objectformoniker(patcher, static_cast<t_object *>(atom_getobj(a)));
    auto *o = a && a->a_type == ATOMTYPE_OBJ ? static_cast<t_object *>(atom_getobj(a)) : nullptr;
    if (o && object_classname(o) == gensym("jpatchline"))
        return jbox_get_patcher(jpatchline_get_box1(o)) == patcher ? o : nullptr;
    return jpatcher_boxfromatom(patcher, a);
}

// Takes over the objects inside the atoms whether it succeeds or not: on failure they are freed
// here. The vector itself isn't cleared, so a caller must not pass it to drop_atoms afterwards, or
// the same objects would be freed twice.
t_invocation *new_record(t_jpatchercontroller *x, t_symbol *selector, std::vector<t_atom> &atoms)
{
    t_invocation *made = invocation_new(&x->c_ob, selector, static_cast<long>(atoms.size()), atoms.data());
    if (!made)
        for (t_atom &a : atoms)
            if (a.a_type == ATOMTYPE_OBJ && a.a_w.w_obj)
                object_free(a.a_w.w_obj);
    return made;
}

// On success the atom holds a moniker dictionary that whoever holds the atom has to hand to a
// record or free. On failure the atom is left unset, so callers must test the result before they
// use it.
bool moniker_atom(t_jpatchercontroller *x, t_object *object, t_atom *into)
{
    t_dictionary *moniker = jpatcher_monikerforobject(x->c_patcher, object);
    if (!moniker)
        return false;
    atom_setobj(into, moniker);
    return true;
}

// A failed or empty clone gives an empty vector, since no arithmetic is done on a null pointer.
// Only the array is released at the end; objects inside the atoms live on in the vector, and the
// caller has to pass them on or drop them.
std::vector<t_atom> copied_atoms(long argc, const t_atom *argv)
{
    t_atom *copies = clone_atoms(argc, argv);
    std::vector<t_atom> atoms(copies, copies ? copies + argc : copies);
    sysmem_freeptr(copies);
    return atoms;
}

// For atoms that never reach new_record. Clearing the vector afterwards leaves no freed pointers
// behind, so a second call does no harm.
void drop_atoms(std::vector<t_atom> &atoms)
{
    for (t_atom &a : atoms)
        if (a.a_type == ATOMTYPE_OBJ && a.a_w.w_obj)
            object_free(a.a_w.w_obj);
    atoms.clear();
}

// Builds both records before it looks for a current command, because new_record is what takes
// charge of the objects in the atoms. Without a command the two records are freed again, so the
// caller has nothing to clean up in either case. No match function is passed, so these records are
// not compared with earlier ones.
void record_edit(t_jpatchercontroller *x, t_symbol *done, std::vector<t_atom> &forward, t_symbol *undone,
                 std::vector<t_atom> &backward)
{
    t_invocation *redo = new_record(x, done, forward), *undo = new_record(x, undone, backward);
    if (!x->c_current) {
        object_free(redo);
        object_free(undo);
        return;
    }
    undoable_command_add_invocation(x->c_current, x->c_current->c_do, 4, redo, nullptr, nullptr);
    undoable_command_add_invocation(x->c_current, x->c_current->c_undo, 4, undo, nullptr, nullptr);
}

} // namespace vyl::editing

namespace {

/* An attribute whose getter makes a new object for each answer (marked
   "answersnew") hands it to the caller: the record keeps its own copy,
   so the answer is freed here. */
void free_new_answers(t_object *object, t_symbol *attribute, long count, t_atom *values)
{
    long n = 0;
    t_atom *mark = nullptr;
    const bool made =
        object_attr_attr_getvalueof(object, attribute, gensym("answersnew"), &n, &mark) == KERNEL_ERR_NONE && n > 0 &&
        atom_getlong(mark);
    sysmem_freeptr(mark);
    // Without the mark, or with a mark of 0, the objects still belong to the object that answered
    // and must be left alone. The array of values is not freed here; the caller does that
    // afterwards.
    for (long k = 0; made && k < count; ++k)
        if (values[k].a_type == ATOMTYPE_OBJ && values[k].a_w.w_obj)
            object_free(values[k].a_w.w_obj);
}

} // namespace

// Call it with `which` 0 before the attribute changes, to fill the undo list, and with a nonzero
// `which` after the change, to fill the do list. It reads the value the object has at that moment,
// so swapping the calls would swap undo and redo. An object that can't be resolved or read is
// skipped, and the answer is still 0.
long jpatchercontroller_saveattr(t_object *controller, long which, long n, t_atom *objects, t_symbol *attribute)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || !x->c_current || n < 1 || !objects || !attribute)
        return -1;
    t_linklist *list = which ? x->c_current->c_do : x->c_current->c_undo;
    for (long k = 0; k < n; ++k) {
        t_object *object = resolve_target(x->c_patcher, objects + k);
        if (!object)
            continue;
        long count = 0;
        t_atom *values = nullptr;
        if (object_attr_getvalueof(object, attribute, &count, &values) != KERNEL_ERR_NONE)
            continue;
        // The order matters: the values are cloned first, then answers made for this call are
        // freed, then the array that held them. Freeing earlier would leave the clone reading
        // released objects.
        t_atom *copies = clone_atoms(count, values);
        free_new_answers(object, attribute, count, values);
        sysmem_freeptr(values);
        t_atom moniker;
        if ((count > 0 && !copies) || !moniker_atom(x, object, &moniker)) {
            free_atoms(count, copies);
            continue;
        }
        // An attribute that follows the box's style is restored with its
        // inheritance; any other keeps whatever it has.
        long inherited = object_attr_isstyleattr(object, attribute) ? object_attr_getinherited(object, attribute) : -1;
        // One record per object, since each has its own value. For a single value 12 of an
        // attribute outside the style the atoms are name, -1, 1, 12, moniker, and setattr_head
        // finds the target at index 4.
        std::vector<t_atom> atoms = {sym_atom(attribute), long_atom(inherited), long_atom(count)};
        atoms.insert(atoms.end(), copies, copies + count);
        atoms.push_back(moniker);
        // Releases only the array; what the copied atoms hold now belongs to `atoms` and goes on
        // to new_record.
        sysmem_freeptr(copies);
        undoable_command_add_invocation(x->c_current, list, MODE_MERGE, new_record(x, sym_setattr(), atoms),
                                        jpatchercontroller_match_setattr_invocation,
                                        jpatchercontroller_hash_setattr_invocation);
    }
    return 0;
}

// Like jpatchercontroller_saveattr, but the patcher is the implied target, so the record holds
// just name, count and values, with no moniker and no inheritance. A value that can't be read or
// copied leaves no record and still answers 0; -1 means there was no controller, current command
// or attribute.
long jpatchercontroller_savepatcherattr(t_object *controller, long which, t_symbol *attribute)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || !x->c_current || !attribute)
        return -1;
    long count = 0;
    t_atom *values = nullptr;
    if (object_attr_getvalueof(x->c_patcher, attribute, &count, &values) != KERNEL_ERR_NONE)
        return 0;
    t_atom *copies = clone_atoms(count, values);
    sysmem_freeptr(values);
    if (count > 0 && !copies)
        return 0;
    std::vector<t_atom> atoms = {sym_atom(attribute), long_atom(count)};
    atoms.insert(atoms.end(), copies, copies + count);
    sysmem_freeptr(copies);
    t_linklist *list = which ? x->c_current->c_do : x->c_current->c_undo;
    undoable_command_add_invocation(x->c_current, list, MODE_MERGE, new_record(x, gensym("setpatcherattr"), atoms),
                                    jpatchercontroller_match_setpatcherattr_invocation, nullptr);
    return 0;
}

long jpatchercontroller_dosaveboxrects(t_object *controller, t_linklist *list, t_symbol *rectname, long n,
                                       t_atom *boxes)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || (!list && !x->c_current))
        return -1;
    t_undoable_command *command = x->c_current;
    // Without a list the rectangles go to the undo list of the current command, so the call has to
    // come before the boxes move.
    if (!list)
        list = command->c_undo;
    for (t_object *box : resolved_boxes(x->c_patcher, n, boxes)) {
        t_rect r;
        jbox_getrect(reinterpret_cast<t_jbox *>(box), rectname, &r);
        t_atom moniker;
        if (!moniker_atom(x, box, &moniker))
            continue;
        // The moniker has to stay at index 2 and the rectangle's name at index 0, because the
        // match and hash functions for "setboxrect" read them there.
        std::vector<t_atom> atoms = {sym_atom(rectname),  long_atom(1),    moniker,
                                     float_atom(r.x),     float_atom(r.y), float_atom(r.width),
                                     float_atom(r.height)};
        undoable_command_add_invocation(command, list, MODE_MERGE, new_record(x, sym_setboxrect(), atoms),
                                        jpatchercontroller_match_setboxrect_invocation,
                                        jpatchercontroller_hash_setboxrect_invocation);
    }
    return 0;
}

t_invocation *jpatchercontroller_create_newobjects_invocation(t_object *controller, long flags, long n, t_atom *boxes,
                                                              t_invocation **lines)
{
    t_jpatchercontroller *x = as_controller(controller);
    // Cleared before any check, so that the caller can test it after an early return. It can also
    // be set while the main result is null, when building the box record fails later, so the two
    // must be freed separately.
    if (lines)
        *lines = nullptr;
    if (!x || n < 1 || !boxes)
        return nullptr;
    std::vector<t_object *> found = resolved_boxes(x->c_patcher, n, boxes);
    if (found.empty())
        return nullptr;
    if (lines) {
        long count = 0;
        t_atom *cords = nullptr;
        jpatcher_getsemiconnectedlines(x->c_patcher, static_cast<long>(found.size()), found.data(), &count, &cords);
        if (count > 0)
            *lines = jpatchercontroller_create_newlines_invocation(controller, count, cords);
        sysmem_freeptr(cords);
    }
    // The set makes the test for each box of the patcher cheap, and a box named twice in the input
    // is still recorded once. The flags come first in the atoms, ahead of the box dictionaries.
    const std::unordered_set<t_object *> marked(found.begin(), found.end());
    std::vector<t_atom> atoms = {long_atom(flags)};
    // From the front of the stacking order back, so that every box that
    // a record names as the one to go before already exists on replay.
    // The order is read once: asking each box for its neighbours walks
    // the box list every time.
    long count = 0;
    t_atom *order = nullptr;
    jpatcher_getboxes(x->c_patcher, &count, &order);
    jbox_saverun_begin();
    // The frontmost box is last in `order`. For A, B, C with A and B marked, B is recorded first
    // as going before C, then A as going before B. Were C marked too, it would come first of all
    // with "orderfront".
    for (long k = count - 1; k >= 0; --k) {
        auto *box = static_cast<t_object *>(atom_getobj(order + k));
        t_object *next = k + 1 < count ? static_cast<t_object *>(atom_getobj(order + k + 1)) : nullptr;
        if (marked.count(box))
            if (t_dictionary *d = box_record(box, next))
                atoms.push_back(obj_atom(&d->d_ob));
    }
    // Closes the run opened before the loop. Every box_record call has to lie between the two, and
    // the loop must not be left early.
    jbox_saverun_end();
    sysmem_freeptr(order);
    return new_record(x, gensym("newobjects"), atoms);
}

// Records boxes together with the cords the patcher reports for them. Without a command the
// current one is used, but the list has no default. Both records are built before the arguments
// are tested, so the failing path has to free whichever of them was made.
long jpatchercontroller_saveboxes(t_object *controller, t_undoable_command *command, t_linklist *list, long flags,
                                  long n, t_atom *boxes)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x)
        return -1;
    if (!command)
        command = x->c_current;
    t_invocation *lines = nullptr;
    t_invocation *objects = jpatchercontroller_create_newobjects_invocation(controller, flags, n, boxes, &lines);
    if (!command || !list || !objects) {
        if (objects)
            object_free(objects);
        if (lines)
            object_free(lines);
        return -1;
    }
    // Boxes come back before the cords that join them: a do list runs in
    // order, an undo list from its front.
    const bool do_list = list == command->c_do;
    undoable_command_add_invocation(command, list, MODE_KEEP, do_list ? objects : lines, nullptr, nullptr);
    undoable_command_add_invocation(command, list, MODE_KEEP, do_list ? lines : objects, nullptr, nullptr);
    return 0;
}

// Records boxes without their cords. jpatchercontroller_match_newobjects lets a later call for the
// same boxes in the same order be recognised as a repeat of an earlier one.
long jpatchercontroller_refreshboxes(t_object *controller, t_undoable_command *command, t_linklist *list, long flags,
                                     long n, t_atom *boxes)
{
    t_invocation *objects = jpatchercontroller_create_newobjects_invocation(controller, flags, n, boxes, nullptr);
    if (!objects)
        return -1;
    undoable_command_add_invocation(command, list, MODE_MERGE, objects, jpatchercontroller_match_newobjects, nullptr);
    return 0;
}

t_invocation *jpatchercontroller_create_removeobjects_invocation(t_object *controller, long n, t_atom *boxes)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || n < 1 || !boxes)
        return nullptr;
    std::vector<t_atom> atoms;
    for (t_object *box : resolved_boxes(x->c_patcher, n, boxes)) {
        t_atom moniker;
        if (moniker_atom(x, box, &moniker))
            atoms.push_back(moniker);
    }
    // Null when no box resolved or none had a moniker, so that no empty record is made. Otherwise
    // the record belongs to the caller.
    return atoms.empty() ? nullptr : new_record(x, gensym("removeobjects"), atoms);
}

long jpatchercontroller_match_setboxrect_invocation(t_invocation *existing, t_invocation *added)
{
    if (!existing || !added || existing->i_selector != added->i_selector || existing->i_argc < 3 || added->i_argc < 3 ||
        atom_getsym(existing->i_argv) != atom_getsym(added->i_argv))
        return 0;
    // Only the rectangle's name and the box decide. The coordinates are left out, so two
    // rectangles of one box match however far it moved between them.
    return jpatcher_compareboxatoms(patcher_of(added), existing->i_argv + 2, added->i_argv + 2) ? 1 : 0;
}

t_atom_long jpatchercontroller_hash_setboxrect_invocation(t_invocation *invocation)
{
    if (!invocation || invocation->i_argc < 3)
        return 0;
    // The atom is resolved to the box itself, so two records that match through different atoms
    // for one box still get the same key. A box that can't be found gives 0, as a malformed record
    // does.
    t_object *box = jpatcher_boxfromatom(patcher_of(invocation), invocation->i_argv + 2);
    return box ? mix(mix(0, box), atom_getsym(invocation->i_argv)) : 0;
}

long jpatchercontroller_match_setattr_invocation(t_invocation *existing, t_invocation *added)
{
    if (!existing || !added || existing->i_selector != sym_setattr() || added->i_selector != sym_setattr())
        return 0;
    // The values may differ in number ("12 0" after 11); the targets decide.
    const long old_head = setattr_head(existing), new_head = setattr_head(added);
    // Compares the number of targets, not of atoms. A value of 11 gives 5 atoms with head 4, and
    // "12 0" gives 6 atoms with head 5: one target each, so they can match. The inheritance atom
    // isn't compared. Targets are then compared pair by pair, so the same ones in another order
    // don't match.
    if (old_head < 0 || new_head < 0 || existing->i_argc - old_head != added->i_argc - new_head ||
        atom_getsym(existing->i_argv) != atom_getsym(added->i_argv))
        return 0;
    t_object *patcher = patcher_of(added);
    for (long k = 0; new_head + k < added->i_argc; ++k)
        if (!jpatcher_comparemonikers(patcher, static_cast<t_object *>(atom_getobj(existing->i_argv + old_head + k)),
                                      static_cast<t_object *>(atom_getobj(added->i_argv + new_head + k))))
            return 0;
    return 1;
}

t_atom_long jpatchercontroller_hash_setattr_invocation(t_invocation *invocation)
{
    const long head = invocation ? setattr_head(invocation) : -1;
    if (head < 0)
        return 0;
    t_object *patcher = patcher_of(invocation);
    // The values and their count stay out of the key, because records that differ only there match
    // and so must share a key. The targets are mixed in order, as the match function compares them
    // in order.
    t_atom_long key = mix(0, atom_getsym(invocation->i_argv));
    for (long k = head; k < invocation->i_argc; ++k)
        key = mix(key, resolve_target(patcher, invocation->i_argv + k));
    return key;
}

// The name alone decides, since the receiver's patcher is the only possible target.
long jpatchercontroller_match_setpatcherattr_invocation(t_invocation *existing, t_invocation *added)
{
    return existing && added && existing->i_selector == added->i_selector && existing->i_argc >= 1 &&
           added->i_argc >= 1 && atom_getsym(existing->i_argv) == atom_getsym(added->i_argv);
}

long jpatchercontroller_match_newobjects(t_invocation *existing, t_invocation *added)
{
    static t_symbol *const newobjects = gensym("newobjects");
    if (!existing || !added || existing->i_selector != newobjects || added->i_selector != newobjects ||
        existing->i_argc != added->i_argc)
        return 0;
    for (long k = 0; k < added->i_argc; ++k) {
        // Passes over pairs that aren't both dictionaries, such as the flags at index 0, so
        // records with different flags can still match. A box without an id makes the whole match
        // fail, because nothing then shows that it is the same box.
        if (!atomisdictionary(existing->i_argv + k) || !atomisdictionary(added->i_argv + k))
            continue;
        t_symbol *a = record_id(existing->i_argv + k);
        if (!a || a != record_id(added->i_argv + k))
            return 0;
    }
    return 1;
}
