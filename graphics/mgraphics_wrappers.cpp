/*
 * The wrappers that carry drawing handles through messages:
 * "mgraphics_pattern" (a pattern, with its colour stops, extend mode and
 * matrix), "mgraphics_path" (a copied path) and "mgraphics_svg" (an SVG
 * drawing read from text or a file, with the colour map its drawing is
 * recoloured by).  Each owns its handle.
 */
#include <cstdio>
#include <cstring>

#include "mgraphics_internal.h"
#include "vyl/atomarray.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jgraphics_path.h"
#include "vyl/jgraphics_pattern.h"

namespace {

using vyl::graphics::mgraphics::answer_word;
using vyl::graphics::mgraphics::finite_arg;
using vyl::graphics::mgraphics::word_index;

// Both pointers stay null until the matching initclass has registered its class, and
// pattern_wrapper_new and path_wrapper_new test them before allocating. The SVG class keeps no
// pointer here, because svg_new finds it by name.
t_class *s_pattern_class = nullptr;
t_class *s_path_class = nullptr;

// The position of each word is the numeric value of the pattern type, since pattern_get_type uses
// the type directly as an index.
const char *const k_pattern_types[] = {"solid", "surface", "linear", "radial"};
// Used in both directions: a word's index is cast to t_jgraphics_pattern_extend and the enum value
// is cast back to an index. Reordering the words would change what set_extend sets, for example
// "reflect" is 2.
const char *const k_extends[] = {"none", "repeat", "reflect", "pad"};

// Makes a wrapper without a pattern; pattern_wrapper_new fills the handle in afterwards. The
// message handlers therefore test x->pattern before using it.
void *pattern_new()
{
    return object_alloc(s_pattern_class);
}

void pattern_free(t_mgraphics_pattern *x)
{
    jgraphics_pattern_destroy(x->pattern);
}

void pattern_add_color_stop_rgba(t_mgraphics_pattern *x, t_symbol *, long ac, t_atom *av)
{
    // The offset alone is enough. Absent colour parts read as 0 and absent alpha as 1, so "0.5 1"
    // adds an opaque red stop at 0.5.
    if (!x->pattern || ac < 1)
        return;
    jgraphics_pattern_add_color_stop_rgba(x->pattern, finite_arg(ac, av, 0, 0), finite_arg(ac, av, 1, 0),
                                          finite_arg(ac, av, 2, 0), finite_arg(ac, av, 3, 0), finite_arg(ac, av, 4, 1));
}

t_kernel_err pattern_get_type(t_mgraphics_pattern *x, t_symbol *, long, t_atom *, t_atom *rv)
{
    // A wrapper without a pattern answers index 0, "solid".
    return answer_word(rv, k_pattern_types, 4,
                       x->pattern ? static_cast<long>(jgraphics_pattern_get_type(x->pattern)) : 0);
}

void pattern_set_extend(t_mgraphics_pattern *x, t_symbol *, long ac, t_atom *av)
{
    // word_index gives 0 for an unknown word, so a misspelt mode sets "none" instead of keeping
    // the current one. An empty list changes nothing.
    if (x->pattern && ac >= 1)
        jgraphics_pattern_set_extend(x->pattern, static_cast<t_jgraphics_pattern_extend>(word_index(av, k_extends, 4)));
}

t_kernel_err pattern_get_extend(t_mgraphics_pattern *x, t_symbol *, long, t_atom *, t_atom *rv)
{
    return answer_word(rv, k_extends, 4, x->pattern ? static_cast<long>(jgraphics_pattern_get_extend(x->pattern)) : 0);
}

void pattern_set_matrix(t_mgraphics_pattern *x, t_symbol *, long ac, t_atom *av)
{
    if (!x->pattern)
        return;
    // Absent atoms take the identity's value for their place, so an empty list sets the identity
    // and "2 0 0 3" leaves the last two entries at 0.
    const t_jmatrix m = {finite_arg(ac, av, 0, 1), finite_arg(ac, av, 1, 0), finite_arg(ac, av, 2, 0),
                         finite_arg(ac, av, 3, 1), finite_arg(ac, av, 4, 0), finite_arg(ac, av, 5, 0)};
    jgraphics_pattern_set_matrix(x->pattern, &m);
}

/* Without a pattern, the identity. */
t_kernel_err pattern_get_matrix(t_mgraphics_pattern *x, t_symbol *, long, t_atom *, t_atom *rv)
{
    if (!rv)
        return -1;
    t_jmatrix m = {1, 0, 0, 1, 0, 0};
    if (x->pattern)
        jgraphics_pattern_get_matrix(x->pattern, &m);
    // The answer is ordered by field name, while pattern_set_matrix fills the struct by position.
    // A matrix read here can be sent back unchanged only while t_jmatrix declares its fields in
    // this order.
    const double values[6] = {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
    vyl::graphics::mgraphics::answer_floats(rv, values, 6);
    return 0;
}

void pattern_translate(t_mgraphics_pattern *x, t_symbol *, long ac, t_atom *av)
{
    if (x->pattern)
        jgraphics_pattern_translate(x->pattern, finite_arg(ac, av, 0, 0), finite_arg(ac, av, 1, 0));
}

void pattern_scale(t_mgraphics_pattern *x, t_symbol *, long ac, t_atom *av)
{
    // An absent factor is 1, not a copy of the first: "scale 2" scales x by 2 and leaves y alone.
    if (x->pattern)
        jgraphics_pattern_scale(x->pattern, finite_arg(ac, av, 0, 1), finite_arg(ac, av, 1, 1));
}

void pattern_rotate(t_mgraphics_pattern *x, t_symbol *, long ac, t_atom *av)
{
    if (x->pattern)
        jgraphics_pattern_rotate(x->pattern, finite_arg(ac, av, 0, 0));
}

void pattern_identity_matrix(t_mgraphics_pattern *x, t_symbol *, long, t_atom *)
{
    if (x->pattern)
        jgraphics_pattern_identity_matrix(x->pattern);
}

// Registered as ATOMTYPE_CANT, so it is called from C code and returns a bare pointer instead of
// filling an atom.
void *pattern_get_surface_private(t_mgraphics_pattern *x)
{
    return x->pattern ? jgraphics_pattern_get_surface(x->pattern) : nullptr;
}

void pattern_initclass()
{
    t_class *c = class_new("mgraphics_pattern", as_method(pattern_new), as_method(pattern_free),
                           sizeof(t_mgraphics_pattern), nullptr, 0);
    if (!c)
        return;
    class_addmethod(c, as_method(pattern_add_color_stop_rgba), "add_color_stop_rgba", ATOMTYPE_GIMME, 0);
    // The get_ messages are ATOMTYPE_GIMMEBACK because their handlers take a return atom as last
    // parameter. The type given here and the handler's signature must change together.
    class_addmethod(c, as_method(pattern_get_type), "get_type", ATOMTYPE_GIMMEBACK, 0);
    class_addmethod(c, as_method(pattern_set_extend), "set_extend", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(pattern_get_extend), "get_extend", ATOMTYPE_GIMMEBACK, 0);
    class_addmethod(c, as_method(pattern_set_matrix), "set_matrix", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(pattern_get_matrix), "get_matrix", ATOMTYPE_GIMMEBACK, 0);
    class_addmethod(c, as_method(pattern_translate), "translate", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(pattern_scale), "scale", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(pattern_rotate), "rotate", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(pattern_identity_matrix), "identity_matrix", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(pattern_get_surface_private), "get_surface_private", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    // Set last, so a failed class_new leaves it null and pattern_wrapper_new refuses to make
    // wrappers.
    s_pattern_class = c;
}

void *path_new()
{
    return object_alloc(s_path_class);
}

void path_free(t_mgraphics_path *x)
{
    jgraphics_path_destroy(x->path);
}

void path_initclass()
{
    // The class has no messages of its own; its objects only carry a path handle and destroy it
    // when freed.
    t_class *c =
        class_new("mgraphics_path", as_method(path_new), as_method(path_free), sizeof(t_mgraphics_path), nullptr, 0);
    if (!c)
        return;
    class_register(_sym_(nobox), c);
    s_path_class = c;
}

/* The text of the first atom: a string object's or a symbol's. */
const char *source_text(const t_atom *a)
{
    // A string object is tried first, and any other atom is read as a symbol. Without a symbol the
    // result is empty text, so the strstr calls in svg_setsvg never receive null from this branch.
    if (atom_gettype(a) == ATOMTYPE_OBJ && vyl::graphics::mgraphics::is_class(atom_getobj(a), "string"))
        return string_getptr(static_cast<t_string *>(atom_getobj(a)));
    t_symbol *s = atom_getsym(a);
    return s ? s->s_name : "";
}

t_jsvg *svg_from_file(const char *name)
{
    char located[2048];
    // The lookup works on a copy because it may rewrite the name it is given, and the caller's
    // text belongs to a symbol or string object. Names longer than 2047 characters are cut.
    std::snprintf(located, sizeof located, "%s", name);
    t_pathid path = 0;
    t_fourcc type = 0;
    // A nonzero result means not found. No list of file types is passed, so the search does not
    // filter by type.
    if (locatefile_extended(located, &path, &type, nullptr, 0)) {
        error("could not locate svg file: %s", name);
        return nullptr;
    }
    t_jsvg *svg = jsvg_create_from_file(located, path);
    if (!svg)
        error("could not create svg object for file: %s", name);
    return svg;
}

t_kernel_err svg_setsvg(t_mgraphics_svg *x, t_symbol *, long ac, t_atom *av, t_atom *rv)
{
    // Without an argument the current drawing and colour map are kept; only the answer reports
    // failure.
    if (ac < 1) {
        if (rv)
            atom_setlong(rv, 0);
        return -1;
    }
    const char *text = source_text(av);
    // The colour map refers to the drawing it was made over.
    jsvg_remap_destroy(x->colormap);
    x->colormap = nullptr;
    jsvg_destroy(x->svg);
    // The old drawing is gone before the new one is read, so a failed load leaves the object
    // empty, not with its previous drawing.
    x->svg = nullptr;
    // Markup is recognised by its content: "<svg width=..." is parsed as XML, while "icons/a.svg"
    // contains none of the three marks and is looked up as a file.
    if (std::strstr(text, "<svg") || std::strstr(text, "<SVG") || std::strstr(text, "</")) {
        x->svg = jsvg_create_from_xmlstring(text);
        if (!x->svg)
            error("could not create svg object from XML string");
    } else {
        x->svg = svg_from_file(text);
    }
    x->loaded = x->svg != nullptr;
    if (rv)
        atom_setlong(rv, x->loaded);
    return x->loaded ? 0 : -1;
}

t_kernel_err svg_size_get(t_mgraphics_svg *x, void *, long *ac, t_atom **av)
{
    double w = 0, h = 0;
    if (x->svg)
        jsvg_get_size(x->svg, &w, &h);
    char alloc = 0;
    // With no usable array from the caller, one of two atoms is allocated. A supplied array with
    // room for one atom receives the width only, and a longer count is cut to 2. Without a drawing
    // both values are 0.
    if (!*av || *ac < 1) {
        if (atom_alloc_array(2, ac, av, &alloc))
            return -1;
    }
    atom_setfloat(*av, w);
    if (*ac >= 2) {
        atom_setfloat(*av + 1, h);
        *ac = 2;
    }
    return 0;
}

void *svg_new(t_symbol *, long ac, t_atom *av)
{
    auto *x = static_cast<t_mgraphics_svg *>(object_alloc(class_findbyname(_sym_(nobox), gensym("mgraphics_svg"))));
    // A source that fails to load still yields an object, with loaded at 0, and setsvg can be sent
    // to it later.
    if (x && ac > 0)
        svg_setsvg(x, nullptr, ac, av, nullptr);
    return x;
}

/* Eight numbers: the colour to replace (r g b a), then its replacement. */
void svg_mapcolor(t_mgraphics_svg *x, t_symbol *, long ac, t_atom *av)
{
    // All eight numbers are required, unlike the pattern messages, which fill in defaults. "1 0 0
    // 1 0 0 1 1" turns opaque red into opaque blue.
    if (ac < 8 || !x->svg)
        return;
    t_jrgba from = {finite_arg(ac, av, 0, 0), finite_arg(ac, av, 1, 0), finite_arg(ac, av, 2, 0),
                    finite_arg(ac, av, 3, 0)};
    t_jrgba to = {finite_arg(ac, av, 4, 0), finite_arg(ac, av, 5, 0), finite_arg(ac, av, 6, 0),
                  finite_arg(ac, av, 7, 0)};
    // Made on the first mapping and shared by later ones, so replacements accumulate until
    // mapreset or setsvg drops the map.
    if (!x->colormap)
        x->colormap = jsvg_remap_create(x->svg);
    jsvg_remap_addcolor(x->colormap, &from, &to);
}

void svg_mapreset(t_mgraphics_svg *x)
{
    jsvg_remap_destroy(x->colormap);
    x->colormap = nullptr;
}

void svg_free(t_mgraphics_svg *x)
{
    // The map goes first because it was made against the drawing destroyed next.
    svg_mapreset(x);
    jsvg_destroy(x->svg);
}

void svg_initclass()
{
    t_class *c = class_new("mgraphics_svg", as_method(svg_new), as_method(svg_free), sizeof(t_mgraphics_svg), nullptr,
                           ATOMTYPE_GIMME, 0);
    if (!c)
        return;
    class_addmethod(c, as_method(svg_setsvg), "setsvg", ATOMTYPE_GIMMEBACK, 0);
    if (t_object *m = reinterpret_cast<t_object *>(class_getmethod_object(c, gensym("setsvg"))))
        object_addattr_parse(m, "atomex", _sym_(long), 0, "1");
    class_addmethod(c, as_method(svg_mapcolor), "mapcolor", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(svg_mapreset), "mapreset", 0);
    class_addattr(c, attr_offset_new("loaded", _sym_(long), 0, nullptr, nullptr, offsetof(t_mgraphics_svg, loaded)));
    // The size is computed by its getter on each read, whereas loaded is read straight from the
    // struct field.
    class_addattr(c, attribute_new("size", _sym_(float64), ATTR_SET_OPAQUE_USER, as_method(svg_size_get), nullptr));
    class_register(_sym_(nobox), c);
}

} // namespace

namespace vyl::graphics::mgraphics {

// Takes ownership in every case: on failure the pattern is destroyed here, so the caller must not
// destroy it again after a null result.
t_object *pattern_wrapper_new(t_jpattern *pattern)
{
    auto *x = s_pattern_class ? static_cast<t_mgraphics_pattern *>(object_alloc(s_pattern_class)) : nullptr;
    if (!x) {
        jgraphics_pattern_destroy(pattern);
        return nullptr;
    }
    x->pattern = pattern;
    return &x->ob;
}

// Ownership passes as in pattern_wrapper_new, including on failure.
t_object *path_wrapper_new(t_jpath *path)
{
    auto *x = s_path_class ? static_cast<t_mgraphics_path *>(object_alloc(s_path_class)) : nullptr;
    if (!x) {
        jgraphics_path_destroy(path);
        return nullptr;
    }
    x->path = path;
    return &x->ob;
}

// Must run before the first wrapper is made; until then a handle given to either wrapper_new
// function is destroyed and null returned.
void wrappers_initclass()
{
    pattern_initclass();
    path_initclass();
    svg_initclass();
}

} // namespace vyl::graphics::mgraphics
