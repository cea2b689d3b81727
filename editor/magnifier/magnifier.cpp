/*
 * The magnifier object "magnifier" (vyl/internal/magnifier.h): it owns the
 * lens window and hears the two patcher views the lens works with, the
 * magnified one and the lens's own.
 */
#include "vyl/internal/magnifier.h"

#include "patcher_magnifier_component.h"

#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/quittask.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"
#include "vyl/internal/types.h"

using vyl::editor::PatcherMagnifierComponent;

namespace {

// The two views are only listened to, not owned. Their fields change through follow, which keeps
// attachment and pointer in step.
struct t_magnifier {
    t_object ob;
    PatcherMagnifierComponent *component; // owned
    t_object *patcherview;
    t_object *floatingpatcherview;
};

t_class *s_class = nullptr;
// Made by the first magnifier_toggle and kept while the lens is hidden; magnifier_free clears it.
t_magnifier *s_instance = nullptr;

// Hears the new view instead of the old one.
void follow(t_magnifier *x, t_object *&field, long count, t_atom *atoms)
{
    // No atoms, or an atom that holds no object, counts as null: the old view is let go and none
    // is attached.
    t_object *view = count > 0 && atom_gettype(atoms) == ATOMTYPE_OBJ ? static_cast<t_object *>(atom_getobj(atoms))
                                                                      : nullptr;
    if (view == field)
        return;
    // Detached while the field still names the old view; after the assignment its pointer would be
    // lost and it would go on notifying.
    if (field)
        object_detach_byptr(x, field);
    field = view;
    if (field)
        object_attach_byptr_register(x, field, gensym("nobox"));
}

t_kernel_err set_patcherview(t_magnifier *x, t_object *, long count, t_atom *atoms)
{
    follow(x, x->patcherview, count, atoms);
    return KERNEL_ERR_NONE;
}

t_kernel_err set_floatingpatcherview(t_magnifier *x, t_object *, long count, t_atom *atoms)
{
    follow(x, x->floatingpatcherview, count, atoms);
    return KERNEL_ERR_NONE;
}

// Passes on news from the two followed views, told apart by address; other senders are ignored.
t_atom_long magnifier_notify(t_magnifier *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    if (!x->component || !sender || (sender != x->patcherview && sender != x->floatingpatcherview))
        return 0;
    if (msg == gensym("free")) {
        x->component->viewFreed(static_cast<t_object *>(sender));
    } else if (msg == gensym("attr_modified") && data) {
        // For attr_modified the data is the attribute object, which is asked for its name.
        auto *name = static_cast<t_symbol *>(object_method(data, gensym("getname")));
        if (name)
            x->component->viewChanged(static_cast<t_object *>(sender), name);
    }
    return 0;
}

void *magnifier_new(t_symbol *, long, t_atom *)
{
    // Creation may come before registration; the call returns at once when the class exists.
    magnifier_initclass();
    auto *x = static_cast<t_magnifier *>(object_alloc(s_class));
    if (x)
        x->component = new PatcherMagnifierComponent(&x->ob);
    return x;
}

void magnifier_free(t_magnifier *x)
{
    PatcherMagnifierComponent *component = x->component;
    // Deleted while the object is still whole, because the component's destructor sets both view
    // attributes on it to null. The detaches below cover a view still held after that.
    delete component;
    x->component = nullptr;
    if (x->patcherview)
        object_detach_byptr(x, x->patcherview);
    if (x->floatingpatcherview)
        object_detach_byptr(x, x->floatingpatcherview);
    // Another magnifier may be freed without the shared one being forgotten.
    if (s_instance == x)
        s_instance = nullptr;
}

void magnifier_shutdown(void *)
{
    if (s_instance)
        object_free(s_instance);
}

} // namespace

void magnifier_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("magnifier", as_method(magnifier_new), as_method(magnifier_free), sizeof(t_magnifier),
                           nullptr, 0);
    class_addmethod(c, as_method(magnifier_notify), "notify", ATOMTYPE_CANT, 0);
    // Writes the component's address into the caller's pointer; ownership stays with the object.
    class_addmethod(c, as_method(+[](t_magnifier *x, void **out) {
                        if (out)
                            *out = x->component;
                    }),
                    "getcomponent", ATOMTYPE_CANT, 0);
    // Custom setters make a write to either attribute also move the attachment, which a plain
    // store at the offset would not.
    class_addattr(c, attr_offset_new("patcherview", gensym("object"), 0, nullptr, as_method(set_patcherview),
                                     static_cast<long>(offsetof(t_magnifier, patcherview))));
    class_addattr(c, attr_offset_new("floatingpatcherview", gensym("object"), 0, nullptr,
                                     as_method(set_floatingpatcherview),
                                     static_cast<long>(offsetof(t_magnifier, floatingpatcherview))));
    class_register(gensym("nobox"), c);
    s_class = c;
    PatcherMagnifierComponent::forgetLastPosition();
    quittask_install(as_method(magnifier_shutdown), nullptr);
}

// Gives -1 without a primary display, before an instance is made, and 0 otherwise. Later calls
// hide or show the same lens, so its magnify mode lasts.
long magnifier_toggle(void)
{
    if (!juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return -1;
    if (!s_instance)
        s_instance = static_cast<t_magnifier *>(magnifier_new(nullptr, 0, nullptr));
    if (s_instance)
        s_instance->component->toggle();
    return 0;
}

// Null until the first toggle; a hidden lens still has its instance.
t_object *magnifier_instance(void)
{
    return s_instance ? &s_instance->ob : nullptr;
}
