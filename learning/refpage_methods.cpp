/*
 * What the documentation reads off classes and methods: whether a method
 * is hidden from it or documented on a group page, the names of a class's
 * attributes, and the item a parameter borrows from the documentation
 * every parameter shares.
 */
#include <cstring>

#include "vyl/attr_args.h"
#include "vyl/class.h"
#include "vyl/dictionary.h"
#include "vyl/hashtab.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/refpage_hooks.h"
#include "vyl/internal/symbol.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/refpage.h"

namespace {

bool marked(t_object *method, const char *mark)
{
    return method && object_attr_getlong(method, gensym(mark)) != 0;
}

/* The object's help name is among the method's "undocumentedfor". */
bool hidden_for(t_object *x, t_object *method)
{
    long count = 0;
    t_atom *names = nullptr;
    if (object_attr_getvalueof(method, gensym("undocumentedfor"), &count, &names) != KERNEL_ERR_NONE)
        return false;
    bool found = false;
    if (count > 0 && x && zgetfn(x, gensym("helpname"))) {
        char help[1024] = "";
        object_method(x, gensym("helpname"), help);
        help[sizeof help - 1] = '\0';
        for (long i = 0; help[0] && i < count && i < 32 && !found; i++)
            found = atom_gettype(names + i) == ATOMTYPE_SYM && !std::strcmp(atom_getsym(names + i)->s_name, help);
    }
    sysmem_freeptr(names);
    return found;
}

} // namespace

namespace vyl::learning {

t_class *registered_box_class(t_symbol *name)
{
    t_hashtab *table = name ? class_namespace_fromsym(_sym_(box)) : nullptr;
    t_object *found = nullptr;
    return table && hashtab_lookup(table, name, &found) == KERNEL_ERR_NONE ? reinterpret_cast<t_class *>(found)
                                                                          : nullptr;
}

} // namespace vyl::learning

long object_refpage_method_is_groupreference(t_object *, t_object *method)
{
    return marked(method, "groupreference") ? 1 : 0;
}

long object_refpage_method_is_undocumented(t_object *x, t_object *method, long flags)
{
    if (!method)
        return 0;
    if (marked(method, "undocumented") || marked(method, "obsolete"))
        return 1;
    if (!(flags & 0x200) && marked(method, "mcwrappermethod"))
        return 1;
    if (!(flags & 0x400) && marked(method, "snapshot"))
        return 1;
    return hidden_for(x, method) ? 1 : 0;
}

long class_attr_getnames(t_class *c, long *count, t_symbol ***names)
{
    if (count)
        *count = 0;
    if (names)
        *names = nullptr;
    if (!c || !count || !names || (c->c_flags & CLASS_FLAG_NOATTRIBUTES) || !c->c_attributes)
        return 0;
    t_atom_long n = 0;
    t_symbol **keys = nullptr;
    if (hashtab_getkeys(static_cast<t_hashtab *>(c->c_attributes), &n, &keys) == KERNEL_ERR_NONE) {
        *count = static_cast<long>(n);
        *names = keys;
    }
    return 0;
}

t_dictionary *object_refpage_get_fallback_dictionary_item(t_object *x, t_symbol *section, t_symbol *item)
{
    // The video library, whose objects would borrow from its group pages,
    // is never present here: a parameter's documentation is the one shared.
    const auto &hooks = refpage_hooks();
    if (!x || !section || !item || !hooks.is_parameter || !hooks.is_parameter(x))
        return nullptr;
    t_dictionary *shared = object_refpage_get_class_info_fromclassname(gensym("paraminspector"));
    t_object *found = nullptr;
    if (!shared || dictionary_getdictionary(shared, section, &found) != KERNEL_ERR_NONE || !found)
        return nullptr;
    t_object *entry = nullptr;
    if (dictionary_getdictionary(reinterpret_cast<t_dictionary *>(found), item, &entry) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_dictionary *>(entry);
}
