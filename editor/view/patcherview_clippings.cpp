/*
 * The box menus' clippings: "listclippings" hands the modify menu one
 * submenu per folder of clippings and snippets, with the files that fit
 * the patcher's kind (as the patcher's context menu lists them), and
 * "pastefrom" pastes the chosen file under the box as one undoable edit.
 * The files of the last listing stay the view's until the next listing or
 * the view's end.  Main thread only.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "patcherview_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/interface_menus.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/fileformat.h"
#include "vyl/path_folder.h"
#include "vyl/path_names.h"

/* The entries of the last listing: the values array handed to the menu,
   and the whole path of the file behind each entry (none for a submenu's
   start or end). */
struct ClippingListing {
    std::vector<t_symbol *> files;
    t_symbol **values = nullptr;

    ClippingListing() = default;
    ClippingListing(const ClippingListing &) = delete;
    ClippingListing &operator=(const ClippingListing &) = delete;
    ~ClippingListing()
    {
        if (values)
            sysmem_freeptr(values);
    }
};

namespace vyl::editor::view {
namespace {

constexpr t_fourcc k_folder = ('f' << 24) | ('o' << 16) | ('l' << 8) | 'd';
// The clipping goes this far under the box it was chosen on.
constexpr double k_gap_below_box = 15.0;

/* The filter of the snippet menu of the patcher's kind. */
t_jmenu_filefilter filter_for(t_object *patcher)
{
    t_symbol *registry = patcher ? jpatcher_get_classnamespace(patcher) : nullptr;
    if (registry == gensym("dsp.zyv"))
        return interface_clippingfilter_dsp;
    if (registry == gensym("qiv.zyv"))
        return interface_clippingfilter_qiv;
    return interface_clippingfilter_box;
}

struct Entry {
    std::string text;
    t_symbol *value, *file;
};

struct Gathering {
    t_jmenu_filefilter filter;
    std::vector<Entry> entries;
};

/* A folder's files that the filter keeps, by their shown names. */
std::vector<Entry> kept_files(short folder, t_jmenu_filefilter filter)
{
    std::vector<Entry> files;
    t_folderstate *state = path_openfolder(folder);
    if (!state)
        return files;
    char name[MAX_PATH_CHARS], full[MAX_PATH_CHARS];
    t_fourcc type = 0;
    while (path_foldernextfile(state, &type, name, 0)) {
        if (name[0] == '.' || type == k_folder || filter(type, name, folder) ||
            path_toabsolutesystempath(folder, name, full) != 0)
            continue;
        t_symbol *file = gensym(full);
        const std::string whole = name;
        fileformat_stripsuffix(name, &type, 1);
        const std::string shown = name[0] ? name : whole;
        files.push_back({shown, file, file});
    }
    path_closefolder(state);
    std::sort(files.begin(), files.end(), [](const Entry &a, const Entry &b) { return a.text < b.text; });
    return files;
}

/* One folder with files that fit: a submenu titled by its label. */
void gather_folder(short folder, const char *label, void *arg)
{
    auto &g = *static_cast<Gathering *>(arg);
    const std::vector<Entry> files = kept_files(folder, g.filter);
    if (files.empty())
        return;
    g.entries.push_back({"##pushsubmenu##", gensym(label), nullptr});
    g.entries.insert(g.entries.end(), files.begin(), files.end());
    g.entries.push_back({"##popsubmenu##", gensym(""), nullptr});
}

template <typename T> T *block_of(size_t count)
{
    return reinterpret_cast<T *>(sysmem_newptrclear(static_cast<long>(std::max<size_t>(count, 1) * sizeof(T))));
}

/* The modify menu's enumeration: the texts are the menu's to free, the
   values stay the view's. */
void view_listclippings(t_patcherview *x, t_symbol *, t_object *, long *count, t_symbol ***texts, void ***icons,
                        void ***shortcuts, t_symbol ***values, char *keep)
{
    if (!count || !texts || !values || !keep)
        return;
    Gathering g{filter_for(x->patcher), {}};
    interface_clippingfolders(gather_folder, &g);
    auto listing = std::make_unique<ClippingListing>();
    listing->values = block_of<t_symbol *>(g.entries.size());
    auto **shown = block_of<t_symbol *>(g.entries.size());
    for (size_t i = 0; i < g.entries.size(); ++i) {
        shown[i] = gensym(g.entries[i].text.c_str());
        listing->values[i] = g.entries[i].value;
        listing->files.push_back(g.entries[i].file);
    }
    *count = static_cast<long>(g.entries.size());
    *texts = shown;
    *values = listing->values;
    if (icons)
        *icons = nullptr;
    if (shortcuts)
        *shortcuts = nullptr;
    *keep = 0;
    delete x->clippings;
    x->clippings = listing.release();
}

bool is_box_of(t_object *patcher, t_object *box)
{
    for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
        if (b == box)
            return true;
    return false;
}

/* The file of the chosen entry of the view's own last listing, else null. */
t_symbol *chosen_file(t_patcherview *x, long argc, t_atom *argv)
{
    const ClippingListing *l = x->clippings;
    if (!l || argc < 4 || atom_gettype(argv) != ATOMTYPE_LONG || atom_gettype(argv + 3) != ATOMTYPE_OBJ ||
        atom_getobj(argv + 3) != static_cast<void *>(l->values))
        return nullptr;
    const t_atom_long index = atom_getlong(argv);
    return index >= 0 && index < static_cast<t_atom_long>(l->files.size()) ? l->files[size_t(index)] : nullptr;
}

/* "pastefrom" index, text, box, values: the chosen clipping's top left
   under the box's lower left corner, as one edit. */
void view_pastefrom(t_patcherview *x, t_symbol *, long argc, t_atom *argv)
{
    t_symbol *file = chosen_file(x, argc, argv);
    if (!file) {
        object_error(&x->ob, "pastefrom: no such clipping");
        return;
    }
    auto *box = atom_gettype(argv + 2) == ATOMTYPE_OBJ ? static_cast<t_object *>(atom_getobj(argv + 2)) : nullptr;
    t_object *controller = x->patcher ? jpatcher_get_controller(x->patcher) : nullptr;
    if (!controller || !box || !is_box_of(x->patcher, box)) {
        object_error(&x->ob, "pastefrom: no box to paste under");
        return;
    }
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_view(box, &x->ob, &r);
    jpatchercontroller_pastefileatforview(controller, &x->ob, file->s_name, "paste from", r.x,
                                          r.y + r.height + k_gap_below_box);
}

} // namespace

void free_clippings(t_patcherview *x)
{
    delete x->clippings;
    x->clippings = nullptr;
}

void add_clipping_methods(t_class *c)
{
    class_addmethod(c, as_method(view_listclippings), "listclippings", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(view_pastefrom), "pastefrom", ATOMTYPE_GIMME, 0);
}

} // namespace vyl::editor::view
