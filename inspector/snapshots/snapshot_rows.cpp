/*
 * The snapshot list's rows as the list view shows them, without the
 * toolkit: their number and texts, the current marker and the embed mark,
 * what a click, a double click, a key or a context menu item does to a row,
 * the selection's one rule, the drop of a dragged row and the commit of a
 * rename.  Every answer asks the shown object; without one the list is empty.
 */
#include <cstdint>

#include "snapshotlistview_record.h"
#include "snapshotwindow_record.h"

#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/translation.h"

namespace vyl::snapshotwindow::rows {

namespace {

// A press at x below 42 restores, 42 to 53 toggles the embedding, and 54 onwards belongs to the
// name. The first limit is exclusive, the second inclusive.
constexpr int k_restoreRight = 42, k_embedRight = 53;

t_object *shown(t_snapshotlistview *x)
{
    // Accepts a null box, so the functions that begin with this test can be called after the box
    // is gone.
    return x ? x->refobject : nullptr;
}

long snapshots(t_snapshotlistview *x)
{
    return shown(x) ? long(ask(shown(x), "getnumsnapshots")) : 0;
}

bool is_snapshot(t_snapshotlistview *x, long row)
{
    return row >= 0 && row < snapshots(x);
}

void toggle_embed(t_snapshotlistview *x, long row)
{
    // The caller must have checked the row. Any nonzero answer counts as embedded and turns into
    // 0.
    const t_atom_long embed = ask(shown(x), "getembedsnapshot", row);
    object_method(shown(x), sym("setembedsnapshot"), reinterpret_cast<void *>(t_atom_long(row)),
                  reinterpret_cast<void *>(t_atom_long(embed ? 0 : 1)));
}

void reveal_file(t_snapshotlistview *x, long row)
{
    t_symbol *name = nullptr;
    short path = 0;
    // A nonzero result or a missing name means there is no file to show, and nothing happens.
    if (ask_file(shown(x), row, &name, &path) != 0 || !name)
        return;
    // The workspace object is made for this one message and freed right after it.
    auto *workspace = static_cast<t_object *>(object_new(sym("nobox"), sym("workspace")));
    if (!workspace)
        return;
    object_method(workspace, sym("revealinfinder"), reinterpret_cast<void *>(intptr_t(path)), name);
    object_free(workspace);
}

} // namespace

t_atom_long ask_file(t_object *object, long row, t_symbol **name, short *path)
{
    // An object without a "getfileinfo" method answers -1, the same as no object, so callers need
    // to test only for 0.
    if (!object || !zgetfn(object, sym("getfileinfo")))
        return -1;
    return reinterpret_cast<t_atom_long>(
        object_method(object, sym("getfileinfo"), reinterpret_cast<void *>(t_atom_long(row)), name, path));
}

long count(t_snapshotlistview *x)
{
    // The extra row is "New...": 3 snapshots make 4 rows, 0 to 3. Without an object there is no
    // such row either, hence 0 and not 1.
    return shown(x) ? snapshots(x) + 1 : 0;
}

bool is_new_row(t_snapshotlistview *x, long row)
{
    // The index moves with the number of snapshots, so it is asked afresh and must not be kept
    // across an add or a delete.
    return shown(x) && row >= 0 && row == snapshots(x);
}

std::string text(t_snapshotlistview *x, long row)
{
    if (is_new_row(x, row))
        return gensym_tr("New...")->s_name;
    if (!is_snapshot(x, row))
        return {};
    auto *name = static_cast<t_symbol *>(
        object_method(shown(x), sym("getsnapshotname"), reinterpret_cast<void *>(t_atom_long(row))));
    return name ? name->s_name : "";
}

Marker marker(t_snapshotlistview *x, long row)
{
    // At most one row, the object's current snapshot, can be Current or Modified; "snapshotvalid"
    // decides between the two.
    if (!shown(x) || ask(shown(x), "getcurrentsnapshot") != row)
        return Marker::Other;
    return object_attr_getlong(shown(x), sym("snapshotvalid")) ? Marker::Current : Marker::Modified;
}

bool embedded(t_snapshotlistview *x, long row)
{
    return shown(x) && ask(shown(x), "getembedsnapshot", row) != 0;
}

Click click(t_snapshotlistview *x, long row, int mousex, bool popup)
{
    if (!shown(x))
        return Click::Handled;
    // Tested before the zones, so "New..." adds a snapshot wherever in the row it is pressed,
    // popup click included.
    if (is_new_row(x, row)) {
        listview_send(x, "addsnapshot");
        return Click::Handled;
    }
    if (!is_snapshot(x, row))
        return Click::Handled;
    if (mousex < k_restoreRight) {
        // This message restores, as its menu label says, although a single click sends it here. A
        // real double click sends the rename message instead.
        listview_send(x, "doubleclicked");
        return Click::Handled;
    }
    if (mousex <= k_embedRight) {
        toggle_embed(x, row);
        return Click::Handled;
    }
    if (popup)
        return Click::Menu;
    // A click on a name ends any rename under way; going through the attribute makes the list
    // refresh too.
    object_attr_setlong(&x->box.b_ob, sym("rowtoedit"), -1);
    return Click::Select;
}

void double_click(t_snapshotlistview *x, long row)
{
    if (is_snapshot(x, row))
        listview_send(x, "renameselectedsnapshot");
}

void return_key(t_snapshotlistview *x, long row)
{
    if (!shown(x))
        return;
    // Return on a snapshot restores it, just as a click in the first zone does.
    listview_send(x, is_new_row(x, row) ? "addsnapshot" : "doubleclicked");
}

void delete_key(t_snapshotlistview *x, long row)
{
    if (is_snapshot(x, row))
        listview_send(x, "deleteselectedsnapshot");
}

void selection_changed(t_snapshotlistview *x, long row)
{
    // While an object is shown, "New..." and an empty selection leave the last real snapshot in
    // place. Without one, any row is stored, -1 included. The owner's commands are refreshed in
    // either case.
    if (!shown(x) || is_snapshot(x, row))
        x->lastselectedrow = row;
    if (x->owner)
        object_method(x->owner, sym("refreshcommands"));
}

std::vector<MenuItem> menu(t_snapshotlistview *x, long row)
{
    auto tr = [](const char *text) { return std::string(gensym_tr(text)->s_name); };
    // The order is the contract with menu_chosen, which gets back only an index. An entry without
    // a message is the one that shows the file.
    return {
        {tr("Restore Snapshot"), "doubleclicked"},
        {tr("Snapshot"), "snapshotselected"},
        {tr("Add Snapshot"), "addsnapshot"},
        {tr(embedded(x, row) ? "Unembed Snapshot" : "Embed Snapshot"), "toggleembedsnapshot"},
        {tr("Rename Snapshot"), "renameselectedsnapshot"},
        {tr("Delete Snapshot"), "deleteselectedsnapshot"},
        {tr("Show in File Manager"), nullptr},
    };
}

void menu_chosen(t_snapshotlistview *x, long row, long item)
{
    const std::vector<MenuItem> items = menu(x, row);
    // A negative item means nothing was chosen. The row is checked again because snapshots may
    // have gone while the menu was open.
    if (item < 0 || item >= long(items.size()) || !is_snapshot(x, row))
        return;
    if (items[size_t(item)].message)
        listview_send(x, items[size_t(item)].message);
    else
        reveal_file(x, row);
}

long fixed_selection(t_snapshotlistview *x, long row)
{
    if (!is_new_row(x, row))
        return row;
    // With 3 snapshots, row 3 becomes 2; with none, row 0 becomes -1.
    return row > 0 ? row - 1 : -1;
}

bool drop(t_snapshotlistview *x, long dragged, long insertion)
{
    const long count = snapshots(x);
    // The insertion is a gap between rows, so it may equal the count, which means after the last
    // snapshot.
    if (dragged < 0 || dragged >= count || insertion < 0 || insertion > count)
        return false;
    // The dragged row leaves the list first.
    const long target = insertion > dragged ? insertion - 1 : insertion;
    // Dragging row 1 to gap 3 gives target 2; gaps 1 and 2 both give 1, its own place, and leave
    // nothing to undo.
    if (target == dragged)
        return false;
    undoable(shown(x), [&] {
        object_method(shown(x), sym("movesnapshot"), reinterpret_cast<void *>(t_atom_long(dragged)),
                      reinterpret_cast<void *>(t_atom_long(target)));
    });
    return true;
}

bool commit_rename(t_snapshotlistview *x, long row, const std::string &began, const std::string &typed)
{
    // The row must still show the name the rename began with; otherwise the list has changed and
    // the row may be another snapshot. Unchanged text makes no undo step.
    if (!is_snapshot(x, row) || text(x, row) != began || typed == began)
        return false;
    undoable(shown(x), [&] {
        object_method(shown(x), sym("setsnapshotname"), reinterpret_cast<void *>(t_atom_long(row)),
                      gensym(typed.c_str()));
    });
    return true;
}

} // namespace vyl::snapshotwindow::rows
