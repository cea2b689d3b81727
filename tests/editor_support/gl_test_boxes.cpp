// The test-only boxes that keep a "jglbox" (gl_test_boxes.h).
#include "gl_test_boxes.h"

#include <initializer_list>

#include "vyl/internal/class.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace editorsupport {
namespace {

// Builds two box classes from the same handlers and passes view messages on to the "jglbox" each
// box owns. Creation sets up the box first, then the "jglbox" that is given it, and only then
// declares the box ready. The vis, invis and moved handlers just count calls. One constructor
// serves both names because it looks up the class by the symbol it was called with.
void *gltest_new(t_symbol *s, long argc, t_atom *argv)
{
    auto *x = static_cast<GLTestBox *>(object_alloc(class_findbyname(gensym("box"), s)));
    if (!x || jbox_new(&x->box, 0, argc, argv) != KERNEL_ERR_NONE)
        return nullptr;
    // Cleared before the "jglbox" exists, so a count made during the steps below would not be
    // wiped.
    x->vis = x->invis = x->moved = 0;
    x->jglbox = static_cast<t_object *>(object_new(gensym("nobox"), gensym("jglbox"), &x->box.b_ob));
    jbox_ready(&x->box);
    return x;
}

// The box goes first: its components tell the "jglbox" of their views.
void gltest_free(GLTestBox *x)
{
    jbox_free(&x->box);
    object_free(x->jglbox);
}

void gltest_newpatcherview(GLTestBox *x, t_object *view)
{
    object_method(x->jglbox, gensym("newpatcherview"), view);
}

void gltest_freepatcherview(GLTestBox *x, t_object *view)
{
    object_method(x->jglbox, gensym("freepatcherview"), view);
}

void gltest_vis(GLTestBox *x, t_object *)
{
    ++x->vis;
}

void gltest_invis(GLTestBox *x, t_object *)
{
    ++x->invis;
}

void gltest_moved(GLTestBox *x, t_object *)
{
    ++x->moved;
}

} // namespace

void gl_test_boxes_init()
{
    // Later calls return at once, so the names are not registered twice.
    static bool made = false;
    if (made)
        return;
    made = true;
    for (const char *name : {"gltestbox", "glquietbox"}) {
        t_class *c = class_new(name, as_method(gltest_new), as_method(gltest_free), sizeof(GLTestBox), nullptr,
                               ATOMTYPE_GIMME, 0);
        jbox_initclass(c, 0);
        class_addmethod(c, as_method(gltest_newpatcherview), "newpatcherview", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(gltest_freepatcherview), "freepatcherview", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(gltest_vis), "patcherview_vis", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(gltest_invis), "patcherview_invis", ATOMTYPE_CANT, 0);
        // Equal names share one symbol, so comparing pointers is enough.
        if (gensym(name) == gensym("gltestbox"))
            class_addmethod(c, as_method(gltest_moved), "boxscreenrectchanged", ATOMTYPE_CANT, 0);
        class_register(gensym("box"), c);
    }
}

} // namespace editorsupport
