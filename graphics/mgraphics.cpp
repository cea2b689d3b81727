/*
 * The message-driven drawing object "mgraphics": each drawing call that
 * takes only numbers is a message of the same name without "jgraphics_",
 * dispatched through one table shared by every instance.  The object owns
 * an off-screen surface and a context on it, or is bound to an owner box
 * whose paint hands it a context.  With "relative_coords" on, coordinates
 * are given in a unit square scaled to the height, y pointing up; with
 * "autofill" on, closed shapes are filled as soon as they are added.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "mgraphics_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/graphics_hooks.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/jgraphics_draw.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jgraphics_draw.h"
#include "vyl/jgraphics_fill.h"
#include "vyl/jgraphics_font.h"
#include "vyl/jgraphics_image.h"
#include "vyl/jgraphics_path.h"
#include "vyl/jgraphics_pattern.h"

// Turns messages into drawing calls on a context, either over the object's own surface or on
// behalf of an owner. Class set-up must come first: it makes the method table, fills it from one
// list of rows and registers the same dispatcher under each row's name. A message then finds its
// row by selector, has its arguments counted and the context checked, and goes either to a handler
// of its own or, as an array of doubles, to the drawing function. The hook table starts empty, so
// the code that asks for an owner's repaint or text field tests the entry before calling it.
t_graphics_hooks g_graphics_hooks = {};

namespace {

using namespace vyl::graphics::mgraphics;

// Rewrites the argument array in place, so it may touch no more values than its row's argument
// count.
typedef void (*t_relative_function)(t_mgraphics *x, double *values);

// One table row as kept at run time. own_handler wins when set and receives the atoms as sent;
// otherwise jgraphics_function receives exactly argument_count doubles, so that count must match
// the function's signature. relative_function is used only on this second way.
struct t_mgraphics_method {
    t_symbol *name;
    method jgraphics_function;
    t_relative_function relative_function;
    method own_handler;
    long argument_count;
    long autofill;
};

// Assigned as the last step of mgraphics_initclass, so a non-null value also means that the table
// and the messages are in place.
t_class *s_class = nullptr;
t_hashtab *s_methods = nullptr; // _jgraphics_methods: selector -> t_mgraphics_method

/* Rewrites the values in place after a layout of letters: p a point (two
   values), l a length, d a delta (two values), t a translation (two
   values), a a value left alone (an angle). */
void map_values(t_mgraphics *x, double *v, const char *layout)
{
    // Half the height is one unit. When height(x) is 200, h is 100: a delta of (0.5, 0.5) becomes
    // (50, -50), but a translation of (0.5, 0.5) becomes (50, 50), since only the delta has its y
    // turned over.
    const double h = height(x) * 0.5;
    for (const char *c = layout; *c; c++)
        switch (*c) {
        case 'p':
            map_point(x, v, v + 1);
            v += 2;
            break;
        case 'l':
            *v = map_length(x, *v);
            v++;
            break;
        case 'd':
            // A delta is a distance from the current point, so it is scaled and flipped without an
            // origin being added.
            v[0] *= h;
            v[1] *= -h;
            v += 2;
            break;
        case 't':
            v[0] *= h;
            v[1] *= h;
            v += 2;
            break;
        // A letter without a case steps over one value. Values past the end of the layout stay as
        // they are too, which lets a layout stop early.
        default: v++;
        }
}

void relative_length(t_mgraphics *x, double *v)
{
    map_values(x, v, "l");
}
void relative_arc(t_mgraphics *x, double *v)
{
    // Covers the centre and the radius, the first three of five values; the two angles after them
    // stay as sent.
    map_values(x, v, "pl");
}
void relative_ovalarc(t_mgraphics *x, double *v)
{
    // Centre and two radii; the two angles at the end are again beyond the layout.
    map_values(x, v, "pll");
}
void relative_curve(t_mgraphics *x, double *v)
{
    map_values(x, v, "ppp");
}
void relative_rel_curve(t_mgraphics *x, double *v)
{
    // Three deltas rather than points, because all of them are relative to the current point.
    map_values(x, v, "ddd");
}
void relative_point(t_mgraphics *x, double *v)
{
    map_values(x, v, "p");
}
void relative_delta(t_mgraphics *x, double *v)
{
    map_values(x, v, "d");
}
void relative_rectangle(t_mgraphics *x, double *v)
{
    // A corner and then two lengths; the ellipse row shares this function because it takes the
    // same four values.
    map_values(x, v, "pll");
}
void relative_rounded(t_mgraphics *x, double *v)
{
    map_values(x, v, "pllll");
}
void relative_translation(t_mgraphics *x, double *v)
{
    map_values(x, v, "t");
}

/* Calls a drawing function of the context and n doubles. */
void call_drawing(method fn, t_jgraphics *g, const double *v, long n)
{
    using vyl::native::call_as;
    // A call through a function pointer must pass exactly the arguments the function declares, so
    // each count has its own case. The default stands for six, as counts are clamped to 0 to 6
    // when an entry is made. With a count of 0, v is null and is not read.
    switch (n) {
    case 0: call_as<void>(fn, g); break;
    case 1: call_as<void>(fn, g, v[0]); break;
    case 2: call_as<void>(fn, g, v[0], v[1]); break;
    case 3: call_as<void>(fn, g, v[0], v[1], v[2]); break;
    case 4: call_as<void>(fn, g, v[0], v[1], v[2], v[3]); break;
    case 5: call_as<void>(fn, g, v[0], v[1], v[2], v[3], v[4]); break;
    default: call_as<void>(fn, g, v[0], v[1], v[2], v[3], v[4], v[5]);
    }
}

void make_surface(t_mgraphics *x, t_atom_long width, t_atom_long height)
{
    // Sizes out of range are pulled in rather than refused: a width of 0 gives 1. The clamped
    // values go into x->size, which clearing and the default fill rectangle use as their bounds.
    width = std::clamp<t_atom_long>(width, 1, JGRAPHICS_SURFACE_MAX_SIDE);
    height = std::clamp<t_atom_long>(height, 1, JGRAPHICS_SURFACE_MAX_SIDE);
    x->surface =
        jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height));
    // Without a surface there is no context either; the object still exists, and the dispatcher
    // answers its drawing messages with an error.
    x->jgraphics = x->surface ? jgraphics_create(x->surface) : nullptr;
    x->size[0] = width;
    x->size[1] = height;
}

void m_init(t_mgraphics *x)
{
    // Switches off the autosketch flag that mgraphics_new sets, so the two starting states differ
    // until this message arrives.
    x->autosketch = 0;
    x->autopaint = 1;
}

void m_redraw(t_mgraphics *x)
{
    if (x->owner && g_graphics_hooks.box_redraw)
        g_graphics_hooks.box_redraw(x->owner);
}

void m_parentpaint(t_mgraphics *x)
{
    // The owner can be painted only with both a context and a view at hand. An owner that has a
    // newpatcherview method is left out.
    if (!x->owner || !x->jgraphics || !x->view || zgetfn(x->owner, gensym("newpatcherview")))
        return;
    // The owner's paint method may change the graphics state; the save and restore pair keeps
    // those changes away from whatever is drawn next. Both calls must stay on the same path, with
    // no return between them.
    jgraphics_save(x->jgraphics);
    if (method paint = zgetfn(x->owner, _sym_(paint)))
        paint(x->owner, x->view);
    jgraphics_restore(x->jgraphics);
}

void m_clear_surface(t_mgraphics *x)
{
    if (x->surface)
        jgraphics_image_surface_clear(x->surface, 0, 0, static_cast<int>(x->size[0]), static_cast<int>(x->size[1]));
}

/* The owner's fill attribute as the current source, over the object's
   rectangle or the one given (never mapped relatively). */
void m_attr_setfill(t_mgraphics *x, t_symbol *, long ac, t_atom *av)
{
    if (!x->jgraphics || !x->owner)
        return;
    // The rectangle is replaced only when a name and all four numbers are there: a name followed
    // by 10 20 50 30 fills from (10, 20), 50 wide and 30 high. With fewer than five atoms the
    // numbers are ignored and the object's size counts.
    t_rect r = {0, 0, static_cast<double>(x->size[0]), static_cast<double>(x->size[1])};
    if (ac >= 5)
        r = {atom_getfloat(av + 1), atom_getfloat(av + 2), atom_getfloat(av + 3), atom_getfloat(av + 4)};
    t_symbol *name = ac > 0 ? atom_getsym(av) : nullptr;
    if (name && name != _sym_(nothing))
        jgraphics_attr_setfill(x->owner, x->jgraphics, name, &r);
}

void *m_get_surface_private(t_mgraphics *x)
{
    // Asks the context rather than returning x->surface, so an object bound to an owner also has
    // an answer while it holds a context.
    return x->jgraphics ? jgraphics_get_target(x->jgraphics) : nullptr;
}

t_object *owner_textfield(t_mgraphics *x)
{
    // Null covers three cases alike: no owner, no hook filled in, and an owner without a text
    // field. The attribute's getter and setter rely on this single test.
    return x->owner && g_graphics_hooks.box_textfield ? g_graphics_hooks.box_textfield(x->owner) : nullptr;
}

t_kernel_err textfieldvisible_get(t_mgraphics *x, void *, long *ac, t_atom **av)
{
    char alloc = 0;
    // atom_alloc provides room for the answer when the caller brought none; a nonzero result means
    // there is nowhere to write, so the getter fails before touching *av.
    if (atom_alloc(ac, av, &alloc))
        return -1;
    t_object *field = owner_textfield(x);
    // A missing text field reads as 0, the same as a hidden one.
    atom_setlong(*av, field ? object_attr_getchar(field, _sym_(visible)) : 0);
    *ac = 1;
    return 0;
}

t_kernel_err textfieldvisible_set(t_mgraphics *x, void *, long ac, t_atom *av)
{
    t_object *field = owner_textfield(x);
    // With no field or no value there is nothing to change, and this counts as success.
    if (!field || ac < 1 || !av)
        return 0;
    const char visible = static_cast<char>(atom_getlong(av));
    // Writing only on a real change spares the owner a repaint when the same value is set again.
    if (visible != object_attr_getchar(field, _sym_(visible))) {
        object_attr_setchar(field, _sym_(visible), visible);
        m_redraw(x);
    }
    return 0;
}

void add_attributes(t_class *c)
{
    // These flags have no accessors of their own: they are read and written at their offset in the
    // record, so a field's type must keep matching the long type named here.
    const struct {
        const char *name;
        size_t offset;
    } flags[] = {
        {"autosketch", offsetof(t_mgraphics, autosketch)},
        {"autopaint", offsetof(t_mgraphics, autopaint)},
        {"autofill", offsetof(t_mgraphics, autofill)},
        {"relative_coords", offsetof(t_mgraphics, relative_coords)},
    };
    for (const auto &f : flags)
        class_addattr(c, attr_offset_new(f.name, _sym_(long), 0, nullptr, nullptr, static_cast<long>(f.offset)));
    // The context and the view are object pointers, not values to type in, so both reading and
    // writing are marked opaque to the user.
    const long opaque = ATTR_GET_OPAQUE_USER | ATTR_SET_OPAQUE_USER;
    class_addattr(
        c, attr_offset_new("jgraphics", _sym_(object), opaque, nullptr, nullptr, offsetof(t_mgraphics, jgraphics)));
    class_addattr(c, attr_offset_new("view", _sym_(object), opaque, nullptr, nullptr, offsetof(t_mgraphics, view)));
    class_addattr(c,
                  attr_offset_array_new("size", _sym_(long), 2, 0, nullptr, nullptr, 0, offsetof(t_mgraphics, size)));
    // The only attribute here with accessors and no offset, because its value lives in the owner's
    // text field and not in this record.
    class_addattr(c, attribute_new("textfieldvisible", _sym_(long), 0, as_method(textfieldvisible_get),
                                   as_method(textfieldvisible_set)));
}

void add_table(t_class *c)
{
    using vyl::graphics::mgraphics::set_matrix;
    using vyl::graphics::mgraphics::transform;
    // Each row gives the message name, the argument count, the drawing function, its relative
    // mapping, an own handler and the autofill mark. A row has either a drawing function or an own
    // handler; the handlers serve messages whose arguments are not passed on as plain doubles. A
    // null mapping means that relative_coords leaves the values alone, as for colours, angles and
    // scale factors. Autofill is marked only on the rectangle, the rounded rectangle and the
    // ellipse.
    const struct {
        const char *name;
        long count;
        method fn;
        t_relative_function relative;
        method own;
        long autofill;
    } rows[] = {
        {"new_path", 0, as_method(jgraphics_new_path), nullptr, nullptr, 0},
        {"close_path", 0, as_method(jgraphics_close_path), nullptr, nullptr, 0},
        {"path_roundcorners", 1, as_method(jgraphics_path_roundcorners), relative_length, nullptr, 0},
        {"arc", 5, as_method(jgraphics_arc), relative_arc, nullptr, 0},
        {"ovalarc", 6, as_method(jgraphics_ovalarc), relative_ovalarc, nullptr, 0},
        {"arc_negative", 5, as_method(jgraphics_arc_negative), relative_arc, nullptr, 0},
        {"curve_to", 6, as_method(jgraphics_curve_to), relative_curve, nullptr, 0},
        {"rel_curve_to", 6, as_method(jgraphics_rel_curve_to), relative_rel_curve, nullptr, 0},
        {"line_to", 2, as_method(jgraphics_line_to), relative_point, nullptr, 0},
        {"rel_line_to", 2, as_method(jgraphics_rel_line_to), relative_delta, nullptr, 0},
        {"move_to", 2, as_method(jgraphics_move_to), relative_point, nullptr, 0},
        {"rel_move_to", 2, as_method(jgraphics_rel_move_to), relative_delta, nullptr, 0},
        {"rectangle", 4, as_method(jgraphics_rectangle), relative_rectangle, nullptr, 1},
        {"rectangle_rounded", 6, as_method(jgraphics_rectangle_rounded), relative_rounded, nullptr, 1},
        {"ellipse", 4, as_method(jgraphics_ellipse), relative_rectangle, nullptr, 1},
        {"set_font_size", 1, as_method(jgraphics_set_font_size), nullptr, nullptr, 0},
        {"show_text", 1, nullptr, nullptr, as_method(show_text), 0},
        {"text_path", 1, nullptr, nullptr, as_method(text_path), 0},
        {"translate", 2, as_method(jgraphics_translate), relative_translation, nullptr, 0},
        {"scale", 2, as_method(jgraphics_scale), nullptr, nullptr, 0},
        {"rotate", 1, as_method(jgraphics_rotate), nullptr, nullptr, 0},
        {"transform", 6, nullptr, nullptr, as_method(transform), 0},
        {"set_matrix", 6, nullptr, nullptr, as_method(set_matrix), 0},
        {"identity_matrix", 0, as_method(jgraphics_identity_matrix), nullptr, nullptr, 0},
        {"save", 0, as_method(jgraphics_save), nullptr, nullptr, 0},
        {"restore", 0, as_method(jgraphics_restore), nullptr, nullptr, 0},
        {"push_group", 0, as_method(jgraphics_push_group), nullptr, nullptr, 0},
        {"pop_group_to_source", 0, as_method(jgraphics_pop_group_to_source), nullptr, nullptr, 0},
        {"set_source_rgba", 4, as_method(jgraphics_set_source_rgba), nullptr, nullptr, 0},
        {"set_source_rgb", 3, as_method(jgraphics_set_source_rgb), nullptr, nullptr, 0},
        {"set_source", 1, nullptr, nullptr, as_method(set_source), 0},
        {"set_source_surface", 1, nullptr, nullptr, as_method(set_source_surface), 0},
        {"scale_source_rgba", 4, as_method(jgraphics_scale_source_rgba), nullptr, nullptr, 0},
        {"translate_source_rgba", 4, as_method(jgraphics_translate_source_rgba), nullptr, nullptr, 0},
        {"set_line_cap", 1, nullptr, nullptr, as_method(set_line_cap), 0},
        {"set_line_join", 1, nullptr, nullptr, as_method(set_line_join), 0},
        {"set_line_width", 1, as_method(jgraphics_set_line_width), relative_length, nullptr, 0},
        {"fill", 0, as_method(jgraphics_fill), nullptr, nullptr, 0},
        {"fill_preserve", 0, as_method(jgraphics_fill_preserve), nullptr, nullptr, 0},
        {"fill_with_alpha", 1, as_method(jgraphics_fill_with_alpha), nullptr, nullptr, 0},
        {"fill_preserve_with_alpha", 1, as_method(jgraphics_fill_preserve_with_alpha), nullptr, nullptr, 0},
        {"paint", 0, as_method(jgraphics_paint), nullptr, nullptr, 0},
        {"paint_with_alpha", 1, as_method(jgraphics_paint_with_alpha), nullptr, nullptr, 0},
        {"stroke", 0, as_method(jgraphics_stroke), nullptr, nullptr, 0},
        {"stroke_preserve", 0, as_method(jgraphics_stroke_preserve), nullptr, nullptr, 0},
        {"stroke_with_alpha", 1, as_method(jgraphics_stroke_with_alpha), nullptr, nullptr, 0},
        {"stroke_preserve_with_alpha", 1, as_method(jgraphics_stroke_preserve_with_alpha), nullptr, nullptr, 0},
        {"set_dash", 2, nullptr, nullptr, as_method(set_dash), 0},
    };
    // A row's relative function travels as a generic method pointer and is cast back to its real
    // type when the entry is stored.
    for (const auto &r : rows)
        mgraphics_add_jgraphics_method(c, r.fn, as_method(r.relative), r.own, r.name, r.count, r.autofill);
}

/* The words the handlers compare with, made once. */
void intern_symbols()
{
    // The results can be dropped: gensym keeps each word in the symbol table, and a later call
    // with the same text gives the same pointer.
    for (const char *word : {"atomarray",
                             "butt",
                             "round",
                             "square",
                             "miter",
                             "bevel",
                             "join",
                             "normal",
                             "bold",
                             "italic",
                             "none",
                             "repeat",
                             "reflect",
                             "pad",
                             "solid",
                             "surface",
                             "linear",
                             "radial",
                             "get_image_surface",
                             "sketch_image",
                             "mgraphics_pattern",
                             "mgraphics_path",
                             "mgraphics_svg",
                             "vorlem"})
        gensym(word);
}

} // namespace

void mgraphics_add_jgraphics_method(t_class *c, method jgraphics_function, method relative_function, method own_handler,
                                    const char *name, long argument_count, long autofill)
{
    // The table keeps this pointer, so the entry must outlive the call and is not freed here. When
    // memory runs out the message is not registered at all, and no half-filled entry is left.
    auto *entry = reinterpret_cast<t_mgraphics_method *>(sysmem_newptr(sizeof(t_mgraphics_method)));
    if (!entry)
        return;
    entry->name = gensym(name);
    entry->jgraphics_function = jgraphics_function;
    entry->relative_function = vyl::native::as<t_relative_function>(relative_function);
    entry->own_handler = own_handler;
    // The upper limit matches call_drawing, which passes at most six doubles.
    entry->argument_count = std::clamp<long>(argument_count, 0, 6);
    entry->autofill = autofill;
    // The table is declared to hold object pointers; the data flag marks this entry as plain
    // memory without a class.
    hashtab_storeflags(s_methods, entry->name, reinterpret_cast<t_object *>(entry), OBJ_FLAG_DATA);
    // Every name leads to the same function, and the selector it receives tells the messages
    // apart.
    class_addmethod(c, as_method(mgraphics_call_jgraphics_method), name, ATOMTYPE_GIMME, 0);
}

void mgraphics_call_jgraphics_method(t_mgraphics *x, t_symbol *s, long argc, t_atom *argv)
{
    t_object *found = nullptr;
    // The lookup returns nonzero when the selector is absent. The test of s first also keeps the
    // error text from reading a null symbol.
    if (!s || !s_methods || hashtab_lookup(s_methods, s, &found) || !found) {
        error("mgraphics: %s is an unrecognized method", s ? s->s_name : "");
        return;
    }
    const auto *entry = reinterpret_cast<const t_mgraphics_method *>(found);
    // The count is a minimum. A drawing function ignores what follows, so line_to 1 2 3 uses 1 and
    // 2, while an own handler gets the full list.
    if (argc < entry->argument_count) {
        error("mgraphics: not enough arguments for %s", s->s_name);
        return;
    }
    if (!x->jgraphics) {
        error("mgraphics: no jgraphics context");
        return;
    }
    if (entry->own_handler) {
        vyl::native::call_gimme(entry->own_handler, x, s, argc, argv);
    } else if (entry->jgraphics_function) {
        const long n = entry->argument_count;
        // A row without arguments needs no array, so a null pointer is a failure only when n is
        // not 0.
        double *values = n ? reinterpret_cast<double *>(sysmem_newptr(sizeof(double) * n)) : nullptr;
        if (n && !values)
            return;
        for (long i = 0; i < n; i++)
            values[i] = finite_value(atom_getfloat(argv + i));
        // Mapping works on the doubles, not on the atoms, so the sender's arguments stay
        // unchanged. With relative_coords off the numbers go on as plain coordinates.
        if (entry->relative_function && x->relative_coords)
            entry->relative_function(x, values);
        call_drawing(entry->jgraphics_function, x->jgraphics, values, n);
        sysmem_freeptr(values);
    }
    // Runs after the shape has joined the current path, so it fills whatever the path already held
    // as well. Filling empties the path, and a later stroke needs the shape to be added again.
    if (entry->autofill && x->autofill)
        jgraphics_fill(x->jgraphics);
}

void *mgraphics_new(t_symbol *, long argc, t_atom *argv)
{
    // Lets an object be made before start-up has registered the class; if the registration fails,
    // s_class stays null.
    if (!s_class)
        mgraphics_initclass();
    auto *x = static_cast<t_mgraphics *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->autosketch = 1;
    // The type is tested before the object is read. A null object matches neither this case nor
    // the next and ends with the 64 by 64 surface.
    if (argc > 0 && atom_gettype(argv) == ATOMTYPE_OBJ && atom_getobj(argv)) {
        // An object bound to an owner gets no surface or context here, so drawing messages are
        // refused until a context has been set.
        x->owner = static_cast<t_object *>(atom_getobj(argv));
    } else if (argc > 0 && atom_gettype(argv) != ATOMTYPE_OBJ) {
        const t_atom_long width = atom_getlong(argv);
        // A single number serves for both sides: 100 gives 100 by 100, and 100 50 gives 100 by 50.
        make_surface(x, width, argc > 1 ? atom_getlong(argv + 1) : width);
    } else {
        make_surface(x, 64, 64);
    }
    return x;
}

void mgraphics_free(t_mgraphics *x)
{
    // With an owner the context was handed in from outside, so it is not this object's to release.
    if (x->owner)
        return;
    // The context draws on the surface, so it goes first.
    jgraphics_destroy(x->jgraphics);
    jgraphics_surface_destroy(x->surface);
}

void mgraphics_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("mgraphics", as_method(mgraphics_new), as_method(mgraphics_free), sizeof(t_mgraphics),
                           nullptr, ATOMTYPE_GIMME, 0);
    // A failure leaves s_class null, and the next call tries again from the start.
    if (!c)
        return;
    class_obexoffset_set(c, offsetof(t_mgraphics, obex));
    // Must come before add_table, which stores an entry here for each row.
    s_methods = hashtab_new(29);
    hashtab_flags(s_methods, OBJ_FLAG_DATA);
    add_attributes(c);
    add_table(c);
    class_addmethod(c, as_method(m_init), "init", 0);
    class_addmethod(c, as_method(m_redraw), "redraw", 0);
    class_addmethod(c, as_method(m_parentpaint), "parentpaint", 0);
    class_addmethod(c, as_method(m_clear_surface), "clear_surface", 0);
    class_addmethod(c, as_method(m_attr_setfill), "attr_setfill", ATOMTYPE_GIMME, 0);
    // Registered as untyped, for calls from code, since it returns a pointer that a message could
    // not carry.
    class_addmethod(c, as_method(m_get_surface_private), "get_surface_private", ATOMTYPE_CANT, 0);
    answers_addmethods(c);
    class_register(_sym_(nobox), c);
    wrappers_initclass();
    intern_symbols();
    // Set only after everything above is registered; the check at the top then turns repeated
    // calls into nothing.
    s_class = c;
}
