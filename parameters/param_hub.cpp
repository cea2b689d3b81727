/*
 * The parameter hub of a patcher tree, kept in its hub holder's extension
 * record under "_parameter_hub".  What a document saved under
 * "parameters" is kept by the hub as its cached parameters, for the
 * parameter records that claim their saved names when their objects are
 * made.  Until such records exist nothing claims an entry, so the hub
 * writes what it holds back under "parameters" when the holder is saved:
 * reading and saving a document loses none of it.
 */
#include "vyl/internal/parameter.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

struct t_param_hub {
    t_object ob;
    t_object *owner;       /* the hub holder patcher */
    t_dictionary *cached;  /* the saved "parameters" not yet claimed, or null */
};

t_class *s_class = nullptr;

t_symbol *sym_hub()
{
    static t_symbol *const s = gensym("_parameter_hub");
    return s;
}

void *hub_new(t_object *owner)
{
    auto *x = static_cast<t_param_hub *>(object_alloc(s_class));
    if (x)
        x->owner = owner;
    return x;
}

void hub_free(t_param_hub *x)
{
    param_banks_free(&x->ob);
    if (x->cached)
        object_free(x->cached);
}

/* A copy of what it is given; null keeps nothing. */
void hub_restorefromdictionary(t_param_hub *x, t_dictionary *parameters)
{
    if (x->cached)
        object_free(x->cached);
    x->cached = parameters ? dictionary_clone(parameters) : nullptr;
}

void hub_appendtodictionary(t_param_hub *x, t_dictionary *d)
{
    if (d && x->cached && dictionary_getentrycount(x->cached) > 0)
        dictionary_appenddictionary(d, gensym("parameters"), reinterpret_cast<t_object *>(dictionary_clone(x->cached)));
}

t_object *hub_getowner(t_param_hub *x)
{
    return x->owner;
}

/* The values of the parameters under "parameter_values": none yet. */
t_atom_long hub_getvaluedictionary(t_param_hub *, t_dictionary *d)
{
    if (!d)
        return -1;
    dictionary_appenddictionary(d, gensym("parameter_values"), reinterpret_cast<t_object *>(dictionary_new()));
    return 0;
}

/* Values given back under "parameter_values"; there are no parameters to
   take them yet. */
t_atom_long hub_setvaluedictionary(t_param_hub *, t_dictionary *d)
{
    return d && dictionary_hasentry(d, gensym("parameter_values")) ? 0 : -1;
}

/* No parameter records yet: none gathered, none held. */
t_atom_long hub_answers_no(t_param_hub *)
{
    return 0;
}

} // namespace

void param_hub_init(void)
{
    if (s_class)
        return;
    t_class *c = class_new("param_hub", as_method(hub_new), as_method(hub_free), sizeof(t_param_hub), nullptr,
                           ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_restorefromdictionary), "restorefromdictionary", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_appendtodictionary), "appendtodictionary", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_getowner), "getowner", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_answers_no), "hasparameters", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_answers_no), "has_gathered", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_getvaluedictionary), "getvaluedictionary", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_setvaluedictionary), "setvaluedictionary", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    s_class = c;
}

t_object *parameter_get_hub_for_patcher(t_object *patcher, long create)
{
    t_object *holder = jpatcher_get_hubholder(patcher);
    if (!holder || !s_class)
        return nullptr;
    t_object *hub = nullptr;
    if (object_obex_lookup(holder, sym_hub(), &hub) == KERNEL_ERR_NONE && hub)
        return hub;
    if (!create)
        return nullptr;
    hub = static_cast<t_object *>(hub_new(holder));
    if (hub)
        object_obex_store(holder, sym_hub(), hub);
    return hub;
}
