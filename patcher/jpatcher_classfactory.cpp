/*
 * Class factories of the class namespaces other than "box": one
 * "jpatcher_classfactory" per namespace, made on first use and registered
 * under the namespace's name, so every patcher of that namespace shares
 * it.  Its "anything" makes the object named by the selector in its
 * namespace and publishes it as the newest object.
 */
#include "jpatcher_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

struct t_classfactory {
    t_object f_ob;
    t_symbol *f_namespace;
    method f_creator;
};

t_class *s_class = nullptr;

t_symbol *registry()
{
    static t_symbol *const s = gensym("jpatcher_classfactory");
    return s;
}

void *factory_new(t_symbol *name_space, method creator)
{
    auto *x = static_cast<t_classfactory *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->f_namespace = name_space;
    x->f_creator = creator;
    return x;
}

void *factory_anything(t_classfactory *x, t_symbol *s, long argc, t_atom *argv)
{
    void *made = x->f_creator ? x->f_creator(x->f_namespace, s, argc, argv)
                              : object_new_typed(x->f_namespace, s, argc, argv);
    set_newest_object(made);
    return made;
}

} // namespace

namespace vyl::patcher {

void classfactory_initclass()
{
    if (s_class)
        return;
    t_class *c = class_new("jpatcher_classfactory", as_method(factory_new), nullptr, sizeof(t_classfactory), nullptr,
                           ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(factory_anything), "anything", ATOMTYPE_GIMME, 0);
    class_register(_sym_(nobox), c);
    s_class = c;
}

t_object *classfactory_for(t_symbol *name_space)
{
    if (auto *found = static_cast<t_object *>(object_findregistered(registry(), name_space)))
        return found;
    auto *made = static_cast<t_object *>(factory_new(name_space, nullptr));
    return made ? static_cast<t_object *>(object_register(registry(), name_space, made)) : nullptr;
}

} // namespace vyl::patcher
