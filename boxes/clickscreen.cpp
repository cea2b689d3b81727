/*
 * The box "clickscreen": an invisible rectangle laid over other boxes of a
 * patcher that code builds (a popup's labels, a console search row's
 * texts), so that a press on it reaches the object that built it.  Its
 * "mousedown" and "mouseup" go, with the box itself in front, to the
 * methods "clickscreen_mousedown" and "clickscreen_mouseup" of its
 * "listener".  It is made only from a box dictionary.
 */
#include <cstddef>

#include "jbox_internal.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jbox_classes.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

struct t_clickscreen {
    t_jbox box;
    t_object *listener; /* not owned */
};

t_class *s_class = nullptr;

/* No border, free to grow either way. */
constexpr long k_box_flags = BOXFLAG_NOBORDER | BOXFLAG_GROWBOTH;
static_assert(k_box_flags == 66, "the click screen's box flags");

using t_pass_method = void (*)(t_object *listener, t_object *box, t_object *view, t_pt pt, long modifiers);

void pass_on(t_clickscreen *x, const char *selector, t_object *view, t_pt pt, long modifiers)
{
    if (!x->listener)
        return;
    method found = object_getmethod(x->listener, gensym(selector));
    if (found) // the point goes by value, which the varargs call cannot carry
        reinterpret_cast<t_pass_method>(reinterpret_cast<void *>(found))(x->listener, &x->box.b_ob, view, pt,
                                                                         modifiers);
}

void clickscreen_mousedown(t_clickscreen *x, t_object *view, t_pt pt, long modifiers)
{
    pass_on(x, "clickscreen_mousedown", view, pt, modifiers);
}

void clickscreen_mouseup(t_clickscreen *x, t_object *view, t_pt pt, long modifiers)
{
    pass_on(x, "clickscreen_mouseup", view, pt, modifiers);
}

void *clickscreen_new(t_symbol *, long argc, t_atom *argv)
{
    if (!object_dictionaryarg(argc, argv))
        return nullptr;
    auto *x = static_cast<t_clickscreen *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    if (jbox_new(&x->box, k_box_flags, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    jbox_ready(&x->box);
    return x;
}

void clickscreen_free(t_clickscreen *x)
{
    jbox_free(&x->box);
}

} // namespace

void clickscreen_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("clickscreen", as_method(clickscreen_new), as_method(clickscreen_free),
                           sizeof(t_clickscreen), nullptr, ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, k_box_flags);
    class_addattr(
        c, attr_offset_new("listener", _sym_(object), 0, nullptr, nullptr, long(offsetof(t_clickscreen, listener))));
    class_addmethod(c, as_method(clickscreen_mousedown), "mousedown", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(clickscreen_mouseup), "mouseup", ATOMTYPE_CANT, 0);
    class_register(_sym_(box), c);
    s_class = c;
}
