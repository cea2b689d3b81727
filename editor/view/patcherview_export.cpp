/*
 * A view rendered into an image at a whole-number zoom, and written as a
 * PNG file that records its resolution, to a named file or one the user
 * chooses.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "patcherview_record.h"
#include "vyl/dialogpaths.h"
#include "vyl/dialogs.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_image.h"
#include "vyl/pathobject.h"
#include "vyl/preferences.h"

namespace vyl::editor::view {
namespace {

constexpr t_fourcc k_export_dialog = 0x65787069; // 'expi'
constexpr t_fourcc k_png = 0x504E4720;           // 'PNG '
constexpr size_t k_name_size = 512;              // a given name, at most 511 bytes
constexpr size_t k_file_size = 4096;             // what the path layer may write back

t_atom_long export_dpi(t_atom_long dpi)
{
    return dpi > 0 ? dpi : preferences_getlong("export_dpi");
}

/* Below 72 dpi the zoom would be 0, which renders nothing: such exports
   render at 1. */
long export_zoom(t_atom_long dpi)
{
    return static_cast<long>(std::max<t_atom_long>(1, dpi / 72));
}

/* The bounding rectangle of the boxes as the view shows them. */
t_rect span_of(t_patcherview *x, long count, t_object **boxes)
{
    t_rect r = {0, 0, 0, 0};
    jpatcher_boxspan(x->patcher, &x->ob, count, boxes, &r);
    return r;
}

t_rect selection_span(t_patcherview *x, bool &any)
{
    long count = 0;
    t_atom *atoms = nullptr;
    x->patchercomponent->getSelectedBoxes(&count, &atoms);
    std::vector<t_object *> boxes;
    for (long k = 0; k < count; ++k)
        boxes.push_back(static_cast<t_object *>(atom_getobj(atoms + k)));
    if (atoms)
        sysmem_freeptr(atoms);
    any = !boxes.empty();
    return any ? span_of(x, static_cast<long>(boxes.size()), boxes.data()) : t_rect{0, 0, 0, 0};
}

bool fits_a_surface(double width, double height)
{
    return width <= JGRAPHICS_SURFACE_MAX_SIDE && height <= JGRAPHICS_SURFACE_MAX_SIDE &&
           width * height <= double(JGRAPHICS_SURFACE_MAX_PIXELS);
}

/* The canvas's snapshot of the rectangle (empty: all of it) at the zoom,
   the canvas's own zoom kept; null when it is empty or too large. */
t_jsurface *dogetimage_ex(t_patcherview *x, const t_rect *rect, double zoom, bool selectedonly, bool flag)
{
    PatcherComponent *canvas = x->patchercomponent;
    if (!canvas)
        return nullptr;
    double kept = canvas->getZoomFactor();
    canvas->ZoomTo(zoom, false, t_pt{0, 0});
    bool whole = !(rect && rect->width > 0 && rect->height > 0);
    juce::Rectangle<int> content = canvas->getContentComponent()->getLocalBounds();
    double width = whole ? content.getWidth() : rect->width * zoom;
    double height = whole ? content.getHeight() : rect->height * zoom;
    juce::Image image;
    if (fits_a_surface(width, height))
        image = canvas->createPatcherSnapshot(whole ? nullptr : rect, selectedonly, flag);
    else
        object_error(&x->ob, "export image: %.0f by %.0f pixels is too large an image", width, height);
    canvas->ZoomTo(kept, false, t_pt{0, 0});
    return image.isValid() ? jgraphics_image_surface_create_from_juce_image(image) : nullptr;
}

/* Where the file goes: the name given, else the user's choice. */
bool export_destination(t_patcherview *x, t_symbol *name, char *filename, t_pathid &folder)
{
    dialog_setkey(k_export_dialog);
    const t_fourcc types[] = {k_png};
    if (name && name->s_name[0]) {
        char given[k_name_size];
        std::strncpy(given, name->s_name, sizeof given - 1);
        given[sizeof given - 1] = 0;
        return path_frompotentialpathname(given, &folder, filename) == 0;
    }
    t_symbol *patchername = jpatcher_get_name(x->patcher);
    std::string proposed =
        std::string(patchername && patchername->s_name[0] ? patchername->s_name : "Untitled") + ".png";
    std::strncpy(filename, proposed.c_str(), k_file_size - 1);
    filename[k_file_size - 1] = 0;
    short path = jpatcher_get_path(x->patcher);
    saveasdialog_pathset(path, 1);
    t_fourcc type = types[0];
    if (saveasdialog_extended(filename, &path, &type, types, 1) != 0)
        return false;
    folder = path;
    return true;
}

/* "getimage" and "getzoomedimage": the rectangle (empty: everything) at
   zoom 1 or at the zoom given; the caller destroys the surface. */
t_jsurface *view_getimage(t_patcherview *x, t_rect *rect)
{
    return dogetimage_ex(x, rect, 1.0, false, false);
}

t_jsurface *view_getzoomedimage(t_patcherview *x, t_rect *rect, const double *zoom)
{
    return zoom && *zoom > 0 ? dogetimage_ex(x, rect, *zoom, false, false) : nullptr;
}

} // namespace

void add_image_methods(t_class *c)
{
    class_addmethod(c, as_method(view_getimage), "getimage", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(view_getzoomedimage), "getzoomedimage", ATOMTYPE_CANT, 0);
}

} // namespace vyl::editor::view

using namespace vyl::editor;
using namespace vyl::editor::view;

t_jsurface *patcherview_getexportimagesurface_ex(t_object *view, t_atom_long dpi, long count, t_object **boxes,
                                                 char selectedonly, char flag, t_rect *rect)
{
    t_patcherview *x = as_view(view);
    if (!x || !x->patchercomponent)
        return nullptr;
    long zoom = export_zoom(export_dpi(dpi));
    t_rect area = rect ? *rect : t_rect{0, 0, 0, 0};
    bool only = selectedonly != 0;
    if (!(area.width > 0 && area.height > 0)) {
        if (count > 0 && boxes) {
            area = span_of(x, count, boxes);
            only = false;
        } else {
            bool any = false;
            t_rect selected = selection_span(x, any);
            if (any)
                area = selected;
        }
    }
    return dogetimage_ex(x, &area, zoom, only, flag != 0);
}

void patcherview_doexportimage(t_object *view, t_symbol *name, t_atom_long dpi, t_rect *rect)
{
    t_patcherview *x = as_view(view);
    if (!x || !x->patcher)
        return;
    dpi = export_dpi(dpi);
    if (jpatcher_get_count(x->patcher) == 0) {
        post("export image: nothing to do since patcher is empty");
        return;
    }
    t_jsurface *surface = patcherview_getexportimagesurface_ex(view, dpi, 0, nullptr, 0, 0, rect);
    if (!surface)
        return;
    char filename[k_file_size] = "";
    t_pathid folder = 0;
    if (export_destination(x, name, filename, folder) && filename[0] &&
        jgraphics_image_surface_writepng(surface, filename, folder, static_cast<long>(dpi)) != 0)
        object_error(&x->ob, "export image: could not write %s", filename);
    jgraphics_surface_destroy(surface);
}
