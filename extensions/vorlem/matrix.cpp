/*
 * "qiv.matrix": a matrix of cells, each of a number of planes of one type
 * ("char" bytes, "long", "float32", "float64"), registered in the
 * namespace "vorlem" under the name it is made with:
 * "qiv.matrix NAME [PLANES TYPE WIDTH HEIGHT ...]", 4 "char" planes of
 * 1 x 1 by default.  Cells lie one after the other along a row, rows one
 * after the other.  "getinfo" and "setinfo" pass the shape as the matrix
 * info record, "getdata" answers the cells, "lock" marks them in use, and
 * a "char" matrix of 4 planes (alpha, red, green, blue) gives its pixels
 * as a new image surface.
 */
#include <cstdlib>
#include <cstring>

#include "vorlem.h"
#include "vyl/internal/video.h"

namespace vyl::vorlem {

namespace {

constexpr t_atom_long kMaxBytes = t_atom_long(1) << 30;
constexpr t_atom_long kMaxPlanes = 32;

struct Matrix {
    t_object ob;
    void *obex;
    t_symbol *name;
    t_qiv_matrix_info info;
    unsigned char *data;
    t_atom_long locked;
};

t_class *s_class = nullptr;

long type_bytes(t_symbol *type)
{
    if (type == gensym("char"))
        return 1;
    if (type == gensym("long") || type == gensym("float32"))
        return 4;
    if (type == gensym("float64"))
        return 8;
    return 0;
}

/* The shape with its strides filled in and its size in bytes; 0 when it
   is no shape a matrix can take. */
t_atom_long shaped(t_qiv_matrix_info &info)
{
    const long bytes = type_bytes(info.type);
    if (!bytes || info.planecount < 1 || info.planecount > kMaxPlanes || info.dimcount < 1 ||
        info.dimcount > VYL_QIV_MATRIX_MAXDIMS)
        return 0;
    t_atom_long size = bytes * info.planecount;
    for (t_atom_long i = 0; i < info.dimcount; i++) {
        if (info.dim[i] < 1 || info.dim[i] > kMaxBytes / size)
            return 0;
        info.dimstride[i] = size;
        size *= info.dim[i];
    }
    for (t_atom_long i = info.dimcount; i < VYL_QIV_MATRIX_MAXDIMS; i++)
        info.dim[i] = info.dimstride[i] = 0;
    return size;
}

t_kernel_err matrix_setinfo(Matrix *x, t_qiv_matrix_info *wanted)
{
    if (!wanted)
        return -1;
    t_qiv_matrix_info info = *wanted;
    const t_atom_long size = shaped(info);
    if (!size)
        return -1;
    auto *data = static_cast<unsigned char *>(std::calloc(size_t(size), 1));
    if (!data)
        return -1;
    std::free(x->data);
    x->data = data;
    x->info = info;
    return 0;
}

t_kernel_err matrix_getinfo(Matrix *x, t_qiv_matrix_info *out)
{
    if (!out)
        return -1;
    *out = x->info;
    return 0;
}

void *matrix_getdata(Matrix *x)
{
    return x->data;
}

/* Marks the cells in use (or free) and answers how they were. */
t_atom_long matrix_lock(Matrix *x, t_atom_long lock)
{
    const t_atom_long was = x->locked;
    x->locked = lock;
    return was;
}

void *matrix_image_surface(Matrix *x)
{
    const t_qiv_matrix_info &info = x->info;
    if (info.type != gensym("char") || info.planecount != 4 || info.dimcount != 2)
        return nullptr;
    t_jsurface *made = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, int(info.dim[0]), int(info.dim[1]));
    int stride = 0, pixel = 0;
    unsigned char *pixels =
        made ? jgraphics_image_surface_lockpixels(made, 0, 0, int(info.dim[0]), int(info.dim[1]), &stride, &pixel)
             : nullptr;
    if (!pixels)
        return made;
    for (t_atom_long row = 0; row < info.dim[1]; row++)
        for (t_atom_long col = 0; col < info.dim[0]; col++) {
            const unsigned char *cell = x->data + row * info.dimstride[1] + col * 4;
            unsigned char *px = pixels + row * stride + col * 4;
            const unsigned char bgra[4] = {cell[3], cell[2], cell[1], cell[0]};
            std::memcpy(px, bgra, 4);
        }
    jgraphics_image_surface_unlockpixels(made, pixels);
    return made;
}

void *matrix_new(t_symbol *, long ac, t_atom *av)
{
    t_symbol *name = ac > 0 ? atom_getsym(av) : nullptr;
    if (!name || !*name->s_name) {
        error("qiv.matrix: a matrix needs a name");
        return nullptr;
    }
    if (object_findregistered(gensym("vorlem"), name)) {
        error("qiv.matrix: the name %s is taken", name->s_name);
        return nullptr;
    }
    t_qiv_matrix_info info{};
    info.planecount = ac > 1 ? atom_getlong(av + 1) : 4;
    info.type = ac > 2 ? atom_getsym(av + 2) : gensym("char");
    info.dimcount = ac > 3 ? ac - 3 : 2;
    for (long i = 0; i < info.dimcount && i < VYL_QIV_MATRIX_MAXDIMS; i++)
        info.dim[i] = ac > 3 ? atom_getlong(av + 3 + i) : 1;
    auto *x = static_cast<Matrix *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->data = nullptr;
    x->locked = 0;
    x->name = name;
    if (matrix_setinfo(x, &info) != 0) {
        error("qiv.matrix: %s: no such shape", name->s_name);
        object_free(x);
        return nullptr;
    }
    object_register(gensym("vorlem"), name, x);
    return x;
}

void matrix_free(Matrix *x)
{
    if (x->data)
        object_unregister(x);
    std::free(x->data);
}

} // namespace

void matrix_setup()
{
    t_class *c = class_new("qiv.matrix", as_method(matrix_new), as_method(matrix_free), sizeof(Matrix), nullptr,
                           ATOMTYPE_GIMME, 0);
    class_obexoffset_set(c, offsetof(Matrix, obex));
    class_addmethod(c, as_method(matrix_lock), "lock", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(matrix_getinfo), "getinfo", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(matrix_setinfo), "setinfo", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(matrix_getdata), "getdata", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(matrix_image_surface), "get_image_surface", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), c);
    s_class = c;
}

} // namespace vyl::vorlem
