/*
 * The File Preferences window ("filepreferences") and its table box
 * ("fpviewer"): a row per slot, the row id being the slot number, whose
 * label, path, subfolders and (for projects) embedding are edited through
 * the search-path slot operations, read-only slots refusing every edit;
 * the window's commands (add, remove, list, reveal) with their enabling.
 */
#include "vyl/internal/filepreferences.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "vyl/attr_dictionary.h"
#include "vyl/dictionary.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jdataview.h"
#include "vyl/internal/jinspector_window.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/pathslot.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/table_window.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"

namespace {

// The table box. It keeps no slot data of its own: cell handlers ask the client, found through
// owner, each time. dv stays null until build_dataview runs, so code reached from outside has to
// test it.
struct t_fpviewer {
    t_jbox box;
    t_jdataview *dv;
    t_jrgba textcolor;
    double rowheight;
    t_object *owner;
    long rows; /* rows shown: slots 1 to rows */
};

// The window's owner object. patcher and viewer are either both cleared or belong to the same
// window; client is the object whose path slots are shown and edited.
struct t_filepreferences {
    t_object ob;
    t_object *patcher;
    t_object *viewer;
    t_object *client;
    t_symbol *title;
    char showincludeincollective;
};

t_class *s_viewer_class = nullptr;
t_class *s_class = nullptr;
constexpr t_rect k_rect = {200, 100, 585, 380};

t_symbol *sym(const char *text)
{
    return gensym(text);
}

// The row id is the slot number held in a pointer-sized value, not an address. Slots shown start
// at 1, so no row has the null id, which selected_slots relies on as the end of its list.
long slot_of(t_rowref row)
{
    return long(reinterpret_cast<intptr_t>(row));
}

t_rowref row_of(long slot)
{
    return reinterpret_cast<t_rowref>(static_cast<intptr_t>(slot));
}

// Checks the class name before casting, so null or an object of another class gives null instead
// of a wrongly typed pointer. The public functions below depend on this for their arguments.
t_filepreferences *fp_of(t_object *o)
{
    return o && object_classname(o) == sym("filepreferences") ? reinterpret_cast<t_filepreferences *>(o) : nullptr;
}

// Looked up on each call instead of cached in the box; null when the box has no owner yet or the
// owner has no client.
t_object *client_of(t_fpviewer *x)
{
    t_filepreferences *fp = fp_of(x->owner);
    return fp ? fp->client : nullptr;
}

using vyl::inspector::TableColumn;
// The first string is the key used by the cell handlers, the clues and the table of edits.
// "includeincollective" must stay last, because build_dataview hides it by passing one column
// fewer.
constexpr TableColumn k_columns[] = {
    {"slot", "#", 35, 20, 100, false},          {"name", "Name", 120, 35, 250, true},
    {"path", "Path", 350, 35, 1000, false},     {"recursive", "Subfolders", 60, 20, 100, false},
    {"includeincollective", "Embedded", 60, 20, 100, false},
};

/* ---- Rows ---- */

void add_row(t_fpviewer *x, long slot)
{
    t_object *client = client_of(x);
    jdataview_addrow(x->dv, row_of(slot));
    // A read-only slot has its whole row disabled; the edit handlers check again for themselves.
    jdataview_enablerow(x->dv, row_of(slot), pathslot_isreadonly(client, slot) ? 0 : 1);
    const long flags = pathslot_getflags(client, slot);
    // Subfolders can be changed only while the slot is not embedded. Negative flags, meaning none
    // could be read, also disable the cell.
    jdataview_enablecell(x->dv, sym("recursive"), row_of(slot), flags >= 0 && !(flags & PATHSLOT_COLLECTIVE));
}

void update_rows(t_fpviewer *x)
{
    // Brings the row count to the slot count by working at the end of the table. With 3 rows and 5
    // slots it adds rows 4 and 5; with 5 rows and 3 slots it deletes row 5, then row 4. A negative
    // size counts as 0 and empties the table.
    const long wanted = std::max(0L, pathslot_getprefsize(client_of(x)));
    while (x->rows < wanted)
        add_row(x, ++x->rows);
    while (x->rows > wanted)
        jdataview_deleterow(x->dv, row_of(x->rows--));
    // Rows that stay may now stand for a slot with different contents, so a redraw follows even
    // when the count has not changed.
    jdataview_redrawrow(x->dv, nullptr);
}

/* ---- Cells ---- */

void fpviewer_getcelltext(t_fpviewer *x, t_symbol *colname, t_rowref row, char *text, long size)
{
    // The buffer must have room for at least the terminator; longer text is cut to fit by
    // snprintf. The check box columns leave the string empty, since they are shown by value.
    if (!text || size <= 0)
        return;
    const long slot = slot_of(row);
    std::string out;
    if (colname == sym("slot"))
        out = std::to_string(slot);
    else if (colname == sym("name"))
        out = pathslot_getname(client_of(x), slot)->s_name;
    else if (colname == sym("path"))
        out = pathslot_getpath(client_of(x), slot)->s_name;
    std::snprintf(text, size_t(size), "%s", out.c_str());
}

void fpviewer_getcellvalue(t_fpviewer *x, t_symbol *colname, t_rowref row, long *count, t_atom *values)
{
    // A negative result is raised to 0 first: -1 has all its bits set and would otherwise show
    // both boxes as checked.
    const long flags = std::max(0L, pathslot_getflags(client_of(x), slot_of(row)));
    *count = 1;
    if (colname == sym("recursive"))
        atom_setlong(values, flags & PATHSLOT_RECURSIVE ? 1 : 0);
    else if (colname == sym("includeincollective"))
        atom_setlong(values, flags & PATHSLOT_COLLECTIVE ? 1 : 0);
    else
        *count = 0;
}

void text_component(t_fpviewer *x, t_symbol *colname, t_rowref row, long *kind, long *options, t_symbol **)
{
    // For a read-only slot kind and options are left as the caller set them, so no text editor is
    // requested.
    if (pathslot_isreadonly(client_of(x), slot_of(row)))
        return;
    *kind = JCOLUMN_COMPONENT_TEXTEDITOR;
    *options = colname == sym("path") ? 25 : 1;
}

void checkbox_component(t_fpviewer *, t_symbol *, t_rowref, long *kind, long *options, t_symbol **)
{
    *kind = JCOLUMN_COMPONENT_CHECKBOX;
    *options = 0;
}

/* Each edit of a client's slot refreshes the rows. */
void edited(t_fpviewer *x, long slot)
{
    // With a client the whole table is brought up to date, since an edit may change more than its
    // own row; without one just the edited row is redrawn.
    if (client_of(x))
        update_rows(x);
    else
        jdataview_redrawrow(x->dv, row_of(slot));
}

t_symbol *symbol_value(long argc, t_atom *argv)
{
    // The argument count and the pointer are tested before the type is read. Anything but a symbol
    // gives null, which the name and path handlers treat as no edit.
    return argc >= 1 && argv && atom_gettype(argv) == ATOMTYPE_SYM ? atom_getsym(argv) : nullptr;
}

void fpviewer_name_setvalue(t_fpviewer *x, t_symbol *, t_rowref row, long argc, t_atom *argv)
{
    t_symbol *label = symbol_value(argc, argv);
    // The read-only test is repeated here, before the write, so the rule does not depend on the
    // cell being disabled on screen.
    if (!label || pathslot_isreadonly(client_of(x), slot_of(row)))
        return;
    pathslot_setname(client_of(x), slot_of(row), label);
    edited(x, slot_of(row));
}

void fpviewer_path_setvalue(t_fpviewer *x, t_symbol *, t_rowref row, long argc, t_atom *argv)
{
    t_symbol *path = symbol_value(argc, argv);
    if (!path || pathslot_isreadonly(client_of(x), slot_of(row)))
        return;
    pathslot_setpath(client_of(x), slot_of(row), path);
    edited(x, slot_of(row));
}

// Shared by both check box columns. It reads the current flags, changes the one bit and writes the
// rest back, so unchecking Subfolders leaves the embedding flag as it was, and the reverse.
void set_flag(t_fpviewer *x, t_rowref row, long bit, long argc, t_atom *argv)
{
    const long slot = slot_of(row);
    if (argc < 1 || !argv || pathslot_isreadonly(client_of(x), slot))
        return;
    // Unreadable flags start from 0 here; with -1, setting a bit would have stored all the others
    // too.
    long flags = std::max(0L, pathslot_getflags(client_of(x), slot));
    flags = atom_getlong(argv) ? flags | bit : flags & ~bit;
    pathslot_setflags(client_of(x), slot, flags);
    // Turning embedding on disables the row's Subfolders cell and turning it off enables it again,
    // the rule add_row applies to a new row. The PATHSLOT_RECURSIVE bit itself is not touched
    // here.
    if (bit == PATHSLOT_COLLECTIVE)
        jdataview_enablecell(x->dv, sym("recursive"), row, !(flags & PATHSLOT_COLLECTIVE));
    edited(x, slot);
}

void fpviewer_recursive_setvalue(t_fpviewer *x, t_symbol *, t_rowref row, long argc, t_atom *argv)
{
    set_flag(x, row, PATHSLOT_RECURSIVE, argc, argv);
}

void fpviewer_includeincollective_setvalue(t_fpviewer *x, t_symbol *, t_rowref row, long argc, t_atom *argv)
{
    set_flag(x, row, PATHSLOT_COLLECTIVE, argc, argv);
}

void fpviewer_nothing(t_fpviewer *) {}

/* Every clue is the named one of the window's category under the column's
   name. */
char *clue_text(const char *text)
{
    // The size includes the terminating zero, so the copy is a complete string. It is allocated
    // with sysmem_newptr and handed to the caller; null comes back if that fails.
    const size_t size = std::strlen(text) + 1;
    char *out = sysmem_newptr(long(size));
    if (out)
        std::memcpy(out, text, size);
    return out;
}

void named_clue(t_symbol *colname, char **headline, char **text, char *named)
{
    *headline = clue_text("filepreferenceswindow");
    *text = clue_text(colname ? colname->s_name : "");
    *named = 1;
}

void fpviewer_cellclue(t_fpviewer *, t_symbol *colname, t_rowref, char **headline, char **text, char *named,
                       char *usertext)
{
    named_clue(colname, headline, text, named);
    *usertext = 0;
}

void fpviewer_columnclue(t_fpviewer *, t_jcolumn *column, void *, char **headline, char **text, char *named)
{
    // Unlike the cell clue, this message passes a column object, so its name is taken from there;
    // a null column becomes an empty clue text.
    named_clue(column ? jcolumn_getname(column) : nullptr, headline, text, named);
}

void fpviewer_textcolor(t_fpviewer *x, t_symbol *, t_rowref, t_jrgba *color)
{
    *color = x->textcolor;
}

// Answers both "selected" and "unselected", because whether reveal and remove are enabled depends
// on the selection.
void refresh_owner_commands(t_fpviewer *x)
{
    if (x->owner)
        object_method(x->owner, sym("refreshcommands"));
}

void *fpviewer_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = nullptr;
    auto *x = vyl::inspector::table_box_new<t_fpviewer>(s_viewer_class, argc, argv, 14, &d);
    if (!x)
        return nullptr;
    // The default colour is set before the dictionary is processed, so that an attribute found
    // there has the last word. The data view is not made here, as the box does not yet have an
    // owner.
    jdataview_getdefaulttextcolor(&x->textcolor);
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

void fpviewer_free(t_fpviewer *x)
{
    // The view is missing if the box was never given an owner or the view could not be made.
    if (x->dv)
        object_free(x->dv);
    jbox_free(&x->box);
}

/* The data view, once the owner is known (it decides the columns). */
void build_dataview(t_fpviewer *x, bool embedded)
{
    // Passes five columns when embedding is shown and four when not. Later lookups by name
    // therefore test for null, apart from "slot", which is in both sets.
    x->dv = vyl::inspector::table_dataview(&x->box.b_ob, k_columns, std::size(k_columns) - (embedded ? 0 : 1));
    if (!x->dv)
        return;
    jdataview_setheight(x->dv, long(x->rowheight));
    jdataview_setcanselectmultiple(x->dv, 1);
    jdataview_setautosizeright(x->dv, 1);
    jdataview_setautosizebottom(x->dv, 1);
    jdataview_setautosizerightcolumn(x->dv, 1);
    jcolumn_setnumeric(jdataview_getnamedcolumn(x->dv, sym("slot")), 1);
    jdataview_setcolumnheadercluemsg(x->dv, sym("columnclue"));
    for (const TableColumn &c : k_columns)
        if (t_jcolumn *column = jdataview_getnamedcolumn(x->dv, sym(c.name))) {
            jcolumn_setcellcluemsg(column, sym("cellclue"));
            jcolumn_setcelltextcolormsg(column, sym("textcolor"));
        }
    vyl::inspector::table_linkcolours(x->dv);
    // Pairs each editable column with the message that picks its component and the one that stores
    // its value. The strings must match those registered in register_viewer.
    const struct {
        const char *column, *component, *setvalue;
    } edits[] = {
        {"name", "name_rowcomponent", "name_setvalue"},
        {"path", "path_rowcomponent", "path_setvalue"},
        {"recursive", "recursive_rowcomponent", "recursive_setvalue"},
        {"includeincollective", "includeincollective_rowcomponent", "includeincollective_setvalue"},
    };
    for (const auto &e : edits)
        if (t_jcolumn *column = jdataview_getnamedcolumn(x->dv, sym(e.column))) {
            jcolumn_setrowcomponentmsg(column, sym(e.component));
            jcolumn_setvaluemsg(column, sym(e.setvalue), nullptr, nullptr);
        }
}

void register_viewer()
{
    // Keep the message names below in step with build_dataview, which hands the same strings to
    // the columns; the two text columns share one component handler, as do the two check box
    // columns.
    t_class *c = class_new("fpviewer", as_method(fpviewer_new), as_method(fpviewer_free), sizeof(t_fpviewer),
                           nullptr, ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, 0x42000);
    const struct {
        method fn;
        const char *name;
    } messages[] = {
        {as_method(fpviewer_getcelltext), "getcelltext"},
        {as_method(fpviewer_getcellvalue), "getcellvalue"},
        {as_method(text_component), "name_rowcomponent"},
        {as_method(text_component), "path_rowcomponent"},
        {as_method(checkbox_component), "recursive_rowcomponent"},
        {as_method(checkbox_component), "includeincollective_rowcomponent"},
        {as_method(fpviewer_name_setvalue), "name_setvalue"},
        {as_method(fpviewer_path_setvalue), "path_setvalue"},
        {as_method(fpviewer_recursive_setvalue), "recursive_setvalue"},
        {as_method(fpviewer_includeincollective_setvalue), "includeincollective_setvalue"},
        {as_method(fpviewer_nothing), "doubleclick"},
        {as_method(refresh_owner_commands), "selected"},
        {as_method(refresh_owner_commands), "unselected"},
        {as_method(fpviewer_cellclue), "cellclue"},
        {as_method(fpviewer_columnclue), "columnclue"},
        {as_method(fpviewer_textcolor), "textcolor"},
    };
    for (const auto &m : messages)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
    vyl::inspector::table_addboxmessages<t_fpviewer>(c);
    // Writes straight into the owner field by offset, the same field build_window sets directly.
    class_addattr(c, attr_offset_new("owner", sym("object"), 0, nullptr, nullptr, long(offsetof(t_fpviewer, owner))));
    class_register(sym("box"), c);
    s_viewer_class = c;
}

/* ---- The window's owner and its commands ---- */

t_fpviewer *viewer_of(t_filepreferences *fp)
{
    return fp && fp->viewer ? reinterpret_cast<t_fpviewer *>(fp->viewer) : nullptr;
}

void filepreferences_addpath(t_filepreferences *fp)
{
    // The new slot goes after the last one: 3 existing slots give slot 4, and an empty or
    // unreadable list gives slot 1. It starts with no name or path and with subfolders included.
    const long slot = std::max(0L, pathslot_getprefsize(fp->client)) + 1;
    pathslot_addslot(fp->client, slot, nullptr, PATHSLOT_RECURSIVE, nullptr, 0);
    // The table does not follow the client by itself, so the new row appears because of this call.
    filepreferences_updatepaths(&fp->ob);
}

void filepreferences_listpaths(t_filepreferences *fp)
{
    t_handle listing = pathslot_listpaths(fp->client);
    if (!listing)
        return;
    // The handle is freed below whether or not the editor could be made, so this branch must not
    // return early.
    if (auto *editor = static_cast<t_object *>(object_new(sym("nobox"), sym("jed"), nullptr, 0L))) {
        object_attr_setsym(editor, sym("title"), gensym(str_tr("Path List")));
        object_method(editor, sym("settext"), *listing, sym("utf-8"));
        object_attr_setchar(editor, sym("visible"), 1);
    }
    sysmem_freehandle(listing);
}


/* The selected slots, by number. */
std::vector<long> selected_slots(t_filepreferences *fp)
{
    t_fpviewer *v = viewer_of(fp);
    // The list ends with a null row and is freed here once the numbers have been copied out. No
    // view or no selection gives an empty vector.
    t_rowref *rows = v && v->dv ? jdataview_getselectedrows(v->dv) : nullptr;
    std::vector<long> slots;
    for (long k = 0; rows && rows[k]; ++k)
        slots.push_back(slot_of(rows[k]));
    sysmem_freeptr(rows);
    return slots;
}

/* Each selected slot's folder shown in the file manager, by a "workspace"
   object made for the purpose. */
void filepreferences_revealinfinder(t_filepreferences *fp)
{
    for (long slot : selected_slots(fp)) {
        t_symbol *path = pathslot_getpath(fp->client, slot);
        // A slot without a folder is skipped and the loop goes on with the next one, whereas
        // failing to make a workspace object ends the whole command.
        if (!path || !path->s_name[0] || path == sym("<none>"))
            continue;
        auto *workspace = static_cast<t_object *>(object_new_typed(sym("nobox"), sym("workspace"), 0, nullptr));
        if (!workspace)
            return;
        object_method(workspace, sym("revealinfinder"), path);
        object_free(workspace);
    }
}

void filepreferences_removepath(t_filepreferences *fp)
{
    filepreferences_removeslots(&fp->ob, selected_slots(fp));
}

/* Whether a command of the window is enabled: -1 for one not ours. */
long command_enabled(t_filepreferences *fp, t_symbol *command)
{
    if (command == sym("addpath"))
        return 1;
    // This and "addpath" do not depend on the selection, so they are answered before the selected
    // rows are fetched.
    if (command == sym("listpaths"))
        return pathslot_getprefsize(fp->client) > 0;
    const std::vector<long> slots = selected_slots(fp);
    if (command == sym("revealinfinder"))
        return !slots.empty();
    // The emptiness test must come first, since front() on an empty vector is undefined.
    if (command == sym("removepath"))
        return !slots.empty() && !pathslot_isreadonly(fp->client, slots.front());
    return -1;
}

t_atom_long filepreferences_updatecommand(t_filepreferences *fp, t_symbol *command, t_atom_long *handled)
{
    return inspector_answercommand(command, command_enabled(fp, command), -1, handled);
}

void filepreferences_refreshcommands(t_filepreferences *fp)
{
    // Asks the window's first view to update its commands, which come back through
    // "updatecommand". Without a window or a view there is nothing to refresh.
    if (t_object *view = fp->patcher ? jpatcher_get_firstview(fp->patcher) : nullptr)
        object_method(view, sym("commandupdate"));
}

void filepreferences_notify(t_filepreferences *fp, t_symbol *, t_symbol *msg, void *sender, void *)
{
    // Acts only when the object being freed is this window's patcher. Clearing both pointers keeps
    // filepreferences_free from freeing the patcher a second time and lets filepreferences_doshow
    // build a new window.
    if (msg == _sym_(free) && sender == fp->patcher) {
        if (fp->client)
            object_method(fp->client, sym("wclose"));
        fp->patcher = fp->viewer = nullptr;
    }
}

void *filepreferences_new(t_symbol *, long argc, t_atom *argv)
{
    auto *fp = static_cast<t_filepreferences *>(object_alloc(s_class));
    if (!fp)
        return nullptr;
    // The translated default goes in before the arguments are processed, so a title given by the
    // creator replaces it.
    fp->title = gensym(str_tr("File Preferences"));
    attr_args_process(fp, short(argc), argv);
    return fp;
}

void filepreferences_free(t_filepreferences *fp)
{
    // The patcher is null if the window was never shown or has already closed. The viewer is not
    // freed separately, because it is a box in that patcher.
    if (fp->patcher)
        object_free(fp->patcher);
}

void build_window(t_filepreferences *fp)
{
    fp->patcher = vyl::inspector::table_windowpatcher(&fp->ob, k_rect, fp->title->s_name);
    // Leaves patcher null on failure, which filepreferences_doshow tests before going on.
    if (!fp->patcher)
        return;
    fp->viewer = vyl::inspector::table_windowbox(&fp->ob, fp->patcher, "fpviewer", k_rect, ".97 .97 .89 1.0");
    if (t_fpviewer *v = viewer_of(fp)) {
        // The owner is set before the view exists, because the row and cell code reaches the
        // client through it.
        v->owner = &fp->ob;
        build_dataview(v, fp->showincludeincollective != 0);
    }
}

} // namespace

void filepreferences_initclass(void)
{
    if (s_class)
        return;
    // The box class has to be registered before a window can be built, since build_window creates
    // an "fpviewer" by name.
    register_viewer();
    t_class *c = class_new("filepreferences", as_method(filepreferences_new), as_method(filepreferences_free),
                           sizeof(t_filepreferences), nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(filepreferences_addpath), "addpath", 0);
    class_addmethod(c, as_method(filepreferences_removepath), "removepath", 0);
    class_addmethod(c, as_method(filepreferences_listpaths), "listpaths", 0);
    class_addmethod(c, as_method(filepreferences_revealinfinder), "revealinfinder", 0);
    class_addmethod(c, as_method(filepreferences_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(filepreferences_updatecommand), "updatecommand", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(filepreferences_refreshcommands), "refreshcommands", 0);
    // The attribute called "owner" fills the client field here. It is separate from the box's own
    // "owner", which points back to this window object.
    class_addattr(c, attr_offset_new("owner", sym("object"), 0, nullptr, nullptr,
                                     long(offsetof(t_filepreferences, client))));
    class_addattr(c, attr_offset_new("title", sym("symbol"), 0, nullptr, nullptr,
                                     long(offsetof(t_filepreferences, title))));
    class_addattr(c, attr_offset_new("showincludeincollective", sym("char"), 0, nullptr, nullptr,
                                     long(offsetof(t_filepreferences, showincludeincollective))));
    class_register(sym("nobox"), c);
    s_class = c;
}

void filepreferences_doshow(t_object *o)
{
    t_filepreferences *fp = fp_of(o);
    if (!fp)
        return;
    // An open window is reused: the patcher is built on the first call, or again after notify has
    // cleared it, and later calls go straight on to show and refresh it.
    if (!fp->patcher)
        build_window(fp);
    if (!fp->patcher)
        return;
    object_method(fp->patcher, sym("vis"));
    // The view is looked up after "vis", once the patcher has been asked to show itself, and is
    // given this object as its owner.
    if (t_object *view = jpatcher_get_firstview(fp->patcher))
        object_attr_setobj(view, sym("owner"), &fp->ob);
    // The rows are filled before the commands are refreshed, so their enabling is worked out
    // against the current table.
    filepreferences_updatepaths(o);
    filepreferences_refreshcommands(fp);
}

void filepreferences_updatepaths(t_object *o)
{
    // Does nothing for an object of another class, before the window is built, after it has
    // closed, or when the data view could not be made.
    if (t_fpviewer *v = viewer_of(fp_of(o)))
        if (v->dv)
            update_rows(v);
}

t_object *filepreferences_viewer(t_object *o)
{
    t_filepreferences *fp = fp_of(o);
    return fp ? fp->viewer : nullptr;
}

void filepreferences_removeslots(t_object *o, const std::vector<long> &slots)
{
    t_filepreferences *fp = fp_of(o);
    // An empty list returns before front() is read. The read-only test is made here as well as in
    // command_enabled because callers can reach this function directly.
    if (!fp || slots.empty() || pathslot_isreadonly(fp->client, slots.front()))
        return;
    for (long slot : slots)
        pathslot_removeslot(fp->client, slot);
    // The table is updated once, after the last removal, and not per slot.
    filepreferences_updatepaths(o);
}
