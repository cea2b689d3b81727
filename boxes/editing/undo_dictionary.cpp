/*
 * The edit history as a dictionary: each command with its name, serial
 * number and both lists of messages, and the two stacks with the saved
 * serial number under "undo".  Documents carry it so that a patcher
 * reopens with the history it was saved with.  A document is outside
 * input: entries of the wrong kind are skipped, never trusted.  The
 * crash-recovery log holds the same "undo" object as JSON text, written
 * straight from the stacks.
 */
#include <vector>

#include "controller_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace {

using namespace vyl::editing;

/* An array that frees the dictionaries it holds. */
void append_dictionaries(t_dictionary *d, const char *key, std::vector<t_atom> &entries)
{
    // An empty vector still gives the key an empty array, so a command without undo messages keeps
    // its "undo_invocations" entry.
    t_atomarray *array = atomarray_new(static_cast<long>(entries.size()), entries.data());
    atomarray_flags(array, ATOMARRAY_FLAG_FREECHILDREN);
    dictionary_appendatomarray(d, gensym(key), reinterpret_cast<t_object *>(array));
}

void append_invocations(t_dictionary *d, const char *key, t_linklist *list)
{
    std::vector<t_atom> entries;
    for (t_invocation *inv : vyl::linklist_items<t_invocation>(list)) {
        t_dictionary *entry = dictionary_new();
        dictionary_appendsym(entry, gensym("message"), inv->i_selector);
        // A message without arguments gets no "arguments" key; read_invocations then finds a count
        // of 0. The receiver is not stored at all. The cloned flag gives the dictionary its own
        // objects, as the invocation goes on owning those in its atoms.
        if (inv->i_argc > 0)
            dictionary_appendatoms_flags(entry, gensym("arguments"), static_cast<long>(inv->i_argc), inv->i_argv,
                                         DICTIONARY_FLAG_CLONED);
        t_atom a;
        atom_setobj(&a, entry);
        entries.push_back(a);
    }
    append_dictionaries(d, key, entries);
}

/* The dictionaries of an array entry. */
std::vector<t_dictionary *> dictionaries_of(t_dictionary *d, const char *key)
{
    // The pointers are borrowed from the array inside d, so they hold only as long as d does and
    // must not be freed by the caller. A missing key gives an empty vector.
    std::vector<t_dictionary *> found;
    t_object *array = nullptr;
    if (dictionary_getatomarray(d, gensym(key), &array) != KERNEL_ERR_NONE || !array)
        return found;
    long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &atoms);
    for (long k = 0; k < count; ++k)
        if (atomisdictionary(atoms + k))
            found.push_back(static_cast<t_dictionary *>(atom_getobj(atoms + k)));
    return found;
}

void read_invocations(t_dictionary *d, const char *key, t_undoable_command *command, t_linklist *list,
                      t_object *controller)
{
    for (t_dictionary *entry : dictionaries_of(d, key)) {
        t_symbol *selector = nullptr;
        if (dictionary_getsym(entry, gensym("message"), &selector) != KERNEL_ERR_NONE || !selector)
            continue;
        long argc = 0;
        t_atom *argv = nullptr;
        dictionary_getatoms(entry, gensym("arguments"), &argc, &argv);
        // Cloned because the dictionary keeps its own arguments, while the new invocation will
        // free the objects it is given.
        t_atom *copy = argc > 0 ? clone_atoms(argc, argv) : nullptr;
        // Null with a count above 0 means that an argument could not be copied; the message is
        // left out rather than recorded without its arguments.
        if (argc > 0 && !copy)
            continue;
        // The controller is the receiver of every restored message, whatever document it came
        // from.
        t_invocation *inv = invocation_new(controller, selector, copy ? argc : 0, copy);
        // Frees the array alone. The invocation has copied the atoms and now owns the objects in
        // them, so free_atoms here would destroy them under it.
        sysmem_freeptr(copy);
        if (inv)
            undoable_command_add_invocation(command, list, 4, inv, nullptr, nullptr);
    }
}

/* Which commands are written: with `whole` all of them, otherwise those
   between the patcher's saved state and the current one. */
struct Filter {
    bool whole;
    t_atom_long lo, hi;

    bool passes(const t_undoable_command *command) const
    {
        // The lower bound is excluded and the upper one included. Saved at 5 with 8 on top,
        // commands 6, 7 and 8 pass. Saved at 8 and undone back to 5, the same three pass, now from
        // the redo stack. When both numbers are equal, none pass.
        return whole || (lo < command->c_serialnumber && command->c_serialnumber <= hi);
    }
};

Filter filter_of(t_undomanager *x, bool whole)
{
    take_placed_records(x->u_controller);
    t_jpatchercontroller *controller = as_controller(x->u_controller);
    // The patcher's own saved number is preferred; the manager's serves only when it has no
    // controller.
    const t_atom_long saved =
        controller ? jpatcher_getsavedserialnumber(controller->c_patcher) : x->u_savedserialnumber;
    const t_atom_long top = undomanager_topserialnumber(x);
    // Puts the two numbers in order, since undoing past the saved state leaves the top number
    // below the saved one.
    return {whole, saved < top ? saved : top, saved < top ? top : saved};
}

void append_stack(t_dictionary *d, const char *key, t_linklist *stack, const Filter &filter, long &written)
{
    std::vector<t_atom> entries;
    for (t_undoable_command *command : vyl::linklist_items<t_undoable_command>(stack)) {
        if (!filter.passes(command))
            continue;
        t_dictionary *entry = dictionary_new();
        undoable_command_appendtodictionary(command, entry);
        t_atom a;
        atom_setobj(&a, entry);
        entries.push_back(a);
    }
    // Adds to the caller's count, so that one counter covers both stacks and shows whether
    // anything was stored.
    written += static_cast<long>(entries.size());
    // A stack with no passing command gets no key. Reading it back gives an empty stack, because
    // read_stack clears the stack before it looks for entries.
    if (!entries.empty())
        append_dictionaries(d, key, entries);
}

/* The writing side: the text the JSON writer gives the dictionaries above,
   without copying every message's arguments into them first (a move of
   many boxes records two messages a box). */
void write_key(t_jsonwriter *w, const char *key)
{
    jsonwriter_writekey(w, gensym(key));
}

void write_atoms(t_jsonwriter *w, long count, const t_atom *atoms)
{
    jsonwriter_openarray(w);
    for (long k = 0; k < count; ++k) {
        // The separator goes before each item and is given that item's position, counted from 0.
        jsonwriter_writeitemseparator(w, k);
        jsonwriter_writeatom(w, atoms + k);
    }
    jsonwriter_closearray(w);
}

// Writes the same keys as append_invocations, which read_invocations expects, so a change to the
// format has to be made in all three. The array is written even when the list is empty.
void write_invocations(t_jsonwriter *w, const char *key, t_linklist *list)
{
    write_key(w, key);
    jsonwriter_openarray(w);
    long written = 0;
    for (t_invocation *inv : vyl::linklist_items<t_invocation>(list)) {
        jsonwriter_writeitemseparator(w, written++);
        const t_atom_long opened = jsonwriter_opendictionary(w);
        t_atom selector;
        atom_setsym(&selector, inv->i_selector);
        write_key(w, "message");
        jsonwriter_writeatom(w, &selector);
        if (inv->i_argc > 0) {
            write_key(w, "arguments");
            write_atoms(w, static_cast<long>(inv->i_argc), inv->i_argv);
        }
        jsonwriter_closedictionary(w, opened);
    }
    jsonwriter_closearray(w);
}

// Must give the same keys as undoable_command_appendtodictionary, because
// undoable_command_new_fromdictionary reads both forms.
void write_command(t_jsonwriter *w, t_undoable_command *command)
{
    const t_atom_long opened = jsonwriter_opendictionary(w);
    t_atom serial;
    atom_setlong(&serial, command->c_serialnumber);
    write_key(w, "name");
    jsonwriter_writestring(w, command->c_name);
    write_key(w, "serialnumber");
    jsonwriter_writeatom(w, &serial);
    write_invocations(w, "do_invocations", command->c_do);
    write_invocations(w, "undo_invocations", command->c_undo);
    jsonwriter_closedictionary(w, opened);
}

void write_stack(t_jsonwriter *w, const char *key, t_linklist *stack, const Filter &filter, long &written)
{
    long here = 0;
    for (t_undoable_command *command : vyl::linklist_items<t_undoable_command>(stack)) {
        if (!filter.passes(command))
            continue;
        // The key waits for the first command that passes, as written text is not taken back. A
        // stack whose commands are all filtered out thus leaves no trace, as in append_stack.
        if (here == 0) {
            write_key(w, key);
            jsonwriter_openarray(w);
        }
        jsonwriter_writeitemseparator(w, here++);
        write_command(w, command);
    }
    if (here > 0)
        jsonwriter_closearray(w);
    written += here;
}

void read_stack(t_dictionary *d, const char *key, t_linklist *stack, t_object *controller)
{
    // The present history goes even if the dictionary has no such key, so what was there before
    // never mixes with what is read. The list itself is kept.
    linklist_clear(stack);
    for (t_dictionary *entry : dictionaries_of(d, key))
        if (t_undoable_command *command = undoable_command_new_fromdictionary(entry, controller))
            linklist_append(stack, command);
}

} // namespace

void undoable_command_appendtodictionary(t_undoable_command *command, t_dictionary *d)
{
    if (!command || !d)
        return;
    dictionary_appendstring(d, gensym("name"), command->c_name);
    dictionary_appendlong(d, gensym("serialnumber"), command->c_serialnumber);
    append_invocations(d, "do_invocations", command->c_do);
    append_invocations(d, "undo_invocations", command->c_undo);
}

// The dictionary is only read and stays the caller's. A missing name becomes an empty string, and
// messages that cannot be read are left out without failing the command.
t_undoable_command *undoable_command_new_fromdictionary(t_dictionary *d, t_object *controller)
{
    if (!d)
        return nullptr;
    const char *name = "";
    dictionary_getstring(d, gensym("name"), &name);
    t_undoable_command *command = undoable_command_new(name ? name : "");
    if (!command)
        return nullptr;
    dictionary_getlong(d, gensym("serialnumber"), &command->c_serialnumber);
    read_invocations(d, "do_invocations", command, command->c_do, controller);
    read_invocations(d, "undo_invocations", command, command->c_undo, controller);
    return command;
}

// Returns 0 when an "undo" entry was added to d, and -1 with d unchanged when there was nothing to
// add.
long undomanager_appendtodictionary(t_undomanager *x, t_dictionary *d, long whole)
{
    if (!x || !d)
        return -1;
    const Filter filter = filter_of(x, whole != 0);
    t_dictionary *undo = dictionary_new();
    dictionary_appendlong(undo, gensym("savedserialnumber"), x->u_savedserialnumber);
    long written = 0;
    append_stack(undo, "undostack", x->u_undo, filter, written);
    append_stack(undo, "redostack", x->u_redo, filter, written);
    // Only the filtered form gives up when no command passes. With whole set, empty stacks are
    // still stored, so that the saved serial number is kept.
    if (!whole && written == 0) {
        object_free(undo);
        return -1;
    }
    // From here the new dictionary belongs to d; the branch above frees it because it was never
    // handed over.
    dictionary_appenddictionary(d, gensym("undo"), reinterpret_cast<t_object *>(undo));
    return 0;
}

// A result of -1 means that there is nothing to log. A result of 0 with a null text means that the
// text could not be made, so a caller has to look at both.
long vyl::editing::log_text(t_undomanager *x, t_handle *text)
{
    *text = nullptr;
    t_jsonwriter *w = x ? jsonwriter_new() : nullptr;
    if (!w)
        return x ? 0 : -1;
    // The log takes only the commands between the saved state and the present one, as the rest is
    // no unsaved work.
    const Filter filter = filter_of(x, false);
    const t_atom_long outer = jsonwriter_opendictionary(w);
    write_key(w, "undo");
    const t_atom_long opened = jsonwriter_opendictionary(w);
    t_atom saved;
    atom_setlong(&saved, x->u_savedserialnumber);
    write_key(w, "savedserialnumber");
    jsonwriter_writeatom(w, &saved);
    long written = 0;
    write_stack(w, "undostack", x->u_undo, filter, written);
    write_stack(w, "redostack", x->u_redo, filter, written);
    jsonwriter_closedictionary(w, opened);
    jsonwriter_closedictionary(w, outer);
    // The output is detached before the writer is freed below, so that the handle passes to the
    // caller and outlives the writer.
    if (written > 0 && jsonwriter_getoutput(w, text) == 0)
        jsonwriter_detachoutput(w, 1);
    else
        *text = nullptr;
    object_free(w);
    return written > 0 ? 0 : -1;
}

long undomanager_fromdictionary(t_undomanager *x, t_dictionary *d)
{
    t_object *undo = nullptr;
    // Without an "undo" dictionary this returns before anything is changed, so the present history
    // stays.
    if (!x || !d || dictionary_getdictionary(d, gensym("undo"), &undo) != KERNEL_ERR_NONE || !undo)
        return -1;
    auto *u = reinterpret_cast<t_dictionary *>(undo);
    t_atom_long saved = 0;
    dictionary_getlong(u, gensym("savedserialnumber"), &saved);
    // Both numbers start from the document's saved one, or from 0 when the key is missing.
    x->u_savedserialnumber = x->u_serial = saved;
    read_stack(u, "undostack", x->u_undo, x->u_controller);
    read_stack(u, "redostack", x->u_redo, x->u_controller);
    return 0;
}

// Returns -1 for an object that is no controller, and also when the dictionary holds no history.
long jpatchercontroller_restoreundofromdictionary(t_object *controller, t_dictionary *d)
{
    t_jpatchercontroller *x = as_controller(controller);
    return x && x->c_undomanager ? undomanager_fromdictionary(x->c_undomanager, d) : -1;
}
