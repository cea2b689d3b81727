/*
 * The movie box "imovie": plays the movie file "name" (found as a full path
 * or on the search path) and draws its newest frame, scaled to fit the box
 * keeping its proportions when "autofit" is 1, else at its own size from
 * the top left; "border" 1 frames it in "color".  It answers
 * "getdurationms" (milliseconds), "getplaystate" (the playing flag and the
 * position as a fraction) and "moviedim" (width, height), and takes "pos"
 * (a fraction), "pause" and "resume".  A movie that cannot be opened is
 * said once, and the box stays empty, answering 0.
 */
#include "panel_boxes.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "panel_box.h"
#include "vyl/atomarray.h"
#include "vyl/attr_attr.h"
#include "vyl/attribute.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/movie.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jgraphics_image.h"
#include "vyl/path_names.h"
#include "vyl/pathobject.h"
#include "vyl/post.h"
#include "vyl/qelem.h"

namespace vyl::editor::panels {

namespace {

struct t_imovie {
    t_jbox box;
    t_symbol *name;
    char border;
    char autofit;
    vyl::media::Movie *movie;
    t_qelem *redraw;   // set on a streaming thread at each new frame
    t_jsurface *frame; // the newest frame copied, main thread only
    uint64_t shown;    // its number
};

t_class *s_class = nullptr;

constexpr t_atom_long kFlags = BOXFLAG_COLOR | BOXFLAG_DRAWFIRSTIN;

/* The file's full path: the name itself when it is one, else where the
   search path has it; empty when it is nowhere. */
std::string full_path(t_symbol *name)
{
    if (name->s_name[0] == '/')
        return name->s_name;
    char file[MAX_PATH_CHARS] = {};
    std::snprintf(file, sizeof file, "%s", name->s_name);
    t_pathid folder = 0;
    t_fourcc type = 0;
    char full[MAX_PATH_CHARS] = {};
    if (locatefile_extended(file, &folder, &type, nullptr, 0) != 0 ||
        path_toabsolutesystempath(folder, file, full) != 0)
        return {};
    return full;
}

void close_movie(t_imovie *x)
{
    delete x->movie; // stops its threads before it goes
    x->movie = nullptr;
    jgraphics_surface_destroy(x->frame);
    x->frame = nullptr;
    x->shown = 0;
}

void open_movie(t_imovie *x)
{
    close_movie(x);
    if (!x->name || !x->name->s_name[0])
        return;
    const std::string path = full_path(x->name);
    std::string why = "no such file";
    t_qelem *redraw = x->redraw;
    if (!path.empty())
        x->movie = vyl::media::Movie::open(
                       path, [redraw] { qelem_set(redraw); }, why)
                       .release();
    if (!x->movie)
        error("imovie: can't open %s: %s", x->name->s_name, why.c_str());
    jbox_redraw(&x->box);
}

void redraw_box(t_imovie *x)
{
    jbox_redraw(&x->box);
}

void imovie_defaults(void *made)
{
    auto *x = static_cast<t_imovie *>(made);
    x->redraw = qelem_new(x, as_method(redraw_box));
    x->name = gensym("");
    x->border = 1;
    x->autofit = 0;
}

void *imovie_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<t_imovie *>(new_box(s_class, kFlags, argc, argv, nullptr, imovie_defaults));
    if (!x)
        return nullptr;
    jbox_ready(&x->box);
    return x;
}

void imovie_free(t_imovie *x)
{
    close_movie(x);
    qelem_free(x->redraw);
    jbox_free(&x->box);
}

t_kernel_err set_name(t_imovie *x, t_object *, long argc, t_atom *argv)
{
    t_symbol *name = argc > 0 ? atom_getsym(argv) : gensym("");
    if (name == x->name && x->movie)
        return KERNEL_ERR_NONE;
    x->name = name;
    open_movie(x);
    return KERNEL_ERR_NONE;
}

t_kernel_err get_moviedim(t_imovie *x, t_object *, long *count, t_atom **atoms)
{
    char made = 0;
    if (atom_alloc_array(2, count, atoms, &made) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    atom_setlong(*atoms, x->movie ? x->movie->width() : 0);
    atom_setlong(*atoms + 1, x->movie ? x->movie->height() : 0);
    *count = 2;
    return KERNEL_ERR_NONE;
}

t_kernel_err imovie_getdurationms(t_imovie *x, t_symbol *, long, t_atom *, t_atom *rv)
{
    if (rv)
        atom_setlong(rv, x->movie ? t_atom_long(x->movie->duration_ms() + 0.5) : 0);
    return KERNEL_ERR_NONE;
}

/* The answer is an array of two: the playing flag, the position. */
t_kernel_err imovie_getplaystate(t_imovie *x, t_symbol *, long, t_atom *, t_atom *rv)
{
    t_atom state[2];
    atom_setlong(state, x->movie && x->movie->playing() ? 1 : 0);
    atom_setfloat(state + 1, x->movie ? x->movie->position() : 0);
    if (rv)
        atom_setobj(rv, atomarray_new(2, state));
    return KERNEL_ERR_NONE;
}

void imovie_pos(t_imovie *x, double fraction)
{
    if (x->movie)
        x->movie->seek(std::clamp(fraction, 0.0, 1.0));
}

void imovie_pause(t_imovie *x)
{
    if (x->movie)
        x->movie->pause();
}

void imovie_resume(t_imovie *x)
{
    if (x->movie)
        x->movie->resume();
}

/* Copies a newer frame into the box's surface, made anew when the movie's
   size is new. */
void take_frame(t_imovie *x)
{
    const int w = x->movie->width(), h = x->movie->height();
    if (w <= 0 || h <= 0)
        return;
    if (x->frame &&
        (jgraphics_image_surface_get_width(x->frame) != w || jgraphics_image_surface_get_height(x->frame) != h)) {
        jgraphics_surface_destroy(x->frame);
        x->frame = nullptr;
        x->shown = 0;
    }
    if (!x->frame)
        x->frame = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, w, h);
    int stride = 0, pixel = 0;
    unsigned char *pixels =
        x->frame ? jgraphics_image_surface_lockpixels(x->frame, 0, 0, w, h, &stride, &pixel) : nullptr;
    if (!pixels)
        return;
    x->movie->copy_frame(&x->shown, pixels, w, h, stride);
    jgraphics_image_surface_unlockpixels(x->frame, pixels);
}

t_rect frame_place(t_imovie *x, const t_rect &box, int w, int h)
{
    if (!x->autofit)
        return {0, 0, double(w), double(h)};
    const double scale = std::min(box.width / w, box.height / h);
    const double fw = w * scale, fh = h * scale;
    return {(box.width - fw) / 2, (box.height - fh) / 2, fw, fh};
}

void imovie_paint(t_imovie *x, t_object *view)
{
    t_rect r{};
    t_jgraphics *g = paint_context(&x->box, view, &r);
    if (!g)
        return;
    if (x->movie)
        take_frame(x);
    if (x->frame) {
        const int w = jgraphics_image_surface_get_width(x->frame), h = jgraphics_image_surface_get_height(x->frame);
        jgraphics_set_source_rgba(g, 0, 0, 0, 1);
        jgraphics_image_surface_draw(g, x->frame, {0, 0, double(w), double(h)}, frame_place(x, r, w, h));
    }
    if (x->border) {
        t_jrgba colour{};
        jbox_get_color(&x->box.b_ob, &colour);
        frame_rect(g, colour, r.width, r.height);
    }
}

} // namespace

void imovie_initclass()
{
    t_class *c = class_new("imovie", as_method(imovie_new), as_method(imovie_free), sizeof(t_imovie), nullptr,
                           ATOMTYPE_GIMME, 0);
    jbox_initclass(c, kFlags);
    add_saved(c, "name", "symbol", as_method(set_name), long(offsetof(t_imovie, name)), "Movie File");
    add_saved(c, "border", "char", nullptr, long(offsetof(t_imovie, border)), "Border");
    add_saved(c, "autofit", "char", nullptr, long(offsetof(t_imovie, autofit)), "Fit Movie to Box");
    class_addattr(c, attribute_new("moviedim", gensym("long"), ATTR_SET_OPAQUE | ATTR_SET_OPAQUE_USER,
                                   as_method(get_moviedim), nullptr));
    class_addmethod(c, as_method(imovie_getdurationms), "getdurationms", ATOMTYPE_GIMMEBACK, 0);
    class_addmethod(c, as_method(imovie_getplaystate), "getplaystate", ATOMTYPE_GIMMEBACK, 0);
    class_addmethod(c, as_method(imovie_pos), "pos", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(imovie_pause), "pause", 0);
    class_addmethod(c, as_method(imovie_resume), "resume", 0);
    class_addmethod(c, as_method(imovie_paint), "paint", ATOMTYPE_CANT, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    class_register(gensym("box"), c);
    s_class = c;
}

} // namespace vyl::editor::panels
