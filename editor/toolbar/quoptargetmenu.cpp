/*
 * The toolbar control "quoptargetmenu": a value menu of the export targets
 * of the patcher owned by a "quoppatcher" object.  The owner lists the
 * targets (asked once, on the menu's first paint), hears the chosen one by
 * name and tells its "remotetarget", which the menu then shows; the menu
 * follows the window's active view and that view's owner.
 */
#include <cstring>
#include <string>

#include "patcher_toolbar_item_component.h"
#include "toolbar_control_component.h"
#include "vyl/internal/toolbar_controls.h"
#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/class.h"
#include "vyl/internal/types.h"
#include "vyl/linklist.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/registration.h"
#include "vyl/string_object.h"
#include "vyl/symbol.h"
#include "vyl/translation.h"

namespace vyl::editor {

namespace {

// Links a menu component in the toolbar to the export targets held by the owner of the active
// view. The component's first paint sends "targetlist" to the control object, which asks the
// view's owner to fill a list; a choice travels back as "setitem" and then "quopremote". In the
// other direction, quoptargetmenu_notify hears a changed "remotetarget" and selects the matching
// item. Both directions rely on the menu holding one extra item ahead of the targets, in the order
// of the list.
struct t_quoptargetmenu {
    // Must stay the first member: quoptargetmenu_new casts the pointer from toolbarcontrol_alloc
    // straight to this struct.
    t_toolbarcontrol base;
    t_object *view;      /* the view followed (attached) */
    t_object *owner;     /* the view's owner when it is a "quoppatcher" (attached) */
    t_linklist *targets; /* of string objects; null until first asked */
};

t_class *s_quoptargetmenu_class = nullptr;

t_object *owner_of(t_object *view)
{
    return view ? object_attr_getobj(view, gensym("owner")) : nullptr;
}

class ToolbarQuopTargetMenuComponent : public ToolbarMenuComponent {
public:
    using ToolbarMenuComponent::ToolbarMenuComponent;

    void paint(juce::Graphics &g) override
    {
        // Filling comes before the base class paints, so the items already show in this pass.
        // While no list is available the menu stays empty and each paint asks again.
        if (items.empty())
            initialize();
        ToolbarMenuComponent::paint(g);
    }
    void itemSelected() override
    {
        if (selected < 0 || size_t(selected) >= items.size())
            return;
        // This owner is the control object given to the component's constructor, not the
        // "quoppatcher" in t_quoptargetmenu::owner.
        object_method(ToolbarControlComponent::owner, gensym("setitem"), gensym(items[size_t(selected)].label.c_str()));
    }

private:
    /* "no export target", then the owner's targets, from the object's list. */
    void initialize()
    {
        t_linklist *targets = nullptr;
        object_method(ToolbarControlComponent::owner, gensym("targetlist"), &targets);
        if (!targets)
            return;
        addMenuItem(str_tr("no export target"), 1.0);
        const t_atom_long count = linklist_getsize(targets);
        for (t_atom_long k = 0; k < count; ++k) {
            auto *target = static_cast<t_string *>(linklist_getindex(targets, k));
            const char *text = target ? string_getptr(target) : nullptr;
            // Target k lands at menu index k + 1 with value k + 2, so two targets have values 2
            // and 3 after the first item's 1. A null entry still gets an item with an empty label,
            // which keeps menu and list positions in step.
            addMenuItem(text ? text : "", double(k + 2));
        }
        setSelectedItemByValue(1.0);
    }
};

ToolbarQuopTargetMenuComponent *component_of(t_quoptargetmenu *x)
{
    return static_cast<ToolbarQuopTargetMenuComponent *>(x->base.component);
}

void quoptargetmenu_set_quoppatcher_owner(t_quoptargetmenu *x, t_object *owner)
{
    // An owner of another class counts as none, so its "remotetarget" is not followed.
    if (owner && object_classname(owner) != gensym("quoppatcher"))
        owner = nullptr;
    // Returning on an unchanged owner avoids detaching and attaching the same object again.
    if (owner == x->owner)
        return;
    if (x->owner)
        object_detach_byptr(x, x->owner);
    x->owner = owner;
    if (owner)
        object_attach_byptr_register(x, owner, gensym("nobox"));
}

void follow(t_quoptargetmenu *x, t_object *view)
{
    if (x->view)
        object_detach_byptr(x, x->view);
    x->view = view;
    if (view)
        object_attach_byptr(x, view);
    // Runs after x->view is replaced. A null view yields a null owner, which also detaches the
    // previous one.
    quoptargetmenu_set_quoppatcher_owner(x, owner_of(view));
}

/* The owner's target by name: its place in the list + 1, so that a target
   not listed selects the first item. */
void quoptargetmenu_updateremotetarget(t_quoptargetmenu *x)
{
    ToolbarQuopTargetMenuComponent *c = component_of(x);
    // A notice can find no component or no owner, and then there is no selection to update.
    if (!c || !x->owner)
        return;
    t_symbol *target = object_attr_getsym(x->owner, gensym("remotetarget"));
    t_atom_long found = -1;
    const t_atom_long count = x->targets ? linklist_getsize(x->targets) : 0;
    // The search stops at the first match, so of two targets with the same name the earlier one is
    // selected. With no cached list or no target symbol the loop is skipped and found stays -1.
    for (t_atom_long k = 0; k < count && target && found < 0; ++k) {
        const char *text = string_getptr(static_cast<t_string *>(linklist_getindex(x->targets, k)));
        if (text && std::strcmp(text, target->s_name) == 0)
            found = k;
    }
    // A match at list index 1 selects menu index 2; no match gives -1 + 1 = 0.
    c->setSelectedItem(found + 1);
}

void *quoptargetmenu_new(PatcherToolbarItemComponent *item, t_jcontrol *control)
{
    auto *x = reinterpret_cast<t_quoptargetmenu *>(toolbarcontrol_alloc(s_quoptargetmenu_class, item, control));
    if (!x)
        return nullptr;
    // Both pointers must be null before follow runs, because it detaches from whatever they hold.
    x->view = x->owner = nullptr;
    x->targets = nullptr;
    follow(x, item->getActivePatcherview());
    // The application is the third object attached to, beside the view and its owner;
    // quoptargetmenu_free undoes all three.
    if (t_object *app = toolbarcontrol_application())
        object_attach_byptr(x, app);
    return x;
}

void quoptargetmenu_free(t_quoptargetmenu *x)
{
    quoptargetmenu_set_quoppatcher_owner(x, nullptr);
    if (x->view)
        object_detach_byptr(x, x->view);
    if (t_object *app = toolbarcontrol_application())
        object_detach_byptr(x, app);
    if (x->targets)
        object_free(x->targets);
}

void quoptargetmenu_createcomponent(t_quoptargetmenu *x, juce::Component **out)
{
    auto *c = new ToolbarQuopTargetMenuComponent(x->base.item, &x->base.ob, x->base.control);
    // Stored so that notifications can reach the menu later through component_of.
    x->base.component = c;
    if (out)
        *out = c;
}

/* The cached targets; the view's owner fills the list when first asked. */
void quoptargetmenu_targetlist(t_quoptargetmenu *x, t_linklist **out)
{
    // The list is created before the owner is asked, so an owner that adds nothing still leaves a
    // non-null list, and the menu then shows only its first item. A view without an owner leaves
    // it null, and the next request tries again.
    if (!x->targets) {
        if (t_object *owner = owner_of(x->view)) {
            x->targets = linklist_new();
            object_method(owner, gensym("gettargets"), x->targets);
        }
    }
    if (out)
        *out = x->targets;
}

void quoptargetmenu_setitem(t_quoptargetmenu *x, t_symbol *label)
{
    // The owner is read afresh from the view rather than from x->owner, so the class test for
    // "quoppatcher" does not apply here.
    t_object *owner = owner_of(x->view);
    if (!owner || !label)
        return;
    t_atom name;
    atom_setsym(&name, label);
    object_method_typed(owner, gensym("quopremote"), 1, &name, nullptr);
}

t_kernel_err quoptargetmenu_notify(t_quoptargetmenu *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    // The null tests keep a null sender from matching an empty pointer. On "free" the pointer is
    // just dropped, so that later code does not detach from an object that is gone.
    if (sender == x->view && x->view && msg == gensym("free")) {
        x->view = nullptr;
    } else if (sender == x->owner && x->owner && msg == gensym("free")) {
        x->owner = nullptr;
    } else if (sender == x->owner && x->owner && toolbarcontrol_attribute_changed(msg, data, "remotetarget")) {
        quoptargetmenu_updateremotetarget(x);
    } else if (sender == x->view && x->view && toolbarcontrol_attribute_changed(msg, data, "owner")) {
        quoptargetmenu_set_quoppatcher_owner(x, owner_of(x->view));
    } else if (t_object *view = nullptr;
               toolbarcontrol_activeview_changed(&x->base, x->view, msg, sender, data, &view)) {
        // Reached only when none of the cases above applied; follow then moves both attachments to
        // the new view and its owner.
        follow(x, view);
    }
    return KERNEL_ERR_NONE;
}

} // namespace

} // namespace vyl::editor

void quoptargetmenu_initclass(void)
{
    using namespace vyl::editor;
    // A second call returns here, so the class is built and registered once.
    if (s_quoptargetmenu_class)
        return;
    t_class *c = toolbarcontrol_class("quoptargetmenu", as_method(quoptargetmenu_new), as_method(quoptargetmenu_free),
                                      sizeof(t_quoptargetmenu), as_method(quoptargetmenu_createcomponent),
                                      as_method(quoptargetmenu_notify));
    // These names must match the messages the component sends from initialize and itemSelected.
    // Both handlers take raw C arguments, here the address of a list pointer, rather than atoms.
    class_addmethod(c, as_method(quoptargetmenu_targetlist), "targetlist", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(quoptargetmenu_setitem), "setitem", ATOMTYPE_CANT, 0);
    toolbarcontrol_register(c, &s_quoptargetmenu_class);
}
