/*
 * The table of watchpoints ("tapviewer"): one row per probe, whose row id
 * is the probe itself, with its badge and row menu, its action, its
 * sender, patcher, last message, count and recent history.  Rows come and
 * go with the probes; a row redraws when its probe records a message or
 * changes its action, which may happen on any thread (the data view defers
 * the redraw to the main thread).
 */
#include <cstdio>
#include <iterator>
#include <string>

#include "vyl/internal/atom.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/attr_dictionary.h"
#include "vyl/dictionary.h"
#include "vyl/preferences.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jdataview.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/messstack.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/table_window.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"
#include "vyl/internal/watchpoints.h"
#include "vyl/internal/wiretap.h"
#include "vyl/jbox.h"
#include "vyl/jgraphics_draw.h"
#include "vyl/jgraphics_path.h"
#include "vyl/jgraphics_font.h"
#include "vyl/jgraphics_pattern.h"
#include "vyl/jgraphics_view.h"
#include "vyl/jpatcher.h"

namespace {

using namespace vyl::patcher;

// A table box over the live probes. tapviewer_new builds the data view, adds a row for each
// existing probe and then sets k_listener, through which later probes come and go. Each probe with
// a row is also attached to the box, so a change to its attributes reaches tapviewer_notify, which
// redraws the row. The data view asks for text, values and menus by message name, and a choice
// made in a menu goes to the setvalue methods, which act on the probe. tapviewer_free takes back
// the listener and the attachments.
struct t_tapviewer {
    t_jbox box;
    t_jdataview *dv;
    double rowheight;
};

t_class *s_class = nullptr;
// The table that the listener's callbacks work on: they get no table argument, so they find it
// here, and do nothing while this is null.
t_tapviewer *s_instance = nullptr;

t_symbol *sym(const char *text)
{
    return gensym(text);
}

t_object *tap_of(t_rowref row)
{
    return static_cast<t_object *>(row);
}

using vyl::inspector::TableColumn;
// The names do several jobs: getcelltext compares with them, the width file uses them as keys, and
// the clues go by them. A renamed column must change in each place, and loses its saved width.
// "number" has 22 for all its widths, so it cannot be resized.
constexpr TableColumn k_columns[] = {
    {"number", "", 22, 22, 22, false},          {"action", "Action", 50, 40, 100, true},
    {"classname", "Sender", 75, 50, 150, true}, {"patchername", "Patcher", 75, 50, 150, true},
    {"value", "Value", 75, 50, 250, false},     {"count", "Count", 60, 30, 100, true},
    {"history", "History", 100, 30, 350, true},
};

// Indexed by wiretap_menuindex, and the index picked from the menu goes unchanged to
// wiretap_modify, so the order here must agree with both.
const char *const k_actions[] = {"none", "watch", "break", "break/watch", "print"};

std::string text_of(const std::vector<t_atom> &atoms)
{
    long size = 0;
    char *text = nullptr;
    std::string out;
    if (!atoms.empty() && atom_gettext(long(atoms.size()), atoms.data(), &size, &text, 0) == KERNEL_ERR_NONE && text)
        out = text;
    // The text buffer is allocated by atom_gettext and belongs to this function; it is freed after
    // the copy into out, also when the call failed.
    sysmem_freeptr(text);
    return out;
}

// Gives an empty string both for a probe with no patcher and for a patcher with no title.
std::string patcher_title(t_object *tap)
{
    t_object *patcher = wiretap_patcher(tap);
    t_symbol *title = patcher ? jpatcher_get_title(patcher) : nullptr;
    return title ? title->s_name : "";
}

/* ---- Rows ---- */

void add_row(t_object *tap)
{
    if (t_tapviewer *x = s_instance) {
        // Attaching is what makes the probe's attr_modified messages arrive at tapviewer_notify; a
        // row without it would show but not follow its probe.
        object_attach_byptr_register(x, tap, sym("nobox"));
        jdataview_addrow(x->dv, tap);
    }
}

void remove_row(t_object *tap)
{
    if (t_tapviewer *x = s_instance) {
        // Undoes both halves of add_row, so the box stops listening to a probe that no longer has
        // a row.
        object_detach_byptr(x, tap);
        jdataview_deleterow(x->dv, tap);
    }
}

void redraw_all()
{
    if (t_tapviewer *x = s_instance)
        jdataview_redrawrow(x->dv, nullptr);
}

// The fields are in the order add, remove, redraw. wiretap_setlistener is given the address, so
// this has to be an object that lasts, not a local.
const WiretapListener k_listener = {add_row, remove_row, redraw_all};

/* ---- The client's answers ---- */

void tapviewer_getcelltext(t_tapviewer *, t_symbol *colname, t_rowref row, char *text, long size)
{
    if (!text || size <= 0)
        return;
    WiretapState state;
    std::string out;
    // When the probe has no state to give, out stays empty and the cell is written as blank, so
    // the caller's buffer does not keep old text.
    if (wiretap_state(tap_of(row), &state)) {
        if (colname == sym("classname"))
            out = wiretap_senderclass(tap_of(row)) ? wiretap_senderclass(tap_of(row))->s_name : "";
        else if (colname == sym("patchername"))
            out = patcher_title(tap_of(row));
        else if (colname == sym("value"))
            out = text_of(state.last);
        else if (colname == sym("count"))
            out = std::to_string(state.count);
        else if (colname == sym("history"))
            out = wiretap_recenthistory(tap_of(row));
        else if (colname == sym("action"))
            out = k_actions[wiretap_menuindex(state.flags)];
    }
    // The text is cut to size - 1 characters and always ended with a zero: with size 8,
    // "break/watch" becomes "break/w". It goes through "%s" because a recorded message may itself
    // contain percent signs.
    std::snprintf(text, size_t(size), "%s", out.c_str());
}

void tapviewer_getcellvalue(t_tapviewer *, t_symbol *colname, t_rowref row, long *count, t_atom *values)
{
    *count = 0;
    // The value is the action's index in k_actions, the same number getcellmenu gives as current.
    // The other columns answer with a count of 0.
    if (colname == sym("action") && values) {
        atom_setlong(values, wiretap_menuindex(static_cast<long>(wiretap_get_flags(tap_of(row)))));
        *count = 1;
    }
}

void tapviewer_getcellmenu(t_tapviewer *, t_symbol *colname, t_rowref row, long *count, t_atom *items,
                           char **enabled, long *current)
{
    // count works both ways: on entry the room in items, on return the number of entries. It must
    // be read before it is zeroed, and the zero is what an early return leaves.
    const long room = *count;
    *count = 0;
    WiretapState state;
    if (!wiretap_state(tap_of(row), &state))
        return;
    if (colname == sym("action")) {
        std::vector<std::pair<std::string, bool>> entries;
        for (const char *a : k_actions)
            entries.push_back({str_tr(a), true});
        vyl::inspector::table_fillmenu(entries, room, count, items, enabled);
        if (current)
            *current = wiretap_menuindex(state.flags);
    } else if (colname == sym("number")) {
        const bool some = state.history_size > 0;
        // The position of an entry is the number that tapviewer_number_setvalue switches on: 0
        // removes, 4 turns history on or off, 6 opens the text window. The separator takes
        // position 3, which has no case there. An entry put in the middle shifts the later ones,
        // so the cases must shift too.
        vyl::inspector::table_fillmenu({{str_tr("Remove Watchpoint"), !g_msg_debug_intraceloop},
                   {str_tr("Show in Patcher"), true},
                   {str_tr("Reset Count"), true},
                   {"-", false},
                   {str_tr(state.history_on ? "Disable History" : "Enable History"), true},
                   {str_tr("Clear History"), some},
                   {str_tr("Open History in Text Window"), some}},
                  room, count, items, enabled);
        // These entries are commands, not a choice with a present value, so none is marked as
        // current.
        if (current)
            *current = -1;
    }
}

void tapviewer_number_rowcomponent(t_tapviewer *, t_symbol *, t_rowref, long *kind, long *options, t_symbol **)
{
    *kind = JCOLUMN_COMPONENT_MENU;
    *options = 13;
}

void tapviewer_action_rowcomponent(t_tapviewer *, t_symbol *, t_rowref, long *kind, long *options, t_symbol **)
{
    *kind = JCOLUMN_COMPONENT_MENU;
    *options = 9;
}

void open_history(t_object *tap)
{
    const std::string title = std::string(str_tr("Wiretap History")) + " (" +
                              (wiretap_senderclass(tap) ? wiretap_senderclass(tap)->s_name : "") + ")";
    t_object *editor = static_cast<t_object *>(object_new(sym("nobox"), sym("jed"), nullptr, 0L));
    if (!editor)
        return;
    object_attr_setsym(editor, sym("title"), gensym(title.c_str()));
    // Held in a local string so that the pointer handed to "settext" stays valid for the whole
    // call.
    const std::string text = wiretap_historytext(tap);
    object_method(editor, sym("settext"), const_cast<char *>(text.c_str()), sym("utf-8"));
    // Made visible last, so the window appears with its title and text already in place.
    object_attr_setchar(editor, sym("visible"), 1);
}

void tapviewer_number_setvalue(t_tapviewer *x, t_symbol *, t_rowref row, long argc, t_atom *argv)
{
    t_object *tap = tap_of(row);
    if (argc < 1 || !argv)
        return;
    switch (atom_getlong(argv)) {
    case 0:
        // The menu entry is disabled in this state as well, but that was decided when the menu was
        // built; the state is tested again at the moment of the choice.
        if (!g_msg_debug_intraceloop)
            wiretap_remove_undoable(tap);
        break;
    case 1:
        if (t_object *patcher = wiretap_patcher(tap))
            object_method(patcher, sym("vis"));
        break;
    case 2:
        wiretap_resetcount(tap);
        // The reset changes one column, so one cell is redrawn and not the row.
        jdataview_redrawcell(x->dv, sym("count"), row);
        break;
    case 4: {
        WiretapState state;
        // The switch turns over the state as it is now, not as the menu's label showed it when the
        // menu opened.
        if (wiretap_state(tap, &state))
            wiretap_sethistory(tap, !state.history_on);
        break;
    }
    case 5:
        wiretap_clearhistory(tap);
        // The whole row is redrawn because the history column shows the probe's recent history,
        // which has just been emptied.
        jdataview_redrawrow(x->dv, row);
        break;
    case 6:
        open_history(tap);
        break;
    default:
        break;
    }
}

void tapviewer_action_setvalue(t_tapviewer *x, t_symbol *, t_rowref row, long argc, t_atom *argv)
{
    // The row is redrawn when wiretap_modify returns 0, so that the text and the badge, both drawn
    // from the flags, show the new action.
    if (argc >= 1 && argv && wiretap_modify(tap_of(row), static_cast<long>(atom_getlong(argv))) == 0)
        jdataview_redrawrow(x->dv, row);
}

/* The badge: a circle in the colour of the action, the number over it. */
void tapviewer_number_paint(t_tapviewer *x, t_object *patcherview, t_symbol *, t_rowref row, long, long,
                            double width, double height)
{
    t_jgraphics *g = patcherview_get_jgraphics(patcherview);
    WiretapState state;
    if (!g || !wiretap_state(tap_of(row), &state))
        return;
    const long f = state.flags;
    // Watch is tested first: watch with print is blue, watch alone or with break is orange, break
    // without watch is red, and what remains is a pale green.
    t_jrgba c = (f & WIRETAP_WATCH) ? ((f & WIRETAP_PRINT) ? t_jrgba{0.373, 0.678, 0.824, 1}
                                                           : t_jrgba{0.922, 0.631, 0.345, 1})
                : (f & WIRETAP_BREAK) ? t_jrgba{0.867, 0.275, 0.322, 1}
                                      : t_jrgba{0.8, 0.859, 0.8, 1};
    // The circle is 16 across around the middle of the cell: in a cell 22 wide cx is 11, and the
    // circle runs from 3 to 19.
    const double cx = width / 2, cy = height / 2;
    jgraphics_set_source_jrgba(g, &c);
    jgraphics_ellipse(g, cx - 8, cy - 8, 16, 16);
    jgraphics_fill(g);
    // Break with watch took the orange above, so a smaller red disc is laid over it to tell it
    // from watch alone.
    if (f == (WIRETAP_WATCH | WIRETAP_BREAK)) {
        const t_jrgba brk = {0.867, 0.275, 0.322, 1};
        jgraphics_set_source_jrgba(g, &brk);
        jgraphics_ellipse(g, cx - 4.5, cy - 4.5, 9, 9);
        jgraphics_fill(g);
    }
    // Black on the pale badge of a probe with no flags, white on the others.
    const double shade = f == 0 ? 0 : 1;
    jgraphics_set_source_rgba(g, shade, shade, shade, 1);
    t_symbol *font = jbox_get_fontname(&x->box.b_ob);
    jgraphics_select_font_face(g, font ? font->s_name : "", JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_BOLD);
    jgraphics_set_font_size(g, 11.5);
    const std::string number = std::to_string(state.id);
    double tw = 0, th = 0;
    jgraphics_text_measure(g, number.c_str(), &tw, &th);
    // Centres the number: a text 10 wide with cx at 11 starts at 6. The y given is the baseline,
    // so it lies below the middle by half the text height less 2.
    jgraphics_move_to(g, cx - tw / 2, cy + th / 2 - 2);
    jgraphics_show_text(g, number.c_str());
}

t_object *tapviewer_getrowobject(t_tapviewer *, t_symbol *, t_rowref row)
{
    return tap_of(row);
}

// Answers both "selected" and "unselected": choosing a row has no effect on its probe.
void tapviewer_nothing(t_tapviewer *) {}

// The page is the same for the whole table and the entry is the column's own name. Either pointer
// may be null, and is then skipped.
void tapviewer_columnclue(t_tapviewer *, t_symbol *colname, t_symbol **page, t_symbol **name)
{
    if (page)
        *page = sym("tapwindow");
    if (name)
        *name = colname;
}

void tapviewer_notify(t_tapviewer *x, t_symbol *s, t_symbol *msg, void *sender, void *data)
{
    // Changes to the box's own attributes must still reach jbox_notify, hence the test against x.
    // Those of other senders end here, whether or not they cause a redraw.
    if (msg == sym("attr_modified") && sender && sender != x) {
        t_symbol *name = data ? static_cast<t_symbol *>(object_method(data, sym("getname"))) : nullptr;
        // The sender is the probe, and so the row id as it stands. A message without data leaves
        // name null, which matches neither symbol.
        if (name == sym("lastmessage") || name == sym("flags"))
            jdataview_redrawrow(x->dv, sender);
        return;
    }
    jbox_notify(&x->box, s, msg, sender, data);
}

/* ---- Column widths, kept in the preferences folder ---- */

constexpr const char *k_widths_file = "tapwindow.vylpref";

/* A file that cannot be read, or a width that is no number or out of its
   column's range, leaves the default. */
void restore_widths(t_jdataview *dv)
{
    short folder = 0;
    t_dictionary *d = nullptr;
    if (preferences_path(nullptr, 0, &folder) != 0 || dictionary_read(k_widths_file, folder, &d) != KERNEL_ERR_NONE ||
        !d)
        return;
    for (const TableColumn &c : k_columns) {
        t_atom_long width = 0;
        long count = 0;
        t_atom *atoms = nullptr;
        if (dictionary_getatoms(d, sym(c.name), &count, &atoms) != KERNEL_ERR_NONE || count != 1 ||
            atom_gettype(atoms) != ATOMTYPE_LONG)
            continue;
        width = atom_getlong(atoms);
        // The range is that of the present table, so a width saved under other limits is dropped:
        // for "action" 40 to 100 is accepted, and a stored 120 leaves the column as make_dataview
        // built it.
        if (width >= c.least && width <= c.most)
            jcolumn_setwidth(jdataview_getnamedcolumn(dv, sym(c.name)), long(width));
    }
    object_free(d);
}

void save_widths(t_jdataview *dv)
{
    short folder = 0;
    if (preferences_path(nullptr, 1, &folder) != 0)
        return;
    // Built anew at each save, not merged with the old file. A column that is not found is left
    // out, and restore_widths then keeps its default.
    t_dictionary *d = dictionary_new();
    for (const TableColumn &c : k_columns)
        if (t_jcolumn *column = jdataview_getnamedcolumn(dv, sym(c.name)))
            dictionary_appendlong(d, sym(c.name), jcolumn_getwidth(column));
    dictionary_write(d, k_widths_file, folder);
    object_free(d);
}

/* ---- The box ---- */

/* The widths are saved each time the window's view hides. */
void tapviewer_freepatcherview(t_tapviewer *x, t_object *view)
{
    if (x->dv)
        save_widths(x->dv);
    vyl::inspector::table_freepatcherview(x, view);
}

t_jdataview *make_dataview(t_tapviewer *x)
{
    t_jdataview *dv = vyl::inspector::table_dataview(&x->box.b_ob, k_columns, std::size(k_columns));
    if (!dv)
        return nullptr;
    t_jcolumn *number = jdataview_getnamedcolumn(dv, sym("number"));
    // The columns "number" and "action" name their own handlers. These strings must match the
    // names registered in tapviewer_register, since the link is made by message name and not by
    // the compiler.
    jcolumn_setcustompaint(number, sym("number_paint"));
    jcolumn_setrowcomponentmsg(number, sym("number_rowcomponent"));
    jcolumn_setvaluemsg(number, sym("number_setvalue"), nullptr, nullptr);
    t_jcolumn *action = jdataview_getnamedcolumn(dv, sym("action"));
    jcolumn_setrowcomponentmsg(action, sym("action_rowcomponent"));
    jcolumn_setvaluemsg(action, sym("action_setvalue"), nullptr, nullptr);
    return dv;
}

void *tapviewer_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = nullptr;
    auto *x = vyl::inspector::table_box_new<t_tapviewer>(s_class, argc, argv, 18, &d);
    if (!x)
        return nullptr;
    x->dv = make_dataview(x);
    // Done before the height is set below, so that a row height coming from the dictionary is the
    // one the data view gets.
    attr_dictionary_process(x, d);
    if (x->dv) {
        // The data view takes whole numbers: a row height of 18.7 becomes 18.
        jdataview_setheight(x->dv, long(x->rowheight));
        restore_widths(x->dv);
    }
    // Must be set before the loop, since add_row does nothing without it.
    s_instance = x;
    // The listener is not yet set, so the probes that already exist are given their rows here.
    for (t_object *tap : wiretap_all())
        add_row(tap);
    wiretap_setlistener(&k_listener);
    jbox_ready(&x->box);
    return x;
}

void tapviewer_free(t_tapviewer *x)
{
    // A table made later may have taken over s_instance; the listener then serves that one and
    // must stay.
    if (s_instance == x) {
        // The listener goes first, so no callback adds a row while the probes are being detached.
        // After the loop they no longer notify a box that is about to be freed.
        wiretap_setlistener(nullptr);
        for (t_object *tap : wiretap_all())
            object_detach_byptr(x, tap);
        s_instance = nullptr;
    }
    if (x->dv)
        object_free(x->dv);
    jbox_free(&x->box);
}

} // namespace

// Null until a table has been made, and again once that table is freed.
t_object *tapviewer_instance(void)
{
    return s_instance ? &s_instance->box.b_ob : nullptr;
}

void tapviewer_register(void)
{
    if (s_class)
        return;
    t_class *c = class_new("tapviewer", as_method(tapviewer_new), as_method(tapviewer_free), sizeof(t_tapviewer),
                           nullptr, ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, 0x42000);
    // All are registered as ATOMTYPE_CANT: their arguments are passed as they are, with no check
    // of type or number, so each signature must match what the sender of the message passes.
    const struct {
        method fn;
        const char *name;
    } messages[] = {
        {as_method(tapviewer_getcelltext), "getcelltext"},
        {as_method(tapviewer_getcellvalue), "getcellvalue"},
        {as_method(tapviewer_getcellmenu), "getcellmenu"},
        {as_method(tapviewer_getrowobject), "getrowobject"},
        {as_method(tapviewer_nothing), "selected"},
        {as_method(tapviewer_nothing), "unselected"},
        {as_method(tapviewer_columnclue), "columnclue"},
        {as_method(tapviewer_number_paint), "number_paint"},
        {as_method(tapviewer_number_rowcomponent), "number_rowcomponent"},
        {as_method(tapviewer_number_setvalue), "number_setvalue"},
        {as_method(tapviewer_action_rowcomponent), "action_rowcomponent"},
        {as_method(tapviewer_action_setvalue), "action_setvalue"},
        {as_method(tapviewer_notify), "notify"},
    };
    for (const auto &m : messages)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
    // The shared table code reaches these two fields by byte offset. They may move within the
    // struct, but a change of their types would not be noticed here.
    vyl::inspector::table_addboxmessages(c, long(offsetof(t_tapviewer, dv)), long(offsetof(t_tapviewer, rowheight)),
                                         as_method(&vyl::inspector::table_newpatcherview<t_tapviewer>),
                                         as_method(tapviewer_freepatcherview));
    class_register(sym("box"), c);
    s_class = c;
}
