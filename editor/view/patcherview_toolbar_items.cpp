/*
 * The patcher view's part in the items of its window's toolbars: what it
 * paints over a toolbar icon ("paintovericon": a badge over the Console
 * tab's button while the console holds output the user has not seen, and
 * a progress bar over the buttons of work that runs on: the file
 * database's scan, the owner's remote build and status, the plug-in
 * scan), and the text it puts into the sidebar's search field
 * ("setsearchbartext").  Main thread only.
 */
#include <juce_gui_basics/juce_gui_basics.h>

#include "patcherview_record.h"
#include "../toolbar/patcher_toolbar_item_component.h"
#include "../toolbar/toolbar_colours.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/patcherview.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/vyldb.h"
#include "vyl/translation.h"

namespace vyl::editor::view {
namespace {

/* A filled circle at the icon's upper right, ringed in the toolbar's
   background so that it stands apart from the icon under it. */
void draw_badge(juce::Graphics &g, float w, float h, const char *colourname)
{
    const juce::Rectangle<float> circle(0.6f * w, 0.1f * h, 0.33f * w, 0.33f * w);
    g.setColour(toolbar_colour(colourname));
    g.fillEllipse(circle);
    g.setColour(toolbar_colour("toolbar_background_active"));
    g.drawEllipse(circle, 1.0f);
}

/* A thin bar along the icon's lower part, filled to the percentage. */
void draw_progress(juce::Graphics &g, float w, float h, t_atom_long percent)
{
    const juce::Rectangle<float> track(0.1f * w, 0.725f * h, 0.8f * w, 4.0f);
    g.setColour(juce::Colours::skyblue.withAlpha(0.8f));
    g.fillRoundedRectangle(track, 2.0f);
    g.setColour(juce::Colours::cyan.withAlpha(0.9f));
    g.fillRoundedRectangle(track.withWidth(track.getWidth() * float(percent) / 100.0f), 2.0f);
}

/* What an object answers to a message that asks for a percentage; -1 when
   it has no such method. */
t_atom_long percent_from(t_object *x, const char *message)
{
    t_symbol *s = gensym(message);
    return x && zgetfn(x, s) ? t_atom_long(reinterpret_cast<t_ptr_int>(object_method(x, s))) : -1;
}

/* The badge of the Console tab's button, or none: unseen console rows,
   while the drawer does not show that tab already. */
const char *console_badge(t_patcherview *x, t_symbol *command)
{
    long isopen = 0;
    if (!x->consolehasrows || !patcherview_sidebartab_enable(&x->ob, command, gensym_tr("Vyl"), 0, &isopen, 0, 0) ||
        isopen)
        return nullptr;
    return x->consolehaserror ? "toolbar_badge" : "toolbar_enabled_off";
}

t_atom_long progress_of(t_patcherview *x, t_symbol *command)
{
    if (command == gensym("omnibrowser"))
        return vyldb_getprogress();
    if (command == gensym("quopremotebuild"))
        return percent_from(x->owner, "getremotetargetpercent");
    if (command == gensym("quopstatus"))
        return percent_from(x->owner, "getstatuspercent");
    if (command == gensym("browser_plugin")) {
        // The scan's last step is left out: at 99 it is only tidying up.
        const t_atom_long p = percent_from(static_cast<t_object *>(gensym("vyl")->s_thing), "vstscan_getprogress");
        return p <= 98 ? p : -1;
    }
    return -1;
}

void view_paintovericon(t_patcherview *x, t_symbol *command, void *active, void *, juce::Graphics *g, void *width,
                        void *height)
{
    if (!active || !g || !command)
        return;
    const float w = float(reinterpret_cast<t_ptr_int>(width)), h = float(reinterpret_cast<t_ptr_int>(height));
    if (command == gensym("openvylwindowsidebar")) {
        if (const char *colour = console_badge(x, command))
            draw_badge(*g, w, h, colour);
    } else if (const t_atom_long percent = progress_of(x, command); percent >= 0) {
        draw_progress(*g, w, h, percent);
    }
}

/* 1 when the window's sidebar search field took the text, else 0. */
void *view_setsearchbartext(t_patcherview *x, t_symbol *text)
{
    PatcherFrameComponent *frame = frame_of(x);
    auto *item = frame && text ? dynamic_cast<PatcherToolbarItemComponent *>(
                                     frame->getToolbarItemForCommand(gensym("sidebarsearchbar")))
                               : nullptr;
    t_object *field = item ? item->getControlObject() : nullptr;
    if (!field || object_classname(field) != gensym("toolbarsearchbar"))
        return nullptr;
    object_method(field, gensym("setsearchtext"), text->s_name);
    return reinterpret_cast<void *>(t_ptr_int(1));
}

} // namespace

void add_toolbar_item_methods(t_class *c)
{
    class_addmethod(c, as_method(view_paintovericon), "paintovericon", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(view_setsearchbartext), "setsearchbartext", ATOMTYPE_CANT, 0);
}

} // namespace vyl::editor::view
