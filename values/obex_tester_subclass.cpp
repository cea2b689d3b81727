/*
 * The self-test subclass "obex_tester_subclass": made with class_subclass,
 * it constructs through its superclass, adds "fakebang" and its own "int",
 * which calls the superclass's "int" and then one of its own methods, so
 * that superclass calls and own-class calls can be watched on the console.
 */
#include "obex_tester.h"

#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

t_class *s_subclass = nullptr;

void *subclass_new(t_symbol *s, long ac, t_atom *av)
{
    auto *x = reinterpret_cast<obex_tester_subclass *>(class_super_construct_imp(
        s_subclass, s, reinterpret_cast<void *>(ac), av, nullptr, nullptr, nullptr, nullptr, nullptr));
    if (x)
        x->anotherattrint = 0;
    return x;
}

void subclass_int(obex_tester_subclass *x, t_atom_long n)
{
    t_object *ob = &x->base.ob;
    vyl::tester::report("SUBCLASS int %lld", static_cast<long long>(n));
    vyl::tester::report("SUBCLASS calling super int");
    object_super_method(ob, _sym_(int), reinterpret_cast<void *>(n));
    vyl::tester::report("SUBCLASS calling fakebang");
    object_this_method(ob, gensym("fakebang"));
}

} // namespace

namespace vyl {
namespace tester {

void subclass_init(t_class *superclass)
{
    if (s_subclass)
        return;
    t_class *c = class_new("obex_tester_subclass", as_method(subclass_new), nullptr, sizeof(obex_tester_subclass),
                           nullptr, ATOMTYPE_GIMME, 0);
    if (!c)
        return;
    class_subclass(superclass, c);
    class_addmethod(c, as_method(tester_bang), "fakebang", 0);
    class_addmethod(c, as_method(subclass_int), "int", ATOMTYPE_DEFLONG, 0);
    t_object *attr =
        attr_offset_new("anotherattrint", _sym_(long), 0, nullptr, nullptr, offsetof(obex_tester_subclass, anotherattrint));
    if (attr)
        class_addattr(c, attr);
    class_register(_sym_(nobox), c);
    s_subclass = c;
}

} // namespace tester
} // namespace vyl
