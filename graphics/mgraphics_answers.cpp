/*
 * The drawing object's messages that do more than pass numbers to one
 * drawing call: they take or give patterns, paths, images, SVG drawings,
 * text and matrices, or answer a value (through the return atom; without
 * one they answer nothing).  The table's own handlers are here too: the
 * dispatcher has already checked their argument count and the context.
 */
#include <algorithm>

#include "mgraphics_internal.h"
#include "vyl/atomarray.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jgraphics_draw.h"
#include "vyl/jgraphics_font.h"
#include "vyl/jgraphics_image.h"
#include "vyl/jgraphics_path.h"
#include "vyl/jgraphics_pattern.h"

namespace vyl::graphics::mgraphics {

namespace {

// The index of a word is cast straight to t_jgraphics_line_cap and back, so the order must match
// that enum. The first word is also what an unknown word or an index out of range falls back to.
const char *const k_caps[] = {"butt", "round", "square"};
// Same rule as k_caps, for t_jgraphics_line_join: position is the enum value, and "miter" is the
// fallback.
const char *const k_joins[] = {"miter", "round", "bevel"};

// A null symbol becomes an empty string, so the text calls get a pointer they can read.
const char *text_of(const t_atom *a)
{
    t_symbol *s = atom_getsym(a);
    return s ? s->s_name : "";
}

/* The wrapper of the class in the atom, or null. */
template <typename T>
T *wrapper_arg(long ac, const t_atom *av, const char *cls)
{
    // The cast below rests on this class name check alone, so the caller has to pass the name that
    // belongs to T. The atom type is tested first because atom_getobj only means something for an
    // object atom.
    if (ac < 1 || atom_gettype(av) != ATOMTYPE_OBJ || !is_class(atom_getobj(av), cls))
        return nullptr;
    return static_cast<T *>(atom_getobj(av));
}

/* Up to six floats over the identity; relative: the translation scaled. */
t_jmatrix matrix_from(const t_mgraphics *x, long ac, const t_atom *av)
{
    // Arguments fill the fields of t_jmatrix in order, and those left out keep the identity's
    // value: a lone 2 gives xx = 2 while yy stays 1.
    t_jmatrix m = {finite_arg(ac, av, 0, 1), finite_arg(ac, av, 1, 0), finite_arg(ac, av, 2, 0),
                   finite_arg(ac, av, 3, 1), finite_arg(ac, av, 4, 0), finite_arg(ac, av, 5, 0)};
    // The translation is a displacement, not a position, so it is scaled with map_length and gets
    // neither the shift of origin nor the y flip of map_point. At height 200 an x0 of 0.5 becomes
    // 50. The other four fields are plain factors and need no mapping.
    if (x->relative_coords) {
        m.x0 = map_length(x, m.x0);
        m.y0 = map_length(x, m.y0);
    }
    return m;
}

// Shared ending of the messages that answer a pattern. A null pattern, or a wrapper that could not
// be made, leaves rv untouched and still returns 0, so a caller has to look at the atom to know
// whether it got a pattern.
t_kernel_err answer_pattern(t_atom *rv, t_jpattern *pattern)
{
    if (!pattern)
        return 0;
    if (t_object *wrapper = pattern_wrapper_new(pattern))
        atom_setobj(rv, wrapper);
    return 0;
}

t_kernel_err m_copy_path(t_mgraphics *x, t_symbol *, long, t_atom *, t_atom *rv)
{
    // Two cases share this exit: no context returns 0, while a context without a return atom
    // returns -1. In both cases no path is copied.
    if (!x->jgraphics || !rv)
        return x->jgraphics ? -1 : 0;
    if (t_jpath *path = jgraphics_copy_path(x->jgraphics))
        if (t_object *wrapper = path_wrapper_new(path))
            atom_setobj(rv, wrapper);
    return 0;
}

void m_append_path(t_mgraphics *x, t_symbol *, long ac, t_atom *av)
{
    // An argument of another class, or a wrapper whose path is null, makes the message a silent
    // no-op.
    auto *wrapper = wrapper_arg<t_mgraphics_path>(ac, av, "mgraphics_path");
    if (x->jgraphics && wrapper && wrapper->path)
        jgraphics_append_path(x->jgraphics, wrapper->path);
}

/* Without a context no point is fetched, and nothing is answered. */
t_kernel_err m_get_current_point(t_mgraphics *x, t_symbol *, long, t_atom *, t_atom *rv)
{
    if (!x->jgraphics || !rv)
        return -1;
    double p[2] = {0, 0};
    jgraphics_get_current_point(x->jgraphics, p, p + 1);
    // The context works in pixels, so in relative mode the point is turned back into the units the
    // sender uses.
    if (x->relative_coords)
        unmap_point(x, p, p + 1);
    answer_floats(rv, p, 2);
    return 0;
}

void m_select_font_face(t_mgraphics *x, t_symbol *, long ac, t_atom *av)
{
    if (!x->jgraphics || ac < 1)
        return;
    // Zero is the plain style for both. The loop looks at no more than two words after the font
    // name, in either order: "bold italic" and "italic bold" both set slant and weight, a word it
    // does not know changes nothing, and a third word is not read.
    long slant = 0, weight = 0;
    for (long i = 1; i < std::min<long>(ac, 3); i++) {
        t_symbol *style = atom_getsym(av + i);
        if (style == gensym("italic"))
            slant = 1;
        else if (style == gensym("bold"))
            weight = 1;
    }
    jgraphics_select_font_face(x->jgraphics, text_of(av), static_cast<t_jgraphics_font_slant>(slant),
                               static_cast<t_jgraphics_font_weight>(weight));
}

t_kernel_err m_font_extents(t_mgraphics *x, t_symbol *, long, t_atom *, t_atom *rv)
{
    if (!x->jgraphics || !rv)
        return -1;
    t_jgraphics_font_extents e = {};
    jgraphics_font_extents(x->jgraphics, &e);
    // The receiver gets a bare list, so this order (ascent, descent, height) is part of the
    // message's contract.
    const double values[3] = {e.ascent, e.descent, e.height};
    answer_floats(rv, values, 3);
    return 0;
}

t_kernel_err m_text_measure(t_mgraphics *x, t_symbol *, long ac, t_atom *av, t_atom *rv)
{
    if (!x->jgraphics || ac < 1 || !rv)
        return -1;
    // Starts at zero so that the answer holds defined values even if the call below writes
    // nothing.
    double size[2] = {0, 0};
    jgraphics_text_measure(x->jgraphics, text_of(av), size, size + 1);
    answer_floats(rv, size, 2);
    return 0;
}

// Needs no context: x serves only as the object the error is posted from.
t_kernel_err m_getfontlist(t_mgraphics *x, t_symbol *, long, t_atom *, t_atom *rv)
{
    if (!rv)
        return -1;
    long count = 0;
    t_symbol **fonts = nullptr;
    const t_kernel_err err = jfont_getfontlist(&count, &fonts);
    if (err)
        return err;
    // Having no fonts is reported but is not a failure: the message goes on and answers an empty
    // atomarray.
    if (count == 0)
        object_error(&x->ob, "no fonts available");
    // At least one atom is requested, so a count of 0 does not ask for a block of zero bytes. A
    // null result then means that memory ran out, and in that case rv is left untouched.
    t_atom *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * std::max<long>(count, 1)));
    for (long i = 0; atoms && i < count; i++)
        atom_setsym(atoms + i, fonts[i]);
    if (atoms)
        atom_setobj(rv, atomarray_new(count, atoms));
    // Both arrays are released here, whether or not an answer was made. This relies on the
    // atomarray holding its own atoms, just as answer_floats does when it passes an array from the
    // stack. The names themselves are symbols and are not freed.
    sysmem_freeptr(atoms);
    sysmem_freeptr(fonts);
    return 0;
}

// Like the other pattern_create messages, it does not use the drawing object, so it works without
// a context.
t_kernel_err m_pattern_create_rgba(t_mgraphics *, t_symbol *, long ac, t_atom *av, t_atom *rv)
{
    if (ac < 1 || !rv)
        return -1;
    // Missing colours are 0 and missing alpha is 1, so a single argument of 0.5 gives an opaque
    // half red.
    return answer_pattern(rv, jgraphics_pattern_create_rgba(finite_arg(ac, av, 0, 0), finite_arg(ac, av, 1, 0),
                                                            finite_arg(ac, av, 2, 0), finite_arg(ac, av, 3, 1)));
}

t_kernel_err m_pattern_create_linear(t_mgraphics *, t_symbol *, long ac, t_atom *av, t_atom *rv)
{
    if (ac < 1 || !rv)
        return -1;
    // One argument is enough to get a pattern: the remaining coordinates default to 0.
    return answer_pattern(rv, jgraphics_pattern_create_linear(finite_arg(ac, av, 0, 0), finite_arg(ac, av, 1, 0),
                                                              finite_arg(ac, av, 2, 0), finite_arg(ac, av, 3, 0)));
}

t_kernel_err m_pattern_create_radial(t_mgraphics *, t_symbol *, long ac, t_atom *av, t_atom *rv)
{
    if (ac < 1 || !rv)
        return -1;
    // Six numbers are read in the order jgraphics_pattern_create_radial takes them, with 0 for
    // each one left out.
    return answer_pattern(rv, jgraphics_pattern_create_radial(finite_arg(ac, av, 0, 0), finite_arg(ac, av, 1, 0),
                                                              finite_arg(ac, av, 2, 0), finite_arg(ac, av, 3, 0),
                                                              finite_arg(ac, av, 4, 0), finite_arg(ac, av, 5, 0)));
}

t_kernel_err m_pattern_create_for_surface(t_mgraphics *, t_symbol *, long ac, t_atom *av, t_atom *rv)
{
    if (!rv)
        return -1;
    // The image argument lives until the return, so its surface is still there while the pattern
    // is created and is released only after the wrapper has been made. An empty message or an
    // image that cannot be found leads to a null pattern, and so to no answer.
    ImageArgument image(ac, av);
    return answer_pattern(rv, image.surface ? jgraphics_pattern_create_for_surface(image.surface) : nullptr);
}

t_kernel_err m_pop_group(t_mgraphics *x, t_symbol *, long, t_atom *, t_atom *rv)
{
    if (!x->jgraphics || !rv)
        return -1;
    return answer_pattern(rv, jgraphics_pop_group(x->jgraphics));
}

t_kernel_err m_get_line_cap(t_mgraphics *x, t_symbol *, long, t_atom *, t_atom *rv)
{
    // Unlike most of the getters, this one still answers without a context: index 0, "butt". A
    // null rv is handled by answer_word.
    return answer_word(rv, k_caps, 3, x->jgraphics ? static_cast<long>(jgraphics_get_line_cap(x->jgraphics)) : 0);
}

t_kernel_err m_get_line_join(t_mgraphics *x, t_symbol *, long, t_atom *, t_atom *rv)
{
    // Without a context the answer is "miter", index 0.
    return answer_word(rv, k_joins, 3, x->jgraphics ? static_cast<long>(jgraphics_get_line_join(x->jgraphics)) : 0);
}

t_kernel_err m_get_line_width(t_mgraphics *x, t_symbol *, long, t_atom *, t_atom *rv)
{
    if (!x->jgraphics || !rv)
        return -1;
    atom_setfloat(rv, jgraphics_get_line_width(x->jgraphics));
    return 0;
}

t_kernel_err m_get_matrix(t_mgraphics *x, t_symbol *, long, t_atom *, t_atom *rv)
{
    if (!x->jgraphics || !rv)
        return -1;
    // Identity until the context fills it in.
    t_jmatrix m = {1, 0, 0, 1, 0, 0};
    jgraphics_get_matrix(x->jgraphics, &m);
    // Undoes what matrix_from did to the translation, so a matrix read here can be sent back with
    // set_matrix: at height 200 an x0 of 50 is answered as 0.5, which maps to 50 again.
    if (x->relative_coords) {
        m.x0 = (m.x0 + m.x0) / height(x);
        m.y0 = (m.y0 + m.y0) / height(x);
    }
    // The values go out in the order matrix_from reads them.
    const double values[6] = {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
    answer_floats(rv, values, 6);
    return 0;
}

/* The point of the first two arguments (0, 0 when absent) converted. */
t_kernel_err convert_point(t_mgraphics *x, long ac, t_atom *av, t_atom *rv,
                           void (*convert)(t_jgraphics *, double *, double *))
{
    if (!x->jgraphics || !rv)
        return -1;
    double p[2] = {finite_arg(ac, av, 0, 0), finite_arg(ac, av, 1, 0)};
    convert(x->jgraphics, p, p + 1);
    if (x->relative_coords)
        unmap_point(x, p, p + 1);
    answer_floats(rv, p, 2);
    return 0;
}

t_kernel_err m_user_to_device(t_mgraphics *x, t_symbol *, long ac, t_atom *av, t_atom *rv)
{
    return convert_point(x, ac, av, rv, jgraphics_user_to_device);
}

t_kernel_err m_device_to_user(t_mgraphics *x, t_symbol *, long ac, t_atom *av, t_atom *rv)
{
    return convert_point(x, ac, av, rv, jgraphics_device_to_user);
}

t_kernel_err m_in_fill(t_mgraphics *x, t_symbol *, long ac, t_atom *av, t_atom *rv)
{
    // Checked before the context, so a message that is too short is reported even when nothing can
    // be drawn.
    if (ac < 2) {
        error("mgraphics: in_fill needs x and y args");
        return -1;
    }
    if (!x->jgraphics || !rv)
        return -1;
    double px = finite_arg(ac, av, 0, 0), py = finite_arg(ac, av, 1, 0);
    // The path is tested in pixels, so a relative point has to be mapped first.
    if (x->relative_coords)
        map_point(x, &px, &py);
    atom_setlong(rv, jgraphics_in_fill(x->jgraphics, px, py) ? 1 : 0);
    return 0;
}

t_kernel_err m_fill_extents(t_mgraphics *x, t_symbol *, long, t_atom *, t_atom *rv)
{
    if (!x->jgraphics || !rv)
        return -1;
    double e[4] = {0, 0, 0, 0};
    jgraphics_fill_extents(x->jgraphics, e, e + 1, e + 2, e + 3);
    // The four values are two corners, so each pair is converted as a point. Because relative y
    // points up, pixel y 0 is answered as 1 and, at height 200, pixel y 200 as -1: the corner with
    // the smaller pixel y gets the larger relative one.
    if (x->relative_coords) {
        unmap_point(x, e, e + 1);
        unmap_point(x, e + 2, e + 3);
    }
    answer_floats(rv, e, 4);
    return 0;
}

// Reads x, y, width and height starting at the atom with index first. Numbers past the end of the
// message become 0.
t_rect rect_from(long ac, const t_atom *av, long first)
{
    return {finite_arg(ac, av, first, 0), finite_arg(ac, av, first + 1, 0), finite_arg(ac, av, first + 2, 0),
            finite_arg(ac, av, first + 3, 0)};
}

void m_image_surface_draw(t_mgraphics *x, t_symbol *, long ac, t_atom *av)
{
    if (!x->jgraphics || ac < 1)
        return;
    // The constructor takes ac and av by reference and steps over a leading "qiv_matrix", so the
    // counts and positions below start at the image's own atom.
    ImageArgument image(ac, av);
    if (!image.surface)
        return;
    // By default the whole image is drawn at its own size, at the origin.
    t_rect source = {0, 0, static_cast<double>(jgraphics_image_surface_get_width(image.surface)),
                     static_cast<double>(jgraphics_image_surface_get_height(image.surface))};
    t_rect destination = source;
    // Counts include the image atom: 5 is the image and a source rectangle, 9 adds a destination.
    // With 5 to 8 atoms the source rectangle also serves as destination, so that part of the image
    // is drawn unscaled at the place it has in the image.
    if (ac >= 5) {
        source = rect_from(ac, av, 1);
        destination = ac >= 9 ? rect_from(ac, av, 5) : source;
    }
    // Only the destination is mapped, as the source is measured in the image's pixels. The corner
    // is a position and goes through map_point, while the sizes are lengths.
    if (x->relative_coords) {
        map_point(x, &destination.x, &destination.y);
        destination.width = map_length(x, destination.width);
        destination.height = map_length(x, destination.height);
    }
    jgraphics_image_surface_draw(x->jgraphics, image.surface, source, destination);
}

void m_image_surface_draw_fast(t_mgraphics *x, t_symbol *, long ac, t_atom *av)
{
    if (!x->jgraphics || ac < 1)
        return;
    // Takes just the image: arguments after it are ignored.
    ImageArgument image(ac, av);
    if (image.surface)
        jgraphics_image_surface_draw_fast(x->jgraphics, image.surface);
}

// Atom 0 is the drawing itself, so a rectangle needs five atoms, and a sixth gives the opacity,
// which is 1 when absent. With fewer than five the drawing is rendered without a rectangle. The
// caller has checked the context and keeps ownership of svg.
void render_svg(t_mgraphics *x, t_jsvg *svg, long ac, const t_atom *av)
{
    if (ac < 5) {
        jsvg_render(svg, x->jgraphics);
        return;
    }
    t_rect r = {atom_getfloat(av + 1), atom_getfloat(av + 2), atom_getfloat(av + 3), atom_getfloat(av + 4)};
    jgraphics_draw_jsvg(x->jgraphics, svg, &r, 0, ac >= 6 ? atom_getfloat(av + 5) : 1);
}

void m_svg_render(t_mgraphics *x, t_symbol *, long ac, t_atom *av)
{
    if (!x->jgraphics || ac < 1)
        return;
    // A ready wrapper is drawn as it is and stays with its owner, whereas other arguments make an
    // object that lives for this one message.
    if (auto *wrapper = wrapper_arg<t_mgraphics_svg>(ac, av, "mgraphics_svg")) {
        if (!wrapper->svg)
            return;
        if (!wrapper->colormap) {
            render_svg(x, wrapper->svg, ac, av);
            return;
        }
        // The colormap is applied to a separate drawing, which is made anew for each message and
        // destroyed after rendering, so the wrapper's own svg keeps its colours. If the remap
        // yields nothing, nothing is drawn.
        t_jsvg *recoloured = nullptr;
        jsvg_remap_perform(wrapper->colormap, &recoloured);
        if (recoloured)
            render_svg(x, recoloured, ac, av);
        jsvg_destroy(recoloured);
        return;
    }
    // The new object receives all the arguments, including any rectangle and opacity, which
    // render_svg then reads again from the same positions.
    auto *temporary = static_cast<t_mgraphics_svg *>(object_new_typed(_sym_(nobox), gensym("mgraphics_svg"), ac, av));
    if (!temporary)
        return;
    // The object can exist without a drawing. It still has to be freed below, so this is a
    // condition around the call and not an early return.
    if (temporary->svg)
        render_svg(x, temporary->svg, ac, av);
    freeobject(temporary);
}

} // namespace

void show_text(t_mgraphics *x, t_symbol *, long, t_atom *av)
{
    jgraphics_show_text(x->jgraphics, text_of(av));
}

void text_path(t_mgraphics *x, t_symbol *, long, t_atom *av)
{
    jgraphics_text_path(x->jgraphics, text_of(av));
}

void transform(t_mgraphics *x, t_symbol *, long ac, t_atom *av)
{
    // Combines the matrix with the one the context has, where set_matrix replaces it.
    const t_jmatrix m = matrix_from(x, ac, av);
    jgraphics_transform(x->jgraphics, &m);
}

void set_matrix(t_mgraphics *x, t_symbol *, long ac, t_atom *av)
{
    const t_jmatrix m = matrix_from(x, ac, av);
    jgraphics_set_matrix(x->jgraphics, &m);
}

void set_source(t_mgraphics *x, t_symbol *, long ac, t_atom *av)
{
    // If the argument is not a pattern wrapper, or the wrapper is empty, the context keeps its
    // current source.
    auto *wrapper = wrapper_arg<t_mgraphics_pattern>(ac, av, "mgraphics_pattern");
    if (wrapper && wrapper->pattern)
        jgraphics_set_source(x->jgraphics, wrapper->pattern);
}

void set_source_surface(t_mgraphics *x, t_symbol *, long ac, t_atom *av)
{
    ImageArgument image(ac, av);
    // The offsets are the two atoms after the image, counted after a leading "qiv_matrix" has been
    // skipped. Each is 0 when absent.
    if (image.surface)
        jgraphics_set_source_surface(x->jgraphics, image.surface, ac > 1 ? atom_getfloat(av + 1) : 0,
                                     ac > 2 ? atom_getfloat(av + 2) : 0);
}

void set_line_cap(t_mgraphics *x, t_symbol *, long, t_atom *av)
{
    // A word that is not in the table selects "butt", not an error.
    jgraphics_set_line_cap(x->jgraphics, static_cast<t_jgraphics_line_cap>(word_index(av, k_caps, 3)));
}

void set_line_join(t_mgraphics *x, t_symbol *, long, t_atom *av)
{
    jgraphics_set_line_join(x->jgraphics, static_cast<t_jgraphics_line_join>(word_index(av, k_joins, 3)));
}

void set_dash(t_mgraphics *x, t_symbol *, long ac, t_atom *av)
{
    // Only a pair of zeros, which an empty message also gives, turns dashing off. A single 4 is
    // passed on as the pair 4, 0.
    const double dash[2] = {finite_arg(ac, av, 0, 0), finite_arg(ac, av, 1, 0)};
    if (dash[0] == 0 && dash[1] == 0)
        jgraphics_set_dash(x->jgraphics, nullptr, 0, 0);
    else
        jgraphics_set_dash(x->jgraphics, dash, 2, 0);
}

void answers_addmethods(t_class *c)
{
    // The type has to agree with the handler's signature: GIMMEBACK functions take the extra
    // return atom and give back an error code, GIMME functions do neither. as_method hides the
    // signature, so the compiler cannot catch a wrong pair. These rows are added directly to the
    // class, which is why handlers that need a context test for it themselves.
    const struct {
        const char *name;
        method fn;
        long type;
    } rows[] = {
        {"copy_path", as_method(m_copy_path), ATOMTYPE_GIMMEBACK},
        {"append_path", as_method(m_append_path), ATOMTYPE_GIMME},
        {"get_current_point", as_method(m_get_current_point), ATOMTYPE_GIMMEBACK},
        {"select_font_face", as_method(m_select_font_face), ATOMTYPE_GIMME},
        {"font_extents", as_method(m_font_extents), ATOMTYPE_GIMMEBACK},
        {"text_measure", as_method(m_text_measure), ATOMTYPE_GIMMEBACK},
        {"getfontlist", as_method(m_getfontlist), ATOMTYPE_GIMMEBACK},
        {"pattern_create_rgba", as_method(m_pattern_create_rgba), ATOMTYPE_GIMMEBACK},
        {"pattern_create_linear", as_method(m_pattern_create_linear), ATOMTYPE_GIMMEBACK},
        {"pattern_create_radial", as_method(m_pattern_create_radial), ATOMTYPE_GIMMEBACK},
        {"pattern_create_for_surface", as_method(m_pattern_create_for_surface), ATOMTYPE_GIMMEBACK},
        {"get_matrix", as_method(m_get_matrix), ATOMTYPE_GIMMEBACK},
        {"user_to_device", as_method(m_user_to_device), ATOMTYPE_GIMMEBACK},
        {"device_to_user", as_method(m_device_to_user), ATOMTYPE_GIMMEBACK},
        {"pop_group", as_method(m_pop_group), ATOMTYPE_GIMMEBACK},
        {"get_line_cap", as_method(m_get_line_cap), ATOMTYPE_GIMMEBACK},
        {"get_line_join", as_method(m_get_line_join), ATOMTYPE_GIMMEBACK},
        {"get_line_width", as_method(m_get_line_width), ATOMTYPE_GIMMEBACK},
        {"image_surface_draw", as_method(m_image_surface_draw), ATOMTYPE_GIMME},
        {"image_surface_draw_fast", as_method(m_image_surface_draw_fast), ATOMTYPE_GIMME},
        {"svg_render", as_method(m_svg_render), ATOMTYPE_GIMME},
        {"in_fill", as_method(m_in_fill), ATOMTYPE_GIMMEBACK},
        {"fill_extents", as_method(m_fill_extents), ATOMTYPE_GIMMEBACK},
    };
    for (const auto &r : rows)
        class_addmethod(c, r.fn, r.name, r.type, 0);
    // Has to follow the loop, because the method object can only be looked up once svg_render has
    // been added.
    if (t_object *m = reinterpret_cast<t_object *>(class_getmethod_object(c, gensym("svg_render"))))
        object_addattr_parse(m, "atomex", _sym_(long), 0, "1");
}

} // namespace vyl::graphics::mgraphics
