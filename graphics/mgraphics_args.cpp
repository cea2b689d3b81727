/*
 * How the drawing object reads its messages: the finite filter of message
 * floats, the relative mapping of coordinates and its inverse, the image
 * argument of the image messages, and the forms of its answers.
 */
#include <algorithm>
#include <cmath>

#include "mgraphics_internal.h"
#include "vyl/atomarray.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/sketch_image.h"
#include "vyl/internal/symbol.h"

namespace vyl::graphics::mgraphics {

namespace {

/* The object's size as doubles; an owner that has not sized the object yet
   gives 1 by 1, so the mapping never divides by zero. */
double width(const t_mgraphics *x)
{
    return static_cast<double>(std::max<t_atom_long>(x->size[0], 1));
}

double aspect(const t_mgraphics *x)
{
    return width(x) / height(x);
}

} // namespace

double finite_value(double v)
{
    // NaN fails the comparison and so becomes 0, as do the infinities. The bound is half the
    // double range, so doubling an accepted value cannot overflow.
    return std::fabs(v) < 0x1p1023 ? v : 0;
}

double finite_arg(long ac, const t_atom *av, long i, double otherwise)
{
    // The default is for absent arguments only: one that is present but not finite becomes 0.
    return i < ac ? finite_value(atom_getfloat(av + i)) : otherwise;
}

double height(const t_mgraphics *x)
{
    return static_cast<double>(std::max<t_atom_long>(x->size[1], 1));
}

void map_point(const t_mgraphics *x, double *px, double *py)
{
    // Relative x runs from -a to a and y from 1 at the top to -1. For 400 by 200, a is 2: the
    // point (-2, 1) maps to (0, 0) and (2, -1) to (400, 200).
    const double a = aspect(x);
    *px = (*px + a) * width(x) / (a + a);
    *py = (1 - *py) * height(x) * 0.5;
}

// One relative unit is half the height on both axes, so shapes keep their proportions.
double map_length(const t_mgraphics *x, double d)
{
    return d * height(x) * 0.5;
}

void unmap_point(const t_mgraphics *x, double *px, double *py)
{
    // The exact inverse of map_point: at 400 by 200, pixel (400, 200) gives (2, -1).
    const double a = aspect(x);
    *px = (a + a) * *px / width(x) - a;
    *py = -((*py + *py) / height(x) - 1);
}

long word_index(const t_atom *a, const char *const *words, long count)
{
    t_symbol *s = atom_getsym(a);
    for (long i = 0; s && i < count; i++)
        if (s == gensym(words[i]))
            return i;
    // An unknown word cannot be told from the first one.
    return 0;
}

t_kernel_err answer_word(t_atom *rv, const char *const *words, long count, long index)
{
    if (!rv)
        return -1;
    atom_setsym(rv, gensym(words[index >= 0 && index < count ? index : 0]));
    return 0;
}

bool is_class(void *o, const char *name)
{
    return o && object_classname(o) == gensym(name);
}

ImageArgument::ImageArgument(long &ac, t_atom *&av)
{
    if (ac <= 0)
        return;
    if (atom_gettype(av) == ATOMTYPE_SYM) {
        t_symbol *name = atom_getsym(av);
        // The word only announces a name. Stepping over it changes the caller's ac and av too.
        if (name == gensym("qiv_matrix")) {
            ac--;
            av++;
            if (ac <= 0)
                return;
            name = atom_getsym(av);
        }
        // A registered object of that name wins. The surface it returns is marked for the
        // destructor to destroy.
        if (void *found = object_findregistered(gensym("vorlem"), name)) {
            surface = static_cast<t_jsurface *>(object_method(found, gensym("get_image_surface")));
            made_for_call = surface != nullptr;
            return;
        }
        sketch_image_init();
        // Otherwise the name, as the single argument, makes an object that is kept until the
        // destructor, since the surface comes from it.
        temporary = static_cast<t_object *>(object_new_typed(_sym_(nobox), gensym("sketch_image"), 1, av));
        if (temporary)
            surface = static_cast<t_jsurface *>(object_method(temporary, gensym("get_image_surface")));
    } else if (atom_gettype(av) == ATOMTYPE_OBJ && atom_getobj(av)) {
        // A surface asked from an object passed in is only borrowed, so neither mark is set.
        surface = static_cast<t_jsurface *>(object_method(atom_getobj(av), gensym("get_image_surface")));
    }
}

ImageArgument::~ImageArgument()
{
    if (made_for_call)
        jgraphics_surface_destroy(surface);
    if (temporary)
        freeobject(temporary);
}

void answer_floats(t_atom *rv, const double *values, long count)
{
    t_atom atoms[6];
    // Six is the longest answer, the matrix. The clamp keeps a larger count inside the array.
    count = std::clamp<long>(count, 0, 6);
    for (long i = 0; i < count; i++)
        atom_setfloat(atoms + i, values[i]);
    atom_setobj(rv, atomarray_new(count, atoms));
}

} // namespace vyl::graphics::mgraphics
