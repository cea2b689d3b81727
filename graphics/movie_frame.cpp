/*
 * The video reader of image files: a file no image format decodes may be a
 * movie, whose first frame the video extension's "qiv.movie" gives as a
 * surface.  Without the extension there is no reader and no surface.  A
 * nested call (the extension reading an image while it opens a movie)
 * gives none either.
 */
#include "graphics_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/video.h"

namespace vyl::graphics {

namespace {

/* The reader's movie object, freed and the flag cleared on every way out. */
class Reader {
public:
    explicit Reader(bool &busy) : m_busy(busy)
    {
        m_busy = true;
        // Asked first, so a run without the extension posts nothing.
        if (class_findbyname(gensym("box"), gensym("qiv.movie")))
            m_movie = object_new_typed(gensym("box"), gensym("qiv.movie"), 0, nullptr);
    }
    ~Reader()
    {
        if (m_movie)
            object_free(m_movie);
        m_busy = false;
    }
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    void *inner() const { return m_movie && obex_qiv_init() ? qiv_object_inner(m_movie) : nullptr; }

private:
    bool &m_busy;
    void *m_movie = nullptr;
};

} // namespace

t_jsurface *movie_frame_surface(const char *posix_path)
{
    static bool busy = false;
    if (busy)
        return nullptr;
    Reader reader(busy);
    void *inner = reader.inner();
    if (!inner)
        return nullptr;
    object_attr_setlong(inner, gensym("forceloadwithengine"), 1);
    t_atom args[4], result;
    atom_setsym(args, gensym(posix_path));
    atom_setfloat(args + 1, 0.);
    atom_setlong(args + 2, 0);
    atom_setlong(args + 3, 0);
    atom_setlong(&result, 0);
    t_jsurface *surface = nullptr;
    // The surface comes back in the pointer of a symbol atom.
    if (object_method_typed(inner, gensym("frameasjsurface"), 4, args, &result) == 0 &&
        atom_gettype(&result) == ATOMTYPE_SYM)
        surface = reinterpret_cast<t_jsurface *>(atom_getsym(&result));
    object_method_typed(inner, gensym("dispose"), 0, nullptr, nullptr);
    return surface;
}

} // namespace vyl::graphics
