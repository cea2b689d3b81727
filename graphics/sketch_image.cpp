/*
 * The image buffer "sketch_image": an off-screen RGBA pixel buffer that
 * other classes make by name and drive by messages (pixels, fills,
 * channels, chroma keys, flips, transposition, resampling, files).  Its
 * pixels live in an ARGB image surface, edited between locking and
 * unlocking them.  Pixels go to and come from the video extension's named
 * matrices when it is there (sketch_image_matrix.cpp).
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "sketch_image_internal.h"
#include "vyl/bitwrap.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/post.h"
#include "vyl/internal/sketch_image.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/atomarray.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_image.h"

namespace {

using vyl::graphics::sketch::Area;
using vyl::graphics::sketch::channel_index;
using vyl::graphics::sketch::Pixels;

// The object owns its surface, and whatever replaces the surface must set width and height with
// it, since m_swapxy and the size attribute trust those fields. The surface can be null after a
// failed rebuild, while the fields keep the size that was asked for.
struct t_sketch_image {
    t_object ob;
    void *obex;
    t_atom_long width;
    t_atom_long height;
    t_jsurface *surface;
};

// Null until sketch_image_init has registered the class; it also guards against registering twice.
t_class *s_class = nullptr;

double arg_float(long ac, const t_atom *av, long i, double otherwise)
{
    return i < ac ? atom_getfloat(av + i) : otherwise;
}

long arg_long(long ac, const t_atom *av, long i, long otherwise)
{
    return i < ac ? static_cast<long>(atom_getlong(av + i)) : otherwise;
}

t_symbol *arg_sym(long ac, const t_atom *av, long i, const char *otherwise)
{
    t_symbol *s = i < ac ? atom_getsym(av + i) : nullptr;
    return s && s != gensym("") ? s : gensym(otherwise);
}

/* A colour value in 0 .. 1 as a byte: times 255, truncated. */
int byte_of(double v)
{
    // NaN is turned into 0 first, because clamp would let it through and converting it to int is
    // undefined. 0.5 gives 127, and only 1 or more gives 255.
    return static_cast<int>(std::clamp(std::isnan(v) ? 0.0 : v, 0.0, 1.0) * 255);
}

// Pixel bytes lie in the order blue, green, red, alpha. The colours are stored as given, not
// scaled by alpha, just as m_setpixel stores them.
void fill(t_sketch_image *x, int red, int green, int blue, int alpha)
{
    Pixels p(x->surface, true);
    for (long row = 0; p && row < p.height; row++)
        for (long col = 0; col < p.width; col++) {
            uint8_t *px = p.at(col, row);
            px[0] = static_cast<uint8_t>(blue);
            px[1] = static_cast<uint8_t>(green);
            px[2] = static_cast<uint8_t>(red);
            px[3] = static_cast<uint8_t>(alpha);
        }
}

/* A new ARGB surface of the size, opaque black. */
void rebuild(t_sketch_image *x)
{
    // The old surface goes before the new one is made, so a failure here loses the picture and
    // leaves a null surface. replace_surface and from_file work the other way round.
    jgraphics_surface_destroy(x->surface);
    x->surface = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, static_cast<int>(x->width),
                                                static_cast<int>(x->height));
    if (!x->surface) {
        object_error(&x->ob, "sketch_image: could not create image");
        return;
    }
    fill(x, 0, 0, 0, 255);
}

void set_size(t_sketch_image *x, t_atom_long width, t_atom_long height)
{
    x->width = std::clamp<t_atom_long>(width, 1, JGRAPHICS_SURFACE_MAX_SIDE);
    x->height = std::clamp<t_atom_long>(height, 1, JGRAPHICS_SURFACE_MAX_SIDE);
    rebuild(x);
}

/* Copies every pixel of a surface, undoing premultiplication when asked. */
void copy_surface(t_sketch_image *x, t_jsurface *source, bool unpremultiply)
{
    // The source must not be x's own surface, because set_size destroys that one while this view
    // is still open. from_object is the only caller, and it runs only while x is being
    // constructed.
    Pixels from(source, false);
    if (!from)
        return;
    set_size(x, from.width, from.height);
    Pixels to(x->surface, true);
    // The loop follows the destination, which set_size may have clamped to less than the source.
    for (long row = 0; to && row < to.height; row++)
        for (long col = 0; col < to.width; col++) {
            const uint8_t *s = from.at(col, row);
            uint8_t *d = to.at(col, row);
            std::memcpy(d, s, 4);
            // Divides the colour by alpha in fixed point: at alpha 128 the factor is 65536 / 128 =
            // 512, so a stored 64 becomes 64 * 512 / 256 = 128. Alpha 0 would divide by zero and
            // 255 needs no change. The cap catches colours larger than their alpha, which would
            // wrap as bytes.
            if (unpremultiply && s[3] != 0 && s[3] != 255)
                for (int c = 0; c < 3; c++)
                    d[c] = static_cast<uint8_t>(std::min(255, (s[c] * (65536 / s[3])) / 256));
        }
}

// Sends a getter message by name. The surface is only borrowed: it still belongs to the object
// asked, so callers here never destroy it.
t_jsurface *surface_of(void *object, const char *getter)
{
    return static_cast<t_jsurface *>(object_method(object, gensym(getter)));
}

bool is_sketch(void *o)
{
    return o && object_classname(o) == gensym("sketch");
}

// Takes over the pixels and size of another object. It relies on x->surface being null on entry: a
// surface at the end is the sign that one of the branches made one, and otherwise a black image of
// the size already in x is built and -1 returned.
long from_object(t_sketch_image *x, void *source)
{
    t_symbol *cls = source ? object_classname(source) : nullptr;
    if (cls == gensym("sketch_image")) {
        copy_surface(x, surface_of(source, "getsurface"), false);
    } else if (cls == gensym("mgraphics") || cls == gensym("mgraphics_pattern")) {
        copy_surface(x, surface_of(source, "get_surface_private"), true);
    } else if (is_sketch(source)) {
        t_jsurface *view = surface_of(source, "getsurface");
        // With fsaa on, the sketch's surface has twice the width and height of its picture, so a
        // 640 by 480 surface gives a 320 by 240 image and the copy is told that the source is
        // doubled.
        const bool fsaa = object_attr_getlong(source, _sym_(fsaa)) != 0;
        const long divide = fsaa ? 2 : 1;
        set_size(x, jgraphics_image_surface_get_width(view) / divide, jgraphics_image_surface_get_height(view) / divide);
        vyl::graphics::sketch::copy_pixels(x->surface, view, fsaa ? vyl::graphics::sketch::kSourceDouble : 0, 1,
                                           Area{0, 0, 0, 0, 0, 0});
    }
    if (x->surface)
        return 0;
    rebuild(x);
    return -1;
}

// The search gets a local, writable copy of the name, since the symbol's own text is shared; the
// load then uses what the search left there. The current surface is destroyed only after the new
// one has loaded, so a failed read keeps the old image.
long from_file(t_sketch_image *x, t_symbol *name)
{
    char located[2048] = {};
    std::snprintf(located, sizeof located, "%s", name->s_name);
    t_pathid path = 0;
    t_fourcc type = 0;
    if (locatefile_extended(located, &path, &type, nullptr, 0)) {
        object_error(&x->ob, "sketch_image: can't find file %s", name->s_name);
        return -1;
    }
    t_jsurface *loaded = jgraphics_image_surface_create_from_file(located, path);
    if (!loaded)
        return -1;
    jgraphics_surface_destroy(x->surface);
    x->surface = loaded;
    x->width = jgraphics_image_surface_get_width(loaded);
    x->height = jgraphics_image_surface_get_height(loaded);
    return 0;
}

// Takes an optional object or file name, then an optional width and height. One number makes a
// square, none gives 32 by 32. The numbers set the size only when nothing could be taken from the
// object or file, whose own size otherwise wins.
void *sketch_image_new(t_symbol *, long ac, t_atom *av)
{
    auto *x = static_cast<t_sketch_image *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->width = x->height = 32;
    x->surface = nullptr;
    void *source = nullptr;
    t_symbol *file = nullptr;
    long first_number = 0;
    if (ac > 0 && atom_gettype(av) == ATOMTYPE_OBJ) {
        source = atom_getobj(av);
        first_number = 1;
    } else if (ac > 0 && atom_gettype(av) == ATOMTYPE_SYM) {
        file = atom_getsym(av);
        first_number = 1;
    }
    if (ac > first_number) {
        const t_atom_long width = std::max<t_atom_long>(1, atom_getlong(av + first_number));
        x->width = width;
        x->height = ac > first_number + 1 ? std::max<t_atom_long>(1, atom_getlong(av + first_number + 1)) : width;
    }
    if (source)
        from_object(x, source);
    else if (!file || from_file(x, file) != 0)
        set_size(x, x->width, x->height);
    return x;
}

void sketch_image_free(t_sketch_image *x)
{
    jgraphics_surface_destroy(x->surface);
    x->surface = nullptr;
}

t_kernel_err size_get(t_sketch_image *x, void *, long *ac, t_atom **av)
{
    char alloc = 0;
    if (atom_alloc_array(2, ac, av, &alloc))
        return -1;
    atom_setlong(*av, x->width);
    atom_setlong(*av + 1, x->height);
    *ac = 2;
    return 0;
}

// Resizing goes through rebuild, so the picture is replaced by opaque black; m_scale is the call
// that keeps it. A single number sets both sides.
t_kernel_err size_set(t_sketch_image *x, void *, long ac, t_atom *av)
{
    if (ac < 1 || !av)
        return -1;
    set_size(x, atom_getlong(av), ac > 1 ? atom_getlong(av + 1) : atom_getlong(av));
    return 0;
}

t_kernel_err m_read(t_sketch_image *x, t_symbol *, long ac, t_atom *av)
{
    t_symbol *name = ac > 0 ? atom_getsym(av) : nullptr;
    if (!name || name == gensym(""))
        return -1;
    return static_cast<t_kernel_err>(from_file(x, name));
}

t_kernel_err m_setpixel(t_sketch_image *x, t_symbol *, long ac, t_atom *av)
{
    const long px = arg_long(ac, av, 0, 0), py = arg_long(ac, av, 1, 0);
    Pixels p(x->surface, true);
    if (!p)
        return -1;
    // A position outside the image is quietly ignored and still counts as success.
    if (px < 0 || py < 0 || px >= p.width || py >= p.height)
        return 0;
    uint8_t *d = p.at(px, py);
    d[2] = static_cast<uint8_t>(byte_of(arg_float(ac, av, 2, 0)));
    d[1] = static_cast<uint8_t>(byte_of(arg_float(ac, av, 3, 0)));
    d[0] = static_cast<uint8_t>(byte_of(arg_float(ac, av, 4, 0)));
    d[3] = static_cast<uint8_t>(byte_of(arg_float(ac, av, 5, 1)));
    return 0;
}

// Returns red, green, blue and alpha in a new atom array through rv. A position outside the image
// reads as opaque black, 0 0 0 1, and not as an error.
t_kernel_err m_getpixel(t_sketch_image *x, t_symbol *, long ac, t_atom *av, t_atom *rv)
{
    const long px = arg_long(ac, av, 0, 0), py = arg_long(ac, av, 1, 0);
    double channels[4] = {0, 0, 0, 1};
    Pixels p(x->surface, false);
    if (p && px >= 0 && py >= 0 && px < p.width && py < p.height) {
        const uint8_t *s = p.at(px, py);
        channels[0] = s[2] / 255.0;
        channels[1] = s[1] / 255.0;
        channels[2] = s[0] / 255.0;
        channels[3] = s[3] / 255.0;
    }
    t_atom values[4];
    for (int i = 0; i < 4; i++)
        atom_setfloat(values + i, channels[i]);
    if (rv)
        atom_setobj(rv, atomarray_new(4, values));
    return 0;
}

t_kernel_err m_clear(t_sketch_image *x, t_symbol *, long ac, t_atom *av)
{
    fill(x, byte_of(arg_float(ac, av, 0, 0)), byte_of(arg_float(ac, av, 1, 0)), byte_of(arg_float(ac, av, 2, 0)),
         byte_of(arg_float(ac, av, 3, 1)));
    return 0;
}

// The channel number is used directly as the byte offset within a pixel, so it has to follow the
// byte order that fill writes.
t_kernel_err m_clearchannel(t_sketch_image *x, t_symbol *, long ac, t_atom *av)
{
    const long channel = channel_index(arg_sym(ac, av, 0, "red"));
    const int value = byte_of(arg_float(ac, av, 1, 1.0));
    Pixels p(x->surface, true);
    if (channel < 0 || !p)
        return -1;
    for (long row = 0; row < p.height; row++)
        for (long col = 0; col < p.width; col++)
            p.at(col, row)[channel] = static_cast<uint8_t>(value);
    return 0;
}

// Sets alpha by how far each pixel is from a key colour. The atoms are the key's red, green and
// blue, the tolerance, the width of the fade, then the alpha for matching and for other pixels.
// Giving a larger alpha for matches than for the rest inverts the key.
t_kernel_err m_alphachroma(t_sketch_image *x, t_symbol *, long ac, t_atom *av)
{
    const int key[3] = {byte_of(arg_float(ac, av, 0, 0)), byte_of(arg_float(ac, av, 1, 0)),
                        byte_of(arg_float(ac, av, 2, 0))};
    const long t = static_cast<long>(std::fabs(arg_float(ac, av, 3, 0)) * 256);
    const long f = static_cast<long>(std::fabs(arg_float(ac, av, 4, 0)) * 256);
    const long lo = byte_of(arg_float(ac, av, 5, 0)), hi = byte_of(arg_float(ac, av, 6, 1));
    Pixels p(x->surface, true);
    if (!p)
        return -1;
    for (long row = 0; row < p.height; row++)
        for (long col = 0; col < p.width; col++) {
            uint8_t *px = p.at(col, row);
            // The distance sums three byte differences, so it runs from 0 to 765 and a tolerance
            // of 3 (768) matches every pixel.
            const long distance = std::abs(px[2] - key[0]) + std::abs(px[1] - key[1]) + std::abs(px[0] - key[2]);
            long alpha = hi;
            // With t = 25, f = 51, lo = 0 and hi = 255, a distance of 50 gives 25 * 256 / 51 = 125
            // and then 125 * 255 / 256 = 124. When f is 0 the second test can't hold once the
            // first has failed, so nothing is divided by zero.
            if (distance <= t)
                alpha = lo;
            else if (distance < t + f)
                alpha = lo + ((distance - t) * 256 / f) * (hi - lo) / 256;
            px[3] = static_cast<uint8_t>(alpha);
        }
    return 0;
}

/* The source of a transfer: an image buffer's surface, or a sketch's. */
t_jsurface *transfer_source(void *source, long *mode)
{
    if (source && object_classname(source) == gensym("sketch_image"))
        return surface_of(source, "getsurface");
    if (!is_sketch(source))
        return nullptr;
    *mode |= vyl::graphics::sketch::kAmountAsAlpha;
    if (object_attr_getlong(source, _sym_(fsaa)))
        *mode |= vyl::graphics::sketch::kSourceDouble;
    return surface_of(source, "getsurface");
}

// The atoms are the source object, the amount when blending, then six area numbers, which is why
// the area starts one atom later for a blend. Missing area numbers are 0, and so is a missing
// blend amount, whereas channel_transfer takes 1 for it.
long transfer(t_sketch_image *x, long ac, t_atom *av, bool blend)
{
    void *source = ac > 0 && atom_gettype(av) == ATOMTYPE_OBJ ? atom_getobj(av) : nullptr;
    long mode = blend ? vyl::graphics::sketch::kBlend : 0;
    t_jsurface *from = transfer_source(source, &mode);
    if (!from)
        return -1;
    const long first = blend ? 2 : 1;
    const double amount = blend ? arg_float(ac, av, 1, 0) : 1.0;
    const Area area{arg_long(ac, av, first, 0),     arg_long(ac, av, first + 1, 0), arg_long(ac, av, first + 2, 0),
                    arg_long(ac, av, first + 3, 0), arg_long(ac, av, first + 4, 0), arg_long(ac, av, first + 5, 0)};
    return vyl::graphics::sketch::copy_pixels(x->surface, from, mode, amount, area);
}

t_kernel_err m_copypixels(t_sketch_image *x, t_symbol *, long ac, t_atom *av)
{
    return static_cast<t_kernel_err>(transfer(x, ac, av, false));
}

t_kernel_err m_blendpixels(t_sketch_image *x, t_symbol *, long ac, t_atom *av)
{
    return static_cast<t_kernel_err>(transfer(x, ac, av, true));
}

long channel_transfer(t_sketch_image *x, long ac, t_atom *av, bool blend)
{
    void *source = ac > 0 && atom_gettype(av) == ATOMTYPE_OBJ ? atom_getobj(av) : nullptr;
    long mode = 0;
    t_jsurface *from = transfer_source(source, &mode);
    if (!from)
        return -1;
    const long first = blend ? 2 : 1;
    return vyl::graphics::sketch::copy_channel(
        x->surface, from, channel_index(arg_sym(ac, av, first, "red")), channel_index(arg_sym(ac, av, first + 1, "red")),
        arg_long(ac, av, first + 2, 0) != 0, blend, blend ? arg_float(ac, av, 1, 1.0) : 1.0);
}

t_kernel_err m_copychannel(t_sketch_image *x, t_symbol *, long ac, t_atom *av)
{
    return static_cast<t_kernel_err>(channel_transfer(x, ac, av, false));
}

t_kernel_err m_blendchannel(t_sketch_image *x, t_symbol *, long ac, t_atom *av)
{
    return static_cast<t_kernel_err>(channel_transfer(x, ac, av, true));
}

// Both directions default to on, so a bare flip turns the image by 180 degrees. The loops stop at
// half the width or height, as going on would swap everything back; an odd middle column or row
// stays put.
t_kernel_err m_flip(t_sketch_image *x, t_symbol *, long ac, t_atom *av)
{
    const bool horizontal = arg_long(ac, av, 0, 1) != 0, vertical = arg_long(ac, av, 1, 1) != 0;
    Pixels p(x->surface, true);
    if (!p)
        return -1;
    for (long row = 0; horizontal && row < p.height; row++)
        for (long col = 0; col < p.width / 2; col++)
            std::swap_ranges(p.at(col, row), p.at(col, row) + 4, p.at(p.width - 1 - col, row));
    for (long row = 0; vertical && row < p.height / 2; row++)
        std::swap_ranges(p.at(0, row), p.at(0, row) + p.width * 4, p.at(0, p.height - 1 - row));
    return 0;
}

t_kernel_err m_adjustchannel(t_sketch_image *x, t_symbol *, long ac, t_atom *av)
{
    const long channel = channel_index(arg_sym(ac, av, 0, "red"));
    const double scale = arg_float(ac, av, 1, 1.0), offset = arg_float(ac, av, 2, 0.0);
    // Refuses NaN and infinities, and the limit of 1e6 keeps both conversions to long below in
    // range.
    if (channel < 0 || !std::isfinite(scale) || !std::isfinite(offset) || std::fabs(scale) > 1e6 ||
        std::fabs(offset) > 1e6)
        return -1;
    // The scale is a fixed-point factor in 256ths and the offset is in byte steps. Scale 1.5 and
    // offset 0.1 give 384 and 25, so a byte of 100 becomes (100 * 384 >> 8) + 25 = 175. The clamp
    // keeps a result such as 400 from wrapping round.
    const long factor = static_cast<long>(scale * 256), add = static_cast<long>(offset * 255);
    Pixels p(x->surface, true);
    if (!p)
        return -1;
    for (long row = 0; row < p.height; row++)
        for (long col = 0; col < p.width; col++) {
            uint8_t &b = p.at(col, row)[channel];
            b = static_cast<uint8_t>(std::clamp((b * factor >> 8) + add, 0L, 255L));
        }
    return 0;
}

/* Replaces the surface with one of the new size filled by fill_new. */
template <typename Fill>
long replace_surface(t_sketch_image *x, long width, long height, Fill fill_new)
{
    // The new surface is filled while the old one is still whole, so any failure throws away the
    // new one and leaves x unchanged.
    t_jsurface *made = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, static_cast<int>(width),
                                                      static_cast<int>(height));
    if (!made)
        return -1;
    long result = -1;
    {
        // The block closes both pixel views before either surface is destroyed or handed to x.
        Pixels from(x->surface, false);
        Pixels to(made, true);
        if (from && to)
            result = fill_new(from, to);
    }
    if (result != 0) {
        jgraphics_surface_destroy(made);
        return -1;
    }
    jgraphics_surface_destroy(x->surface);
    x->surface = made;
    x->width = width;
    x->height = height;
    return 0;
}

// Mirrors the image about its main diagonal, which is not a rotation: in a 3 by 2 image the pixel
// at column 2, row 0 moves to column 0, row 2. The loops are bounded by the new surface, so reads
// stay inside the old one only while x->width and x->height match it.
t_kernel_err m_swapxy(t_sketch_image *x)
{
    return static_cast<t_kernel_err>(replace_surface(x, x->height, x->width, [](const Pixels &from, const Pixels &to) {
        for (long row = 0; row < to.height; row++)
            for (long col = 0; col < to.width; col++)
                std::memcpy(to.at(col, row), from.at(row, col), 4);
        return 0L;
    }));
}

// Describes the pixels without copying them, as four planes of 8 bits, so the result is good only
// while p is open.
t_bitwrap_image described(const Pixels &p)
{
    return {p.data, static_cast<int32_t>(p.width), static_cast<int32_t>(p.height), static_cast<int32_t>(p.stride), 4, 8,
            {0, 0, 0}};
}

// A missing height keeps the present one, so one number stretches the image sideways. An image
// with a side of 1 can't be scaled: bitwrap_interp refuses sides under 2 and the old picture
// stays.
t_kernel_err m_scale(t_sketch_image *x, t_symbol *, long ac, t_atom *av)
{
    if (ac < 1)
        return -1;
    const long width = std::clamp<long>(arg_long(ac, av, 0, 4), 4, JGRAPHICS_SURFACE_MAX_SIDE);
    const long height = std::clamp<long>(arg_long(ac, av, 1, static_cast<long>(x->height)), 4, JGRAPHICS_SURFACE_MAX_SIDE);
    return static_cast<t_kernel_err>(replace_surface(x, width, height, [](const Pixels &from, const Pixels &to) {
        const t_bitwrap_image source = described(from);
        t_bitwrap_image destination = described(to);
        // The support of 0 is a placeholder: the default filter is a built-in one, and
        // bitwrap_filter_support replaces the value with that filter's own, 2. A filter outside
        // the built-in table would be refused with 0.
        return bitwrap_interp(&source, &destination, bitwrap_filter_default(&source, &destination), 0);
    }));
}

t_kernel_err m_fromnamedmatrix(t_sketch_image *x, t_symbol *, long ac, t_atom *av)
{
    t_jsurface *made = vyl::graphics::sketch::surface_from_matrix(ac > 0 ? atom_getsym(av) : nullptr);
    if (!made)
        return -1;
    jgraphics_surface_destroy(x->surface);
    x->surface = made;
    x->width = jgraphics_image_surface_get_width(made);
    x->height = jgraphics_image_surface_get_height(made);
    return 0;
}

t_kernel_err m_tonamedmatrix(t_sketch_image *x, t_symbol *, long ac, t_atom *av)
{
    return static_cast<t_kernel_err>(
        vyl::graphics::sketch::surface_to_matrix(x->surface, ac > 0 ? atom_getsym(av) : nullptr));
}

// Lends the surface without giving it up. The pointer goes stale as soon as x is resized, scaled,
// transposed or loaded again, so callers should ask afresh each time and not keep it.
void *m_getsurface(t_sketch_image *x)
{
    return x->surface;
}

// as_method drops the function's type, so the argument code given here must match its signature:
// GIMME passes symbol, count and atoms, GIMMEBACK adds the return atom, and m_swapxy takes nothing
// beyond the object.
void add_methods(t_class *c)
{
    class_addmethod(c, as_method(m_read), "read", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(m_setpixel), "setpixel", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(m_getpixel), "getpixel", ATOMTYPE_GIMMEBACK, 0);
    class_addmethod(c, as_method(m_clear), "clear", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(m_clearchannel), "clearchannel", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(m_alphachroma), "alphachroma", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(m_copypixels), "copypixels", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(m_blendpixels), "blendpixels", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(m_copychannel), "copychannel", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(m_blendchannel), "blendchannel", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(m_flip), "flip", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(m_adjustchannel), "adjustchannel", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(m_swapxy), "swapxy", 0);
    class_addmethod(c, as_method(m_scale), "scale", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(m_fromnamedmatrix), "fromnamedmatrix", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(m_tonamedmatrix), "tonamedmatrix", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(m_getsurface), "getsurface", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(m_getsurface), "get_image_surface", ATOMTYPE_CANT, 0);
}

} // namespace

void sketch_image_init(void)
{
    // Later calls do nothing. s_class is set last, so if class_new fails it stays null and another
    // call can try again.
    if (s_class)
        return;
    t_class *c = class_new("sketch_image", as_method(sketch_image_new), as_method(sketch_image_free),
                           sizeof(t_sketch_image), nullptr, ATOMTYPE_GIMME, 0);
    if (!c)
        return;
    class_obexoffset_set(c, offsetof(t_sketch_image, obex));
    add_methods(c);
    class_addattr(c, attribute_new("size", _sym_(long), 0, as_method(size_get), as_method(size_set)));
    class_register(_sym_(nobox), c);
    s_class = c;
}
