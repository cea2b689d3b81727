/*
 * The box class "rectbar": a thin bar of named rectangles, each an x range
 * with a small state (0 to 7) that picks its colour.  Hovering a rectangle
 * can grow it to the box's height, show a play triangle and a caption; a
 * click tells the box's clients and can toggle the rectangle's state.
 */
#include <cstddef>
#include <cstring>

#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/rectbar.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/attr_dictionary.h"
#include "vyl/color_attributes.h"
#include "vyl/jbox.h"
#include "vyl/jbox_paint.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_color.h"
#include "vyl/jgraphics_pattern.h"
#include "vyl/patcherview.h"
#include "vyl/registration.h"
#include "vyl/translation.h"

namespace {

// Fixed size of the four arrays made in rectbar_new. They never grow, so count has to stay within
// it.
constexpr long kRoom = 50;     // the arrays' room
constexpr long kMostRects = 49; // a 50th rectangle is not added
constexpr int kStates = 8;

// names, lefts, rights and states are parallel arrays: index i in each describes the same
// rectangle, for i from 0 to count - 1. Entries stand in the order they were added, which hit uses
// to settle overlaps and rectbar_paint uses for drawing. Code that moves an entry has to move it
// in the four arrays together.
struct t_rectbar {
    t_jbox box;
    t_jrgba colors[kStates]; // "bgcolor", "color", "color2" ... "color6", "playcolor"
    t_symbol **names;
    double *lefts;
    double *rights;
    signed char *states;
    int32_t count;
    t_object *statesupplier;
    // Passed to the supplier's getstate along with the rectangle's index.
    t_atom_long id;
    // Index of the hovered rectangle, or -1 for none. It is also registered as an attribute, so it
    // can change from outside the mouse handlers.
    t_atom_long mouseover;
    char expand, toggle, playbutton, showcaption;
    t_atom_long normalheight;
    double gradient;
    char pressed;
    t_object *caption;
};

// Set once by rectbar_initclass; rectbar_new allocates from it.
t_class *s_class = nullptr;

// The position of a name is its index in colors and also the state number: state 2 is drawn with
// "color2". Swapping two names would swap which attribute feeds which state.
const char *const k_colour_names[kStates] = {"bgcolor", "color", "color2", "color3",
                                             "color4",  "color5", "color6", "playcolor"};

// Compares pointers, not text, which works because gensym gives one symbol per distinct string.
// Returns -1 for an unknown name.
long find(const t_rectbar *x, t_symbol *name)
{
    for (long i = 0; i < x->count; i++)
        if (x->names[i] == name)
            return i;
    return -1;
}

/* The colour state of rectangle i: the supplier's when one is set. */
long state_of(t_rectbar *x, long i)
{
    if (!x->statesupplier)
        return x->states[i];
    // The supplier is asked by index, not by name, so its numbering has to follow the order of
    // this bar's arrays. The number comes back packed in a pointer-sized result.
    return reinterpret_cast<t_atom_long>(
        object_method(x->statesupplier, gensym("getstate"), reinterpret_cast<void *>(x->id),
                      reinterpret_cast<void *>(i)));
}

/* Null for a state outside 0 to 7: it has no colour. */
const t_jrgba *colour_of(const t_rectbar *x, long state)
{
    return state >= 0 && state < kStates ? &x->colors[state] : nullptr;
}

// The x edges are exclusive: with rectangles 0 to 10 and 10 to 20, a point at x = 10 hits neither.
// Where rectangles overlap, the one added first wins. With expand on, a point below normalheight
// counts only for the rectangle already hovered. At normalheight 5 and y = 12, the grown rectangle
// keeps the mouse but its neighbours can't take it.
long hit(const t_rectbar *x, t_pt p)
{
    for (long i = 0; i < x->count; i++)
        if (x->lefts[i] < p.x && p.x < x->rights[i] &&
            (!x->expand || p.y <= double(x->normalheight) || i == x->mouseover))
            return i;
    return -1;
}

t_rect box_rect(t_rectbar *x, t_object *view)
{
    // Starts as an empty rectangle, so the result is defined even if the call writes nothing.
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_view(&x->box.b_ob, view, &r);
    return r;
}

void hide_caption(t_rectbar *x)
{
    if (x->caption)
        object_method(x->caption, gensym("hide"));
}

void show_caption(t_rectbar *x, t_object *view, long i)
{
    if (!x->caption)
        return;
    const t_rect r = box_rect(x, view);
    double sx = 0, sy = 0;
    // lefts are relative to the box, so the box's own x is added before converting to screen
    // coordinates.
    patcherview_canvas_to_screen(view, r.x + x->lefts[i], r.y, &sx, &sy);
    t_rect area = {sx, sy, x->rights[i] - x->lefts[i], r.height};
    // The theme's colours, above the rectangle, with light edges.
    object_method(x->caption, gensym("show"), view, &area, gensym_tr("Set to Default Value"), nullptr, nullptr, nullptr,
                  reinterpret_cast<void *>(1));
}

/* Finds the rectangle under the point; false when the hovered one stays. */
bool track(t_rectbar *x, const char *notification, t_object *view, t_pt p)
{
    const long found = hit(x, p);
    if (found == x->mouseover)
        return false;
    // Stored before the notification goes out, so a client that reads "mouseover" in response sees
    // the new index.
    x->mouseover = found;
    if (notification)
        object_notify(x, gensym(notification), view);
    jbox_redraw(&x->box);
    // A rectangle in state 0 gets no caption. Moving onto one, or off the rectangles altogether,
    // hides the caption left from the previous rectangle.
    if (found >= 0 && x->showcaption && state_of(x, found) != 0)
        show_caption(x, view, found);
    else
        hide_caption(x);
    return true;
}

// Resetting count is enough to empty the bar: the arrays stay allocated and old entries are
// overwritten as rectangles are added. mouseover is reset too, since its index no longer names a
// rectangle.
void rectbar_clear(t_rectbar *x)
{
    x->count = 0;
    x->mouseover = -1;
    jbox_redraw(&x->box);
}

// Takes a name, left, right and an optional state. A known name is updated in place and keeps its
// index, even when the bar is full. A state of -1 means leave it alone: after "a 10 30 2", sending
// "a 12 32 -1" moves the rectangle and keeps state 2, while "a 12 32" moves it and resets the
// state to 0.
void rectbar_addrect(t_rectbar *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 3 || !argv || atom_gettype(argv) != ATOMTYPE_SYM)
        return;
    t_symbol *name = atom_getsym(argv);
    long i = find(x, name);
    if (i < 0) {
        if (x->count >= kMostRects)
            return;
        i = x->count++;
        x->names[i] = name;
        // The slot may still hold the state of a removed rectangle, and a state of -1 below would
        // otherwise let it show through.
        x->states[i] = 0;
    }
    x->lefts[i] = atom_getfloat(argv + 1);
    x->rights[i] = atom_getfloat(argv + 2);
    const t_atom_long state = argc > 3 ? atom_getlong(argv + 3) : 0;
    if (state != -1)
        x->states[i] = static_cast<signed char>(state);
    jbox_redraw(&x->box);
}

void rectbar_removerect(t_rectbar *x, t_symbol *name)
{
    const long i = find(x, name);
    if (i < 0)
        return;
    // Closes the gap by shifting later entries down one. Removing index 2 of 5 copies 3 to 2 and 4
    // to 3, then count becomes 4.
    for (long k = i; k + 1 < x->count; k++) {
        x->names[k] = x->names[k + 1];
        x->lefts[k] = x->lefts[k + 1];
        x->rights[k] = x->rights[k + 1];
        x->states[k] = x->states[k + 1];
    }
    x->count--;
    // Keeps mouseover on the same rectangle after the shift: if index 4 was hovered and index 2
    // goes, the hovered one is now 3. If the hovered rectangle itself was removed, nothing is
    // hovered.
    if (x->mouseover == i)
        x->mouseover = -1;
    else if (x->mouseover > i)
        x->mouseover--;
    jbox_redraw(&x->box);
}

void rectbar_set(t_rectbar *x, t_symbol *name, t_atom_long state)
{
    const long i = find(x, name);
    if (i >= 0)
        x->states[i] = static_cast<signed char>(state);
    jbox_redraw(&x->box);
}

// Reports the state stored in this box, not the supplier's. An unknown name gives 0, the same as a
// known rectangle in state 0.
void rectbar_getvalue(t_rectbar *x, t_symbol *name, long *state)
{
    if (!state)
        return;
    const long i = find(x, name);
    *state = i >= 0 ? x->states[i] : 0;
}

void fill_rect(t_jgraphics *g, const t_jrgba &c, double x, double y, double w, double h)
{
    jgraphics_set_source_rgba(g, c.red, c.green, c.blue, c.alpha);
    jgraphics_rectangle(g, x, y, w, h);
    jgraphics_fill(g);
}

// Covers only the top normalheight of the box. With a gradient, the colour runs from a brightened
// background at the top to the plain one at the bottom.
void paint_background(t_rectbar *x, t_jgraphics *g, double width)
{
    const double h = double(x->normalheight);
    const t_jrgba &bg = x->colors[0];
    if (x->gradient == 0) {
        fill_rect(g, bg, 0, 0, width, h);
        return;
    }
    const t_jrgba top = jgraphics_jrgba_brighter(&bg, x->gradient);
    t_jpattern *p = jgraphics_pattern_create_linear(0, 0, 0, h);
    jgraphics_pattern_add_color_stop_rgba(p, 0, top.red, top.green, top.blue, top.alpha);
    jgraphics_pattern_add_color_stop_rgba(p, 1, bg.red, bg.green, bg.blue, bg.alpha);
    jgraphics_set_source(g, p);
    jgraphics_rectangle(g, 0, 0, width, h);
    jgraphics_fill(g);
    // The pattern was created here, so it is released here, after the fill that uses it.
    jgraphics_pattern_destroy(p);
}

// Draws a triangle pointing right, inset from the rectangle's sides. For a rectangle from 10 to 30
// and height 20, the corners are (16, 4), (24, 10) and (16, 16). The colour is "playcolor", which
// state 7 also uses.
void paint_play(t_rectbar *x, t_jgraphics *g, long i, double height)
{
    const double left = x->lefts[i], w = x->rights[i] - x->lefts[i];
    const t_jrgba &c = x->colors[7];
    jgraphics_set_source_rgba(g, c.red, c.green, c.blue, c.alpha);
    jgraphics_move_to(g, left + 0.3 * w, 0.2 * height);
    jgraphics_line_to(g, left + 0.7 * w, 0.5 * height);
    jgraphics_line_to(g, left + 0.3 * w, 0.8 * height);
    jgraphics_close_path(g);
    jgraphics_fill(g);
}

void rectbar_paint(t_rectbar *x, t_object *view)
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    if (!g)
        return;
    const t_rect r = box_rect(x, view);
    paint_background(x, g, r.width);
    for (long i = 0; i < x->count; i++) {
        const bool hovered = i == x->mouseover;
        const long state = state_of(x, i);
        // State 0 normally lets the background show. A hovered rectangle that can expand is still
        // drawn, in a brightened "bgcolor", so that its growth is visible.
        if (!(hovered && x->expand) && state == 0)
            continue;
        const t_jrgba *c = colour_of(x, state);
        if (!c)
            continue;
        const t_jrgba shown = hovered ? jgraphics_jrgba_brighter(c, 0.25) : *c;
        const double height = hovered && x->expand ? r.height : double(x->normalheight);
        fill_rect(g, shown, x->lefts[i], 0, x->rights[i] - x->lefts[i], height);
    }
    // Drawn after the loop so that no rectangle covers the triangle.
    if (x->mouseover >= 0 && x->playbutton)
        paint_play(x, g, x->mouseover, r.height);
}

void rectbar_mousemove(t_rectbar *x, t_object *view, t_pt p, long)
{
    track(x, "rectbar_track", view, p);
}

void rectbar_mouseleave(t_rectbar *x, t_object *view, t_pt, long)
{
    // Nothing was hovered, so clients have no change to hear about.
    if (x->mouseover < 0)
        return;
    x->mouseover = -1;
    object_notify(x, gensym("rectbar_track"), view);
    hide_caption(x);
    jbox_redraw(&x->box);
}

void rectbar_mousedown(t_rectbar *x, t_object *view, t_pt p, long)
{
    hide_caption(x);
    x->pressed = 1;
    // track has already redrawn when it returns true; otherwise the redraw is asked for here.
    if (!track(x, "rectbar_track", view, p))
        jbox_redraw(&x->box);
}

void rectbar_mouseup(t_rectbar *x, t_object *view, t_pt p, long)
{
    x->pressed = 0;
    // Looks up the rectangle under the release point, so that is the one clicked, even if the
    // press began on another. The null name updates the hover without sending "rectbar_track".
    track(x, nullptr, view, p);
    const long i = x->mouseover;
    if (i >= 0 && i < x->count) {
        object_notify(x, gensym("rectbar_click"), view);
        if (x->toggle) {
            // Toggling works between 0 and 1 only: a rectangle in state 3 goes to 0, and the next
            // click makes it 1, not 3.
            x->states[i] = x->states[i] == 0 ? 1 : 0;
            object_notify(x, gensym("rectbar_modified"), x->names[i]);
        }
    }
    jbox_redraw(&x->box);
}

t_atom_long rectbar_notify(t_rectbar *x, t_symbol *s, t_symbol *msg, void *sender, void *data)
{
    return jbox_notify(&x->box, s, msg, sender, data);
}

/* The caption comes from the toolbars' class, once it is registered. */
t_object *new_caption()
{
    if (!class_findbyname(gensym("nobox"), gensym("caption")))
        return nullptr;
    return static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("caption"), 0, nullptr));
}

// jcolor_getcolor fills two colours; the second is discarded.
void named_colour(t_jrgba &out, const char *name)
{
    t_jrgba off;
    jcolor_getcolor(gensym(name), &out, &off);
}

void *rectbar_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = object_dictionaryarg(argc, argv);
    if (!d)
        return nullptr;
    auto *x = static_cast<t_rectbar *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    // The trailing parentheses zero the arrays.
    x->names = new t_symbol *[kRoom]();
    x->lefts = new double[kRoom]();
    x->rights = new double[kRoom]();
    x->states = new signed char[kRoom]();
    x->count = 0;
    x->statesupplier = nullptr;
    x->id = 0;
    x->mouseover = -1;
    // These values are defaults. They have to be set before attr_dictionary_process, which applies
    // the dictionary's attributes over them.
    x->expand = x->toggle = x->showcaption = 1;
    x->playbutton = 0;
    x->normalheight = 5;
    x->gradient = 0;
    x->pressed = 0;
    for (t_jrgba &c : x->colors)
        c = {0, 0, 0, 0};
    named_colour(x->colors[0], "formatpalette_background");
    named_colour(x->colors[1], "formatpalette_inherited");
    x->caption = new_caption();
    // The arrays and the caption are in place before this call, so rectbar_free has valid pointers
    // to release if it fails.
    if (jbox_new(&x->box, 67, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

void rectbar_free(t_rectbar *x)
{
    jbox_free(&x->box);
    // The caption was made for this box in rectbar_new and is freed with it. It is null when the
    // caption class was not registered at that time.
    if (x->caption)
        object_free(x->caption);
    delete[] x->names;
    delete[] x->lefts;
    delete[] x->rights;
    delete[] x->states;
}

// The type name has to match the field at the offset, because the attribute accesses the struct's
// memory directly: "char" for expand, "long" for id.
void add_flag(t_class *c, const char *name, long offset, const char *type)
{
    class_addattr(c, attr_offset_new(name, gensym(type), 0, nullptr, nullptr, offset));
    class_attr_addattr_parse(c, name, "paint", gensym("long"), 0, "1");
}

void add_attributes(t_class *c)
{
    for (int i = 0; i < kStates; i++) {
        // Steps through colors one t_jrgba at a time, so attribute i lands on colors[i]. Each is
        // exposed as an array of four float64 values.
        const long offset = static_cast<long>(offsetof(t_rectbar, colors) + i * sizeof(t_jrgba));
        class_addattr(c, attr_offset_array_new(k_colour_names[i], gensym("float64"), 4, 0, nullptr,
                                               as_method(jgraphics_attr_setrgba), 0, offset));
        class_attr_addattr_parse(c, k_colour_names[i], "style", gensym("symbol"), 0, "rgba");
        class_attr_addattr_parse(c, k_colour_names[i], "paint", gensym("long"), 0, "1");
    }
    class_addattr(c, attr_offset_new("statesupplier", gensym("object"), 0, nullptr, nullptr,
                                     offsetof(t_rectbar, statesupplier)));
    add_flag(c, "id", offsetof(t_rectbar, id), "long");
    add_flag(c, "mouseover", offsetof(t_rectbar, mouseover), "long");
    add_flag(c, "expand", offsetof(t_rectbar, expand), "char");
    add_flag(c, "toggle", offsetof(t_rectbar, toggle), "char");
    add_flag(c, "playbutton", offsetof(t_rectbar, playbutton), "char");
    add_flag(c, "showcaption", offsetof(t_rectbar, showcaption), "char");
    add_flag(c, "normalheight", offsetof(t_rectbar, normalheight), "long");
    add_flag(c, "gradient", offsetof(t_rectbar, gradient), "float64");
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0 0 100 6");
}

} // namespace

void rectbar_initclass(void)
{
    // Makes a repeated call harmless: the class is built and registered once.
    if (s_class)
        return;
    t_class *c = class_new("rectbar", as_method(rectbar_new), as_method(rectbar_free), sizeof(t_rectbar), nullptr,
                           ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY; // made only from a box dictionary
    jbox_initclass(c, 0);
    class_addmethod(c, as_method(rectbar_clear), "clear", 0);
    class_addmethod(c, as_method(rectbar_addrect), "addrect", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(rectbar_removerect), "removerect", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(rectbar_set), "set", ATOMTYPE_SYM, ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(rectbar_getvalue), "getvalue", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(rectbar_paint), "paint", ATOMTYPE_CANT, 0);
    // Entering is handled as a move, so a rectangle is hovered as soon as the mouse arrives over
    // it.
    class_addmethod(c, as_method(rectbar_mousemove), "mouseenter", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(rectbar_mousemove), "mousemove", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(rectbar_mouseleave), "mouseleave", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(rectbar_mousedown), "mousedown", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(rectbar_mouseup), "mouseup", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(rectbar_notify), "notify", ATOMTYPE_CANT, 0);
    add_attributes(c);
    class_register(gensym("box"), c);
    s_class = c;
}
