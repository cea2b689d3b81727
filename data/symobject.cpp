/*
 * The symbol object class: a symbol wrapped as an object, so that it can
 * sit in containers of objects and be found in linked lists by its symbol.
 */
#include "vyl/internal/symobject.h"

#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/types.h"

namespace {

t_class *s_symobject_class = nullptr;

} // namespace

t_symobject *symobject_new(t_symbol *sym)
{
    symobject_initclass();
    auto *x = static_cast<t_symobject *>(object_alloc(s_symobject_class));
    if (!x)
        return nullptr;
    x->s_sym = sym ? sym : _sym_(nothing);
    x->s_flags = 0;
    x->s_thing = nullptr;
    return x;
}

long symobject_linklist_match(void *symobject, void *sym)
{
    auto *x = static_cast<t_symobject *>(symobject);
    return x && x->s_sym == static_cast<t_symbol *>(sym) ? 1 : 0;
}

void symobject_initclass(void)
{
    if (s_symobject_class)
        return;
    t_class *c = class_new("symobject", as_method(symobject_new), nullptr, sizeof(t_symobject), nullptr,
                           ATOMTYPE_DEFSYM, 0);
    if (!c)
        return;
    class_register(_sym_(nobox), c);
    s_symobject_class = c;
}
