/*
 * The image buffer's exchange with the video extension's named matrices:
 * "char" matrices of 4 planes (alpha, red, green, blue), found by name and
 * driven by messages through the extension once it is bound.  Anything
 * else (no extension, no such name, another type or plane count) is -1.
 */
#include <cstring>

#include "sketch_image_internal.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/video.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_image.h"

namespace vyl::graphics::sketch {

namespace {

void *pointer_of(t_atom_long v)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(v));
}

/* A matrix found by name and locked while this lives, its previous lock
   state given back at the end. */
class LockedMatrix {
public:
    explicit LockedMatrix(t_symbol *name)
        : m_matrix(obex_qiv_init() && name ? qiv_object_findregistered(name) : nullptr)
    {
        if (m_matrix)
            m_was = qiv_object_method(m_matrix, gensym("lock"), pointer_of(1), nullptr, nullptr, nullptr);
    }
    ~LockedMatrix()
    {
        if (m_matrix)
            qiv_object_method(m_matrix, gensym("lock"), m_was, nullptr, nullptr, nullptr);
    }
    LockedMatrix(const LockedMatrix &) = delete;
    LockedMatrix &operator=(const LockedMatrix &) = delete;

    /* The cells, when the matrix is a 2-dimensional "char" one of 4
       planes whose rows hold its width; null otherwise. */
    uint8_t *cells(t_qiv_matrix_info &info) const
    {
        if (!m_matrix)
            return nullptr;
        info = t_qiv_matrix_info{};
        qiv_object_method(m_matrix, gensym("getinfo"), &info, nullptr, nullptr, nullptr);
        auto *data = static_cast<uint8_t *>(qiv_object_method(m_matrix, gensym("getdata"), nullptr, nullptr,
                                                              nullptr, nullptr));
        const bool fits = info.type == gensym("char") && info.planecount == 4 && info.dimcount >= 2 &&
                          info.dim[0] >= 1 && info.dim[1] >= 1 && info.dim[0] <= JGRAPHICS_SURFACE_MAX_SIDE &&
                          info.dim[1] <= JGRAPHICS_SURFACE_MAX_SIDE && info.dimstride[0] == 4 &&
                          info.dimstride[1] >= info.dim[0] * 4;
        return fits ? data : nullptr;
    }

    void *matrix() const { return m_matrix; }

private:
    void *m_matrix;
    void *m_was = nullptr;
};

} // namespace

t_jsurface *surface_from_matrix(t_symbol *name)
{
    LockedMatrix m(name);
    t_qiv_matrix_info info;
    const uint8_t *cells = m.cells(info);
    if (!cells)
        return nullptr;
    t_jsurface *made = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, static_cast<int>(info.dim[0]),
                                                      static_cast<int>(info.dim[1]));
    Pixels to(made, true);
    for (long row = 0; to && row < to.height; row++)
        for (long col = 0; col < to.width; col++) {
            const uint8_t *cell = cells + row * info.dimstride[1] + col * 4;
            uint8_t *px = to.at(col, row);
            px[3] = cell[0];
            px[2] = cell[1];
            px[1] = cell[2];
            px[0] = cell[3];
        }
    return made;
}

long surface_to_matrix(t_jsurface *surface, t_symbol *name)
{
    if (!obex_qiv_init() || !name || !surface)
        return -1;
    void *matrix = qiv_object_findregistered(name);
    if (!matrix)
        return -1;
    t_qiv_matrix_info wanted{};
    qiv_object_method(matrix, gensym("getinfo"), &wanted, nullptr, nullptr, nullptr);
    wanted.dimcount = 2;
    wanted.dim[0] = jgraphics_image_surface_get_width(surface);
    wanted.dim[1] = jgraphics_image_surface_get_height(surface);
    wanted.type = gensym("char");
    qiv_object_method(matrix, gensym("setinfo"), &wanted, nullptr, nullptr, nullptr);

    LockedMatrix m(name);
    t_qiv_matrix_info info;
    uint8_t *cells = m.cells(info);
    Pixels from(surface, false);
    if (!cells || !from || info.dim[0] != from.width || info.dim[1] != from.height)
        return -1;
    for (long row = 0; row < from.height; row++)
        for (long col = 0; col < from.width; col++) {
            const uint8_t *px = from.at(col, row);
            uint8_t *cell = cells + row * info.dimstride[1] + col * 4;
            cell[0] = px[3];
            cell[1] = px[2];
            cell[2] = px[1];
            cell[3] = px[0];
        }
    return 0;
}

} // namespace vyl::graphics::sketch
