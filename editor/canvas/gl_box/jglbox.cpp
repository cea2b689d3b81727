/*
 * "jglbox": the companion of a box whose object renders with a graphics
 * context of its own.  The owner hands it its patcher-view messages; for
 * each view it puts a GL box component into the box, whose native window
 * the owner asks for, shows, hides and places.  Main thread only.
 */
#include "gl_box_component.h"

#include "../box_component.h"
#include "vyl/internal/glbox.h"
#include "vyl/class.h"
#include "vyl/internal/types.h"
#include "vyl/jgeometry.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/obex.h"
#include "vyl/post.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace {

using vyl::editor::BoxComponent;
using vyl::editor::GLBoxComponent;

struct JGLBox {
    t_object ob;
    void *obex;
    t_object *owner;
    GLBoxComponent *component;
};

t_class *s_jglbox_class = nullptr;

void *jglbox_new(t_object *owner)
{
    auto *x = static_cast<JGLBox *>(object_alloc(s_jglbox_class));
    if (!x)
        return nullptr;
    x->owner = owner;
    x->component = nullptr;
    if (owner)
        object_attach_byptr_register(x, owner, gensym("box"));
    return x;
}

void jglbox_free(JGLBox *x)
{
    // A component still shown outlives its "jglbox": it must not tell it more.
    if (x->component)
        x->component->forgetGLBox();
    if (x->owner)
        object_detach_byptr(x, x->owner);
}

void jglbox_newpatcherview(JGLBox *x, t_object *view)
{
    if (!view || !x->owner)
        return;
    juce::Component *canvas = nullptr;
    void *box = nullptr;
    object_method(view, gensym("getcomponent"), &canvas);
    object_method(view, gensym("boxcomponent"), x->owner, &box);
    if (!canvas || !box)
        return;
    if (x->component)
        object_error(&x->ob, "ERROR GLBoxComponent should be NULL");
    x->component = new GLBoxComponent(&x->ob, view, canvas, static_cast<BoxComponent *>(box));
    object_method(view, gensym("setcontainedcomponentnotransform"), x->owner, x->component);
    x->component->setVisible(false);
}

/* With a patcher shown in two windows, the second's component stays. */
void jglbox_freepatcherview(JGLBox *x, t_object *view)
{
    if (x->component && x->component->getView() == view)
        x->component = nullptr;
}

void jglbox_nativewindow(JGLBox *x, void **out)
{
    if (out && x->component)
        *out = reinterpret_cast<void *>(x->component->getNativeWindow());
}

void jglbox_setvisible(JGLBox *x, t_atom_long on)
{
    if (x->component)
        x->component->setVisible(on != 0);
}

void jglbox_setrect(JGLBox *x, t_rect *r)
{
    if (x->component && r)
        x->component->setBounds(int(r->x), int(r->y), int(r->width), int(r->height));
}

void jglbox_locked(JGLBox *, t_object *) {}

t_atom_long jglbox_notify(JGLBox *, t_symbol *, t_symbol *, void *, void *)
{
    return 0;
}

} // namespace

void jglbox_initclass(void)
{
    t_class *c = class_new("jglbox", as_method(jglbox_new), as_method(jglbox_free), sizeof(JGLBox), nullptr,
                           ATOMTYPE_CANT, 0);
    class_obexoffset_set(c, offsetof(JGLBox, obex));
    class_addmethod(c, as_method(jglbox_newpatcherview), "newpatcherview", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jglbox_freepatcherview), "freepatcherview", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jglbox_nativewindow), "nativewindow", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jglbox_setvisible), "setvisible", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jglbox_setrect), "setrect", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jglbox_locked), "patcherview_notify_locked", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jglbox_notify), "notify", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), c);
    s_jglbox_class = c;
}

t_object *jglbox_getowner(t_object *x)
{
    return x ? reinterpret_cast<JGLBox *>(x)->owner : nullptr;
}

juce::Component *jglbox_getcomponent(t_object *x)
{
    return x ? reinterpret_cast<JGLBox *>(x)->component : nullptr;
}
