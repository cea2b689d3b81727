/*
 * Subclasses.  A subclass copies its superclass's methods and attributes
 * when it is made; later, while a subclass's constructor runs its
 * superclass's constructor, the calling thread's inheritance stack names the
 * subclass so that allocation makes an instance of the subclass; and while a
 * superclass method runs on an object, the calling thread remembers for
 * that object which class's method is running, so that nested "super" and
 * "this" calls resolve from there.  Both markers are per thread: calls on
 * two threads do not disturb each other.
 */
#include <unordered_map>

#include "class_internal.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"
#include "variadic_words.h"

namespace vyl::classes {

__thread t_class *t_inheritance_stack VYL_CLASS_TLS = nullptr;
__thread bool t_classes_running VYL_CLASS_TLS = false;

} // namespace vyl::classes

using vyl::classes::t_inheritance_stack;

namespace {

thread_local std::unordered_map<t_object *, t_class *> t_running_class;

/* Keeps the inline "any marker?" flag in step with the map. */
void note_running_classes()
{
    vyl::classes::t_classes_running = !t_running_class.empty();
}

t_class *class_stack_get(t_object *x)
{
    auto found = t_running_class.find(x);
    return found != t_running_class.end() ? found->second : nullptr;
}

t_class *running_class(t_object *x)
{
    t_class *c = class_stack_get(x);
    return c ? c : object_class(x);
}

void inherit_record_fields(t_class *superclass, t_class *subclass)
{
    subclass->c_superclass = superclass;
    subclass->c_tiny = superclass->c_tiny;
    subclass->c_noinlet = superclass->c_noinlet;
    subclass->c_flags = superclass->c_flags;
    subclass->c_obexoffset = superclass->c_obexoffset;
    if (subclass->c_newmess && !subclass->c_newmess->m_fun && superclass->c_newmess) {
        subclass->c_newmess->m_fun = superclass->c_newmess->m_fun;
        std::copy(superclass->c_newmess->m_type, superclass->c_newmess->m_type + 8, subclass->c_newmess->m_type);
    }
    if (!subclass->c_freefun)
        subclass->c_freefun = superclass->c_freefun;
}

void inherit_original_free(t_class *superclass, t_class *subclass)
{
    t_symbol *key = gensym("originalfreefun");
    t_object *value = nullptr;
    t_atom_long flags = 0;
    if (hashtab_lookupflags(vyl::classes::extra_table(superclass, false), key, &value, &flags) == KERNEL_ERR_NONE)
        class_extra_storeflags(subclass, key, value, flags);
}

t_method_object *own_method_object(t_class *c, t_symbol *selector)
{
    t_object *mo = nullptr;
    hashtab_lookup(vyl::classes::method_table(c), selector, &mo);
    return reinterpret_cast<t_method_object *>(mo);
}

void inherit_methods(t_class *superclass, t_class *subclass)
{
    for (const t_messlist *e = superclass->c_messlist + 2; e->m_sym; ++e) {
        vyl::classes::add_method_entry(subclass, *e);
        t_method_object *from = own_method_object(superclass, e->m_sym);
        t_method_object *to = own_method_object(subclass, e->m_sym);
        t_object *attrs = nullptr;
        if (from && to && object_obex_lookup(from, _sym_(attributes), &attrs) == KERNEL_ERR_NONE)
            object_attrhash_apply(&to->mo_ob, reinterpret_cast<t_hashtab *>(attrs));
    }
}

void *add_attribute_clone(t_hashtab_entry *entry, void *subclass)
{
    auto *clone = static_cast<t_object *>(object_clone(entry->value));
    if (clone && class_addattr(static_cast<t_class *>(subclass), clone) != KERNEL_ERR_NONE)
        freeobject(clone);
    return nullptr;
}

/* Runs `fn` on the object with the running class set to `c` for the
   duration of the call. */
void *call_as(t_object *x, t_class *c, method fn, void *a1, void *a2, void *a3, void *a4, void *a5, void *a6,
              void *a7, void *a8)
{
    t_class *before = class_stack_get(x);
    object_class_stack_set(x, c);
    void *result = vyl::native::call_words(fn, x, a1, a2, a3, a4, a5, a6, a7, a8);
    object_class_stack_set(x, before);
    return result;
}

} // namespace

namespace vyl::classes {

void forget_running_class(t_object *x)
{
    t_running_class.erase(x);
    note_running_classes();
}

} // namespace vyl::classes

t_kernel_err class_subclass(t_class *superclass, t_class *subclass)
{
    if (!superclass || !subclass)
        return KERNEL_ERR_INVALID_PTR;
    inherit_record_fields(superclass, subclass);
    inherit_original_free(superclass, subclass);
    inherit_methods(superclass, subclass);
    hashtab_funall(static_cast<t_hashtab *>(superclass->c_attributes), as_method(add_attribute_clone), subclass);
    return KERNEL_ERR_NONE;
}

t_object *class_super_construct_imp(t_class *c, void *a1, void *a2, void *a3, void *a4, void *a5, void *a6,
                                    void *a7, void *a8)
{
    if (!c || !c->c_superclass)
        return nullptr;
    t_class *remembered = t_inheritance_stack;
    if (!remembered || remembered->c_superclass != c)
        t_inheritance_stack = c;
    t_class *superclass = c->c_superclass;
    t_class *found = class_findbyname(class_namespace(superclass), superclass->c_sym);
    void *result = nullptr;
    if (found && found->c_newmess && found->c_newmess->m_fun)
        result = vyl::native::call_words(found->c_newmess->m_fun, a1, a2, a3, a4, a5, a6, a7, a8, nullptr);
    t_inheritance_stack = remembered;
    return static_cast<t_object *>(result);
}

t_object *class_super_construct(t_class *c, ...)
{
    va_list ap;
    va_start(ap, c);
    auto a = vyl::variadic_words<8>(ap);
    va_end(ap);
    return class_super_construct_imp(c, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
}

void *object_super_method_imp(t_object *x, t_symbol *s, void *a1, void *a2, void *a3, void *a4, void *a5,
                              void *a6, void *a7, void *a8)
{
    t_class *running = x ? running_class(x) : nullptr;
    t_class *superclass = running ? running->c_superclass : nullptr;
    method fn = method_object_getmethod(class_getmethod_object(superclass, s));
    if (!fn) {
        object_error(x, "object_super_method: no super class or method for %s", s ? s->s_name : "");
        return nullptr;
    }
    return call_as(x, superclass, fn, a1, a2, a3, a4, a5, a6, a7, a8);
}

void *object_super_method(t_object *x, t_symbol *s, ...)
{
    va_list ap;
    va_start(ap, s);
    auto a = vyl::variadic_words<8>(ap);
    va_end(ap);
    return object_super_method_imp(x, s, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
}

void *object_this_method_imp(t_object *x, t_symbol *s, void *a1, void *a2, void *a3, void *a4, void *a5, void *a6,
                             void *a7, void *a8)
{
    t_class *running = x ? running_class(x) : nullptr;
    method fn = method_object_getmethod(class_getmethod_object(running, s));
    if (!fn) {
        object_error(x, "object_this_method: no method for %s", s ? s->s_name : "");
        return nullptr;
    }
    return vyl::native::call_words(fn, x, a1, a2, a3, a4, a5, a6, a7, a8);
}

void *object_this_method(t_object *x, t_symbol *s, ...)
{
    va_list ap;
    va_start(ap, s);
    auto a = vyl::variadic_words<8>(ap);
    va_end(ap);
    return object_this_method_imp(x, s, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
}

void object_class_stack_set(t_object *x, t_class *c)
{
    if (!x)
        return;
    if (c)
        t_running_class[x] = c;
    else
        t_running_class.erase(x);
    note_running_classes();
}

t_class *class_inheritance_stack_get(void)
{
    return t_inheritance_stack;
}

void class_inheritance_stack_set(t_class *c)
{
    t_inheritance_stack = c;
}
