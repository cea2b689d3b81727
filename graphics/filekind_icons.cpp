/*
 * File kinds' icons: each kind's icon is loaded once into a holder of the
 * class "filekind_ui" and kept in a cache by kind name, which a quit task
 * frees.  Loading is the drawing interface's business, so the file kinds
 * themselves never reach up here.
 */
#include <cstdio>
#include <string>

#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/filekind.h"
#include "vyl/internal/filekind_icons.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path_startup.h"
#include "vyl/internal/pathobject.h"
#include "vyl/quittask.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_image.h"

namespace {

struct t_filekind_ui {
    t_object ob;
    t_jsurface *surface;
};

t_class *s_class = nullptr;
t_hashtab *s_cache = nullptr;
t_pathid s_folder = 0;

void *holder_new(t_jsurface *surface)
{
    auto *x = static_cast<t_filekind_ui *>(object_alloc(s_class));
    if (x)
        x->surface = surface;
    return x;
}

void holder_free(t_filekind_ui *x)
{
    jgraphics_surface_destroy(x->surface);
}

/* At quit the cache goes with the icons it holds. */
void release_cache(void *)
{
    if (s_cache)
        object_free(s_cache);
    s_cache = nullptr;
}

/* The class, the cache and the icon folder, on first use. */
bool set_up()
{
    if (!s_class) {
        s_class = class_new("filekind_ui", as_method(holder_new), as_method(holder_free), sizeof(t_filekind_ui),
                            nullptr, ATOMTYPE_CANT, 0);
        class_register(_sym_(nobox), s_class);
        char resources[4096] = {}, folder_name[4096] = {};
        /* A resources folder whose icon folder's name would not fit is as
           good as none: a cut name could name another folder. */
        if (path_topathname(path_resourcespath(), "", resources) == 0 &&
            std::snprintf(folder_name, sizeof folder_name, "%s/interfaces/fileicons", resources) <
                static_cast<int>(sizeof folder_name)) {
            char last[512] = {};
            path_frompathname(folder_name, &s_folder, last);
        }
    }
    if (!s_cache) {
        s_cache = hashtab_new(0);
        quittask_install(as_method(release_cache), nullptr);
    }
    return s_class && s_cache;
}

} // namespace

t_jsurface *filekind_nametoicon(t_symbol *kind)
{
    if (!set_up())
        return nullptr;
    t_object *found = nullptr;
    if (kind && hashtab_lookup(s_cache, kind, &found) == 0 && found)
        return jgraphics_surface_reference(reinterpret_cast<t_filekind_ui *>(found)->surface);
    if (!s_folder)
        return nullptr;
    if (t_symbol *file = kind ? filekind_geticonfileforname(kind) : nullptr) {
        if (t_jsurface *icon = jgraphics_image_surface_create_referenced(file->s_name, s_folder)) {
            hashtab_store(s_cache, kind, static_cast<t_object *>(holder_new(icon)));
            return jgraphics_surface_reference(icon);
        }
    }
    const std::string fallback = kind && *kind->s_name ? std::string(kind->s_name) + "_icon.png" : "bogus_icon.png";
    return jgraphics_image_surface_create_from_file(fallback.c_str(), s_folder);
}
