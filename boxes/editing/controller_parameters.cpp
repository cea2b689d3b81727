/*
 * The patcher controller's edits of the parameter banks of the top
 * patcher's hub, of single parameters' attributes and of the patcher's
 * parameter mappings.  The banks and
 * the mapping table live in the parameter library, above this one; the
 * controller reaches them through the patcher's parameter hooks.  Mapping
 * edits are recorded under the category "parameter_map", so that the
 * mapping editor can tell whether the top undo step is its own.
 */
#include <vector>

#include "controller_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

using namespace vyl::editing;

constexpr long k_bank_slots = 8;

const t_jpatcher_parameter_hooks &hooks()
{
    return *jpatcher_get_parameter_hooks();
}

t_object *hub_of(t_jpatchercontroller *x)
{
    t_object *top = x->c_patcher ? jpatcher_get_toppatcher(x->c_patcher) : nullptr;
    t_object *hub = nullptr;
    if (!top || object_obex_lookup(top, gensym("_parameter_hub"), &hub) != KERNEL_ERR_NONE)
        return nullptr;
    return hub;
}

/* A deep copy of one atom (a long 0 when it cannot be copied). */
t_atom copy_of(const t_atom *a)
{
    std::vector<t_atom> copy = copied_atoms(1, a);
    if (!copy.empty())
        return copy.front();
    t_atom none;
    atom_setlong(&none, 0);
    return none;
}

/* The box atom as a moniker for the records (a copy of the atom when the
   box has none). */
t_atom box_atom(t_jpatchercontroller *x, t_atom *a)
{
    t_object *box = resolve_target(x->c_patcher, a);
    t_atom made;
    if (!box || !moniker_atom(x, box, &made))
        return copy_of(a);
    return made;
}

/* "box index name parameter..." recorded for the bank as it is now. */
std::vector<t_atom> bank_as_it_is(t_jpatchercontroller *x, t_atom *box, t_object *hub, t_atom_long index)
{
    std::vector<t_atom> atoms(3 + k_bank_slots);
    atoms[0] = box_atom(x, box);
    atom_setlong(&atoms[1], index);
    atom_setsym(&atoms[2], hooks().banks_getbankname ? hooks().banks_getbankname(hub, long(index)) : gensym(""));
    if (hooks().banks_getbankparamnames)
        hooks().banks_getbankparamnames(hub, long(index), k_bank_slots, atoms.data() + 3);
    else
        for (long k = 0; k < k_bank_slots; ++k)
            atom_setsym(&atoms[size_t(3 + k)], gensym("-"));
    return atoms;
}

/* A bank edit: the undo record is made before the change, the do record
   (the message's own atoms) after it. */
template <class Change>
t_atom_long bank_edit(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv, const char *key,
                      std::vector<t_atom> (*undo_record)(t_jpatchercontroller *, t_atom *, t_object *, t_atom_long),
                      t_symbol *undone, Change change)
{
    t_object *hub = argc >= 2 ? hub_of(x) : nullptr;
    if (!hub)
        return -1;
    const bool own = !replaying(x);
    const t_atom_long index = atom_getlong(argv + 1);
    std::vector<t_atom> backward;
    if (own) {
        jpatchercontroller_begintransaction_localized(&x->c_ob, gensym(key));
        backward = undo_record(x, argv, hub, index);
    }
    t_object *box = resolve_target(x->c_patcher, argv);
    t_atom_long result = change(hub, box, index);
    if (own) {
        // The message's own atoms, its box named by moniker.
        std::vector<t_atom> forward = copied_atoms(argc - 1, argv + 1);
        forward.insert(forward.begin(), box_atom(x, argv));
        record_edit(x, s, forward, undone, backward);
        jpatchercontroller_endtransaction(&x->c_ob);
    }
    return result;
}

std::vector<t_atom> deletion_record(t_jpatchercontroller *x, t_atom *box, t_object *hub, t_atom_long index)
{
    // A bank appended at -1 takes the index of the count before it.
    if (index < 0 && hooks().banks_getbankcount)
        index = hooks().banks_getbankcount(hub);
    std::vector<t_atom> atoms(2);
    atoms[0] = box_atom(x, box);
    atom_setlong(&atoms[1], index);
    return atoms;
}

t_symbol *name_at(long argc, t_atom *argv)
{
    return argc > 2 ? atom_getsym(argv + 2) : gensym("");
}

t_atom_long msg_newbank(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv)
{
    return bank_edit(x, s, argc, argv, "parameterbanks_newbank", deletion_record, gensym("parameterbanks_deletebank"),
                     [&](t_object *hub, t_object *box, t_atom_long index) -> t_atom_long {
                         auto fn = hooks().banks_newbank_fromcontroller;
                         return fn ? fn(hub, box, long(index), name_at(argc, argv), argc > 3 ? argc - 3 : 0,
                                        argc > 3 ? argv + 3 : nullptr)
                                   : -1;
                     });
}

t_atom_long msg_deletebank(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv)
{
    return bank_edit(x, s, argc, argv, "parameterbanks_newbank", bank_as_it_is, gensym("parameterbanks_newbank"),
                     [&](t_object *hub, t_object *box, t_atom_long index) -> t_atom_long {
                         auto fn = hooks().banks_deletebank_fromcontroller;
                         return fn ? fn(hub, box, long(index)) : -1;
                     });
}

t_atom_long msg_editbank(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv)
{
    return bank_edit(x, s, argc, argv, "parameterbanks_editbank", bank_as_it_is, s,
                     [&](t_object *hub, t_object *box, t_atom_long index) -> t_atom_long {
                         auto fn = hooks().banks_editbank_fromcontroller;
                         return fn ? fn(hub, box, long(index), name_at(argc, argv), argc > 3 ? argc - 3 : 0,
                                        argc > 3 ? argv + 3 : nullptr)
                                   : -1;
                     });
}

t_object *parameter_named(t_jpatchercontroller *x, t_symbol *longname)
{
    return hooks().get_param_object && longname ? hooks().get_param_object(x->c_patcher, longname) : nullptr;
}

/* "parameter attribute n values...".  The undo record names the parameter
   by the long name it has after the change, so that undoing a change of
   the long name itself still finds it. */
t_atom_long msg_setparameterattr(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv)
{
    t_object *parameter = argc >= 3 ? parameter_named(x, atom_getsym(argv)) : nullptr;
    if (!parameter)
        return -1;
    t_symbol *attribute = atom_getsym(argv + 1);
    const t_atom_long asked = atom_getlong(argv + 2);
    const long n = asked < 0 ? 0 : asked > argc - 3 ? argc - 3 : long(asked);
    if (replaying(x)) {
        object_attr_setvalueof(parameter, attribute, n, argv + 3);
        return 0;
    }
    jpatchercontroller_begintransaction_localized(&x->c_ob, gensym("parameterattrchange"));
    long count = 0;
    t_atom *before = nullptr;
    object_attr_getvalueof(parameter, attribute, &count, &before);
    std::vector<t_atom> backward = copied_atoms(count, before);
    sysmem_freeptr(before);
    object_attr_setvalueof(parameter, attribute, n, argv + 3);
    const t_atom head[] = {sym_atom(object_attr_getsym(parameter, gensym("parameter_longname"))), sym_atom(attribute),
                           long_atom(t_atom_long(backward.size()))};
    backward.insert(backward.begin(), head, head + 3);
    std::vector<t_atom> forward = copied_atoms(argc, argv);
    record_edit(x, s, forward, s, backward);
    jpatchercontroller_endtransaction(&x->c_ob);
    return 0;
}

t_atom dictionary_copy(t_dictionary *d)
{
    const t_atom a = obj_atom(&d->d_ob);
    return copy_of(&a);
}

t_dictionary *dictionary_at(long argc, t_atom *argv, long k)
{
    return k < argc && atomisdictionary(argv + k) ? static_cast<t_dictionary *>(atom_getobj(argv + k)) : nullptr;
}

/* A mapping edit: the undo record before the change, the do record after. */
template <class Change>
t_atom_long mapping_edit(t_jpatchercontroller *x, t_symbol *s, std::vector<t_atom> backward, t_symbol *undone,
                         std::vector<t_atom> forward, Change change)
{
    const bool own = !replaying(x);
    if (own) {
        jpatchercontroller_begintransaction_localized(&x->c_ob, s);
        if (x->c_current)
            undoable_command_set_category(x->c_current, gensym("parameter_map"));
    }
    t_atom_long result = change();
    if (own) {
        record_edit(x, s, forward, undone, backward);
        jpatchercontroller_endtransaction(&x->c_ob);
    } else {
        drop_atoms(forward);
        drop_atoms(backward);
    }
    return result;
}

t_atom_long msg_mapping_state(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv)
{
    t_dictionary *d = dictionary_at(argc, argv, 0);
    if (!d)
        return 0;
    t_dictionary *now = dictionary_new();
    if (hooks().map_appendtodictionary)
        hooks().map_appendtodictionary(x->c_patcher, now);
    // An empty table is saved as an empty "parameter_map", so that undo
    // empties the table again.
    if (!dictionary_hasentry(now, gensym("parameter_map")))
        dictionary_appenddictionary(now, gensym("parameter_map"), &dictionary_new()->d_ob);
    return mapping_edit(x, s, {obj_atom(&now->d_ob)}, s, {dictionary_copy(d)}, [&]() -> t_atom_long {
        if (hooks().map_fromdictionary_direct)
            hooks().map_fromdictionary_direct(x->c_patcher, d, 1);
        return 0;
    });
}

t_atom_long msg_mapping_update(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv)
{
    t_dictionary *old = dictionary_at(argc, argv, 0), *made = dictionary_at(argc, argv, 1);
    if (!old || !made)
        return -1;
    return mapping_edit(x, s, {dictionary_copy(made), dictionary_copy(old)}, s,
                        {dictionary_copy(old), dictionary_copy(made)}, [&]() -> t_atom_long {
                            auto fn = hooks().map_doupdate_direct;
                            return fn ? fn(x->c_patcher, old, made) : -1;
                        });
}

/* Create and delete, each undone by the other; with apply false the
   caller has made the change already and only the records are made. */
t_atom_long create_or_delete(t_jpatchercontroller *x, t_symbol *s, t_dictionary *mapinfo, bool apply, bool create)
{
    if (!x || !mapinfo || !x->c_patcher)
        return -1;
    t_symbol *undone = gensym(create ? "mapping_delete" : "mapping_create");
    return mapping_edit(x, s, {dictionary_copy(mapinfo)}, undone, {dictionary_copy(mapinfo)}, [&]() -> t_atom_long {
        if (!apply)
            return 0;
        auto fn = create ? hooks().map_docreate_direct : hooks().map_dodelete_direct;
        return fn ? fn(x->c_patcher, mapinfo) : -1;
    });
}

t_atom_long msg_mapping_create(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv)
{
    return create_or_delete(x, s, dictionary_at(argc, argv, 0), true, true);
}

t_atom_long msg_mapping_delete(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv)
{
    return create_or_delete(x, s, dictionary_at(argc, argv, 0), true, false);
}

} // namespace

namespace vyl::editing {

void parameters_addmessages(t_class *c)
{
    struct Message {
        const char *name;
        method fn;
    };
    const Message messages[] = {
        {"parameterbanks_newbank", as_method(msg_newbank)},   {"parameterbanks_deletebank", as_method(msg_deletebank)},
        {"parameterbanks_editbank", as_method(msg_editbank)}, {"mapping_state", as_method(msg_mapping_state)},
        {"mapping_update", as_method(msg_mapping_update)},    {"mapping_create", as_method(msg_mapping_create)},
        {"mapping_delete", as_method(msg_mapping_delete)},    {"setparameterattr", as_method(msg_setparameterattr)},
    };
    for (const Message &m : messages)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_GIMME, 0);
}

} // namespace vyl::editing

t_atom_long jpatchercontroller_mapping_state(t_object *controller, t_dictionary *d)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || !d)
        return 0;
    t_atom a = obj_atom(&d->d_ob);
    return msg_mapping_state(x, gensym("mapping_state"), 1, &a);
}

t_atom_long jpatchercontroller_mapping_update(t_object *controller, t_dictionary *old, t_dictionary *made)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || !old || !made)
        return -1;
    t_atom atoms[2] = {obj_atom(&old->d_ob), obj_atom(&made->d_ob)};
    return msg_mapping_update(x, gensym("mapping_update"), 2, atoms);
}

t_atom_long jpatchercontroller_mapping_create(t_object *controller, t_dictionary *mapinfo, long apply)
{
    return create_or_delete(as_controller(controller), gensym("mapping_create"), mapinfo, apply != 0, true);
}

t_atom_long jpatchercontroller_mapping_delete(t_object *controller, t_dictionary *mapinfo, long apply)
{
    return create_or_delete(as_controller(controller), gensym("mapping_delete"), mapinfo, apply != 0, false);
}

t_atom_long jpatchercontroller_setparameterattr(t_object *controller, t_symbol *parameter, t_symbol *attribute,
                                                long count, t_atom *values)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || !parameter || !attribute || count < 0 || (count > 0 && !values))
        return -1;
    std::vector<t_atom> atoms = {sym_atom(parameter), sym_atom(attribute), long_atom(count)};
    atoms.insert(atoms.end(), values, values + count);
    return msg_setparameterattr(x, gensym("setparameterattr"), long(atoms.size()), atoms.data());
}
