/*
 * The patcher controller's edits of patch cords: making cords from their
 * dictionaries and removing them, each recorded as the other, so that
 * undoing a box removal brings its cords back after its boxes, each in its
 * old place among the patcher's cords.
 */
#include <algorithm>
#include <vector>

#include "controller_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jpatchline.h"

namespace {

using namespace vyl::editing;

enum { MODE_KEEP = 4 };

/* The cords that the atoms name, those that resolve. */
std::vector<t_object *> resolved_cords(t_jpatchercontroller *x, long n, t_atom *cords)
{
    // The order of the atoms is kept and a cord named twice is taken once, because msg_removelines
    // frees every entry and a repeat would be freed again.
    std::vector<t_object *> found;
    for (long k = 0; k < n; ++k) {
        if (cords[k].a_type != ATOMTYPE_OBJ)
            continue;
        t_object *cord = jpatcher_objectformoniker(x->c_patcher, static_cast<t_object *>(atom_getobj(cords + k)));
        // Symbols from gensym are unique, so comparing pointers compares the names. The class test
        // keeps out a moniker that names a box.
        if (cord && object_classname(cord) == gensym("jpatchline") &&
            std::find(found.begin(), found.end(), cord) == found.end())
            found.push_back(cord);
    }
    return found;
}

// The atoms only borrow the pointers, so they must be used before any of the objects is freed.
std::vector<t_atom> as_atoms(const std::vector<t_object *> &objects)
{
    std::vector<t_atom> atoms(objects.size());
    for (size_t k = 0; k < objects.size(); ++k)
        atom_setobj(&atoms[k], objects[k]);
    return atoms;
}

// The list decides the direction: c_do for a redo record, c_undo for an undo record.
void add(t_undoable_command *command, t_linklist *list, t_invocation *invocation)
{
    undoable_command_add_invocation(command, list, MODE_KEEP, invocation, nullptr, nullptr);
}

// Null for an atom that holds no dictionary, so callers must test the result before reading from
// it.
t_dictionary *saved_dictionary(t_atom *saved)
{
    return atomisdictionary(saved) ? static_cast<t_dictionary *>(atom_getobj(saved)) : nullptr;
}

/* A replayed cord (an undone removal) comes back newest, which among
   destinations served at one rank would put it first: its saved place is
   given back. */
void restore_order(t_object *line, t_atom *saved)
{
    // The order is read from the inner "patchline" dictionary. When the atom is no dictionary, or
    // either key is absent, the cord keeps the order it was made with.
    t_dictionary *d = saved_dictionary(saved);
    t_dictionary *inner = nullptr;
    t_atom_long order = -1;
    if (d &&
        dictionary_getdictionary(d, gensym("patchline"), reinterpret_cast<t_object **>(&inner)) == KERNEL_ERR_NONE &&
        inner && dictionary_getlong(inner, gensym("order"), &order) == KERNEL_ERR_NONE)
        jpatchline_restoreorder(line, long(order));
}

/* Where a recorded cord stood in the patcher's line list, kept beside its
   line dictionary (the line itself never reads it); -1 when not kept. */
t_symbol *sym_place()
{
    static t_symbol *const place = gensym("place");
    return place;
}

long saved_place(t_atom *saved)
{
    t_dictionary *d = saved_dictionary(saved);
    t_atom_long place = -1;
    if (!d || dictionary_getlong(d, sym_place(), &place) != KERNEL_ERR_NONE)
        return -1;
    return long(place);
}

} // namespace

namespace vyl::editing {

t_atom_long msg_newlines(t_jpatchercontroller *x, t_symbol *, long argc, t_atom *argv)
{
    // During a replay no transaction is opened and no record is made, since the command being
    // replayed already holds both.
    const bool record = !replaying(x);
    if (record)
        jpatchercontroller_begintransaction_localized(&x->c_ob, gensym(argc == 1 ? "insertline" : "insertlines"));
    std::vector<t_object *> made;
    std::vector<long> places;
    // The answer is what the last "newpatchline" gave: its cord, or 0.
    t_atom_long last = 0;
    for (long k = 0; k < argc; ++k) {
        t_atom cord;
        // Preset to a null object, so that a result the call leaves unset counts as a failure
        // below.
        atom_setobj(&cord, nullptr);
        object_method_typed(x->c_patcher, gensym("newpatchline"), 1, argv + k, &cord);
        // Taken before the failure test, so it may be 0 although earlier cords were made: with
        // three atoms of which the last gives a null object, two cords exist and the answer is 0.
        last = cord.a_type == ATOMTYPE_OBJ ? reinterpret_cast<t_atom_long>(atom_getobj(&cord)) : atom_getlong(&cord);
        if (cord.a_type != ATOMTYPE_OBJ || !atom_getobj(&cord))
            continue;
        t_object *line = static_cast<t_object *>(atom_getobj(&cord));
        made.push_back(line);
        // Pushed together with the cord, so that places[k] belongs to made[k] when both arrays go
        // to jpatcher_placelines.
        places.push_back(saved_place(argv + k));
        if (!record)
            restore_order(line, argv + k);
        notify_source_outlet(jpatchline_get_box1(line), jpatchline_get_outletnum(line));
        if (x->c_view && !undomanager_inside_loadfromlogfile(x->c_undomanager))
            add_to_selection(x->c_view, line);
    }
    // A replayed cord also goes back to its place in the line list, which
    // a save writes in order; they are placed once all are made.
    if (!record) {
        jpatcher_placelines(x->c_patcher, long(made.size()), made.data(), places.data());
        return last;
    }
    // When no cord was made the command gets no record, but the transaction is still closed below.
    if (x->c_current && !made.empty()) {
        std::vector<t_atom> atoms = as_atoms(made);
        const long n = static_cast<long>(atoms.size());
        add(x->c_current, x->c_current->c_undo,
            jpatchercontroller_create_removelines_invocation(&x->c_ob, n, atoms.data()));
        // The redo record is saved from the finished cords and not copied from argv, so it holds
        // the places they have now.
        jpatchercontroller_savelines(&x->c_ob, x->c_current->c_do, n, atoms.data());
    }
    jpatchercontroller_endtransaction(&x->c_ob);
    return last;
}

t_atom_long msg_removelines(t_jpatchercontroller *x, t_symbol *, long argc, t_atom *argv)
{
    // Resolved once, before anything is freed: the records and the removal then work on the same
    // cords.
    std::vector<t_object *> cords = resolved_cords(x, argc, argv);
    const bool record = !replaying(x);
    if (record) {
        // The name follows the number of atoms, not of cords found: two atoms of which one
        // resolves still give "removelines".
        jpatchercontroller_begintransaction_localized(&x->c_ob, gensym(argc == 1 ? "removeline" : "removelines"));
        if (x->c_current && !cords.empty()) {
            // Both records must be made before the loop below, as they read monikers, dictionaries
            // and places from living cords.
            std::vector<t_atom> atoms = as_atoms(cords);
            const long n = static_cast<long>(atoms.size());
            add(x->c_current, x->c_current->c_do,
                jpatchercontroller_create_removelines_invocation(&x->c_ob, n, atoms.data()));
            jpatchercontroller_savelines(&x->c_ob, x->c_current->c_undo, n, atoms.data());
        }
    }
    for (t_object *cord : cords) {
        // The source box and outlet are read first because the cord cannot be asked once freed;
        // the outlet is told afterwards, when the cord is gone.
        t_object *source = jpatchline_get_box1(cord);
        const long outlet = jpatchline_get_outletnum(cord);
        object_free(cord);
        notify_source_outlet(source, outlet);
    }
    return record ? jpatchercontroller_endtransaction(&x->c_ob) : 0;
}

} // namespace vyl::editing

t_invocation *jpatchercontroller_create_newlines_invocation(t_object *controller, long n, t_atom *cords)
{
    t_jpatchercontroller *x = as_controller(controller);
    t_atom *dictionaries = nullptr;
    if (!x || n < 1 || !cords || jpatcher_linestodictionaries(x->c_patcher, n, cords, &dictionaries) != 0)
        return nullptr;
    std::vector<t_atom> atoms;
    std::vector<t_object *> lines;
    // Slot k belongs to cord k, and slots without a dictionary are skipped in both vectors. If the
    // second of three has none, atoms and lines each hold the first and third.
    for (long k = 0; k < n; ++k)
        if (atomisdictionary(dictionaries + k)) {
            atoms.push_back(dictionaries[k]);
            lines.push_back(jpatcher_objectformoniker(x->c_patcher, static_cast<t_object *>(atom_getobj(cords + k))));
        }
    // Only the array is released here; the dictionaries live on in atoms, which new_record takes
    // over.
    sysmem_freeptr(dictionaries);
    std::vector<long> places(lines.size(), -1);
    jpatcher_getlineplaces(x->c_patcher, long(lines.size()), lines.data(), places.data());
    // The place goes at the top level of the dictionary, beside "patchline", where saved_place
    // looks for it on replay.
    for (size_t k = 0; k < atoms.size(); ++k)
        dictionary_appendlong(saved_dictionary(&atoms[k]), sym_place(), places[k]);
    return atoms.empty() ? nullptr : new_record(x, gensym("newlines"), atoms);
}

t_invocation *jpatchercontroller_create_removelines_invocation(t_object *controller, long n, t_atom *cords)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || n < 1 || !cords)
        return nullptr;
    std::vector<t_atom> atoms;
    // Cords that do not resolve or get no moniker are left out; when none remains the result is
    // null instead of an empty record.
    for (t_object *cord : resolved_cords(x, n, cords)) {
        t_atom moniker;
        if (moniker_atom(x, cord, &moniker))
            atoms.push_back(moniker);
    }
    return atoms.empty() ? nullptr : new_record(x, gensym("removelines"), atoms);
}

// Needs an open command and living cords. It answers -1 when nothing could be saved, and the list
// is then unchanged.
long jpatchercontroller_savelines(t_object *controller, t_linklist *list, long n, t_atom *cords)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || !x->c_current || !list)
        return -1;
    t_invocation *lines = jpatchercontroller_create_newlines_invocation(controller, n, cords);
    if (!lines)
        return -1;
    add(x->c_current, list, lines);
    return 0;
}

t_atom_long jpatchercontroller_removelines(t_object *controller, long n, t_atom *cords)
{
    t_jpatchercontroller *x = as_controller(controller);
    // Calls the message's own function, so a removal from code is recorded and undone like one
    // sent as a message.
    return x && n > 0 && cords ? msg_removelines(x, gensym("removelines"), n, cords) : -1;
}
