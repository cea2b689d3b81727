/*
 * "caption": the toolbar's caption bubble lent to the rest of the system.
 * "show" puts a bubble beside a rectangle of a patcher view (on the
 * screen), kept inside the view's window; a second "show" replaces the
 * first bubble, "hide" removes it, and freeing the object takes it along.
 */
#include <memory>

#include "toolbar_caption_component.h"
#include "toolbar_colours.h"
#include "vyl/attr_args.h"
#include "vyl/attr_geometry.h"
#include "vyl/class.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/toolbar_controls.h"
#include "vyl/internal/types.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/symbol.h"

namespace vyl::editor {

namespace {

/* The container of the object's one bubble. */
class CaptionHolder : public ToolbarCaptionContainer {
public:
    void hold(std::unique_ptr<ToolbarCaptionComponent> bubble)
    {
        setCaption(std::move(bubble));
    }
};

struct t_caption {
    t_object ob;
    CaptionHolder *holder;
};

t_class *s_caption_class = nullptr;

juce::Rectangle<int> whole_pixels(const t_rect &r)
{
    return {int(r.x), int(r.y), int(r.width), int(r.height)};
}

/* The view's window, or without one the display the rectangle is on. */
juce::Rectangle<int> limits_for(t_object *view, const t_rect &rect)
{
    t_rect window = {0, 0, 0, 0};
    if (view)
        object_attr_get_rect(view, gensym("windowrect"), &window);
    if (window.width > 0 && window.height > 0)
        return whole_pixels(window);
    const auto *display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(whole_pixels(rect));
    return display ? display->userArea : whole_pixels(rect);
}

void *caption_new()
{
    auto *x = static_cast<t_caption *>(object_alloc(s_caption_class));
    if (x)
        x->holder = new CaptionHolder;
    return x;
}

void caption_free(t_caption *x)
{
    delete x->holder;
}

/* rect and the window's rectangle in screen pixels; side as the toolbar's
   (0 above, 1 below, 2 right of, 3 left of the rectangle); overtabs draws
   the bubble's edges light. */
void caption_show(t_caption *x, t_object *view, t_rect *rect, t_symbol *text, t_jrgba *textcolour, t_jrgba *background,
                  t_atom_long side, t_atom_long overtabs)
{
    if (!rect)
        return;
    const juce::Colour ink = textcolour ? juce_color_from_jrgba(textcolour) : toolbar_colour("toolbar_enabled_off");
    const juce::Colour fill =
        background ? juce_color_from_jrgba(background) : toolbar_colour("toolbar_background_active");
    auto bubble = std::make_unique<ToolbarCaptionComponent>(x->holder, juce::String::fromUTF8(text ? text->s_name : ""),
                                                            whole_pixels(*rect), int(side), limits_for(view, *rect), ink,
                                                            fill, overtabs != 0);
    ToolbarCaptionComponent *shown = bubble.get();
    x->holder->hold(std::move(bubble));
    shown->show(false);
}

void caption_hide(t_caption *x)
{
    x->holder->hideCaption();
}

} // namespace

} // namespace vyl::editor

void caption_initclass(void)
{
    using namespace vyl::editor;
    if (s_caption_class)
        return;
    t_class *c = class_new("caption", as_method(caption_new), as_method(caption_free), sizeof(t_caption), nullptr, 0);
    class_addmethod(c, as_method(caption_show), "show", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(caption_hide), "hide", 0);
    class_register(gensym("nobox"), c);
    s_caption_class = c;
}
