/*
 * The toolbar control "toolbartitle": the title of the window's active
 * patcher view, its words up to the last blank in bold and the last word
 * light, in the "on" colour while the view has the focus.  It repaints
 * when the patcher's title changes.
 */
#include "../frame/patcher_frame_component.h"
#include "../frame/patcher_toolbar_component.h"
#include "patcher_toolbar_item_component.h"
#include "toolbar_control_component.h"
#include "vyl/class.h"
#include "vyl/registration.h"
#include "vyl/internal/types.h"
#include "vyl/attr_args.h"
#include "vyl/internal/toolbar_controls.h"
#include "vyl/jpatcher.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/patcherview.h"
#include "vyl/symbol.h"

namespace vyl::editor {

namespace {

// As in the other controls, the base comes first because title_new casts the allocated control to
// this type.
struct t_toolbartitle {
    t_toolbarcontrol base;
    // Null before the component is created, when there is no active view, and after the patcher
    // has been freed.
    t_object *patcher; /* attached */
};

t_class *s_title_class = nullptr;

// Derives the weight from the system font's name: "Sans Regular" becomes "Sans Bold" for the
// weight "Bold". A name without "Regular" stays unchanged, and bold and light text then share one
// font.
juce::Font system_font(const char *weight, float size)
{
    const juce::String name = juce::String::fromUTF8(systemfontsym()->s_name).replace("Regular", weight);
    return juce::Font(name, size, juce::Font::plain);
}

class ToolbarTitleComponent : public ToolbarControlComponent {
public:
    using ToolbarControlComponent::ToolbarControlComponent;

    void mouseDown(const juce::MouseEvent &e) override { checkEditClick(e); }

    // Fetches view, title and focus anew on each paint and keeps none of them, so a repaint is all
    // that title_notify needs to ask for.
    void paint(juce::Graphics &g) override
    {
        PatcherToolbarComponent *toolbar = item ? item->getPatcherToolbar() : nullptr;
        PatcherFrameComponent *frame = toolbar ? toolbar->getFrame() : nullptr;
        t_object *view = frame ? frame->getActivePatcherview() : nullptr;
        // Without an active view there is no title, and the control stays blank.
        if (!view)
            return;
        t_symbol *title = object_attr_getsym(view, gensym("title"));
        juce::String bold, light;
        toolbartitle_split(juce::String::fromUTF8(title ? title->s_name : ""), bold, light);
        juce::Colour on, off;
        getEnabledColors(on, off);
        // The message's result is used as a flag: any non-null value selects the "on" colour.
        g.setColour(object_method(view, gensym("hasfocus")) ? on : off);
        const juce::Font boldFont = system_font("Bold", 16), lightFont = system_font("Light", 16);
        g.setFont(boldFont);
        g.drawText(bold, 4, 0, getWidth() - 4, getHeight(), juce::Justification::centredLeft, true);
        const int boldWidth = boldFont.getStringWidth(bold);
        // The light word starts where the bold text ends and is left out when hardly any room
        // remains: at a width of 200 a bold part of 190 still lets it through (194 < 195), one of
        // 191 does not.
        if (light.isNotEmpty() && boldWidth + 4 < getWidth() - 5) {
            g.setFont(lightFont);
            g.drawText(light, boldWidth + 4, 0, getWidth() - boldWidth - 4, getHeight(),
                       juce::Justification::centredLeft, true);
        }
    }
};

// Leaves the patcher unset; attaching waits for title_createcomponent.
void *title_new(PatcherToolbarItemComponent *item, t_jcontrol *control)
{
    auto *x = reinterpret_cast<t_toolbartitle *>(toolbarcontrol_alloc(s_title_class, item, control));
    if (x)
        x->patcher = nullptr;
    return x;
}

// Ends the attachment so that the patcher sends no notices to a freed object. The pointer is null
// if the patcher went first.
void title_free(t_toolbartitle *x)
{
    if (x->patcher)
        object_detach_byptr(x, x->patcher);
}

void title_createcomponent(t_toolbartitle *x, juce::Component **out)
{
    auto *c = new ToolbarTitleComponent(x->base.item, &x->base.ob, x->base.control);
    x->base.component = c;
    // The patcher is taken from the view active at this moment and is not replaced later, whereas
    // paint asks for the active view each time.
    t_object *view = x->base.item->getActivePatcherview();
    if ((x->patcher = view ? patcherview_get_patcher(view) : nullptr))
        object_attach_byptr(x, x->patcher);
    if (out)
        *out = c;
}

// Acts on the attached patcher only: its end and a change of its title. Other attributes and other
// senders change nothing.
t_kernel_err title_notify(t_toolbartitle *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    if (sender != x->patcher || !x->patcher)
        return KERNEL_ERR_NONE;
    // Forgetting the patcher here keeps title_free from detaching from an object that no longer
    // exists.
    if (msg == gensym("free"))
        x->patcher = nullptr;
    else if (msg == gensym("attr_modified") && data &&
             object_method(data, gensym("getname")) == static_cast<void *>(gensym("title")) && x->base.component)
        x->base.component->repaint();
    return KERNEL_ERR_NONE;
}

} // namespace

// "My Patch 2" has its last blank at index 8 and gives "My Patch " and "2". The blank stays with
// the bold part, so that part's measured width already includes the gap. Without a blank the whole
// title is bold; with one at the very end the light part is empty.
void toolbartitle_split(const juce::String &title, juce::String &bold, juce::String &light)
{
    const int blank = title.lastIndexOfChar(' ');
    bold = blank < 0 ? title : title.substring(0, blank + 1);
    light = blank < 0 ? juce::String() : title.substring(blank + 1);
}

} // namespace vyl::editor

void toolbartitle_initclass(void)
{
    using namespace vyl::editor;
    // A repeated call leaves the registered class as it is.
    if (s_title_class)
        return;
    t_class *c = toolbarcontrol_class("toolbartitle", as_method(title_new), as_method(title_free), sizeof(t_toolbartitle), as_method(title_createcomponent), as_method(title_notify));
    toolbarcontrol_register(c, &s_title_class);
}
