/*
 * The object box's interface road: text whose first word names an
 * interface class (ignoring case) becomes that interface box in the object
 * box's place.  The object box's dictionary turns into the interface box's
 * (the rest of the text as "@name value" settings, the place, names and
 * flags of the object box, the class defaults for what is still missing),
 * and the interface box is made from it for the same patcher.
 */
#include "jnewobj_internal.h"

#include <initializer_list>

#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_dictionary.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/prototype.h"
#include "vyl/internal/symbol.h"

namespace {

/* The object box's value of the key: its dictionary's, else the default
   held beside it for its making. */
bool value_of(t_dictionary *d, t_symbol *key, long *count, t_atom **atoms)
{
    return dictionary_getatoms(d, key, count, atoms) == KERNEL_ERR_NONE || dictionary_helddefault(d, key, count, atoms);
}

/* At most the first two values of the first of `from` the box has. */
void copy_position(t_dictionary *ui, t_dictionary *d, t_symbol *position, t_symbol *rect)
{
    if (dictionary_hasentry(ui, position) || dictionary_hasentry(ui, rect))
        return;
    for (t_symbol *from : {position, rect}) {
        long count = 0;
        t_atom *atoms = nullptr;
        if (value_of(d, from, &count, &atoms) && count > 0) {
            dictionary_appendatoms(ui, position, count < 2 ? count : 2, atoms);
            return;
        }
    }
}

void copy_missing(t_dictionary *ui, t_dictionary *d, t_symbol *key, t_symbol *as = nullptr)
{
    t_symbol *to = as ? as : key;
    if (dictionary_hasentry(ui, to))
        return;
    long count = 0;
    t_atom *atoms = nullptr;
    if (!dictionary_hasentry(d, key)) {
        if (dictionary_helddefault(d, key, &count, &atoms))
            dictionary_appendatoms(ui, to, count, atoms);
        return;
    }
    if (dictionary_copyatoms(d, key, &count, &atoms) == KERNEL_ERR_NONE) {
        if (dictionary_entryisstring(d, key) && count == 1 && atoms->a_type == ATOMTYPE_SYM)
            dictionary_appendstring(ui, to, atom_getsym(atoms)->s_name);
        else
            dictionary_appendatoms(ui, to, count, atoms);
    }
    sysmem_freeptr(atoms);
}

} // namespace

namespace vyl::boxes {

/* Made the way the patcher makes a box of its class. */
t_object *make_interface_box(t_class *c, t_dictionary *ui, t_object *patcher)
{
    t_atom args[2];
    if (c->c_flags & CLASS_FLAG_NEWDICTIONARY) {
        atom_setobj(args, ui);
        return static_cast<t_object *>(object_new_typed(_sym_(box), c->c_sym, 1, args));
    }
    atom_setobj(args, patcher);
    atom_setobj(args + 1, ui);
    return static_cast<t_object *>(object_new_typed(_sym_(box), c->c_sym, 2, args));
}

t_class *interface_class_named(t_atombuf *text, t_symbol *name_space)
{
    if (!text || text->a_argc < 1 || text->a_argv[0].a_type != ATOMTYPE_SYM)
        return nullptr;
    t_class *c = class_findbyname_casefree(name_space, atom_getsym(text->a_argv));
    return c && class_is_ui(c) ? c : nullptr;
}

t_dictionary *interface_dictionary(t_class *c, t_atombuf *text, t_dictionary *d, t_object *patcher)
{
    t_dictionary *ui = dictionary_new();
    if (!ui)
        return nullptr;
    dictionary_appendsym(ui, gensym("vylclass"), c->c_sym);
    attr_args_dictionary(ui, short(text->a_argc - 1), text->a_argv + 1);
    dictionary_appendobject_flags(ui, _sym_(pound_P), patcher, OBJ_FLAG_REF);
    copy_position(ui, d, _sym_(patching_position), _sym_(patching_rect));
    copy_position(ui, d, _sym_(presentation_position), _sym_(presentation_rect));
    for (t_symbol *key : {_sym_(id), _sym_(varname), _sym_(hidden), _sym_(orderfront), _sym_(orderbefore),
                          _sym_(presentation)})
        copy_missing(ui, d, key);
    copy_missing(ui, d, _sym_(text), gensym("boxtext"));
    dictionary_copyunique_defaults(ui, c);
    return ui;
}

} // namespace vyl::boxes
