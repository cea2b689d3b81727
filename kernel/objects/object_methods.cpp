/*
 * Methods added to single objects.  They live as method objects in the
 * object's "methods" extension item; the first one marks the object's class
 * so that every lookup for that class asks the object first.
 */
#include <cstdarg>

#include "answer_cache.h"
#include "dispatch_internal.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

using namespace vyl;

namespace {

/* The object's "methods" item, or null. */
t_hashtab *own_methods(t_object *x)
{
    t_object *methods = nullptr;
    if (object_obex_lookup(x, _sym_(methods), &methods) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_hashtab *>(methods);
}

/* Deleting frees the method object, chucking only forgets it. */
t_kernel_err remove_own_method(t_object *x, t_symbol *s, t_kernel_err (*remove)(t_hashtab *, t_symbol *))
{
    if (!x || !s)
        return KERNEL_ERR_INVALID_PTR;
    t_hashtab *methods = own_methods(x);
    if (!methods)
        return KERNEL_ERR_GENERIC;
    remove(methods, s);
    answers::invalidate(); // a lookup may now find the class's method, or none
    return KERNEL_ERR_NONE;
}

void give_sticky_attributes(t_object *x, t_method_object *mo)
{
    t_object *sticky = nullptr;
    if (object_obex_lookup(x, _sym_(sticky_method), &sticky) == KERNEL_ERR_NONE && sticky)
        object_attrhash_apply(&mo->mo_ob, reinterpret_cast<t_hashtab *>(sticky));
}

} // namespace

t_kernel_err object_addmethod(t_object *x, method fn, const char *name, ...)
{
    t_class *c = object_class(x);
    if (!x || !c || !name)
        return KERNEL_ERR_INVALID_PTR;
    dispatch::class_flags_set(c, CLASS_FLAG_OBJECTMETHOD);
    answers::invalidate();
    t_messlist entry{gensym(name), fn, {0}};
    va_list ap;
    va_start(ap, name);
    for (int i = 0; i < MESS_MAXARGS; ++i) {
        int type = va_arg(ap, int);
        if (!type)
            break;
        entry.m_type[i] = static_cast<char>(type);
    }
    va_end(ap);
    t_method_object *mo = method_object_new_messlist(&entry);
    if (!mo)
        return KERNEL_ERR_NONE;
    give_sticky_attributes(x, mo);
    object_sticky(x, _sym_(methods), entry.m_sym, &mo->mo_ob);
    return KERNEL_ERR_NONE;
}

t_kernel_err object_deletemethod(t_object *x, t_symbol *s)
{
    return remove_own_method(x, s, hashtab_delete);
}

t_kernel_err object_chuckmethod(t_object *x, t_symbol *s)
{
    return remove_own_method(x, s, hashtab_chuckkey);
}
