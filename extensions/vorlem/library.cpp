/*
 * The video and matrix extension's entry: it sets up its classes and binds
 * its dispatch object to "vorlem", which offers the kernel the extension's
 * twelve functions by name.  Its objects are kernel objects of ordinary
 * classes, so a call on one is an ordinary call; the functions the kernel
 * only needs present answer that there is nothing of theirs.
 */
#include "vorlem.h"

namespace vyl::vorlem {

namespace {

using Call = void *(*)(t_object *, void *, void *, void *, void *, void *, void *, void *, void *);

void *exp_object_method(t_object *x, t_symbol *s, void *a1, void *a2, void *a3, void *a4, void *a5, void *a6,
                        void *a7, void *a8)
{
    method m = x ? object_getmethod(x, s) : nullptr;
    return m ? reinterpret_cast<Call>(m)(x, a1, a2, a3, a4, a5, a6, a7, a8) : nullptr;
}

void *exp_object_getmethod(t_object *x, t_symbol *s)
{
    return x ? reinterpret_cast<void *>(object_getmethod(x, s)) : nullptr;
}

void *exp_object_findregistered(t_symbol *name)
{
    return object_findregistered(gensym("vorlem"), name);
}

void *exp_obex_qivob_get(t_object *wrapper)
{
    return movie_inner(wrapper);
}

/* Attribute kinds, class extensions, deferred and usurped calls: none of
   this extension's classes has any. */
void *exp_nothing(void)
{
    return nullptr;
}

t_class *s_library = nullptr;

} // namespace

} // namespace vyl::vorlem

extern "C" VYL_EXPORT void ext_main(void *)
{
    using namespace vyl::vorlem;
    if (s_library)
        return;
    matrix_setup();
    movie_setup();
    t_class *c = class_new("vorlem", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    class_addmethod(c, as_method(exp_object_method), "exp_qiv_object_method", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(exp_object_getmethod), "exp_qiv_object_getmethod", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(exp_object_findregistered), "exp_qiv_object_findregistered", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(exp_obex_qivob_get), "exp_vyl_qiv_obex_qivob_get", ATOMTYPE_CANT, 0);
    for (const char *name : {"exp_vyl_qiv_method_is_attr", "exp_vyl_qiv_method_is_undocumented",
                             "exp_vyl_qiv_method_is_groupreference", "exp_vyl_qiv_obex_attrlist_get",
                             "exp_qiv_mop_ioproc_tosym", "exp_vyl_qiv_classex_get", "exp_vyl_defer_method",
                             "exp_vyl_qiv_usurp_method"})
        class_addmethod(c, as_method(exp_nothing), name, ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), c);
    s_library = c;
    gensym("vorlem")->s_thing = static_cast<t_object *>(object_alloc(c));
}
