/*
 * The view messages shared by the boxes that hand each patcher view a
 * component of their own (the browser's lists and grid, the lesson and
 * reference menus), and the following of the view a box is shown in.
 */
#include "vyl/internal/component_box.h"

#include "vyl/internal/jbox.h"
#include "vyl/internal/types.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace {

void view_shown_or_hidden(t_object *, t_object *) {}

t_atom_long box_notify(t_object *box, t_symbol *s, t_symbol *msg, void *sender, void *data)
{
    return jbox_notify(reinterpret_cast<t_jbox *>(box), s, msg, sender, data);
}

method or_default(method given, method fallback)
{
    return given ? given : fallback;
}

} // namespace

void component_box_addmethods(t_class *c, const t_component_box_methods *m)
{
    const method nothing = as_method(view_shown_or_hidden);
    const struct {
        method fn;
        const char *name;
    } messages[] = {
        {m->newpatcherview, "newpatcherview"},
        {m->freepatcherview, "freepatcherview"},
        {or_default(m->patcherview_vis, nothing), "patcherview_vis"},
        {or_default(m->patcherview_invis, nothing), "patcherview_invis"},
        {or_default(m->notify, as_method(box_notify)), "notify"},
    };
    for (const auto &message : messages)
        class_addmethod(c, message.fn, message.name, ATOMTYPE_CANT, 0);
}

void component_box_follow_view(t_object *box, t_object **shown, t_object *view)
{
    if (*shown == view)
        return;
    if (*shown)
        object_detach_byptr(box, *shown);
    *shown = view;
    if (view)
        object_attach_byptr_register(box, view, gensym("nobox"));
}

void component_box_forget_view(t_object *box, t_object **shown, t_object *view)
{
    if (!*shown || *shown != view)
        return;
    object_detach_byptr(box, *shown);
    *shown = nullptr;
}
