/*
 * The drawing test box "jgraphics_tester": paints one of the numbered
 * drawing samples under a box transform, over an optional background
 * pattern (a colour or a gradient built from colour stops), shows a picture
 * it read, and sets a standard or custom mouse cursor over itself.
 */
#include "vyl/internal/jgraphics_tester.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "drawing_samples.h"
#include "vyl/defer.h"
#include "vyl/dialogs.h"
#include "vyl/dictionary.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jbox_paint.h"
#include "vyl/jgraphics.h"
#include "vyl/jmouse.h"
#include "vyl/path_names.h"

namespace samples = vyl::editor::drawing_samples;

namespace {

// Keeps a box's settings in one struct, which messages change before asking for a redraw and the
// paint method turns into a picture. A paint sets the combined matrix, lays down the background
// pattern if there is one, then calls the chosen sample with the text and pictures it may need.
// Gradients are rebuilt from stored geometry and colour stops, so the two can arrive in either
// order. Files are read in a deferred call, and a successful read also selects the sample that
// shows the picture. The class must be set up once before a box is made.
constexpr double kPi = 3.14159265358979323846;
// Offset, red, green, blue and alpha, stored one stop after another in a flat array.
constexpr long kDoublesPerStop = 5;

// The box header comes first, so a pointer to this struct also serves as a pointer to the box. The
// pattern, image, drawing and stops belong to the object and are freed with it; the text symbol is
// not freed here.
struct t_jgraphics_tester {
    t_jbox box;
    // Zero and above is a standard cursor type, -2 is the drawn circle, and other negative values
    // leave the cursor as it is.
    t_atom_long cursor;
    // Null means that a paint shows the background pattern alone.
    samples::Sample paint;
    double params[4];
    t_jmatrix matrix;
    t_jpattern *pattern;
    t_jmatrix patternmatrix;
    t_jsurface *image;
    t_jsvg *svg;
    // A linear gradient uses the first four values as two points; a radial one uses all six as two
    // circles, x, y and radius each.
    double geometry[6];
    t_atom_long radial;
    t_atom_long stopcount;
    double *stops;
    t_atom_long autoscale;
    t_symbol *text;
};

t_class *s_class = nullptr;

void identity(t_jmatrix *m)
{
    jgraphics_matrix_init_identity(m);
}

void redraw(t_jgraphics_tester *x)
{
    jbox_redraw(&x->box);
}

// Lets messages leave out trailing arguments: an index past the end gives the fallback instead of
// reading beyond the list.
double number(long ac, const t_atom *av, long i, double otherwise = 0)
{
    return i < ac ? atom_getfloat(av + i) : otherwise;
}

void *tester_new(t_symbol *, long ac, t_atom *av)
{
    auto *x = static_cast<t_jgraphics_tester *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    if (jbox_new(&x->box, 329, ac, av) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    // -1 matches neither branch of the mouse handler, so a new box does not touch the cursor until
    // told to.
    x->cursor = -1;
    identity(&x->matrix);
    identity(&x->patternmatrix);
    x->text = gensym("testing the textlayout stuff");
    // Comes after the fields are set, so the box is not declared ready with its matrices and text
    // still unset.
    jbox_ready(&x->box);
    return x;
}

void tester_free(t_jgraphics_tester *x)
{
    jbox_free(&x->box);
    jgraphics_pattern_destroy(x->pattern);
    jgraphics_surface_destroy(x->image);
    jsvg_destroy(x->svg);
    sysmem_freeptr(x->stops);
}

void tester_paint(t_jgraphics_tester *x, t_object *view)
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    t_rect rect{};
    if (!g || jbox_get_rect_for_view(&x->box.b_ob, view, &rect) != KERNEL_ERR_NONE)
        return;
    t_jmatrix m = x->matrix;
    if (x->autoscale) {
        t_jmatrix size;
        // With autoscale the size goes into the matrix and the sample is told it is 1 by 1. In a
        // box of 128 its unit scale then changes nothing, and this matrix supplies the 128.
        // Without autoscale the sample receives the real size and scales itself if it needs to.
        jgraphics_matrix_init_scale(&size, rect.width, rect.height);
        jgraphics_matrix_multiply(&m, &size, &x->matrix);
    }
    jgraphics_set_matrix(g, &m);
    if (x->pattern) {
        // Set at each paint because the pattern may have been rebuilt since the last one, while
        // its matrix is kept in the box.
        jgraphics_pattern_set_matrix(x->pattern, &x->patternmatrix);
        jgraphics_set_source(g, x->pattern);
        jgraphics_paint(g);
    }
    if (!x->paint)
        return;
    // The pattern may still be the current source, so black is set again for the samples that draw
    // without choosing a colour.
    jgraphics_set_source_rgba(g, 0, 0, 0, 1);
    // This struct lives on the stack and the samples keep just a pointer to it, so the pointer
    // must be cleared before returning.
    const samples::Sources sources{x->text, x->image, x->svg};
    samples::set_sources(&sources);
    x->paint(g, x->autoscale ? 1 : rect.width, x->autoscale ? 1 : rect.height);
    samples::set_sources(nullptr);
}

void tester_setmouse(t_jgraphics_tester *x, t_atom_long type)
{
    x->cursor = type;
}

/* A circle of radius 15 in a 32 by 32 cursor, hot spot at its centre. */
void set_circle_cursor(t_jgraphics_tester *x, t_object *view)
{
    t_jsurface *surface = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 32, 32);
    t_jgraphics *g = jgraphics_create(surface);
    // Radius 15 plus half of the 1 pixel pen reaches 15.5 from the centre at 16, so the ring fits
    // within the 32 pixels.
    jgraphics_arc(g, 16, 16, 15, 0, 2 * kPi);
    jgraphics_set_source_rgba(g, 0.8, 0.1, 0.1, 0.5);
    jgraphics_fill_preserve(g);
    jgraphics_set_source_rgba(g, 0, 0, 0, 1);
    jgraphics_set_line_width(g, 1);
    jgraphics_stroke(g);
    jgraphics_destroy(g);
    jmouse_setcursor_surface(view, &x->box.b_ob, surface, 16, 16);
    jgraphics_surface_destroy(surface);
}

void tester_mouseenter(t_jgraphics_tester *x, t_object *view, t_pt, long)
{
    if (x->cursor >= 0)
        jmouse_setcursor(view, &x->box.b_ob, static_cast<t_jmouse_cursortype>(x->cursor));
    else if (x->cursor == -2)
        set_circle_cursor(x, view);
}

// Needs at least one character before the extension: "a.svg" and "A.SVG" match, while ".svg" alone
// does not.
bool is_svg_name(const char *name)
{
    const size_t n = std::strlen(name);
    return n >= 5 && strcasecmp(name + n - 4, ".svg") == 0;
}

void read_file(t_jgraphics_tester *x, t_symbol *, long ac, t_atom *av)
{
    char name[2048] = {};
    t_pathid path = 0;
    t_fourcc type = 0;
    t_symbol *given = ac > 0 ? atom_getsym(av) : nullptr;
    // A named file is looked up along the search path; with no name, or an empty one, the user is
    // asked. A nonzero result from either call ends the read with the box unchanged.
    if (given && *given->s_name) {
        std::snprintf(name, sizeof name, "%s", given->s_name);
        if (locatefile_extended(name, &path, &type, nullptr, 0))
            return;
    } else if (open_dialog(name, &path, &type, nullptr, 0)) {
        return;
    }
    if (is_svg_name(name)) {
        if (t_jsvg *svg = jsvg_create_from_file(name, path)) {
            // The old drawing is destroyed after the new one has loaded, so a file that fails to
            // load leaves the picture and the current sample in place. The image branch below
            // follows the same order.
            jsvg_destroy(x->svg);
            x->svg = svg;
            x->paint = samples::draw_svg;
        }
    } else if (t_jsurface *image = jgraphics_image_surface_create_from_file(name, path)) {
        jgraphics_surface_destroy(x->image);
        x->image = image;
        x->paint = samples::draw_image;
    }
    redraw(x);
}

void tester_read(t_jgraphics_tester *x, t_symbol *s, long ac, t_atom *av)
{
    // The file dialog and the loading run later from the low-priority queue, not inside the
    // message call itself.
    defer_low(x, as_method(read_file), s, static_cast<short>(ac), av);
}

// Moves the centre to the origin, turns, and moves it back; the angle is converted to radians, so
// 90 becomes pi / 2. With a centre of (0, 0) both moves do nothing.
void rotate_about(t_jmatrix *m, double degrees, double cx, double cy)
{
    jgraphics_matrix_translate(m, -cx, -cy);
    jgraphics_matrix_rotate(m, degrees * kPi / 180);
    jgraphics_matrix_translate(m, cx, cy);
}

/* The box matrix and the pattern matrix take the same messages. */
template <t_jmatrix t_jgraphics_tester::*M>
void matrix_identity(t_jgraphics_tester *x)
{
    // The member pointer is a template argument, so each matrix gets a plain function of its own
    // that can be registered as a method.
    identity(&(x->*M));
    redraw(x);
}

template <t_jmatrix t_jgraphics_tester::*M>
void matrix_translate(t_jgraphics_tester *x, double tx, double ty)
{
    jgraphics_matrix_translate(&(x->*M), tx, ty);
    redraw(x);
}

template <t_jmatrix t_jgraphics_tester::*M>
void matrix_scale(t_jgraphics_tester *x, double sx, double sy)
{
    jgraphics_matrix_scale(&(x->*M), sx, sy);
    redraw(x);
}

void tester_rotate(t_jgraphics_tester *x, t_symbol *, long ac, t_atom *av)
{
    // The centre is optional: "rotate 45" turns about (0, 0).
    rotate_about(&x->matrix, number(ac, av, 0), number(ac, av, 1), number(ac, av, 2));
    redraw(x);
}

void tester_patternrotate(t_jgraphics_tester *x, double degrees)
{
    rotate_about(&x->patternmatrix, degrees, 0, 0);
    redraw(x);
}

/* The gradient of the stored geometry and stops; none with fewer than two
   stops. */
void rebuild_gradient(t_jgraphics_tester *x)
{
    jgraphics_pattern_destroy(x->pattern);
    // Cleared before the early return, since the old pattern has just been destroyed and a later
    // paint would otherwise use it.
    x->pattern = nullptr;
    if (x->stopcount < 2)
        return;
    const double *q = x->geometry;
    x->pattern = x->radial ? jgraphics_pattern_create_radial(q[0], q[1], q[2], q[3], q[4], q[5])
                           : jgraphics_pattern_create_linear(q[0], q[1], q[2], q[3]);
    for (t_atom_long i = 0; i < x->stopcount; i++) {
        // Stop i starts at double i * 5, so the third stop is read from 10 to 14.
        const double *s = x->stops + i * kDoublesPerStop;
        jgraphics_pattern_add_color_stop_rgba(x->pattern, s[0], s[1], s[2], s[3], s[4]);
    }
    redraw(x);
}

void store_geometry(t_jgraphics_tester *x, bool radial, long ac, const t_atom *av)
{
    // Skips atom 0, the word "linear" or "radial". "linear 0 0 0 100" stores 0, 0, 0, 100 and sets
    // the remaining two values to 0.
    for (long i = 0; i < 6; i++)
        x->geometry[i] = number(ac, av, i + 1);
    x->radial = radial;
    rebuild_gradient(x);
}

void tester_setpattern(t_jgraphics_tester *x, t_symbol *, long ac, t_atom *av)
{
    if (ac < 1)
        return;
    jgraphics_pattern_destroy(x->pattern);
    // Must be null before the gradient branches, because the rebuild they lead to destroys
    // whatever pattern is still stored.
    x->pattern = nullptr;
    // The type of the first atom decides: a float starts a colour, with alpha 1 if it is left out.
    // A symbol other than the two gradient words leaves the box without a pattern.
    if (atom_gettype(av) == ATOMTYPE_FLOAT) {
        x->pattern = jgraphics_pattern_create_rgba(number(ac, av, 0), number(ac, av, 1), number(ac, av, 2),
                                                   number(ac, av, 3, 1));
    } else if (atom_getsym(av) == gensym("linear")) {
        store_geometry(x, false, ac, av);
        return;
    } else if (atom_getsym(av) == gensym("radial")) {
        store_geometry(x, true, ac, av);
        return;
    }
    redraw(x);
}

void tester_addcolorstop(t_jgraphics_tester *x, t_symbol *, long ac, t_atom *av)
{
    // Grows by one stop per message: going from two stops to three asks for 3 * 5 * 8 = 120 bytes.
    // If that fails, the message is dropped and the count stays as it was.
    char *grown = sysmem_resizeptr(reinterpret_cast<char *>(x->stops),
                                   static_cast<long>((x->stopcount + 1) * kDoublesPerStop * sizeof(double)));
    if (!grown)
        return;
    x->stops = reinterpret_cast<double *>(grown);
    double *s = x->stops + x->stopcount * kDoublesPerStop;
    for (long i = 0; i < 4; i++)
        s[i] = number(ac, av, i);
    // Alpha falls back to 1 and the other values to 0, so "0.5 1 0 0" is an opaque red at the
    // halfway point.
    s[4] = number(ac, av, 4, 1);
    x->stopcount++;
    rebuild_gradient(x);
}

void tester_clearcolorstops(t_jgraphics_tester *x)
{
    // The memory is kept; the next stop added is written at the start of the array.
    x->stopcount = 0;
    // A flat colour does not depend on the stops, so it survives this message; a gradient is
    // dropped.
    const bool gradient = x->pattern && (jgraphics_pattern_get_type(x->pattern) == JGRAPHICS_PATTERN_TYPE_LINEAR ||
                                         jgraphics_pattern_get_type(x->pattern) == JGRAPHICS_PATTERN_TYPE_RADIAL);
    if (gradient)
        rebuild_gradient(x);
    // Needed even after the rebuild, which returns before its own redraw when there are no stops.
    redraw(x);
}

void tester_autoscale(t_jgraphics_tester *x, t_atom_long on)
{
    x->autoscale = on;
    redraw(x);
}

void tester_size(t_jgraphics_tester *x, t_atom_long width, t_atom_long height)
{
    t_size size = {double(width), double(height)};
    jbox_set_size(&x->box.b_ob, &size);
    redraw(x);
}

template <int N>
void tester_param(t_jgraphics_tester *x, double value)
{
    x->params[N] = value;
}

void tester_settext(t_jgraphics_tester *x, t_symbol *text)
{
    x->text = text;
    redraw(x);
}

void tester_int(t_jgraphics_tester *x, t_atom_long n)
{
    // A number outside the table gives null, and the current sample then stays selected.
    if (samples::Sample chosen = samples::sample(n))
        x->paint = chosen;
    redraw(x);
}

void tester_paintmeth(t_jgraphics_tester *x, t_symbol *name)
{
    // Symbols are unique per name, so comparing pointers is enough. A name other than "rectangle"
    // clears the sample, which leaves the background alone.
    x->paint = name == gensym("rectangle") ? samples::sample(0) : nullptr;
    redraw(x);
}

void add_messages(t_class *c)
{
    // The "can't" type marks methods the system calls itself, not ones a user can send as
    // messages.
    class_addmethod(c, as_method(tester_paint), "paint", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(tester_mouseenter), "mouseenter", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(tester_setmouse), "setmouse", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(tester_read), "read", ATOMTYPE_GIMME, 0);
    constexpr auto box = &t_jgraphics_tester::matrix;
    constexpr auto pattern = &t_jgraphics_tester::patternmatrix;
    class_addmethod(c, as_method(matrix_identity<box>), "identity", 0);
    class_addmethod(c, as_method(matrix_translate<box>), "translate", ATOMTYPE_FLOAT, ATOMTYPE_FLOAT, 0);
    // Takes a free list so that the centre can be left out, whereas "patternrotate" takes a single
    // angle.
    class_addmethod(c, as_method(tester_rotate), "rotate", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(matrix_scale<box>), "scale", ATOMTYPE_FLOAT, ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(matrix_identity<pattern>), "patternidentity", 0);
    class_addmethod(c, as_method(matrix_translate<pattern>), "patterntranslate", ATOMTYPE_FLOAT, ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(tester_patternrotate), "patternrotate", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(matrix_scale<pattern>), "patternscale", ATOMTYPE_FLOAT, ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(tester_setpattern), "setpattern", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(tester_addcolorstop), "addcolorstop", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(tester_clearcolorstops), "clearcolorstops", 0);
    class_addmethod(c, as_method(tester_autoscale), "autoscale", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(tester_size), "size", ATOMTYPE_LONG, ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(tester_param<0>), "param1", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(tester_param<1>), "param2", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(tester_param<2>), "param3", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(tester_param<3>), "param4", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(tester_settext), "settext", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(tester_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(tester_paintmeth), "paintmeth", ATOMTYPE_SYM, 0);
}

} // namespace

void jgraphics_tester_initclass(void)
{
    // A second call returns here, so the class is not registered twice.
    if (s_class)
        return;
    t_class *c = class_new("jgraphics_tester", as_method(tester_new), as_method(tester_free),
                           sizeof(t_jgraphics_tester), nullptr, ATOMTYPE_GIMME, 0);
    jbox_initclass(c, 0x100000);
    // After the box's own methods, so that these replace any of the same name.
    add_messages(c);
    t_atom rect[4];
    // Gives new boxes a default rectangle of 0, 0, 128, 128.
    for (int i = 0; i < 4; i++)
        atom_setfloat(rect + i, i < 2 ? 0 : 128);
    dictionary_appendatoms(dictionary_prototypefromclass(c), gensym("rect"), 4, rect);
    class_register(gensym("box"), c);
    // The creation method allocates from this pointer, so it is set once the class is complete and
    // registered.
    s_class = c;
}
