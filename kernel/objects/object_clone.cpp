/*
 * Copying objects.  The generic "object_clone" method that many classes
 * register makes a byte copy of the instance and gives it copies of the
 * source's instance attributes; the copy keeps its own extension table and
 * starts without inlets and outlets.
 */
#include <cstring>

#include "class_internal.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/common_symbols.h"

namespace {

t_symbol *sym_object_clone()
{
    static t_symbol *const s = gensym("object_clone");
    return s;
}

t_hashtab *instance_attributes(void *x)
{
    t_object *attrs = nullptr;
    object_obex_lookup(x, _sym_(attributes), &attrs);
    return reinterpret_cast<t_hashtab *>(attrs);
}

/* Copies the instance bytes over the new object, keeping the extension
   table its allocation gave it. */
void copy_instance(t_object *copy, const t_object *source, const t_class *c)
{
    t_hashtab *own_table = object_obex_get(copy);
    std::memcpy(copy, source, static_cast<size_t>(c->c_size));
    if (c->c_obexoffset > 0)
        object_obex_set(copy, own_table);
    if (!c->c_tiny) {
        copy->o_inlet = nullptr;
        copy->o_outlet = nullptr;
    }
}

} // namespace

void *object_clone(void *x)
{
    return object_method(x, sym_object_clone());
}

void *object_clone_generic(void *x)
{
    t_class *c = object_class(x);
    if (!c)
        return nullptr;
    auto *copy = static_cast<t_object *>(object_alloc(c));
    if (!copy)
        return nullptr;
    auto *source = static_cast<t_object *>(x);
    copy_instance(copy, source, c);
    t_hashtab *attrs = instance_attributes(source);
    if (attrs && hashtab_getsize(attrs) > 0 && object_obex_enforce(copy))
        object_attrhash_apply(copy, attrs);
    return copy;
}

long class_clonable(t_class *c)
{
    return c && vyl::classes::class_answers(c, sym_object_clone()) ? 1 : 0;
}

long object_clonable(void *x)
{
    return class_clonable(object_class(x));
}
