/*
 * Parameter-capable classes: the two attributes every box class that can
 * report and take a value gets ("parameter_enable", "parameter_mappable"),
 * in the inspector's category "Parameter", and the attribute-attributes
 * the parameter classes set up one at a time.
 */
#include "object_parameter.h"
#include "param_object.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/typedcall.h"
#include "vyl/translation.h"

namespace vyl::params {
namespace {

// Gives a class two on/off attributes, "parameter_enable" and "parameter_mappable", and the small
// helpers that attach a label, a category or a number to an attribute. class_parameter_init drives
// it: it opens a sticky category, adds both switches through add_switch, then closes the category
// again. The enable getter reads the object's parameter record, while the mappable pair keeps its
// value in the object's obex under the one symbol cached here.
t_symbol *mappable_key()
{
    static t_symbol *const s = gensym("parameter_mappable");
    return s;
}

// An object without a parameter record answers 0, so the attribute can be read before any record
// exists.
t_kernel_err enable_get(t_object *x, t_object *, long *count, t_atom **atoms)
{
    t_param_object *r = object_parameter_getparameter(x);
    return vyl::atoms::answer_long(count, atoms, r ? r->enabled : 0);
}

t_kernel_err mappable_get(t_object *x, t_object *, long *count, t_atom **atoms)
{
    t_atom_long mappable = 1;
    // Nothing is stored until the setter first runs, so a failed lookup means mappable; setting 1
    // again discards whatever the lookup may have left in the variable.
    if (object_obex_lookuplong(x, mappable_key(), &mappable) != KERNEL_ERR_NONE)
        mappable = 1;
    return vyl::atoms::answer_long(count, atoms, mappable);
}

t_kernel_err mappable_set(t_object *x, t_object *, long count, t_atom *atoms)
{
    // Any non-zero number is stored as 1, and a call without atoms also stores 1: 5 gives 1, 0
    // gives 0, no argument gives 1.
    object_obex_storelong(x, mappable_key(), count > 0 ? (atom_getlong(atoms) != 0 ? 1 : 0) : 1);
    return KERNEL_ERR_NONE;
}

void add_switch(t_class *c, const char *name, method get, method set, const char *label, t_atom_long order)
{
    // The attribute has to be added first, because the calls below find it by its name in the
    // class.
    class_addattr(c, attribute_new(name, _sym_(char), 0, get, set));
    class_attr_addattr_parse(c, name, "style", _sym_(symbol), 0, "onoff");
    class_attr_label(c, name, label);
    class_attr_long(c, name, "order", order);
    class_attr_long(c, name, "save", 1);
}

} // namespace

void class_attr_label(t_class *c, const char *attr, const char *label)
{
    t_atom a;
    atom_setsym(&a, gensym_tr(label));
    class_attr_addattr_atoms(c, attr, "label", _sym_(symbol), 0, 1, &a);
}

void class_attr_long(t_class *c, const char *attr, const char *key, t_atom_long value)
{
    t_atom a;
    atom_setlong(&a, value);
    class_attr_addattr_atoms(c, attr, key, _sym_(long), 0, 1, &a);
}

void class_attr_category(t_class *c, const char *attr, const char *category)
{
    t_atom a;
    atom_setsym(&a, gensym_tr(category));
    class_attr_addattr_atoms(c, attr, "category", _sym_(symbol), 0, 1, &a);
}

} // namespace vyl::params

using namespace vyl::params;

t_kernel_err class_parameter_init(t_class *c)
{
    if (!c)
        return KERNEL_ERR_GENERIC;
    t_atom category;
    atom_setsym(&category, gensym_tr("Parameter"));
    // Stays in force for the attributes added from here on, which is why neither switch sets its
    // own category.
    class_sticky(c, _sym_(sticky_attr), _sym_(category),
                 attribute_new_atoms("category", _sym_(symbol), 0, 1, &category));
    add_switch(c, "parameter_enable", as_method(enable_get), as_method(object_parameter_enable_set),
               "Parameter Mode Enable", 5);
    add_switch(c, "parameter_mappable", as_method(mappable_get), as_method(mappable_set), "Visible to Mapping", 10);
    // Agrees with mappable_get, which answers 1 for an object that has stored nothing.
    class_attr_addattr_parse(c, "parameter_mappable", "default", _sym_(char), 0, "1");
    class_parameter_dummy_attr_init(c);
    // Without this the category would carry over to attributes the class adds after this call
    // returns.
    class_sticky_clear(c, _sym_(sticky_attr), _sym_(category));
    return KERNEL_ERR_NONE;
}
