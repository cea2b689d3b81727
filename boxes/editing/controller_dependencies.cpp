/*
 * The patcher controller's edits of the dependencies a patcher's author
 * declared: adding one and removing one are undoable edits, each the
 * other's undo; clearing removes them all as one edit.  Each answers -1
 * when it changes nothing, and then leaves no edit behind.
 */
#include <cstdint>
#include <vector>

#include "controller_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

using namespace vyl::editing;

// Both records below pass this mode with null match and hash functions, so they give the command
// nothing to compare them by.
enum { MODE_KEEP = 4 };

// Lays out the two atoms both message handlers read: name first, type second. Direct calls and
// recorded messages share this layout, so a replayed record can go through the same handler as the
// first edit.
std::vector<t_atom> name_and_type(t_symbol *name, t_atom_long type)
{
    std::vector<t_atom> atoms(2);
    atom_setsym(&atoms[0], name);
    atom_setlong(&atoms[1], type);
    return atoms;
}

/* The change and its opposite into the current command. */
void record(t_jpatchercontroller *x, t_symbol *done, t_symbol *undone, t_symbol *name, t_atom_long type)
{
    // The change has already been applied by now; with no command open it stays applied but goes
    // unrecorded.
    if (!x->c_current)
        return;
    // Adding "foo" with type 2 puts "adddependency foo 2" into the do list and "removedependency
    // foo 2" into the undo list.
    std::vector<t_atom> forward = name_and_type(name, type), backward = name_and_type(name, type);
    undoable_command_add_invocation(x->c_current, x->c_current->c_do, MODE_KEEP, new_record(x, done, forward), nullptr,
                                    nullptr);
    undoable_command_add_invocation(x->c_current, x->c_current->c_undo, MODE_KEEP, new_record(x, undone, backward),
                                    nullptr, nullptr);
}

// Finds the first entry with this name, where type 0 matches an entry of whatever type. With the
// entries (a, 1), (b, 2), (b, 3), asking for b with type 0 gives index 1 and found_type 2, while
// type 3 gives index 2. When nothing matches, the answer is -1 and found_type is left untouched.
long index_of(t_object *patcher, t_symbol *name, t_atom_long type, uint32_t *found_type)
{
    const long n = jpatcher_getnumdependencies(patcher);
    for (long k = 0; k < n; ++k) {
        t_symbol *kept = nullptr;
        uint32_t kept_type = 0;
        jpatcher_getdependencyat(patcher, k, &kept, &kept_type);
        if (kept == name && (type == 0 || static_cast<uint32_t>(type) == kept_type)) {
            *found_type = kept_type;
            return k;
        }
    }
    return -1;
}

/* One edit of its own, unless it is part of a larger one or replayed. */
template <class Change>
t_atom_long as_edit(t_jpatchercontroller *x, const char *key, Change change)
{
    // Only the call that opened the transaction may close it. A removal made while clearing finds
    // c_current set, so it adds its records to that command and leaves the ending to the outer
    // call.
    const bool own = !replaying(x) && !x->c_current;
    if (own)
        jpatchercontroller_begintransaction_localized(&x->c_ob, gensym(key));
    // The change has to run between opening and closing, because record() writes into the command
    // that is open at that moment.
    t_atom_long result = change();
    if (own) {
        if (result == 0)
            jpatchercontroller_endtransaction(&x->c_ob);
        else
            jpatchercontroller_canceltransaction(&x->c_ob, 0);
    }
    return result;
}

t_atom_long msg_adddependency(t_jpatchercontroller *x, t_symbol *, long argc, t_atom *argv)
{
    t_symbol *name = argc >= 2 ? atom_getsym(argv) : nullptr;
    if (!name || name == gensym(""))
        return -1;
    const t_atom_long type = atom_getlong(argv + 1);
    return as_edit(x, "adddependency", [&]() -> t_atom_long {
        if (jpatcher_adddependency(x->c_patcher, name, static_cast<uint32_t>(type)) != 0)
            return -1;
        // Recorded only after the patcher took the dependency, so a refused one gets no undo. A
        // replay records nothing, as the command being replayed already holds both messages.
        if (!replaying(x))
            record(x, gensym("adddependency"), gensym("removedependency"), name, type);
        return 0;
    });
}

t_atom_long msg_removedependency(t_jpatchercontroller *x, t_symbol *, long argc, t_atom *argv)
{
    t_symbol *name = argc >= 2 ? atom_getsym(argv) : nullptr;
    if (!name)
        return -1;
    const t_atom_long type = atom_getlong(argv + 1);
    return as_edit(x, "removedependency", [&]() -> t_atom_long {
        uint32_t found_type = 0;
        long index = index_of(x->c_patcher, name, type, &found_type);
        // The index is looked up afresh from name and type, since a recorded index would go stale
        // as soon as other entries come or go.
        if (index < 0 || jpatcher_removedependencyat(x->c_patcher, index) != 0)
            return -1;
        // The undo carries the type found in the patcher, not the one asked for: removing b with
        // type 0 from an entry of type 2 must add b back with type 2.
        if (!replaying(x))
            record(x, gensym("removedependency"), gensym("adddependency"), name, found_type);
        return 0;
    });
}

} // namespace

namespace vyl::editing {

// The names must stay the same as those given to record(), because recorded messages carry them as
// their selectors.
void dependencies_addmessages(t_class *c)
{
    class_addmethod(c, as_method(msg_adddependency), "adddependency", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_removedependency), "removedependency", ATOMTYPE_GIMME, 0);
}

} // namespace vyl::editing

using namespace vyl::editing;

t_atom_long jpatchercontroller_adddependency(t_object *controller, t_symbol *name, uint32_t type)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x)
        return -1;
    std::vector<t_atom> atoms = name_and_type(name, type);
    return msg_adddependency(x, gensym("adddependency"), 2, atoms.data());
}

// Turns the index into the entry's name and type, which is what the message takes. If the patcher
// has no entry to give for the index, the answer is -1 before a transaction is opened.
t_atom_long jpatchercontroller_removedependencyat(t_object *controller, long index)
{
    t_jpatchercontroller *x = as_controller(controller);
    t_symbol *name = nullptr;
    uint32_t type = 0;
    if (!x || jpatcher_getdependencyat(x->c_patcher, index, &name, &type) != 0)
        return -1;
    std::vector<t_atom> atoms = name_and_type(name, type);
    return msg_removedependency(x, gensym("removedependency"), 2, atoms.data());
}

t_atom_long jpatchercontroller_cleardependencies(t_object *controller)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || jpatcher_getnumdependencies(x->c_patcher) == 0)
        return -1;
    return as_edit(x, "cleardependencies", [&]() -> t_atom_long {
        // Counting down keeps the remaining indexes valid: with three entries it removes 2, 1 and
        // 0, while counting up would skip entries as the list closes up.
        for (long k = jpatcher_getnumdependencies(x->c_patcher) - 1; k >= 0; --k)
            jpatchercontroller_removedependencyat(controller, k);
        return 0;
    });
}
