// The test-only boxes for moving and sizing (moving_boxes.h).
#include "moving_boxes.h"

#include <initializer_list>

#include "vyl/internal/class.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jgeometry.h"

namespace editorsupport {
namespace {

struct MovingBox {
    t_jbox box;
};

void *moving_new(t_symbol *s, long argc, t_atom *argv)
{
    auto *x = static_cast<MovingBox *>(object_alloc(class_findbyname(gensym("box"), s)));
    if (!x)
        return nullptr;
    outlet_append(&x->box.b_ob, nullptr, nullptr);
    long flags = s == gensym("tnogrow") ? BOXFLAG_NOGROW : 0;
    if (jbox_new(&x->box, flags | BOXFLAG_DRAWFIRSTIN, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    jbox_ready(&x->box);
    return x;
}

void moving_free(MovingBox *x)
{
    jbox_free(&x->box);
}

// Accepts any size but a narrower one, which it widens.
long min_wide_oksize(MovingBox *, t_jbox *, t_rect *rect, t_symbol *)
{
    if (rect->width < min_wide_width)
        rect->width = min_wide_width;
    return 0;
}

long dropzone_test(MovingBox *, t_object *)
{
    ++dropzone_asked();
    return drop_answer();
}

long drag_target(MovingBox *)
{
    return 1;
}

} // namespace

long &drop_answer()
{
    static long answer = 1;
    return answer;
}

long &dropzone_asked()
{
    static long asked = 0;
    return asked;
}

void moving_boxes_init()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    for (const char *name : {"tminwide", "tnogrow", "tdropzone", "tdragtarget"}) {
        t_class *c = class_new(name, as_method(moving_new), as_method(moving_free), sizeof(MovingBox), nullptr,
                               ATOMTYPE_GIMME, 0);
        if (gensym(name) == gensym("tminwide"))
            class_addmethod(c, as_method(min_wide_oksize), "oksize", ATOMTYPE_CANT, 0);
        if (gensym(name) == gensym("tdropzone"))
            class_addmethod(c, as_method(dropzone_test), "testdragoverfeedback", ATOMTYPE_CANT, 0);
        if (gensym(name) == gensym("tdragtarget"))
            class_addmethod(c, as_method(drag_target), "dragtarget", ATOMTYPE_CANT, 0);
        jbox_initclass(c, BOXFLAG_DRAWFIRSTIN);
        class_register(gensym("box"), c);
    }
}

} // namespace editorsupport
