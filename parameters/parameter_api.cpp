/*
 * Questions about parameters for the mapping code and the patcher view:
 * a parameter's information, reading and setting its value by long name
 * through the hub of a patcher, and whether a box is a parameter, can be
 * mapped and how it can be switched.  Also the box "param.api", which
 * sends a parameter's information as a dictionary.
 */
#include <cmath>

#include "object_parameter.h"
#include "param_hub_internal.h"
#include "vyl/dictobj.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/attr_args.h"
#include "vyl/proxy.h"
#include "vyl/outlet.h"

using namespace vyl::params;

namespace {

// The hub is asked for with "gethub" on each call instead of being kept. A null patcher gives
// null, so callers need to test only the result.
t_object *hub_of(t_object *patcher)
{
    return patcher ? static_cast<t_object *>(object_method(patcher, gensym("gethub"))) : nullptr;
}

// object_method hands its result back as a pointer, so the hub's status is cast to an integer, and
// zero means the information was filled in. A null hub or name fails before the hub is asked.
bool info_of(t_object *patcher, t_symbol *longname, ApiInfo *info)
{
    t_object *hub = hub_of(patcher);
    return hub && longname &&
           reinterpret_cast<t_atom_long>(object_method(hub, gensym("api_getinfo"), longname, info)) == 0;
}

// A record counts as a parameter for the queries below when its type is not above TYPE_ENUM and
// its bogus state is BOGUS_ACTIVE; a null record does not count.
bool usable(const t_param_object *r)
{
    return r && r->parameter_type <= TYPE_ENUM && r->parameter_bogus == BOGUS_ACTIVE;
}

// The attribute is looked up before it is read, so an object without it answers 0, the same as one
// whose attribute is zero.
t_atom_long hasminmax(t_object *x)
{
    return object_attr_get(x, gensym("##parameter_hasminmax##"))
               ? object_attr_getlong(x, gensym("##parameter_hasminmax##"))
               : 0;
}

bool invisible(t_object *attr)
{
    return object_attr_get(attr, gensym("invisible")) && object_attr_getlong(attr, gensym("invisible"));
}

// Both getters end here and differ in the last argument alone. Failure of the lookup or of the
// value call returns -1 before the caller's count and atoms are touched.
long read_value(t_object *patcher, t_symbol *longname, long *count, t_atom **atoms, bool normalized)
{
    ApiInfo info = {};
    if (!info_of(patcher, longname, &info) || !info.owner)
        return -1;
    double distance = 0.0, real = 0.0;
    if (object_parameter_value_set(info.owner, 2, &distance, &real, 0) != KERNEL_ERR_NONE)
        return -1;
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return -1;
    // One call has filled both forms of the value, so the choice between the normalized distance
    // and the real value is made here, and exactly one atom goes out.
    atom_setfloat(*atoms, normalized ? distance : real);
    *count = 1;
    return 0;
}

/* ---- The box "param.api" ---- */

struct ParamApi {
    t_object ob;
    t_outlet *out;
    t_symbol *name;
    t_object *patcher;
};

t_class *s_api_class = nullptr;

void *param_api_new(t_symbol *, long argc, t_atom *argv)
{
    // The flag is static, so the warning is posted for the first box made and not again for later
    // ones.
    static bool warned = false;
    if (!warned) {
        warned = true;
        object_warn(nullptr, "the param.api object is unsupported and subject to change.");
    }
    auto *x = static_cast<ParamApi *>(object_alloc(s_api_class));
    if (!x)
        return nullptr;
    x->out = outlet_new(x, nullptr);
    // A first argument that is not a symbol leaves the name null; "getinfo" then does nothing
    // unless the message brings a name of its own.
    x->name = argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM ? atom_getsym(argv) : nullptr;
    // The patcher bound to the symbol is read while the box is being made and kept, because
    // info_of needs it later to reach the hub.
    x->patcher = reinterpret_cast<t_object *>(_sym_(pound_P)->s_thing);
    return x;
}

// The caller owns the new dictionary. A missing long or short name is written as an empty string,
// so both keys are present in the result.
t_dictionary *info_dictionary(const ApiInfo &info)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendstring(d, gensym("longname"), info.longname ? info.longname->s_name : "");
    dictionary_appendstring(d, gensym("shortname"), info.shortname ? info.shortname->s_name : "");
    dictionary_appendlong(d, gensym("type"), info.type);
    dictionary_appendfloat(d, gensym("min"), info.mmin);
    dictionary_appendfloat(d, gensym("max"), info.mmax);
    return d;
}

// The name in the message goes before the box's own name. With neither, or with a name the hub
// does not know, nothing leaves the outlet.
void param_api_getinfo(ParamApi *x, t_symbol *, long argc, t_atom *argv)
{
    t_symbol *name = argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM ? atom_getsym(argv) : nullptr;
    if (!name || name == _sym_(nothing))
        name = x->name;
    ApiInfo info = {};
    if (!name || !info_of(x->patcher, name, &info))
        return;
    t_symbol *registered = nullptr;
    // What goes out is the registered name and not the dictionary itself, so the dictionary has to
    // be registered before the outlet is called.
    t_dictionary *d = dictobj_register(info_dictionary(info), &registered);
    if (!d)
        return;
    // This extra reference is held across the outlet call, so the dictionary outlives whatever the
    // receivers do with it while the message is being sent.
    t_dictionary *held = dictobj_findregistered_retain(registered);
    t_atom a;
    atom_setsym(&a, registered);
    outlet_anything(x->out, gensym("dictionary"), 1, &a);
    if (held)
        dictobj_release(held);
    dictobj_unregister(d);
    object_free(d); // a receiver that kept it holds its own reference
}

} // namespace

// The untyped pointer must point to an ApiInfo, since it is cast without a check. The result is 0
// when it was filled and -1 otherwise.
long parameter_api_getinfo(t_object *patcher, t_symbol *longname, void *info)
{
    return info && info_of(patcher, longname, static_cast<ApiInfo *>(info)) ? 0 : -1;
}

long parameter_api_verify_paramname(t_object *patcher, t_symbol *longname)
{
    t_object *hub = hub_of(patcher);
    return hub ? long(reinterpret_cast<t_atom_long>(object_method(hub, gensym("api_verify_paramname"), longname)))
               : 0;
}

t_object *parameter_api_box_fromparamname(t_object *patcher, t_symbol *longname)
{
    t_object *hub = hub_of(patcher);
    return hub ? static_cast<t_object *>(object_method(hub, gensym("api_box_fromparamname"), longname)) : nullptr;
}

// Only the first atom is used, however many are given. An unknown name, a record without an owner
// or an empty list returns -1.
long parameter_api_setvalue(t_object *patcher, t_symbol *longname, long count, t_atom *atoms)
{
    ApiInfo info = {};
    if (!info_of(patcher, longname, &info) || !info.owner || count <= 0 || !atoms)
        return -1;
    // A value within about 0.00000012 of a whole number is made whole: 2.99999995 becomes 3, while
    // 2.9999 stays as it is.
    double real = atom_getfloat(atoms), whole = std::round(real);
    if (std::fabs(real - whole) <= 1.1920928955078125e-07)
        real = whole;
    double distance = 0.0;
    // A value that was not set is no value to pass on.
    return object_parameter_value_set(info.owner, 1, &distance, &real, 0) == KERNEL_ERR_NONE ? 0 : -1;
}

long parameter_api_getvalue(t_object *patcher, t_symbol *longname, long *count, t_atom **atoms)
{
    return read_value(patcher, longname, count, atoms, false);
}

long parameter_api_getnormalizedvalue(t_object *patcher, t_symbol *longname, long *count, t_atom **atoms)
{
    return read_value(patcher, longname, count, atoms, true);
}

t_object *parameter_api_getparameter(t_object *context, t_object *box)
{
    if (!context || !box)
        return nullptr;
    // The box is asked first and its object only when the box has no record. A record of the box
    // that is not usable gives null and does not fall through to the object.
    t_param_object *r = object_parameter_getparameter(box);
    if (!r)
        if (t_object *object = jbox_get_object(box))
            r = object_parameter_getparameter(object);
    return usable(r) ? &r->ob : nullptr;
}

long parameter_api_objectisparameter(t_object *context, t_object *box)
{
    return parameter_api_getparameter(context, box) ? 1 : 0;
}

long parameter_api_objectismappable(t_object *context, t_object *box, char potential)
{
    if (!context || !box)
        return 0;
    t_object *object = jbox_get_object(box);
    // The value starts at 1, so an object that stores nothing under this key stays mappable. A
    // stored zero refuses the mapping, even for an active parameter.
    t_atom_long mappable = 1;
    if (object && object_obex_lookuplong(object, gensym("parameter_mappable"), &mappable) == KERNEL_ERR_NONE &&
        mappable == 0)
        return 0;
    if (parameter_api_getparameter(context, box))
        return 1;
    if (!potential || !object)
        return 0;
    // With potential set, an object that is not yet a parameter also qualifies, provided that it
    // has "parameter_enable", that this is off, and that it reports a minimum and maximum.
    if (!object_attr_get(object, gensym("parameter_enable")) || object_attr_getlong(object, gensym("parameter_enable")))
        return 0;
    return hasminmax(object) ? 1 : 0;
}

// The states are 3 for a parameter whose enable attribute is visible, 1 for a parameter without a
// visible one, 2 for an object that could become a parameter, and 0 for the rest.
long parameter_api_getparameterenablestate(t_object *context, t_object *box)
{
    t_object *object = box ? jbox_get_object(box) : nullptr;
    if (!context || !object)
        return 0;
    t_object *enable = object_attr_get(object, gensym("parameter_enable"));
    if (parameter_api_getparameter(context, box))
        return enable && !invisible(enable) ? 3 : 1;
    return enable && hasminmax(object) ? 2 : 0;
}

t_symbol *parameter_api_getparamname(t_object *context, t_object *box)
{
    t_object *r = parameter_api_getparameter(context, box);
    return r ? as_record(r)->parameter_longname : nullptr;
}

t_object *object_parameter_get_param_object(t_object *object, t_symbol *longname)
{
    t_object *hub = object ? object_parameter_get_hub(object) : nullptr;
    // The class name is compared before as_hub, because the cast itself checks nothing. The list
    // is then walked in order and the first record with the name is returned, whatever its bogus
    // state.
    HubSet *set = hub && object_classname(hub) == gensym("param_hub") ? as_hub(hub)->state->current : nullptr;
    if (!set)
        return nullptr;
    for (t_param_object *record : set->list)
        if (record->parameter_longname == longname)
            return &record->ob;
    return nullptr;
}

void vyl::params::parameter_api_init()
{
    if (s_api_class)
        return;
    t_class *c = class_new("param.api", as_method(param_api_new), nullptr, sizeof(ParamApi), nullptr,
                           ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(param_api_getinfo), "getinfo", ATOMTYPE_GIMME, 0);
    class_register(_sym_(box), c);
    s_api_class = c;
}
