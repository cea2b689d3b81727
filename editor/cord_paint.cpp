/*
 * The look of patch cords: the cord's "paint" method and the painters of
 * the types of data a cord carries (plain message cords, audio and
 * multichannel audio, matrices and textures), over the path the document
 * model keeps for the cord.  The path, its stroked outline and that
 * outline's edge are kept with the path and made again when the path is.
 */
#include <cmath>
#include <mutex>

#include "vyl/internal/class.h"
#include "vyl/internal/editor.h"
#include "vyl/internal/jbox_paint.h"
#include "vyl/internal/jgraphics_draw.h"
#include "vyl/internal/jgraphics_path.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jgraphics.h"

namespace {

constexpr double k_contrast = 0.75;        /* the second pass against the main colour */
constexpr double k_outline_contrast = 0.3; /* the edge of an outlined plain cord */
constexpr double k_outline_width = 0.5;
constexpr t_jrgba k_texture_color = {142 / 255.0, 198 / 255.0, 243 / 255.0, 1};
constexpr t_jrgba k_loose_end_color = {0.7, 0.7, 0.7, 1};
constexpr t_jrgba k_selection_color = {0, 0.2, 0.8, 0.35};
constexpr t_jrgba k_signal_outline_color = {180 / 255.0, 180 / 255.0, 180 / 255.0, 1};

/* W': the patcher's cord width, one less when above 1. */
double painter_width(const t_cordpaintsettings &s)
{
    return s.cordwidth > 1 ? s.cordwidth - 1 : s.cordwidth;
}

/* Puts the cord's path into the context's current path, its polyline
   corners rounded. */
void set_path(t_jgraphics *g, const t_cordpath *path)
{
    jgraphics_new_path(g);
    const t_cordsegment *circle = nullptr;
    for (long k = 0; k < path->count; ++k) {
        const t_cordsegment &s = path->segments[k];
        const t_pt *p = s.points;
        if (s.op == CORDPATH_MOVE)
            jgraphics_move_to(g, p[0].x, p[0].y);
        else if (s.op == CORDPATH_LINE)
            jgraphics_line_to(g, p[0].x, p[0].y);
        else if (s.op == CORDPATH_CURVE)
            jgraphics_curve_to(g, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
        else if (s.op == CORDPATH_CIRCLE)
            circle = &s;
    }
    if (path->cornerradius > 0)
        jgraphics_path_roundcorners(g, path->cornerradius);
    if (circle) {
        const double r = circle->points[1].x;
        jgraphics_ellipse(g, circle->points[0].x - r, circle->points[0].y - r, 2 * r, 2 * r);
    }
}

/* The cord's path as a path of the drawing interface, corners rounded. */
t_jpath *centre_of(t_jgraphics *g, const t_cordpath *path)
{
    set_path(g, path);
    t_jpath *centre = jgraphics_copy_path(g);
    jgraphics_new_path(g);
    return centre;
}

t_jpath *stroked_outline(t_jgraphics *g, const t_cordpath *path, double width, t_jgraphics_line_cap cap)
{
    t_jpath *centre = centre_of(g, path);
    t_jpath *outline = jgraphics_path_createstroked(centre, width, JGRAPHICS_LINE_JOIN_MITER, cap);
    jgraphics_path_destroy(centre);
    return outline;
}

/* What the paints of a cord reuse until its path is made again: the path
   itself, the outline of its stroke and that outline's own edge, each made
   when first asked for, so that a paint only fills or strokes. */
struct CordShapes {
    t_jpath *centre = nullptr;
    t_jpath *outline = nullptr;
    t_jpath *edge = nullptr;
    double width = 0; /* the painter's width, for the outline */
};

void free_shapes(void *cache)
{
    auto *shapes = static_cast<CordShapes *>(cache);
    jgraphics_path_destroy(shapes->centre);
    jgraphics_path_destroy(shapes->outline);
    jgraphics_path_destroy(shapes->edge);
    delete shapes;
}

/* The cord's shapes, its path made in a context of its own when no paint
   is on. */
CordShapes *cached_shapes(t_object *line, t_jgraphics *g)
{
    if (auto *cached = static_cast<CordShapes *>(jpatchline_getpaintcache(line)))
        return cached;
    const t_cordpath *path = jpatchline_getpath(line);
    if (!path)
        return nullptr;
    t_cordpaintsettings s;
    jpatchline_getpaintsettings(line, &s);
    t_jgraphics *own = g ? nullptr : jgraphics_create(nullptr);
    t_jgraphics *use = g ? g : own;
    auto *shapes = new CordShapes;
    shapes->width = painter_width(s);
    if (use) {
        jgraphics_save(use);
        shapes->centre = centre_of(use, path);
        jgraphics_restore(use);
    }
    if (own)
        jgraphics_destroy(own);
    jpatchline_setpaintcache(line, shapes, free_shapes);
    return static_cast<CordShapes *>(jpatchline_getpaintcache(line));
}

t_jpath *cached_centre(t_object *line, t_jgraphics *g)
{
    CordShapes *shapes = cached_shapes(line, g);
    return shapes ? shapes->centre : nullptr;
}

t_jpath *cached_outline(t_object *line, t_jgraphics *g)
{
    CordShapes *shapes = cached_shapes(line, g);
    if (!shapes || !shapes->centre)
        return nullptr;
    if (!shapes->outline)
        shapes->outline = jgraphics_path_createstroked(shapes->centre, shapes->width, JGRAPHICS_LINE_JOIN_MITER,
                                                       JGRAPHICS_LINE_CAP_ROUND);
    return shapes->outline;
}

/* The outline's edge: a stroke of the outline at the outline width. */
t_jpath *cached_edge(t_object *line, t_jgraphics *g)
{
    CordShapes *shapes = cached_shapes(line, g);
    t_jpath *outline = shapes ? cached_outline(line, g) : nullptr;
    if (!outline)
        return nullptr;
    if (!shapes->edge)
        shapes->edge =
            jgraphics_path_createstroked(outline, k_outline_width, JGRAPHICS_LINE_JOIN_MITER, JGRAPHICS_LINE_CAP_BUTT);
    return shapes->edge;
}

void fill_shape(t_jgraphics *g, t_jpath *shape, const t_jrgba &color)
{
    if (!shape)
        return;
    jgraphics_set_source_jrgba(g, &color);
    jgraphics_fill_path(g, shape);
}

/* A stroke of an outline made for this paint only. */
void stroke_outline(t_jgraphics *g, t_jpath *outline, const t_jrgba &color)
{
    if (!outline)
        return;
    jgraphics_set_dash(g, nullptr, 0, 0);
    jgraphics_new_path(g);
    jgraphics_append_path(g, outline);
    jgraphics_set_line_width(g, k_outline_width);
    jgraphics_set_source_jrgba(g, &color);
    jgraphics_stroke(g);
}

void paint_plain(t_object *line, t_jgraphics *g, const t_cordpath *path, const t_cordpaintsettings &s)
{
    const t_jrgba color = jpatchline_getpaintcolor(line);
    if (t_jpath *outline = s.outlined ? cached_outline(line, g) : nullptr) {
        fill_shape(g, outline, color);
        fill_shape(g, cached_edge(line, g), jgraphics_jrgba_contrasting(&color, k_outline_contrast));
        return;
    }
    jgraphics_set_source_jrgba(g, &color);
    if (t_jpath *centre = cached_centre(line, g)) {
        jgraphics_new_path(g);
        jgraphics_append_path(g, centre);
    } else {
        set_path(g, path);
    }
    jgraphics_set_line_width(g, 1.0);
    jgraphics_stroke(g);
}

/* The dashes of an audio cord: still, or moved on by the probe's phase so
   that they seem to travel along the cord. */
void set_signal_dash(t_jgraphics *g, long phase)
{
    if (phase == 0) {
        const double still[2] = {4, 4};
        jgraphics_set_dash(g, still, 2, 0);
        return;
    }
    double f = static_cast<double>(phase % 16) * 0.0625;
    if (f == 0)
        f = 0.01;
    double moving[32];
    moving[0] = f * 8;
    for (int k = 1; k < 31; ++k)
        moving[k] = 4;
    moving[31] = (1 - f) * 8;
    jgraphics_set_dash(g, moving, 32, 0);
}

struct Context {
    t_jgraphics *g;
    const t_cordpath *path;
    t_cordpaintsettings settings;
    t_jrgba main;
    t_jrgba contrast;
};

bool begin(t_object *line, t_object *view, Context &c)
{
    c.g = patcherview_get_jgraphics(view);
    c.path = c.g ? jpatchline_paintpath(line) : nullptr;
    if (!c.path)
        return false;
    jpatchline_getpaintsettings(line, &c.settings);
    c.main = jpatchline_getpaintcolor(line);
    c.contrast = jgraphics_jrgba_contrasting(&c.main, k_contrast);
    return true;
}

void paint_audio(t_object *line, t_object *view, bool multichannel)
{
    Context c;
    if (!begin(line, view, c))
        return;
    const double width = painter_width(c.settings);
    set_path(c.g, c.path);
    jgraphics_set_line_width(c.g, multichannel ? width + 1.5 : width);
    jgraphics_set_source_jrgba(c.g, &c.main);
    jgraphics_stroke_preserve(c.g);
    set_signal_dash(c.g, c.settings.probephase);
    jgraphics_set_source_jrgba(c.g, &c.contrast);
    jgraphics_stroke(c.g);
    if (!c.settings.outlined)
        return;
    if (multichannel) {
        t_jpath *outline = stroked_outline(c.g, c.path, width * 1.5, JGRAPHICS_LINE_CAP_BUTT);
        stroke_outline(c.g, outline, k_signal_outline_color);
        jgraphics_path_destroy(outline);
    } else {
        fill_shape(c.g, cached_edge(line, c.g), k_signal_outline_color);
    }
}

void paint_signal(t_object *line, t_object *view, long, long)
{
    paint_audio(line, view, false);
}

void paint_multichannelsignal(t_object *line, t_object *view, long, long)
{
    paint_audio(line, view, true);
}

/* Matrices and textures: solid in the contrasting colour under dashes in
   the main one. */
void paint_matrix(t_object *line, t_object *view, long, long)
{
    Context c;
    if (!begin(line, view, c))
        return;
    set_path(c.g, c.path);
    jgraphics_set_line_width(c.g, painter_width(c.settings));
    jgraphics_set_source_jrgba(c.g, &c.contrast);
    jgraphics_stroke_preserve(c.g);
    const double dash[2] = {4, 2};
    jgraphics_set_dash(c.g, dash, 2, 0);
    jgraphics_set_source_jrgba(c.g, &c.main);
    jgraphics_stroke(c.g);
    if (c.settings.outlined)
        fill_shape(c.g, cached_edge(line, c.g), c.contrast);
}

void paint_loose_end(t_object *line, t_jgraphics *g, const t_cordpaintsettings &s)
{
    double x = 0, y = 0;
    const t_kernel_err found =
        s.hasbox1 ? jpatchline_getendpoint(line, &x, &y) : jpatchline_getstartpoint(line, &x, &y);
    if (found != KERNEL_ERR_NONE)
        return;
    jgraphics_new_path(g);
    jgraphics_ellipse(g, x - 3, y - 3, 6, 6);
    jgraphics_set_source_jrgba(g, &k_loose_end_color);
    jgraphics_fill(g);
}

void paint_selection(t_jgraphics *g, const t_cordpath *path)
{
    jgraphics_set_dash(g, nullptr, 0, 0);
    set_path(g, path);
    jgraphics_set_line_cap(g, JGRAPHICS_LINE_CAP_BUTT);
    jgraphics_set_line_width(g, 5.0);
    jgraphics_set_source_jrgba(g, &k_selection_color);
    jgraphics_stroke(g);
}

void cord_paint(t_object *line, t_object *view, long selected, long highlighted)
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    const t_cordpath *path = g ? jpatchline_paintpath(line) : nullptr;
    if (!path)
        return;
    t_cordpaintsettings s;
    jpatchline_getpaintsettings(line, &s);
    jgraphics_save(g);
    if (t_cordpainter painter = jpatchline_getpainter(line))
        painter(line, view, selected, highlighted);
    else
        paint_plain(line, g, path, s);
    jgraphics_restore(g);
    const bool loose = s.hasbox1 != s.hasbox2, shown_selected = selected && !s.editactive;
    if (!loose && !shown_selected)
        return;
    jgraphics_save(g);
    if (loose)
        paint_loose_end(line, g, s);
    if (shown_selected)
        paint_selection(g, path);
    jgraphics_restore(g);
}

} // namespace

t_jpath *jpatchline_getstrokedpath(t_object *line)
{
    return cached_outline(line, nullptr);
}

long editor_cord_paints_multichannel(t_object *line)
{
    return line && jpatchline_getpainter(line) == paint_multichannelsignal;
}

void editor_install_cord_painting(void)
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        t_class *c = class_findbyname(gensym("nobox"), gensym("jpatchline"));
        if (!c) {
            error("editor: the patch cord class is not made yet");
            return;
        }
        class_addmethod(c, as_method(cord_paint), "paint", ATOMTYPE_CANT, 0);
        jpatchline_addpaintmethod(gensym("signal"), paint_signal, gensym("default_sigplcolor"), nullptr);
        jpatchline_addpaintmethod(gensym("multichannelsignal"), paint_multichannelsignal,
                                  gensym("default_multichannelplcolor"), nullptr);
        jpatchline_addpaintmethod(gensym("qiv_matrix"), paint_matrix, gensym("default_matrixplcolor"), nullptr);
        jpatchline_addpaintmethod(gensym("qiv_gl_texture"), paint_matrix, nullptr, &k_texture_color);
    });
}
