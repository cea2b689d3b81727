/*
 * Writing a patcher into its document dictionary: the patcher's own keys
 * in their settled order, then "boxes" (front box first) and "lines"
 * (oldest first), then what was carried through from the file it was
 * read from.  The partial writers (a selection of boxes or of lines) mark
 * what they write with a temporary mark level.  Subpatchers are written
 * by their holding boxes, inside the box entry; the first patcher whose
 * write starts while none is running is the outermost one.
 */
#include <vector>

#include "jpatcher_messages.h"
#include "jpatchline_record.h"
#include "jpatcher_vis.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jboxgroup.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/proxy.h"
#include "vyl/internal/symbol.h"

using vyl::patcher::as_line;
using vyl::patcher::as_patcher;

namespace vyl::patcher {
namespace {

t_object *s_outermost = nullptr; /* the patcher whose write is running, main thread only */

t_symbol *sym(const char *text)
{
    return gensym(text);
}

void put_long(t_dictionary *d, const char *key, t_atom_long value)
{
    dictionary_appendlong(d, sym(key), value);
}

void put_double(t_dictionary *d, const char *key, double value)
{
    dictionary_appendfloat(d, sym(key), value);
}

void put_symbol(t_dictionary *d, const char *key, t_symbol *value)
{
    dictionary_appendsym(d, sym(key), value ? value : _sym_(nothing));
}

void put_doubles(t_dictionary *d, const char *key, const double *values, long count)
{
    std::vector<t_atom> atoms(static_cast<size_t>(count));
    for (long k = 0; k < count; ++k)
        atom_setfloat(&atoms[static_cast<size_t>(k)], values[k]);
    dictionary_appendatoms(d, sym(key), count, atoms.data());
}

void put_rect(t_dictionary *d, const char *key, const t_rect &r)
{
    const double values[4] = {r.x, r.y, r.width, r.height};
    put_doubles(d, key, values, 4);
}

void put_unless_empty(t_dictionary *d, const char *key, t_symbol *value)
{
    if (value && value != _sym_(nothing))
        put_symbol(d, key, value);
}

/* Flags stored as "2 on, 1 off" so that a missing key (0) reads as off. */
t_atom_long two_or_one(char on)
{
    return on ? 2 : 1;
}

t_symbol *style_of(t_jpatcher *x)
{
    return object_attr_get(&x->p_ob, sym("style")) ? object_attr_getsym(&x->p_ob, sym("style")) : _sym_(nothing);
}

void write_window_keys(t_jpatcher *x, t_dictionary *d)
{
    const t_rect &o = x->p_openrect;
    bool zero_position = o.x == 0 && o.y == 0;
    bool zero_size = o.width == 0 && o.height == 0;
    if (zero_position || zero_size) {
        t_rect current = {0, 0, 0, 0};
        jpatcher_getrect_imp(&x->p_ob, &current, 1);
        put_rect(d, "rect", current);
    }
    if (!(zero_position && zero_size))
        put_rect(d, "openrect", o);
    put_long(d, "bglocked", x->p_bglocked);
    put_long(d, "openinpresentation", x->p_openinpresentation);
    // The fonts the patcher gives its boxes, its own or inherited.
    put_double(d, "default_fontsize", object_attr_getfloat(&x->p_ob, gensym("fontsize")));
    put_long(d, "default_fontface", object_attr_getlong(&x->p_ob, gensym("fontface")));
    put_symbol(d, "default_fontname", object_attr_getsym(&x->p_ob, gensym("fontname")));
    put_long(d, "gridonopen", two_or_one(x->p_gridonopen));
    put_doubles(d, "gridsize", x->p_gridsize, 2);
    put_long(d, "gridsnaponopen", two_or_one(x->p_gridsnaponopen));
}

void write_toolbar_keys(t_jpatcher *x, t_dictionary *d)
{
    if (t_object *view = jpatcher_get_firstview(&x->p_ob))
        object_method(view, sym("updatetoolbarsunpinned"));
    put_long(d, "objectsnaponopen", x->p_objectsnaponopen);
    put_long(d, "statusbarvisible", x->p_statusbarvisible);
    put_long(d, "toolbarvisible", x->p_toolbarvisible);
    put_long(d, "lefttoolbarpinned", x->p_lefttoolbarpinned);
    put_long(d, "toptoolbarpinned", x->p_toptoolbarpinned);
    put_long(d, "righttoolbarpinned", x->p_righttoolbarpinned);
    put_long(d, "bottomtoolbarpinned", x->p_bottomtoolbarpinned);
    put_long(d, "toolbars_unpinned_last_save", x->p_toolbars_unpinned_last_save);
    put_long(d, "tallnewobj", x->p_tallnewobj);
    put_long(d, "boxanimatetime", x->p_boxanimatetime);
    put_long(d, "imprint", x->p_imprint);
    put_long(d, "enablehscroll", x->p_enablehscroll);
    put_long(d, "enablevscroll", x->p_enablevscroll);
    put_double(d, "devicewidth", x->p_devicewidth);
}

void write_description_keys(t_jpatcher *x, t_dictionary *d)
{
    put_symbol(d, "description", x->p_description);
    put_symbol(d, "digest", x->p_digest);
    put_symbol(d, "tags", x->p_tags);
    put_symbol(d, "style", style_of(x));
    put_symbol(d, "subpatcher_template", x->p_subpatcher_template);
    if (!x->p_showrootpatcherontab)
        put_long(d, "showrootpatcherontab", 0);
    if (x->p_helpsidebarclosed)
        put_long(d, "helpsidebarclosed", x->p_helpsidebarclosed);
    if (x->p_workspacedisabled)
        put_long(d, "workspacedisabled", x->p_workspacedisabled);
    if (x->p_isolateaudio)
        put_long(d, "isolateaudio", x->p_isolateaudio);
    put_long(d, "assistshowspatchername", x->p_assistshowspatchername);
    if (x->p_enabletransparentbgwithtitlebar)
        put_long(d, "enabletransparentbgwithtitlebar", x->p_enabletransparentbgwithtitlebar);
    put_unless_empty(d, "globalpatchername", x->p_globalpatchername);
    put_unless_empty(d, "defaultfocusbox", x->p_defaultfocusbox);
    put_unless_empty(d, "title", x->p_title);
}

bool view_visible(t_object *view)
{
    return view && object_attr_getlong(view, sym("visible")) != 0;
}

/* The first view that is the root view of its own window. */
t_object *own_root_view(t_jpatcher *x)
{
    for (t_object *view : list_items(x->p_views))
        if (vyl::patcher::root_view_of(view) == view)
            return view;
    return nullptr;
}

bool writes_visible(t_jpatcher *x, bool outermost)
{
    t_object *view = x->p_savingview ? x->p_savingview : own_root_view(x);
    if (!view_visible(view) || !x->p_box || outermost)
        return false;
    return !(zgetfn(x->p_box, sym("displaycontainingview")) && object_method(x->p_box, sym("displaycontainingview")));
}

/* The dictionaries of box and line entries are made read-only (without a
   lock: only the writing thread sees them, as with a document read from
   its file) and with tables sized for their keys; a document has four of
   them per box and per line, and making, locking and freeing big locked
   tables was most of what writing it cost. */
t_dictionary *one_key_entry()
{
    return dictionary_new_readonly(1);
}

t_dictionary *wrapped(const char *key, t_dictionary *inner)
{
    t_dictionary *entry = one_key_entry();
    dictionary_appenddictionary(entry, sym(key), reinterpret_cast<t_object *>(inner));
    return entry;
}

/* Room for the keys of an ordinary box; the table grows for more. */
constexpr long k_box_slots = 13;

t_dictionary *box_entry(t_object *box)
{
    return wrapped("box", box_dictionary(box));
}

/* Appends the entries as an array under key; entries past the counted
   room are dropped with a message, never written past the block. */
void append_array(t_dictionary *d, const char *key, const std::vector<t_object *> &objects, long room,
                  t_dictionary *(*entry)(t_object *))
{
    std::vector<t_atom> atoms(static_cast<size_t>(room));
    long used = 0;
    jbox_saverun_begin();
    for (t_object *object : objects) {
        if (used == room) {
            error("jpatcher_appendobjtoatomarray: overflow");
            break;
        }
        atom_setobj(&atoms[static_cast<size_t>(used++)], entry(object));
    }
    jbox_saverun_end();
    t_atomarray *array = atomarray_new(used, atoms.data());
    atomarray_flags(array, ATOMARRAY_FLAG_FREECHILDREN);
    dictionary_appendatomarray(d, sym(key), reinterpret_cast<t_object *>(array));
}

/* The boxes front first (the box list from its end), only the marked ones
   when `marked`. */
std::vector<t_object *> boxes_front_first(t_jpatcher *x, bool marked)
{
    std::vector<t_object *> boxes;
    std::vector<t_object *> listed = x->p_boxes->items();
    for (auto box = listed.rbegin(); box != listed.rend(); ++box)
        if (!marked || jpatcher_box_checktemp(&x->p_ob, *box))
            boxes.push_back(*box);
    return boxes;
}

/* The lines oldest first (the line list from its end), only the marked
   ones when `marked`.  Reading makes each line in turn and puts it at the
   head of the list, so a document read again has its lines in the order
   they had, and a second save writes the same text. */
std::vector<t_object *> lines_oldest_first(t_jpatcher *x, bool marked)
{
    std::vector<t_object *> lines;
    std::vector<t_object *> listed = x->p_lines->items();
    for (auto line = listed.rbegin(); line != listed.rend(); ++line)
        if (!marked || jpatchline_checktemp(*line))
            lines.push_back(*line);
    return lines;
}

void write_contents(t_jpatcher *x, t_dictionary *d, bool marked_boxes, bool marked_lines)
{
    std::vector<t_object *> boxes = boxes_front_first(x, marked_boxes);
    append_array(d, "boxes", boxes, static_cast<long>(boxes.size()), box_entry);
    std::vector<t_object *> lines = lines_oldest_first(x, marked_lines);
    append_array(d, "lines", lines, static_cast<long>(lines.size()), line_entry);
}

void write_patcher(t_jpatcher *x, t_dictionary *d, bool outermost)
{
    put_long(d, "fileversion", x->p_fileversion);
    jpatcher_appendappversiontodictionary(d);
    jpatcher_appendclassnamespacetodictionary(&x->p_ob, d);
    write_window_keys(x, d);
    write_toolbar_keys(x, d);
    write_description_keys(x, d);
    if (writes_visible(x, outermost))
        put_long(d, "visible", 1);
    x->p_savingview = nullptr;
    if (outermost)
        jpatcher_doappenddependencycachetodictionary(&x->p_ob, d, 1);
    write_contents(x, d, false, false);
    parameters_write(x, d);
    snapshots_write(x, d);
    jpatcher_appendprojecttodictionary(&x->p_ob, d);
    jboxgroup_appendtodictionary(&x->p_ob, d);
    jpatcher_boxstyles_appendtodictionary(&x->p_ob, d);
    write_toolbar_items(x, d);
    jpatcher_stylecolors_appendtodictionary(&x->p_ob, d);
    colors_appendtodictionary(x, d);
    jpatcher_savedependencies(&x->p_ob, d);
    write_carried_entries(&x->p_ob, d);
}

} // namespace

t_dictionary *box_dictionary(t_object *box)
{
    t_dictionary *inner = dictionary_new_readonly(k_box_slots);
    object_method(box, sym("appendtodictionary"), inner);
    write_carried_entries(box, inner);
    return inner;
}

/* The line writes its own {"patchline": L}. */
t_dictionary *line_entry(t_object *line)
{
    t_dictionary *entry = one_key_entry();
    jpatchline_appendtodictionary(line, entry);
    return entry;
}

std::vector<t_object *> boxes_to_write(t_jpatcher *x, long count, t_object **boxes)
{
    jpatcher_box_pushtemp(&x->p_ob);
    jpatcher_box_cleartemp(&x->p_ob);
    for (long k = 0; boxes && k < count; ++k)
        jpatcher_box_settemp(&x->p_ob, boxes[k], 1);
    // New boxes go to the back, so the front box is the oldest: written
    // first, it is pasted back first and ends in front again.
    std::vector<t_object *> marked = boxes_front_first(x, true);
    jpatcher_box_poptemp(&x->p_ob);
    return marked;
}

std::vector<t_object *> lines_to_write(t_jpatcher *x, long count, t_object **lines)
{
    for (t_object *line : lines_oldest_first(x, false))
        jpatchline_cleartemp(line);
    for (long k = 0; lines && k < count; ++k)
        if (t_jpatchline *l = as_line(lines[k]))
            l->l_tempmark = l->l_patcher == &x->p_ob ? 1 : 0;
    std::vector<t_object *> marked = lines_oldest_first(x, true);
    for (t_object *line : marked)
        jpatchline_cleartemp(line);
    return marked;
}

} // namespace vyl::patcher

using namespace vyl::patcher;

t_atom_long jpatcher_appendtodictionary(t_object *patcher, t_dictionary *d)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !d)
        return -1;
    bool outermost = !s_outermost;
    if (outermost)
        s_outermost = patcher;
    t_dictionary *inner = dictionary_new();
    write_patcher(x, inner, outermost);
    dictionary_readonly(inner, 1);
    dictionary_appenddictionary(d, sym("patcher"), reinterpret_cast<t_object *>(inner));
    if (outermost)
        s_outermost = nullptr;
    return 0;
}

void jpatcher_appendboxestodictionary(t_object *patcher, t_dictionary *d, long count, t_object **boxes)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !d)
        return;
    std::vector<t_object *> marked = boxes_to_write(x, count, boxes);
    append_array(d, "boxes", marked, static_cast<long>(marked.size()), box_entry);
}

void jpatcher_appendlinestodictionary(t_object *patcher, t_dictionary *d, long count, t_object **lines)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !d)
        return;
    std::vector<t_object *> marked = lines_to_write(x, count, lines);
    append_array(d, "lines", marked, static_cast<long>(marked.size()), line_entry);
}

t_atom_long jpatcher_linestodictionaries(t_object *patcher, long count, t_atom *atoms, t_atom **out)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !out || (count > 0 && !atoms) || count < 0)
        return -1;
    *out = reinterpret_cast<t_atom *>(sysmem_newptrclear(static_cast<long>((count ? count : 1) * sizeof(t_atom))));
    if (!*out)
        return -1;
    for (long k = 0; k < count; ++k) {
        if (atom_gettype(atoms + k) != ATOMTYPE_OBJ)
            continue;
        t_object *named = jpatcher_objectformoniker(patcher, static_cast<t_object *>(atom_getobj(atoms + k)));
        t_jpatchline *line = as_line(named);
        if (line && line->l_patcher == patcher)
            atom_setobj(*out + k, line_entry(named));
    }
    return 0;
}

void jpatcher_appendappversiontodictionary(t_dictionary *d)
{
    if (!d)
        return;
    long v = vylversion();
    t_dictionary *version = dictionary_new();
    put_long(version, "major", (v >> 8) & 15);
    put_long(version, "minor", (v >> 4) & 15);
    put_long(version, "revision", v & 15);
    put_symbol(version, "architecture", sym("x64"));
    put_long(version, "modernui", 1);
    dictionary_appenddictionary(d, sym("appversion"), reinterpret_cast<t_object *>(version));
}

void jpatcher_appendclassnamespacetodictionary(t_object *patcher, t_dictionary *d)
{
    t_jpatcher *x = as_patcher(patcher);
    if (x && d)
        put_symbol(d, "classnamespace", x->p_classnamespace ? x->p_classnamespace : _sym_(box));
}

void jpatcher_set_savingview(t_object *patcher, t_object *view)
{
    if (t_jpatcher *x = as_patcher(patcher))
        x->p_savingview = view;
}
