/*
 * The toolbar control "toolbarautosavesnapshot": a check box that turns
 * the automatic snapshot on and off for the object owning the window's
 * patcher view (a snapshot or parameters window), showing that owner's
 * state and following a change of owner.  Without an owner the box
 * toggles alone.
 */
#include "patcher_toolbar_item_component.h"
#include "toolbar_control_component.h"
#include "vyl/class.h"
#include "vyl/internal/types.h"
#include "vyl/attr_args.h"
#include "vyl/internal/check_box_toggle_button.h"
#include "vyl/internal/toolbar_controls.h"
#include "vyl/jpatcher.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace vyl::editor {

namespace {

// Keeps a check box and the automatic snapshot state of the view's owner in step, in both
// directions. A click goes from the button to this object's "setstate" method, which passes the
// new state to the owner. In the other direction the owner's "updateautosavesnapshotstate"
// notification leads to show_state, which asks the owner for its state and sets the box without
// raising a click. Both the view and its owner are attached, so a changed owner or a freed object
// reaches autosave_notify.
struct t_toolbarautosavesnapshot {
    t_toolbarcontrol base;
    t_object *view;  /* attached */
    t_object *owner; /* the view's owner, attached and registered */
};

t_class *s_autosave_class = nullptr;

class ToolbarAutosavesnapshotComponent : public ToolbarControlComponent, public juce::Button::Listener {
public:
    ToolbarAutosavesnapshotComponent(PatcherToolbarItemComponent *i, t_object *o, t_jcontrol *c)
        : ToolbarControlComponent(i, o, c), toggle("Autosave Snapshot")
    {
        toggle.setWantsKeyboardFocus(false);
        toggle.setClickingTogglesState(true);
        // The click is raised on the press, not on the release.
        toggle.setTriggeredOnMouseDown(true);
        toggle.colourName = gensym("vylwindow_posttext");
        // A system font name without "Regular" in it is used unchanged.
        toggle.font = juce::Font(juce::String::fromUTF8(systemfontsym()->s_name).replace("Regular", "Light"), 14,
                                 juce::Font::plain);
        toggle.changeWidthToFitText();
        toggle.addListener(this);
        addAndMakeVisible(toggle);
    }
    ~ToolbarAutosavesnapshotComponent() override { toggle.removeListener(this); }

    // No notification is sent, because buttonClicked would otherwise write the state just read
    // back to the owner.
    void showState(bool on) { toggle.setToggleState(on, juce::dontSendNotification); }
    juce::Button &getToggle() { return toggle; }
    void resized() override { toggle.setBounds(getLocalBounds().reduced(2)); }
    void buttonClicked(juce::Button *) override
    {
        // This owner is the control object itself, not the snapshot owner in the record. The state
        // travels as a pointer-sized integer, which autosave_setstate takes as a long.
        object_method(owner, gensym("setstate"),
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(toggle.getToggleState() ? 1 : 0)));
    }

private:
    CheckBoxToggleButton toggle;
};

ToolbarAutosavesnapshotComponent *component_of(t_toolbarautosavesnapshot *x)
{
    return static_cast<ToolbarAutosavesnapshotComponent *>(x->base.component);
}

void show_state(t_toolbarautosavesnapshot *x)
{
    // Zero stays in place when there is no owner, so the box is then shown unticked.
    long state = 0;
    if (x->owner)
        object_method(x->owner, gensym("getautosavesnapshotstate"), &state);
    if (ToolbarAutosavesnapshotComponent *c = component_of(x))
        c->showState(state != 0);
}

void update_owner(t_toolbarautosavesnapshot *x)
{
    // The old owner must be detached before the pointer is replaced, or its notifications would
    // still arrive with nothing left to detach them by. With no view or no owner the pointer ends
    // up null and the box is cleared.
    if (x->owner)
        object_detach_byptr(x, x->owner);
    x->owner = x->view ? object_attr_getobj(x->view, gensym("owner")) : nullptr;
    if (x->owner)
        object_attach_byptr_register(x, x->owner, gensym("nobox"));
    show_state(x);
}

void *autosave_new(PatcherToolbarItemComponent *item, t_jcontrol *control)
{
    auto *x =
        reinterpret_cast<t_toolbarautosavesnapshot *>(toolbarcontrol_alloc(s_autosave_class, item, control));
    // The shared allocation sets just the base fields; these two must be null before anything
    // tests them.
    if (x)
        x->view = x->owner = nullptr;
    return x;
}

void autosave_free(t_toolbarautosavesnapshot *x)
{
    // Both objects belong to others, so they are detached and not freed.
    if (x->owner)
        object_detach_byptr(x, x->owner);
    if (x->view)
        object_detach_byptr(x, x->view);
}

void autosave_createcomponent(t_toolbarautosavesnapshot *x, juce::Component **out)
{
    auto *c = new ToolbarAutosavesnapshotComponent(x->base.item, &x->base.ob, x->base.control);
    // The component is stored before update_owner runs, because show_state finds the box through
    // this field.
    x->base.component = c;
    if ((x->view = x->base.item->getActivePatcherview())) {
        object_attach_byptr(x, x->view);
        if (object_attr_getobj(x->view, gensym("owner")))
            update_owner(x);
    }
    if (out)
        *out = c;
}

t_kernel_err autosave_notify(t_toolbarautosavesnapshot *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    // The second test keeps a null sender from matching a null view. When the view is freed its
    // pointer is dropped, while the owner stays followed until it is freed too.
    if (sender == x->view && x->view) {
        if (msg == gensym("free"))
            x->view = nullptr;
        else if (msg == gensym("attr_modified") && data &&
                 object_method(data, gensym("getname")) == static_cast<void *>(gensym("owner")))
            update_owner(x);
    } else if (sender == x->owner && x->owner) {
        if (msg == gensym("free"))
            x->owner = nullptr;
        else if (msg == gensym("updateautosavesnapshotstate"))
            show_state(x);
    }
    return KERNEL_ERR_NONE;
}

void autosave_setstate(t_toolbarautosavesnapshot *x, long state)
{
    // Without an owner the message ends here, and the box keeps the state the click gave it.
    if (x->owner)
        object_method(x->owner, gensym("setautosavesnapshotstate"), reinterpret_cast<void *>(static_cast<t_ptr_int>(state)));
}

} // namespace

} // namespace vyl::editor

void toolbarautosavesnapshot_initclass(void)
{
    using namespace vyl::editor;
    if (s_autosave_class)
        return;
    t_class *c = toolbarcontrol_class("toolbarautosavesnapshot", as_method(autosave_new), as_method(autosave_free), sizeof(t_toolbarautosavesnapshot), as_method(autosave_createcomponent), as_method(autosave_notify));
    // The method is untyped, since buttonClicked calls it directly with a raw integer argument.
    class_addmethod(c, as_method(autosave_setstate), "setstate", ATOMTYPE_CANT, 0);
    toolbarcontrol_register(c, &s_autosave_class);
}
