/*
 * The box class "lessondescui": the title bar of a lesson step popup.  It
 * paints the popup's rounded panel with its gradient and a tab holding the
 * title ("How to Use Lessons", "Step N" or "Lesson Completed"), and
 * dragging it moves the popup ("parent") and the place of later ones.
 */
#include <algorithm>
#include <cstdio>

#include "vyl/attr_dictionary.h"
#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/dictionary.h"
#include "vyl/registration.h"
#include "vyl/attribute.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/lessonboxes.h"
#include "vyl/internal/lessondesc.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_draw.h"
#include "vyl/jgraphics_font.h"
#include "vyl/jgraphics_path.h"
#include "vyl/jgraphics_pattern.h"
#include "vyl/jmouse.h"
#include "vyl/jpatcher.h"
#include "vyl/patcherview.h"
#include "vyl/translation.h"

namespace {

// stepnumber and parent are written through attributes by their offsets, so their types have to
// match the "long" and "object" given in lessondescui_initclass(). parent may be null, and each
// use tests for that.
struct t_lessondescui {
    t_jbox box;
    t_atom_long stepnumber;
    t_object *parent;
    int downx, downy; // the mouse-down point on the screen
};

t_class *s_class = nullptr;

t_jrgba named(const char *name)
{
    t_jrgba on = {0.3, 0.3, 0.3, 1}, off;
    jcolor_getcolor(gensym(name), &on, &off);
    // Whatever alpha the named colour has, the panel is painted opaque.
    on.alpha = 1;
    return on;
}

// Two reserved values of stepnumber choose fixed titles; any other gives the number, so 3 reads
// "Step 3". A title too long for out is cut and still terminated.
void title_of(t_lessondescui *x, char *out, size_t size)
{
    if (x->stepnumber == LESSONDESC_COMPLETED)
        std::snprintf(out, size, "%s", str_tr("Lesson Completed"));
    else if (x->stepnumber == LESSONDESC_INTRO)
        std::snprintf(out, size, "%s", str_tr("How to Use Lessons"));
    else
        std::snprintf(out, size, "%s %ld", str_tr("Step"), long(x->stepnumber));
}

void lessondescui_paint(t_lessondescui *x, t_object *view)
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    if (!g)
        return;
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_view(&x->box.b_ob, view, &r);
    char title[128];
    title_of(x, title, sizeof title);
    jgraphics_select_font_face(g, systemfontname()->s_name, JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_BOLD);
    jgraphics_set_font_size(g, 12);
    double tw = 0, th = 0;
    jgraphics_text_measure(g, title, &tw, &th);
    const t_jrgba bar = named("lesson_step_titlebar"), top = named("lesson_step_topgradient"),
                  bottom = named("lesson_step_bottomgradient"), border = named("lesson_step_border"),
                  circle = named("lesson_step_circle");
    // The share of the height taken by the title strip: text 14 high in a box of 220 gives 22 /
    // 220 = 0.1. The clamp covers a box shorter than the strip, and the test avoids dividing by a
    // height of zero.
    const double split = r.height > 0 ? std::clamp((th + 8) / r.height, 0.0, 1.0) : 0;
    t_jpattern *p = jgraphics_pattern_create_linear(0, 0, 0, r.height);
    jgraphics_pattern_add_color_stop_rgba(p, 0, bar.red, bar.green, bar.blue, 1);
    jgraphics_pattern_add_color_stop_rgba(p, split, bar.red, bar.green, bar.blue, 1);
    // A second stop at the same offset makes a hard edge: flat bar colour above the split, and
    // below it a gradient from top to bottom.
    jgraphics_pattern_add_color_stop_rgba(p, split, top.red, top.green, top.blue, 1);
    jgraphics_pattern_add_color_stop_rgba(p, 1, bottom.red, bottom.green, bottom.blue, 1);
    // The half-pixel inset puts the border, 1 wide, on whole pixels and keeps it inside the box.
    jgraphics_rectangle_rounded(g, 0.5, 0.5, r.width - 1, r.height - 1, 20, 20);
    jgraphics_set_source(g, p);
    // The path is kept, as the border stroke below follows the same outline.
    jgraphics_fill_preserve(g);
    jgraphics_pattern_destroy(p);
    jgraphics_set_source_jrgba(g, &border);
    jgraphics_set_line_width(g, 1);
    jgraphics_stroke(g);
    // The tab fits the measured title with 8 to spare on each side, so a title 90 wide gets a tab
    // of 106. It is filled after the border and covers it in that corner.
    jgraphics_rectangle_rounded(g, 0, 0, tw + 16, th + 8, 20, 20);
    jgraphics_set_source_jrgba(g, &circle);
    jgraphics_fill(g);
    jgraphics_set_source_rgba(g, 1, 1, 1, 1);
    jgraphics_move_to(g, 8, th + 2);
    jgraphics_show_text(g, title);
}

// The point is kept in screen coordinates because dragging moves the popup, and this box with it;
// a point relative to the box would shift under the mouse.
void lessondescui_mousedown(t_lessondescui *x, t_object *, t_pt, long)
{
    jmouse_getposition_global(&x->downx, &x->downy);
    if (x->parent)
        lessondesc_dragstart(x->parent);
}

// Passes the whole offset since the mouse-down, not the step since the last call, as downx and
// downy stay fixed during the drag. From 500, 300 to 520, 290 it is 20, -10, so a skipped event
// loses nothing.
void lessondescui_mousedrag(t_lessondescui *x, t_object *, t_pt, long)
{
    int sx = 0, sy = 0;
    jmouse_getposition_global(&sx, &sy);
    if (x->parent)
        lessondesc_dragmove(x->parent, sx - x->downx, sy - x->downy);
}

t_atom_long lessondescui_notify(t_lessondescui *x, t_symbol *s, t_symbol *msg, void *sender, void *data)
{
    return jbox_notify(&x->box, s, msg, sender, data);
}

// Needs a dictionary among its arguments and returns null without one. The order counts: the box
// is set up first, then the attributes are filled from the dictionary, and only then is the box
// declared ready.
void *lessondescui_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = object_dictionaryarg(argc, argv);
    if (!d)
        return nullptr;
    auto *x = static_cast<t_lessondescui *>(object_alloc(s_class));
    if (!x || jbox_new(&x->box, 0, argc, argv) != KERNEL_ERR_NONE)
        return nullptr;
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

// Only the box part is released; parent is merely referred to.
void lessondescui_free(t_lessondescui *x)
{
    jbox_free(&x->box);
}

} // namespace

void lessondescui_initclass(void)
{
    // A repeated call does nothing, since s_class is set at the very end, once the class is
    // registered.
    if (s_class)
        return;
    t_class *c = class_new("lessondescui", as_method(lessondescui_new), as_method(lessondescui_free),
                           sizeof(t_lessondescui), nullptr, ATOMTYPE_GIMME, 0);
    // Goes with lessondescui_new(), which reads its settings from a dictionary.
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, 0);
    class_addmethod(c, as_method(lessondescui_paint), "paint", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(lessondescui_mousedown), "mousedown", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(lessondescui_mousedrag), "mousedrag", ATOMTYPE_CANT, 0);
    // Releasing the button runs the drag handler once more, so the popup ends at the release
    // point.
    class_addmethod(c, as_method(lessondescui_mousedrag), "mouseup", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(lessondescui_notify), "notify", ATOMTYPE_CANT, 0);
    class_addattr(c, attr_offset_new("stepnumber", gensym("long"), 0, nullptr, nullptr,
                                     long(offsetof(t_lessondescui, stepnumber))));
    class_addattr(c, attr_offset_new("parent", gensym("object"), 0, nullptr, nullptr,
                                     long(offsetof(t_lessondescui, parent))));
    class_register(gensym("box"), c);
    s_class = c;
}
