/*
 * The parameter settings among the owner's own attributes: each setting
 * the inspector shows gets a copy on the owner's class, named "_" and the
 * setting ("_parameter_longname"), that reads and writes the setting
 * through the owner's "valueof"; they are never saved, and show only while
 * parameter mode is on and the setting applies.  Also the box attribute
 * "annotation_name" and the test the parameters window asks of a setting.
 */
#include <cstring>
#include <string>

#include "object_parameter.h"
#include "param_object.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace vyl::params {
namespace {

// When a class is set up, suitable settings of the attr_param class are cloned onto it as hidden
// dummies whose accessors forward to the owner's valueof attribute. The name is the only link
// between the two: adding one to this prefix skips the underscore and gives the prefix of the
// settings themselves. Each object then takes its own dummies, and enabling or disabling changes
// only whether they show. The parameters window uses a separate test,
// param_object_display_enabled, with rules of its own.
constexpr const char *DUMMY_PREFIX = "_parameter_";

bool starts_with(t_symbol *s, const char *prefix)
{
    return s && std::strncmp(s->s_name, prefix, std::strlen(prefix)) == 0;
}

/* The setting a dummy stands for: its name without the leading "_". */
t_symbol *setting_of(t_object *dummy)
{
    // "_parameter_order" gives "parameter_order"; a name without the prefix gives null, and the
    // accessors then fail.
    t_symbol *name = dummy ? attr_getname(dummy) : nullptr;
    return starts_with(name, DUMMY_PREFIX) ? gensym(name->s_name + 1) : nullptr;
}

t_kernel_err dummy_get(t_object *x, t_object *attr, long *count, t_atom **atoms)
{
    t_object *valueof = object_attr_get(x, psym().valueof);
    t_symbol *setting = setting_of(attr);
    // The object's valueof may be missing or of another kind; only an attr_param attribute has
    // settings to forward to.
    if (!valueof || !setting || !is_attr_param(valueof))
        return KERNEL_ERR_GENERIC;
    return object_attr_getvalueof(valueof, setting, count, atoms);
}

/* A change through the inspector marks a gathered record changed, unless a
   document is being read. */
t_kernel_err dummy_set(t_object *x, t_object *attr, long count, t_atom *atoms)
{
    t_object *valueof = object_attr_get(x, psym().valueof);
    t_symbol *setting = setting_of(attr);
    if (!valueof || !setting || !is_attr_param(valueof))
        return KERNEL_ERR_GENERIC;
    t_param_object *r = object_parameter_getparameter(x);
    // An index below 0 means the record is not in a gathered list, so there is no change to mark.
    // The flag goes up before the value is written.
    if (!jpatcher_loading_eventcontext() && r && r->parameter_index >= 0)
        object_attr_setchar(&r->ob, gensym("parameter_dirty"), 1);
    return object_attr_setvalueof(valueof, setting, count, atoms);
}

// Leaves the value untouched when the attribute has no such key, which is how attr_long_or keeps
// its fallback.
bool attr_long(t_object *attr, t_symbol *key, t_atom_long *value)
{
    if (!object_attr_get(attr, key))
        return false;
    *value = object_attr_getlong(attr, key);
    return true;
}

t_atom_long attr_long_or(t_object *attr, const char *key, t_atom_long otherwise)
{
    t_atom_long value = otherwise;
    attr_long(attr, gensym(key), &value);
    return value;
}

t_symbol *annotation_name_key()
{
    static t_symbol *const s = gensym("annotation_name");
    return s;
}

t_kernel_err annotation_name_get(t_object *x, t_object *, long *count, t_atom **atoms)
{
    t_param_object *r = object_parameter_getparameter(x);
    return vyl::atoms::answer_symbol(count, atoms, r ? r->parameter_annotation_name : _sym_(nothing));
}

t_kernel_err annotation_name_set(t_object *x, t_object *, long count, t_atom *atoms)
{
    // Anything but a symbol, or no atoms at all, resets the name. An object without a record
    // ignores the value and still reports success.
    if (t_param_object *r = object_parameter_getparameter(x))
        r->parameter_annotation_name =
            count > 0 && atom_gettype(atoms) == ATOMTYPE_SYM ? atom_getsym(atoms) : _sym_(nothing);
    return KERNEL_ERR_NONE;
}

void add_annotation_name(t_class *c)
{
    const char *name = "annotation_name";
    // A class that already has this attribute keeps its own accessors and save setting; only the
    // label and "basic" below are applied to it.
    if (!class_attr_get(c, annotation_name_key())) {
        class_addattr(
            c, attribute_new(name, _sym_(symbol), 0, as_method(annotation_name_get), as_method(annotation_name_set)));
        class_attr_category(c, name, "Description");
        class_attr_addattr_parse(c, name, "default", _sym_(symbol), 0, "\"\"");
        class_attr_long(c, name, "save", 1);
        class_attr_long(c, name, "invisible", 1);
    }
    class_attr_label(c, name, "Info View Title");
    class_attr_long(c, name, "basic", 1);
    // "annotation" is relabelled only where the class has it.
    if (class_attr_get(c, _sym_(annotation))) {
        class_attr_label(c, "annotation", "Info View Text");
        class_attr_long(c, "annotation", "basic", 1);
    }
}

/* Every attribute name of the object that begins with the prefix. */
template <typename Fn>
void each_attribute(t_object *x, const char *prefix, Fn &&fn)
{
    long count = 0;
    t_symbol **names = nullptr;
    if (object_attr_getnames(x, &count, &names) != KERNEL_ERR_NONE)
        return;
    // The names are collected before the first callback, so the callback may alter the object's
    // attributes without upsetting the loop.
    for (long k = 0; k < count; ++k)
        if (starts_with(names[k], prefix))
            fn(names[k]);
    sysmem_freeptr(names);
}

/* Whether the setting applies to the record's type, as the dummies show. */
bool shown_for(t_param_object *r, t_object *valueof, t_symbol *setting)
{
    t_object *attr = object_attr_get(valueof, setting);
    if (!attr)
        return false;
    // A blob hides settings not marked "showforblob" only while its parameter_type_enable is 0;
    // with another value they all pass this test.
    if (r->parameter_type == TYPE_BLOB && r->parameter_type_enable == 0 && !attr_long_or(attr, "showforblob", 0))
        return false;
    if (r->parameter_type == TYPE_FILE && !attr_long_or(attr, "showforfile", 0))
        return false;
    // Settings with "showonlyinSorn9" also need the record's owner to pass
    // object_parameter_is_in_Sorn; those without the key pass at once.
    return !attr_long_or(attr, "showonlyinSorn9", 0) || object_parameter_is_in_Sorn(r->owner);
}

} // namespace

bool is_dummy_name(t_symbol *name)
{
    return starts_with(name, DUMMY_PREFIX);
}

t_kernel_err class_parameter_add_dummy_attr(t_class *c, t_class *params, t_symbol *name)
{
    t_object *attr = params && name ? class_attr_get(params, name) : nullptr;
    if (!c || !attr)
        return KERNEL_ERR_GENERIC;
    // A setting qualifies when it is saved and visible, or when it is marked "inspector". Any
    // other is skipped without an error.
    bool saved = attr_long_or(attr, "save", 0) && !attr_long_or(attr, "invisible", 0);
    if (!saved && !attr_long_or(attr, "inspector", 0))
        return KERNEL_ERR_NONE;
    // A clone keeps the setting's remaining descriptive attributes and leaves the attr_param class
    // unchanged.
    auto *copy = static_cast<t_object *>(object_clone(attr));
    if (!copy)
        return KERNEL_ERR_GENERIC;
    std::string dummy = std::string("_") + name->s_name;
    // Name and accessors are set before the copy joins the class, because the calls after that
    // address it by its new name.
    attr_setname(copy, gensym(dummy.c_str()));
    attr_setmethod(copy, _sym_(get), as_method(dummy_get));
    attr_setmethod(copy, _sym_(set), as_method(dummy_set));
    // The real setting keeps the value, so the dummy must neither save it again nor bring a
    // default of its own.
    object_deleteattr(copy, gensym("save"));
    object_deleteattr(copy, gensym("default"));
    class_addattr(c, copy);
    const char *name_text = dummy.c_str();
    // Dummies start hidden on the class; object_parameter_enable_dummy_attrs shows them per
    // object.
    class_attr_long(c, name_text, "invisible", 1);
    class_attr_category(c, name_text, "Parameter");
    for (const char *key : {"hidefromquickref", "nofreeze", "dragdisabled"})
        class_attr_long(c, name_text, key, 1);
    return KERNEL_ERR_NONE;
}

t_kernel_err class_parameter_dummy_attr_init(t_class *c)
{
    // The attr_param class has to be registered by now, or no dummies are added and the call
    // fails.
    t_class *params = class_findbyname(_sym_(nobox), gensym("attr_param"));
    if (!params)
        return KERNEL_ERR_GENERIC;
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    hashtab_getkeys(static_cast<t_hashtab *>(params->c_attributes), &count, &names);
    static t_symbol *const mapping_index = gensym("parameter_mapping_index");
    // A setting that fails to copy does not stop the others, as the result is ignored. The mapping
    // index never gets a dummy.
    for (t_atom_long k = 0; k < count; ++k)
        if (starts_with(names[k], DUMMY_PREFIX + 1) && names[k] != mapping_index)
            class_parameter_add_dummy_attr(c, params, names[k]);
    sysmem_freeptr(names);
    add_annotation_name(c);
    return KERNEL_ERR_NONE;
}

// Gives the object local dummies, so that showing or hiding them can differ between objects of one
// class.
void object_parameter_own_dummy_attrs(t_object *x)
{
    each_attribute(x, DUMMY_PREFIX, [x](t_symbol *name) { object_attr_enforcelocal(x, name); });
    if (object_attr_get(x, annotation_name_key()))
        object_attr_enforcelocal(x, annotation_name_key());
}

void object_parameter_enable_dummy_attrs(t_object *x)
{
    t_object *valueof = object_attr_get(x, psym().valueof);
    t_param_object *r = object_parameter_getparameter(x);
    if (!valueof || !r)
        return;
    static t_symbol *const type = gensym("parameter_type"), *const initial = gensym("parameter_initial"),
                           *const mappable = gensym("parameter_mappable");
    // Walks the settings rather than the dummies, because shown_for reads its keys from the
    // setting's attribute. "parameter_units" then leads to the dummy "_parameter_units".
    each_attribute(valueof, DUMMY_PREFIX + 1, [&](t_symbol *setting) {
        // This only reveals and never hides: after a change of type, dummies that no longer apply
        // stay visible unless object_parameter_disable_dummy_attrs ran first.
        if (setting == type || setting == initial || setting == mappable || !shown_for(r, valueof, setting))
            return;
        std::string dummy = std::string("_") + setting->s_name;
        t_symbol *name = gensym(dummy.c_str());
        // Not every setting was given a dummy, so a missing one is passed over.
        if (object_attr_get(x, name))
            object_attr_setinvisible(x, name, 0);
    });
    if (object_attr_get(x, annotation_name_key()))
        object_attr_setinvisible(x, annotation_name_key(), 0);
}

// Hides every dummy whatever the type and needs no record, so it works after the parameter is
// gone.
void object_parameter_disable_dummy_attrs(t_object *x)
{
    each_attribute(x, DUMMY_PREFIX, [x](t_symbol *name) { object_attr_setinvisible(x, name, 1); });
    if (object_attr_get(x, annotation_name_key()))
        object_attr_setinvisible(x, annotation_name_key(), 1);
}

long param_object_display_enabled(t_param_object *r, t_symbol *name)
{
    static t_symbol *const mapping_index = gensym("parameter_mapping_index");
    if (!r || !name || r->parameter_bogus || name == mapping_index)
        return 0;
    int32_t type = r->parameter_type;
    // Relies on the float, int and enum types being consecutive values.
    bool numeric = type >= TYPE_FLOAT && type <= TYPE_ENUM;
    auto is = [name](const char *s) { return name == gensym(s); };
    // The settings tested from here to the units are answered at once, before the attribute's own
    // flags are looked at.
    if (is("parameter_type"))
        return r->parameter_type_enable != 0 && r->parameter_type_enable != 3;
    if (is("parameter_modmode"))
        return type == TYPE_FLOAT || type == TYPE_INT;
    if (is("parameter_info") || is("parameter_annotation_name"))
        return numeric;
    // An enum has units only with the custom unit style.
    if (is("parameter_units"))
        return type == TYPE_FLOAT || type == TYPE_INT || (type == TYPE_ENUM && r->parameter_unitstyle == UNIT_CUSTOM);
    t_object *valueof = param_object_get_valueof(r);
    t_object *attr = valueof ? object_attr_get(valueof, name) : nullptr;
    // Without an attribute nothing is hidden here. A missing "inspector" key counts as 1, whereas
    // class_parameter_add_dummy_attr counts it as 0.
    if (attr && (attr_long_or(attr, "invisible", 0) || !attr_long_or(attr, "inspector", 1) ||
                 object_attr_getdisabled(valueof, name)))
        return 0;
    if (numeric)
        return 1;
    // Non-numeric types show only listed settings: the first group for all of them, the second for
    // blobs alone, so "parameter_shortname" shows for a blob but not for a file.
    bool any = is("parameter_longname") || is("parameter_order") || is("parameter_linknames") ||
               is("parameter_vylval") || is("parameter_initial_enable") || is("parameter_initial");
    bool blob_too = is("parameter_shortname") || is("parameter_invisible") || is("parameter_path");
    if (!any && !(type == TYPE_BLOB && blob_too))
        return 0;
    // A value that starts with an object is not shown. The count and pointer start empty, so a
    // failed read counts as no object.
    if ((is("parameter_initial") || is("parameter_vylval")) && valueof) {
        long count = 0;
        t_atom *atoms = nullptr;
        object_attr_getvalueof(valueof, name, &count, &atoms);
        bool object_first = count > 0 && atom_gettype(atoms) == ATOMTYPE_OBJ;
        sysmem_freeptr(atoms);
        if (object_first)
            return 0;
    }
    return 1;
}

} // namespace vyl::params
