/*
 * The pieces of the windows that are one table box: columns, menu items,
 * the window's patcher and box, and the rectangle kept for the next
 * opening.
 */
#include "vyl/internal/table_window.h"

#include <algorithm>

#include "vyl/dictionary.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/object.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jinspector_window.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/translation.h"
#include "vyl/jpatcher.h"
#include "vyl/patcherview.h"

namespace vyl::inspector {

// Adds one column per record, in array order, and answers null when no view could be made. Colours
// are not linked here; table_linkcolours does that for the view it is given.
t_jdataview *table_dataview(t_object *client, const TableColumn *columns, size_t count)
{
    t_jdataview *dv = jdataview_new();
    if (!dv)
        return nullptr;
    jdataview_setclient(dv, client);
    for (size_t k = 0; k < count; ++k) {
        const TableColumn &c = columns[k];
        t_jcolumn *column = jdataview_addcolumn(dv, gensym(c.name), nullptr, 1);
        // The label must not be null, since its first character is read; an empty one skips the
        // translation.
        jcolumn_setlabel(column, gensym(c.label[0] ? str_tr(c.label) : ""));
        jcolumn_setwidth(column, c.width);
        jcolumn_setminwidth(column, c.least);
        jcolumn_setmaxwidth(column, c.most);
        jcolumn_sethideable(column, c.hideable ? 1 : 0);
    }
    return dv;
}

void table_linkcolours(t_jdataview *dv)
{
    const char *links[][2] = {
        {"inspector_selectedrow", "selectcolor"},   {"inspector_background", "rowcolor1"},
        {"refbar_stripe2", "rowcolor2"},            {"vylwindow_posttext", "headertextcolor"},
        {"inspector_header_background", "headerbgcolor"}, {"inspector_headerline", "headerlinecolor"},
    };
    for (const auto &link : links)
        jcolor_linkcolor(reinterpret_cast<t_object *>(dv), gensym(link[0]), gensym(link[1]));
}

// Writes at most `room` names and answers the number in *count: five entries with room for three
// give 3, and the last two are dropped.
void table_fillmenu(const std::vector<std::pair<std::string, bool>> &entries, long room, long *count, t_atom *items,
                    char **enabled)
{
    *count = std::min<long>(long(entries.size()), room);
    // With no entries, or when the allocation fails, the flags stay null while the names are still
    // written. A non-null array passes to the caller.
    char *flags = enabled && *count > 0 ? sysmem_newptr(*count) : nullptr;
    for (long k = 0; k < *count; ++k) {
        atom_setsym(items + k, gensym(entries[size_t(k)].first.c_str()));
        if (flags)
            flags[k] = entries[size_t(k)].second ? 1 : 0;
    }
    if (enabled)
        *enabled = flags;
}

// The settings travel as attribute text, so the arguments must keep the order of the placeholders:
// four for the rectangle, the translated title, then four for the background.
t_object *table_windowpatcher(t_object *owner, const t_rect &r, const char *title)
{
    return inspector_windowpatcher(
        owner, dictionary_sprintf("@defrect %.6f %.6f %.6f %.6f @title \"%s\" @bgcolor %.6f %.6f %.6f %.6f "
                                  "@presentation 0 @noedit 1 @toolbarid \"\"",
                                  r.x, r.y, r.width, r.height, str_tr(title), 1., 1., 1., 1.));
}

// Only the size of `r` is used: a rectangle at 100, 50 of 400 by 300 gives a box at 0, 0 of 400 by
// 300. `frgba` goes in as text, in the form of the four numbers after @brgba.
t_object *table_windowbox(t_object *owner, t_object *patcher, const char *vylclass, const t_rect &r,
                          const char *frgba)
{
    t_symbol *font = jpatcher_get_default_fontname(patcher);
    t_object *box = newobject_sprintf(patcher,
                                      "@vylclass %s @patching_rect 0. 0. %.6f %.6f @fontname \"%s\" @fontsize 14. "
                                      "@rowheight 21. @frgba %s @brgba 1.0 1.0 1.0 1.0",
                                      vylclass, r.width, r.height, font ? font->s_name : "", frgba);
    // The failure is posted in the owner's name and null is still returned, so callers have to
    // test the result.
    if (!box)
        object_error(owner, "could not make %s", vylclass);
    return box;
}

// *d is set before the allocation, so it can be read even when null comes back; without a
// dictionary no box is allocated.
t_jbox *table_box_alloc(t_class *c, long argc, t_atom *argv, t_dictionary **d)
{
    *d = object_dictionaryarg(argc, argv);
    auto *x = *d ? static_cast<t_jbox *>(object_alloc(c)) : nullptr;
    // A box that fails here is freed at once, so the caller never holds a half-made one.
    if (x && jbox_new(x, 71, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    return x;
}

// Both offsets count bytes from the start of the box's struct: the field at the first must be an
// object pointer, the one at the second a double.
void table_addboxmessages(t_class *c, long dvoffset, long rowheightoffset, method newview, method freeview)
{
    class_addmethod(c, as_method(jdataview_containersizechange), "containersizechange", ATOMTYPE_CANT, 0);
    class_addmethod(c, newview, "newpatcherview", ATOMTYPE_CANT, 0);
    class_addmethod(c, freeview, "freepatcherview", ATOMTYPE_CANT, 0);
    class_addattr(c, attr_offset_new("dv", gensym("object"), 0, nullptr, nullptr, dvoffset));
    class_addattr(c, attr_offset_new("rowheight", gensym("float64"), 0, nullptr, nullptr, rowheightoffset));
}

// Answers true only for "free". "willfree" leaves the rectangle as last recorded; other messages
// refresh it from the first view.
bool table_followrect(t_object *patcher, t_symbol *msg, t_rect *rect)
{
    static t_symbol *const willfree = gensym("willfree");
    if (msg == _sym_(free))
        return true;
    if (msg == willfree)
        return false;
    t_object *view = patcher ? jpatcher_get_firstview(patcher) : nullptr;
    t_rect r = {0, 0, 0, 0};
    // A view without a positive width and height, say 0 by 300, leaves the earlier rectangle in
    // place.
    if (view && patcherview_get_rect(view, &r) == KERNEL_ERR_NONE && r.width > 0 && r.height > 0)
        *rect = r;
    return false;
}

} // namespace vyl::inspector
