/*
 * Parameter support of a box object: what an object of a parameter-capable
 * class gets when it is made (its init info), the record made the first
 * time parameter mode is switched on (from what the saved box, the class's
 * defaults, the init info and the object's own range give), the "valueof"
 * attribute and the dummies shown while the mode is on, and the questions
 * other code asks of a parameter object (its record, hub, host device and
 * context menu).
 */
#include <string>

#include "object_parameter.h"
#include "param_object.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attr_dictionary.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"

namespace vyl::params {
namespace {

// Carries a parameter object from creation to a working "valueof" attribute and back. At creation
// object_parameter_init_flags only leaves a small init dictionary in the object's extension table.
// The first switch-on in object_parameter_enable_set goes through object_parameter_lookup, which
// makes the record, merges the value sources into one dictionary and uses it up in a fixed order:
// type and range, the owner's range, then the value and the remaining settings. The record and
// "valueof" are then attached to the object; object_parameter_free undoes that, while the record's
// table entry stays for the next switch-on.
struct Keys {
    t_symbol *initinfo, *type, *type_enable, *mmin, *mmax, *exponent, *vylval, *longname, *linknames, *initial_enable,
        *speedlim, *saved_attrs, *saved_object_attrs, *prototype, *minmax, *hasminmax, *mappable;
};

// The symbols are made once, on the first call. The list is positional, so a new key must stand at
// the same place here as in the struct.
const Keys &keys()
{
    static const Keys k = {
        gensym("_parameter_initinfo"),      gensym("parameter_type"),          gensym("parameter_type_enable"),
        gensym("parameter_mmin"),           gensym("parameter_mmax"),          gensym("parameter_exponent"),
        gensym("parameter_vylval"),         gensym("parameter_longname"),      gensym("parameter_linknames"),
        gensym("parameter_initial_enable"), gensym("parameter_speedlim"),      gensym("saved_attribute_attributes"),
        gensym("saved_object_attributes"),  gensym("##parameter_prototype##"), gensym("##parameter_minmax##"),
        gensym("##parameter_hasminmax##"),  gensym("parameter_mappable")};
    return k;
}

bool has_parameter_flag(t_object *x)
{
    t_class *c = x ? object_class(x) : nullptr;
    return c && (c->c_flags & CLASS_FLAG_PARAMETER);
}

// The entry is only looked up and stays in the table. Passing it through an atom lets its class be
// checked against dictionary before the cast.
t_dictionary *obex_dictionary(t_object *x, t_symbol *key)
{
    t_object *found = nullptr;
    if (!x || object_obex_lookup(x, key, &found) != KERNEL_ERR_NONE || !found)
        return nullptr;
    t_atom a;
    atom_setobj(&a, found);
    return reinterpret_cast<t_dictionary *>(atom_getobjclass(&a, _sym_(dictionary)));
}

/* Takes the entry out of the dictionary when it is there: true then. */
bool take_long(t_dictionary *d, t_symbol *key, t_atom_long *value)
{
    if (!d || dictionary_getlong(d, key, value) != KERNEL_ERR_NONE)
        return false;
    // Whatever is left in the dictionary is applied by the loop at the end of apply_values, so an
    // entry already used has to go or it would be set twice.
    dictionary_deleteentry(d, key);
    return true;
}

bool take_float(t_dictionary *d, t_symbol *key, double *value)
{
    if (!d || dictionary_getfloat(d, key, value) != KERNEL_ERR_NONE)
        return false;
    dictionary_deleteentry(d, key);
    return true;
}

/* The class's own parameter defaults ("##parameter_prototype##" of its
   prototype dictionary), or null. */
t_dictionary *class_defaults(t_object *x)
{
    t_dictionary *prototype = dictionary_prototypefromclass(object_class(x));
    t_object *defaults = nullptr;
    if (!prototype || dictionary_getdictionary(prototype, keys().prototype, &defaults) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_dictionary *>(defaults);
}

/* Whether an entry's value suits the record's attribute: a number for a
   numeric one, a word or number for a name; any atoms for the rest. */
bool suits(t_param_object *r, t_dictionary *d, t_symbol *key)
{
    // A key that the record has no attribute for passes, as does one whose attribute names no type
    // or takes plain atoms: there is nothing to check it against.
    t_object *attr = object_attr_get(&r->ob, key);
    if (!attr)
        return true;
    t_symbol *type = static_cast<t_symbol *>(object_method(attr, _sym_(gettype)));
    if (!type || type == _sym_(atom))
        return true;
    // A typed setting wants a single value, so a nested dictionary or an atom array is refused
    // before the first atom is looked at.
    if (dictionary_entryisdictionary(d, key) || dictionary_entryisatomarray(d, key))
        return false;
    t_atom first;
    if (dictionary_getatom(d, key, &first) != KERNEL_ERR_NONE)
        return true;
    long kind = atom_gettype(&first);
    // A number passes for a name but not the other way round: a saved word under a numeric setting
    // gives a symbol atom, fails the last test and is dropped.
    if (type == _sym_(symbol))
        return kind == ATOMTYPE_SYM || kind == ATOMTYPE_LONG || kind == ATOMTYPE_FLOAT ||
               dictionary_entryisstring(d, key);
    return kind == ATOMTYPE_LONG || kind == ATOMTYPE_FLOAT;
}

/* Entries of a saved "valueof" that do not suit their setting are left
   out, each with an error naming the box and the setting. */
void drop_unsuitable(t_param_object *r, t_object *x, t_dictionary *d)
{
    long count = 0;
    t_symbol **names = nullptr;
    if (dictionary_getkeys_ordered(d, &count, &names) != KERNEL_ERR_NONE)
        return;
    // The loop runs over the key list fetched beforehand, which is what allows entries to be
    // deleted from the dictionary on the way.
    for (long k = 0; k < count; ++k) {
        if (suits(r, d, names[k]))
            continue;
        t_object *box = owner_box(x);
        t_symbol *id = box ? jbox_get_id(box) : nullptr;
        object_error(x, "box %s: saved parameter setting %s has the wrong type and is left out",
                     id && id->s_name[0] ? id->s_name : object_classname(x)->s_name, names[k]->s_name);
        dictionary_deleteentry(d, names[k]);
    }
    if (names)
        dictionary_freekeys(d, count, names);
}

/* The saved values, the class's defaults where they say nothing, then the
   init info; a type fixed by the class replaces a saved one. */
t_dictionary *gather_values(t_param_object *r, t_object *x)
{
    // The result belongs to the caller, which empties and frees it: the saved dictionary arrives
    // already detached from its parent, and the class defaults are copied or cloned because the
    // class goes on using them.
    t_dictionary *d = object_parameter_process_obex(x);
    if (d)
        drop_unsuitable(r, x, d);
    if (t_dictionary *defaults = class_defaults(x)) {
        if (d)
            dictionary_copyunique(d, defaults);
        else
            d = dictionary_clone(defaults);
    }
    if (!d)
        d = dictionary_new();
    if (t_dictionary *info = obex_dictionary(x, keys().initinfo)) {
        if (d) {
            // Only missing keys are added, so saved values win over class defaults and both win
            // over the init info. The mode and type below are the exception.
            dictionary_copyunique(d, info);
            t_atom_long mode = -1, type = -1;
            // Modes 0 and 3 are those whose type the class fixes. With a saved mode 2 and some
            // other type, an init info of mode 3 and TYPE_BLOB replaces both entries. An object
            // initialised with type -1 has no type in its info, so the second lookup fails and the
            // saved pair stays.
            if (dictionary_getlong(info, keys().type_enable, &mode) == KERNEL_ERR_NONE && (mode == 0 || mode == 3) &&
                dictionary_getlong(info, keys().type, &type) == KERNEL_ERR_NONE) {
                dictionary_deleteentry(d, keys().type_enable);
                dictionary_deleteentry(d, keys().type);
                dictionary_appendlong(d, keys().type_enable, mode);
                dictionary_appendlong(d, keys().type, type);
            }
        }
        // Taken out before it is freed, so that the table keeps no pointer to it. The init info
        // therefore serves for one record only.
        object_obex_chuck(x, keys().initinfo);
        object_free(info);
    }
    return d;
}

/* Type, range and curve first: the value and the rest depend on them. */
bool apply_type_and_range(t_param_object *r, t_dictionary *d)
{
    t_atom_long n = 0;
    double f = 0.0;
    bool typed = false;
    if (take_long(d, keys().type_enable, &n))
        set_attr_long(r, "parameter_type_enable", n);
    if (take_long(d, keys().type, &n)) {
        set_attr_long(r, "parameter_type", n);
        typed = true;
    }
    if (take_float(d, keys().mmin, &f))
        set_attr_float(r, "parameter_mmin", f);
    if (take_float(d, keys().mmax, &f))
        set_attr_float(r, "parameter_mmax", f);
    if (take_float(d, keys().exponent, &f))
        set_attr_float(r, "parameter_exponent", f);
    // False means that no source named a type, which leaves the choice to range_from_owner and the
    // end of object_parameter_lookup.
    return typed;
}

/* An object with a range of its own gives it to the record. */
void range_from_owner(t_param_object *r, t_object *x, bool typed)
{
    t_object *minmax = object_attr_get(x, keys().minmax);
    if (!minmax)
        return;
    // While a mapping is being made, an object without a stated type is told to use its own range.
    // The same flag later makes object_parameter_lookup pick TYPE_FLOAT instead of TYPE_BLOB for a
    // parameter-capable class.
    if (!typed && object_parameter_enable_inmapping())
        object_attr_setlong(x, keys().hasminmax, 1);
    if (!object_attr_getlong(x, keys().hasminmax))
        return;
    double lo = 0.0, hi = 0.0;
    if (owner_range(x, &lo, &hi)) {
        // Written straight to the fields, over whatever range the saved values or defaults had
        // set.
        r->parameter_mmin = lo;
        r->parameter_mmax = hi;
    }
    if (r->parameter_type == TYPE_ENUM) {
        long count = 0;
        t_atom *atoms = nullptr;
        if (owner_enum_items(x, 0, &count, &atoms)) {
            // The record owns its item list: the old block is freed and the new one taken over
            // without a copy. When the owner has no items to give, the old list stays.
            sysmem_freeptr(r->enum_items);
            r->enum_items = atoms;
            r->enum_count = count;
        }
    }
}

void apply_values(t_param_object *r, t_dictionary *d)
{
    double real = 0.0;
    r->parameter_sornval = r->parameter_automation_value = 0.0;
    // The saved value is a real one while the record holds it in linear form, so range and
    // exponent must be final before this conversion. Without a saved value both fields stay 0.
    if (take_float(d, keys().vylval, &real))
        r->parameter_sornval = r->parameter_automation_value = param_object_real2linear(r, real);
    t_symbol *name = nullptr;
    if (dictionary_getsym(d, keys().longname, &name) == KERNEL_ERR_NONE && name) {
        // The name goes into the field directly; object_parameter_enable_set hands it to the
        // "valueof" attribute later, once that exists.
        r->parameter_longname = name;
        dictionary_deleteentry(d, keys().longname);
    }
    t_atom_long n = 0;
    if (take_long(d, keys().linknames, &n))
        set_attr_long(r, "parameter_linknames", n);
    if (take_long(d, keys().initial_enable, &n))
        set_attr_long(r, "parameter_initial_enable", n);
    long count = 0;
    t_symbol **names = nullptr;
    if (dictionary_getkeys_ordered(d, &count, &names) != KERNEL_ERR_NONE)
        return;
    // What remains is set on the record's attributes of the same names. The key list is fetched
    // after the takes above, so it holds none of the settings already applied.
    for (long k = 0; k < count; ++k)
        dictionary_getattribute(d, names[k], names[k], &r->ob);
    if (names)
        dictionary_freekeys(d, count, names);
}

t_param_object *make_record(t_object *x)
{
    auto *r = static_cast<t_param_object *>(object_new(_sym_(nobox), gensym("param_object"), x));
    if (!r) {
        object_error(x, "%s: could not create parameter object", object_classname(x)->s_name);
        return nullptr;
    }
    object_attach_byptr_register(r, x, _sym_(box));
    t_class *c = object_class(x);
    t_object *box = owner_box(x);
    // A box class without a user interface has a box that is a separate object, and the record is
    // attached to that as well. The last test avoids attaching twice to the same object.
    if ((c->c_flags & CLASS_FLAG_BOX) && !(c->c_flags & CLASS_FLAG_UI) && box && box != x)
        object_attach_byptr_register(r, box, _sym_(box));
    r->enabled = 1;
    // From here on object_parameter_getparameter finds the record, so a lookup made while its
    // values are still being filled in meets this one instead of making a second.
    object_obex_storeflags(x, psym().record, &r->ob, OBJ_FLAG_REF);
    return r;
}

/* The object's record and its host device; the extension table's lookup
   error when the object has no record entry. */
t_kernel_err record_and_device(t_object *x, t_param_object **r, t_object **device)
{
    t_object *record = nullptr;
    t_kernel_err found = x ? object_obex_lookup(x, psym().record, &record) : t_kernel_err(KERNEL_ERR_GENERIC);
    if (found != KERNEL_ERR_NONE)
        return found;
    *r = is_record(record) ? as_record(record) : nullptr;
    *device = *r ? param_object_get_plugdevice(*r) : nullptr;
    // An entry that is not a record still counts as success, with both results null. Callers must
    // therefore test the device before they use the record.
    return KERNEL_ERR_NONE;
}

} // namespace

t_param_object *object_parameter_getparameter(t_object *x)
{
    t_object *record = nullptr;
    if (!x || object_obex_lookup(x, psym().record, &record) != KERNEL_ERR_NONE || !is_record(record))
        return nullptr;
    return as_record(record);
}

// A patcher is asked directly, other objects through the patcher that owns them. The hub is kept
// in the table of the patcher's hub holder; null when a link of that chain is missing.
t_object *object_parameter_get_hub(t_object *x)
{
    t_object *patcher = x && object_classname(x) == _sym_(jpatcher) ? x : owner_patcher(x);
    t_object *holder = patcher ? jpatcher_get_hubholder(patcher) : nullptr;
    t_object *hub = nullptr;
    if (!holder || object_obex_lookup(holder, psym().hub, &hub) != KERNEL_ERR_NONE)
        return nullptr;
    return hub;
}

void object_parameter_getplugdevice(t_object *x, t_object **device)
{
    if (!device)
        return;
    *device = nullptr;
    t_object *patcher = nullptr;
    static t_symbol *const param_hub = gensym("param_hub"), *const getplugdevice = gensym("getplugdevice");
    if (x && object_classname(x) == param_hub)
        patcher = static_cast<t_object *>(object_method(x, gensym("getowner")));
    else if (is_record(x))
        patcher = as_record(x)->owner ? owner_patcher(as_record(x)->owner) : nullptr;
    else
        patcher = owner_patcher(x);
    // The patcher is reached differently for a hub, a record and a plain object, and is asked only
    // when it has the method. Otherwise the device stays null, as set at the start.
    if (patcher && my_object_getmethod(patcher, getplugdevice))
        object_method(patcher, getplugdevice, device);
}

t_param_object *object_parameter_lookup(t_object *x, long create)
{
    if (t_param_object *r = object_parameter_getparameter(x))
        return r;
    if (!x || !create)
        return nullptr;
    t_param_object *r = make_record(x);
    if (!r)
        return nullptr;
    t_dictionary *d = gather_values(r, x);
    bool typed = d && apply_type_and_range(r, d);
    // This stands between the two steps on purpose: after the saved range, so that the owner's own
    // range replaces it, and before apply_values, which converts the saved value within that
    // range.
    range_from_owner(r, x, typed);
    if (d) {
        apply_values(r, d);
        object_free(d);
    } else {
        r->parameter_sornval = r->parameter_automation_value = 0.0;
    }
    if (!typed) {
        // With no type from any source, a parameter-capable object that uses its own range becomes
        // a float parameter and everything else a blob. The flag may have been set just before by
        // range_from_owner.
        bool ranged =
            has_parameter_flag(x) && object_attr_get(x, keys().hasminmax) && object_attr_getlong(x, keys().hasminmax);
        set_attr_long(r, "parameter_type", ranged ? TYPE_FLOAT : TYPE_BLOB);
    }
    return r;
}

t_dictionary *object_parameter_process_obex(t_object *x)
{
    // The object's own saved attributes come first; those of its box are tried only when the
    // object has none.
    t_dictionary *saved = obex_dictionary(x, keys().saved_attrs);
    if (!saved)
        saved = obex_dictionary(owner_box(x), keys().saved_attrs);
    t_object *valueof = nullptr;
    if (!saved || dictionary_getdictionary(saved, psym().valueof, &valueof) != KERNEL_ERR_NONE || !valueof)
        return nullptr;
    auto *d = reinterpret_cast<t_dictionary *>(valueof);
    t_atom first;
    // A speed limit saved as the integer 0 is turned into 1.0. A float 0.0 is not an integer atom
    // and stays as it is.
    if (dictionary_getatom(d, keys().speedlim, &first) == KERNEL_ERR_NONE && atom_gettype(&first) == ATOMTYPE_LONG &&
        atom_getlong(&first) == 0) {
        dictionary_deleteentry(d, keys().speedlim);
        dictionary_appendfloat(d, keys().speedlim, 1.0);
    }
    // Detached from the saved attributes without being freed: the dictionary now belongs to the
    // caller, and a repeated call no longer finds it there.
    dictionary_chuckentry(saved, psym().valueof);
    return d;
}

void object_parameter_process_boxdict(t_object *, t_dictionary *d)
{
    if (!d)
        return;
    t_object *attrs = nullptr;
    // Only one place is cleared: the nested saved object attributes when the dictionary has them,
    // else its top level.
    if (dictionary_getdictionary(d, keys().saved_object_attrs, &attrs) == KERNEL_ERR_NONE && attrs)
        dictionary_deleteentry(reinterpret_cast<t_dictionary *>(attrs), psym().valueof);
    else
        dictionary_deleteentry(d, psym().valueof);
}

t_kernel_err object_parameter_enable(t_object *x, t_param_object *r)
{
    object_parameter_own_dummy_attrs(x);
    t_object *valueof = attr_param_new(x, psym().valueof, gensym("float64"), 0, as_method(object_valueof_get),
                                       as_method(object_valueof_set));
    // An attribute that could not be added has no owner yet, so it is freed here before the error
    // is returned.
    if (!valueof || object_addattr(x, valueof) != KERNEL_ERR_NONE) {
        if (valueof)
            object_free(valueof);
        return KERNEL_ERR_GENERIC;
    }
    // Registered under a unique name, so that several objects can each have a "valueof", and then
    // attached to the object.
    object_register(_sym_(nobox), symbol_unique(), valueof);
    object_attach_byptr(x, valueof);
    object_attr_setlong(valueof, keys().type_enable, r->parameter_type_enable);
    object_attr_setlong(valueof, gensym("parameter_initial_editable"), 1);
    store_cached(&r->valueof_attr, valueof);
    r->valueof_known = 1;
    static t_symbol *const attr_override = gensym("parameter_attr_override");
    // An object with this method gets to adjust the new attribute before the dummy attributes are
    // switched on.
    if (zgetfn(x, attr_override))
        object_method(x, attr_override, valueof);
    object_parameter_enable_dummy_attrs(x);
    return KERNEL_ERR_NONE;
}

t_kernel_err object_parameter_enable_set(t_object *x, t_object *, long count, t_atom *atoms)
{
    if (count <= 0 || !atoms)
        return KERNEL_ERR_NONE;
    // Both readings are needed: 0.5 gives 0 as an integer but is not 0.0 as a float, so it
    // switches the mode on.
    bool on = atom_getlong(atoms) != 0 || atom_getfloat(atoms) != 0.0;
    // Switching off passes create as 0, so an object that never was a parameter gets no record and
    // the call ends quietly.
    t_param_object *r = object_parameter_lookup(x, on);
    if (!r)
        return KERNEL_ERR_NONE;
    r->enabled = on ? 1 : 0;
    if (!on) {
        // The state is set before the detaching and outlives it: the next switch-on sees BOGUS_OFF
        // on the same record and attaches it again.
        r->parameter_bogus = BOGUS_OFF;
        object_parameter_free(x);
        return KERNEL_ERR_NONE;
    }
    r->owner = x;
    if (!object_attr_get(x, psym().valueof))
        object_parameter_enable(x, r);
    // Looked up afresh because enabling may have failed, and because an attribute of this name
    // need not be a parameter attribute. In both cases the call ends with an error.
    t_object *valueof = object_attr_get(x, psym().valueof);
    if (!valueof || !is_attr_param(valueof))
        return KERNEL_ERR_GENERIC;
    // The state keeps the attachment single: setting the mode on when it is already on skips this.
    if (r->parameter_bogus == BOGUS_OFF) {
        object_attach_byptr_register(x, r, _sym_(nobox));
        r->parameter_bogus = BOGUS_ACTIVE;
    }
    if (!r->loaded) {
        // The field already holds this type; sending it through the attribute runs the setter now
        // that "valueof" exists. This and the two names are repeated at each switch-on until the
        // record is loaded.
        set_attr_long(r, "parameter_type", r->parameter_type);
        object_attr_setvalueof(valueof, gensym("parameter_scriptname"), 0, nullptr);
        object_attr_setsym(valueof, keys().longname, r->parameter_longname);
    }
    return KERNEL_ERR_NONE;
}

long object_parameter_enable_inmapping()
{
    // The whole chain of event contexts is searched, so a mapping context still counts when others
    // have been entered inside it.
    for (t_eventcontext *c = eventcontext_get(); c; c = c->ec_previous)
        if (c->ec_class == EVENTCONTEXT_CLASS_MAPPING && c->ec_variant == 4096)
            return 1;
    return 0;
}

long object_parameter_is_parameter(t_object *x)
{
    return x && object_attr_get(x, _sym_(parameter_enable)) && object_attr_getlong(x, _sym_(parameter_enable)) &&
                   object_parameter_getparameter(x)
               ? 1
               : 0;
}

// 0 also stands for an object that is not a parameter, so it cannot serve to tell the two apart.
t_atom_long object_parameter_get_order(t_object *x)
{
    return object_parameter_is_parameter(x) ? object_parameter_getparameter(x)->parameter_order : 0;
}

long object_parameter_is_in_vyltilde(t_object *x)
{
    t_object *device = nullptr;
    object_parameter_getplugdevice(x, &device);
    return device && object_classname(device) == gensym("vyltilde_plugdevice") ? 1 : 0;
}

t_atom_long object_parameter_getcontextmenuitems(t_object *x, long *count, t_symbol **names, t_symbol **shortcuts,
                                                 char *flags)
{
    // Cleared first, so that a caller sees an empty menu on every early return. The other outputs
    // are left untouched then.
    if (count)
        *count = 0;
    t_param_object *r = nullptr;
    t_object *device = nullptr;
    if (t_kernel_err found = record_and_device(x, &r, &device); found != KERNEL_ERR_NONE)
        return found;
    // A missing record also leaves the device null, so this test guards the use of the record
    // below.
    if (!device || !object_parameter_is_automated(x))
        return 0;
    return t_atom_long(object_method(device, gensym("contextmenu_items"), reinterpret_cast<void *>(r->parameter_index),
                                     count, names, shortcuts, flags));
}

t_atom_long object_parameter_contextaction(t_object *x, long index)
{
    t_param_object *r = nullptr;
    t_object *device = nullptr;
    if (t_kernel_err found = record_and_device(x, &r, &device); found != KERNEL_ERR_NONE)
        return found;
    if (!device)
        return 0;
    return t_atom_long(object_method(device, gensym("contextmenu_action"), reinterpret_cast<void *>(r->parameter_index),
                                     reinterpret_cast<void *>(t_atom_long(index))));
}

} // namespace vyl::params

using namespace vyl::params;

t_kernel_err object_parameter_alloc(t_object *x)
{
    // Type -1 leaves the type out of the init info, so saved values, class defaults or the
    // fallback in object_parameter_lookup decide it.
    return object_parameter_init_flags(x, -1, 0);
}

t_kernel_err object_parameter_init(t_object *x, long type)
{
    return object_parameter_init_flags(x, type, 0);
}

t_kernel_err object_parameter_init_flags(t_object *x, long type, long flags)
{
    if (!x || !object_obex_get(x))
        return KERNEL_ERR_GENERIC;
    // Once a record exists the init info would come too late, so a repeated call changes nothing
    // and still succeeds.
    if (object_parameter_getparameter(x))
        return KERNEL_ERR_NONE;
    t_atom made;
    // Whatever object is bound to this symbol at the moment is used if it is a dictionary, and its
    // "valueof" entry is removed.
    atom_setobj(&made, _sym_(pound_D)->s_thing);
    object_parameter_process_boxdict(x, reinterpret_cast<t_dictionary *>(atom_getobjclass(&made, _sym_(dictionary))));
    t_dictionary *info = dictionary_new();
    if (!info)
        return KERNEL_ERR_GENERIC;
    if (type != -1)
        dictionary_appendlong(info, keys().type, type);
    t_atom_long mode = -1;
    // The order decides: bit 0 of the flags gives mode 0 even for a parameter-capable class, which
    // otherwise gets 2. A blob of any other class gets 3, and for the rest no mode is recorded.
    if (flags & 0x1)
        mode = 0;
    else if (has_parameter_flag(x))
        mode = 2;
    else if (type == TYPE_BLOB)
        mode = 3;
    if (mode >= 0)
        dictionary_appendlong(info, keys().type_enable, mode);
    // Mode 3 arises only for a blob, so both cases are blobs whose type is fixed. They are marked
    // as not mappable, and the setting is hidden where the object has it.
    if ((mode == 0 && type == TYPE_BLOB) || mode == 3) {
        object_obex_storelong(x, keys().mappable, 0);
        if (object_attr_get(x, keys().mappable))
            object_attr_setinvisible(x, keys().mappable, 1);
    }
    // The table holds the info until gather_values takes it out and frees it.
    object_obex_store(x, keys().initinfo, &info->d_ob);
    return KERNEL_ERR_NONE;
}

t_kernel_err object_parameter_free(t_object *x)
{
    if (!x)
        return KERNEL_ERR_NONE;
    object_parameter_disable_dummy_attrs(x);
    if (t_param_object *r = object_parameter_getparameter(x)) {
        object_detach_byptr(x, r);
        // The record caches a pointer to "valueof", so the caches are dropped before that
        // attribute is deleted below.
        clear_caches(r);
    }
    // Only a parameter attribute is removed; an object's own attribute that happens to bear this
    // name stays.
    if (t_object *valueof = object_attr_get(x, psym().valueof); valueof && is_attr_param(valueof)) {
        object_detach_byptr(x, valueof);
        object_deleteattr(x, psym().valueof);
    }
    return KERNEL_ERR_NONE;
}

t_kernel_err object_parameter_dictionary_process(t_object *x, t_dictionary *d)
{
    if (!x || !d)
        return KERNEL_ERR_GENERIC;
    long count = 0;
    t_symbol **names = nullptr;
    if (dictionary_getkeys_ordered(d, &count, &names) == KERNEL_ERR_NONE) {
        // Saved values of the dummy attributes are deleted from the caller's dictionary, so the
        // general attribute processing below does not apply them to the object.
        for (long k = 0; k < count; ++k)
            if (is_dummy_name(names[k]))
                dictionary_deleteentry(d, names[k]);
        if (names)
            dictionary_freekeys(d, count, names);
    }
    attr_dictionary_process(x, d);
    return KERNEL_ERR_NONE;
}

long object_parameter_is_initialized(t_object *x)
{
    t_param_object *r = object_parameter_is_parameter(x) ? object_parameter_getparameter(x) : nullptr;
    return r && r->loaded ? 1 : 0;
}
