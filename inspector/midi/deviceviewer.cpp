/*
 * The MIDI Setup window: its table box ("deviceviewer"), with the
 * sections "Inputs" and "Outputs" and a row per port that is not
 * delete-marked (the row id is the port's record), and its owner
 * ("midisetup"), one at a time, which keeps the window's rectangle for the
 * next opening.  Edits go to the MIDI system, which tells every MIDI
 * object of the port.
 */
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "vyl/attr_dictionary.h"
#include "vyl/defer.h"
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
#include "vyl/internal/midi_hooks.h"
#include "vyl/internal/midisystem.h"
#include "vyl/internal/midisetup.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/table_window.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/patcherview.h"

namespace {

// Shows the MIDI ports in a data view whose row ids are pointers to the MIDI system's own port
// records, so cells read live data and an edit changes the record itself. midisetup_show makes the
// owner, which makes the patcher and then the box; the box's constructor builds the columns and
// two sections, fills them and attaches to the MIDI system. From then on, port messages redraw or
// remove single rows, while "sysmidi_changed" empties and refills both sections. The data view
// reaches the cell functions by message name, so the names given to the columns must match those
// registered on the class. s_viewer and s_setup point to the current box and owner and are cleared
// as these go; s_rect outlives both.
struct t_deviceviewer {
    t_jbox box;
    t_jdataview *dv;
    t_jsection *inputs;
    t_jsection *outputs;
    double rowheight;
};

// The owner frees neither pointer itself; midisetup_notify sets both to null once the patcher
// reports that it is going away.
struct t_midisetup {
    t_object ob;
    t_object *viewer;
    t_object *patcher;
};

t_class *s_viewer_class = nullptr;
t_class *s_setup_class = nullptr;
t_deviceviewer *s_viewer = nullptr;
t_midisetup *s_setup = nullptr;
t_rect s_rect = {300, 100, 386, 400};

// Equal text gives the same symbol pointer, which is why column and message names can be compared
// with == throughout.
t_symbol *sym(const char *text)
{
    return gensym(text);
}

t_midiportinfo *port_of(t_rowref row)
{
    return static_cast<t_midiportinfo *>(row);
}

/* The direction of a row's port: 1 when the input list holds it. */
long direction_of(t_midiportinfo *port)
{
    // A record does not tell its direction here, so the input list is searched for its address. A
    // port that is not found there counts as an output, even if it is in neither list. The array
    // belongs to the caller and is freed after the search.
    t_midiportinfo **ports = nullptr;
    const long n = sysmidi_getindexedports(1, &ports);
    const bool input = ports && std::find(ports, ports + n, port) != ports + n;
    sysmem_freeptr(ports);
    return input ? 1 : 0;
}

using vyl::inspector::TableColumn;
// The first string of each entry is the name the cell functions and make_dataview compare with, so
// renaming one means changing it there too. The starting widths add up to 40 + 40 + 180 + 60 + 60
// = 380.
constexpr TableColumn k_columns[] = {
    {"enable", "On", 40, 21, 50, false},      {"mappingenable", "Map", 40, 21, 50, false},
    {"name", "Name", 180, 50, 280, true},     {"abbrev", "Abbrev", 60, 30, 140, true},
    {"offset", "Offset", 60, 30, 100, false},
};

// Only adds rows: on a table that already has some, empty must run first or ports would be listed
// twice. The sections must exist by then.
void fill(t_deviceviewer *x)
{
    for (long isinput : {1L, 0L}) {
        t_midiportinfo **ports = nullptr;
        const long n = sysmidi_getindexedports(isinput, &ports);
        for (long k = 0; k < n; ++k)
            jdataview_addrowtosection(x->dv, isinput ? x->inputs : x->outputs, ports[k]);
        sysmem_freeptr(ports);
    }
}

// Takes the rows out but keeps the sections, so x->inputs and x->outputs stay valid for the fill
// that follows.
void empty(t_deviceviewer *x)
{
    for (t_jsection *section : {x->inputs, x->outputs}) {
        long count = 0;
        t_rowref *rows = jdataview_section_getallrows(x->dv, section, &count);
        if (rows && count)
            jdataview_deleterowsfromsection(x->dv, section, count, rows);
        sysmem_freeptr(rows);
    }
}

/* ---- Cells ---- */

void deviceviewer_getcelltext(t_deviceviewer *, t_symbol *colname, t_rowref row, char *text, long size)
{
    t_midiportinfo *p = port_of(row);
    if (!text || size <= 0)
        return;
    // A column without a branch below leaves this empty. Letters run from 1 for "a" to 26 for "z",
    // and other numbers show "-". The offset appears in full, so a stored 32 reads "32" and not
    // its step, 2.
    std::string out;
    if (colname == sym("name"))
        out = p->p_name ? p->p_name->s_name : "";
    else if (colname == sym("abbrev"))
        out = p->p_abbrev >= 1 && p->p_abbrev <= 26 ? std::string(1, char('a' + p->p_abbrev - 1)) : "-";
    else if (colname == sym("offset"))
        out = std::to_string(p->p_offset);
    std::snprintf(text, size_t(size), "%s", out.c_str());
}

// Answers in the units the setvalue functions take: the letter's number, and the offset as a step
// of 16, so a stored 48 is answered as 3. The name column has no value and sets the count to 0.
void deviceviewer_getcellvalue(t_deviceviewer *, t_symbol *colname, t_rowref row, long *count, t_atom *values)
{
    t_midiportinfo *p = port_of(row);
    *count = 1;
    if (colname == sym("enable"))
        atom_setlong(values, p->p_enabled ? 1 : 0);
    else if (colname == sym("mappingenable"))
        atom_setlong(values, p->p_mapping ? 1 : 0);
    else if (colname == sym("abbrev"))
        atom_setlong(values, p->p_abbrev);
    else if (colname == sym("offset"))
        atom_setlong(values, p->p_offset / 16);
    else
        *count = 0;
}

void deviceviewer_getcellmenu(t_deviceviewer *, t_symbol *colname, t_rowref row, long *count, t_atom *items,
                              char **enabled, long *current)
{
    // *count brings in the room in the items array and takes out the number filled, so it is read
    // before being zeroed.
    const long room = *count;
    *count = 0;
    t_midiportinfo *p = port_of(row);
    std::vector<std::pair<std::string, bool>> entries;
    if (colname == sym("abbrev")) {
        const long isinput = direction_of(p);
        // This entry takes position 0, the number for no letter, so that each letter's position
        // equals its number: "c" is item 3, and p_abbrev can serve directly as the current item.
        entries.push_back({"_", true});
        // A letter is enabled only while sysmidi_abbrevtoport finds no port for it in this port's
        // direction.
        for (long letter = 1; letter <= 26; ++letter)
            entries.push_back({std::string(1, char('a' + letter - 1)), !sysmidi_abbrevtoport(letter, isinput)});
        if (current)
            *current = p->p_abbrev;
    } else if (colname == sym("offset")) {
        // Twenty steps, 0 to 19, the same range deviceviewer_offset_setvalue accepts.
        for (long k = 0; k < 20; ++k)
            entries.push_back({std::to_string(k), true});
        if (current)
            *current = p->p_offset / 16;
    } else {
        return;
    }
    vyl::inspector::table_fillmenu(entries, room, count, items, enabled);
}

long deviceviewer_getcellindentlevel(t_deviceviewer *, t_symbol *, t_rowref)
{
    return 1;
}

void deviceviewer_textstyle(t_deviceviewer *, t_symbol *, t_rowref row, long *style, long *)
{
    // With the bit clear, *style keeps whatever the data view put there.
    if (port_of(row)->p_displayflags & 4)
        *style = 2;
}

// Registered under two message names, so the "enable" and "mappingenable" columns share it;
// menu_component does the same for "abbrev" and "offset".
void checkbox_component(t_deviceviewer *, t_symbol *, t_rowref, long *kind, long *options, t_symbol **)
{
    *kind = JCOLUMN_COMPONENT_CHECKBOX;
    *options = 0;
}

void menu_component(t_deviceviewer *, t_symbol *, t_rowref, long *kind, long *options, t_symbol **)
{
    *kind = JCOLUMN_COMPONENT_MENU;
    *options = 9;
}

/* Every edit ends the same way: the MIDI objects of the port hear of it
   and the row redraws. */
void changed(t_deviceviewer *x, t_midiportinfo *p)
{
    // Must run after the record has its new value, since the port's objects are told to update
    // from here.
    sysmidi_updateobjects(p, direction_of(p));
    jdataview_redrawrow(x->dv, p);
}

void deviceviewer_enable_setvalue(t_deviceviewer *x, t_symbol *, t_rowref row, long argc, t_atom *argv)
{
    if (argc < 1 || !argv)
        return;
    // Enabling goes through the MIDI system instead of setting the field here, unlike the letter
    // and offset edits below. Any nonzero value counts as on.
    sysmidi_doportenable(port_of(row), atom_getlong(argv) != 0);
    changed(x, port_of(row));
}

void deviceviewer_mapping_setvalue(t_deviceviewer *x, t_symbol *, t_rowref row, long argc, t_atom *argv)
{
    if (argc < 1 || !argv)
        return;
    sysmidi_domappingenable(port_of(row), atom_getlong(argv) != 0, direction_of(port_of(row)));
    changed(x, port_of(row));
}

void deviceviewer_abbrev_setvalue(t_deviceviewer *x, t_symbol *, t_rowref row, long argc, t_atom *argv)
{
    // A missing argument becomes -1 and so fails the same range check as a bad one. Zero passes
    // and removes the letter.
    const t_atom_long letter = argc >= 1 && argv ? atom_getlong(argv) : -1;
    if (letter < 0 || letter > 26)
        return;
    port_of(row)->p_abbrev = short(letter);
    changed(x, port_of(row));
}

void deviceviewer_offset_setvalue(t_deviceviewer *x, t_symbol *, t_rowref row, long argc, t_atom *argv)
{
    const t_atom_long step = argc >= 1 && argv ? atom_getlong(argv) : -1;
    if (step < 0 || step > 19)
        return;
    // Step 5 is stored as 80, which getcellvalue divides back to 5. The largest step gives 304,
    // well within a short.
    port_of(row)->p_offset = short(16 * step);
    changed(x, port_of(row));
}

/* A port of the same id, name and direction redraws; a deleted one's row
   goes. */
void deviceviewer_portupdate(t_deviceviewer *x, t_midiportinfo *port)
{
    // The lookup filters out ports that have no row in this table, for which the answer is
    // negative.
    if (port && jdataview_row2id(x->dv, port, nullptr) >= 0)
        jdataview_redrawrow(x->dv, port);
}

void deviceviewer_portdeleted(t_deviceviewer *x, t_midiportinfo *port)
{
    if (port)
        jdataview_deleterow(x->dv, port);
}

void deviceviewer_notify(t_deviceviewer *x, t_symbol *s, t_symbol *msg, void *sender, void *data)
{
    // Any part of the port list may differ now, so the rows are rebuilt instead of compared. The
    // message ends here; others go on to the box's own handling.
    if (msg == sym("sysmidi_changed")) {
        empty(x);
        fill(x);
        return;
    }
    jbox_notify(&x->box, s, msg, sender, data);
}

/* ---- The box ---- */

t_jdataview *make_dataview(t_deviceviewer *x)
{
    t_jdataview *dv = vyl::inspector::table_dataview(&x->box.b_ob, k_columns, std::size(k_columns));
    if (!dv)
        return nullptr;
    // The "name" column is absent, so it gets neither a component nor a setvalue message and its
    // cells only show text.
    const struct {
        const char *column, *component, *setvalue;
    } edits[] = {
        {"enable", "enable_rowcomponent", "enable_setvalue"},
        {"mappingenable", "mapping_rowcomponent", "mapping_setvalue"},
        {"abbrev", "abbrev_rowcomponent", "abbrev_setvalue"},
        {"offset", "offset_rowcomponent", "offset_setvalue"},
    };
    for (const auto &e : edits) {
        t_jcolumn *column = jdataview_getnamedcolumn(dv, sym(e.column));
        jcolumn_setrowcomponentmsg(column, sym(e.component));
        jcolumn_setvaluemsg(column, sym(e.setvalue), nullptr, nullptr);
    }
    for (const char *name : {"name", "abbrev", "offset"}) {
        t_jcolumn *column = jdataview_getnamedcolumn(dv, sym(name));
        jcolumn_setcelltextstylemsg(column, sym("textstyle"));
        jcolumn_setindentspacing(column, 5.0);
    }
    vyl::inspector::table_linkcolours(dv);
    // fill adds rows to these two sections, so they have to be stored before the constructor calls
    // it.
    x->inputs = jdataview_newsection(dv, str_tr("Inputs"), nullptr, nullptr, 1, 1);
    x->outputs = jdataview_newsection(dv, str_tr("Outputs"), nullptr, nullptr, 1, 1);
    return dv;
}

void *deviceviewer_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = nullptr;
    // 18 is only the default row height. The attributes read below may replace it, as with the 21
    // that table_windowbox asks for, and the data view is given the result afterwards.
    auto *x = vyl::inspector::table_box_new<t_deviceviewer>(s_viewer_class, argc, argv, 18, &d);
    if (!x)
        return nullptr;
    x->dv = make_dataview(x);
    attr_dictionary_process(x, d);
    if (x->dv) {
        jdataview_setheight(x->dv, long(x->rowheight));
        fill(x);
    }
    // Attaching is what brings "sysmidi_changed" to deviceviewer_notify; deviceviewer_free undoes
    // it first, so no notice reaches a box that is half torn down.
    if (t_object *sysmidi = sysmidi_getinstance())
        object_attach_byptr_register(x, sysmidi, sym("nobox"));
    s_viewer = x;
    jbox_ready(&x->box);
    return x;
}

void deviceviewer_free(t_deviceviewer *x)
{
    if (t_object *sysmidi = sysmidi_getinstance())
        object_detach_byptr(x, sysmidi);
    // A newer box may have taken the place since, and then it must stay.
    if (s_viewer == x)
        s_viewer = nullptr;
    if (x->dv)
        object_free(x->dv);
    jbox_free(&x->box);
}

void register_viewer()
{
    t_class *c = class_new("deviceviewer", as_method(deviceviewer_new), as_method(deviceviewer_free),
                           sizeof(t_deviceviewer), nullptr, ATOMTYPE_GIMME, 0);
    // Marks the class as built from a dictionary, which table_box_new needs: without one it makes
    // no box.
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, 0x42000);
    const struct {
        method fn;
        const char *name;
    } messages[] = {
        {as_method(deviceviewer_getcelltext), "getcelltext"},
        {as_method(deviceviewer_getcellvalue), "getcellvalue"},
        {as_method(deviceviewer_getcellmenu), "getcellmenu"},
        {as_method(deviceviewer_getcellindentlevel), "getcellindentlevel"},
        {as_method(deviceviewer_textstyle), "textstyle"},
        {as_method(checkbox_component), "enable_rowcomponent"},
        {as_method(checkbox_component), "mapping_rowcomponent"},
        {as_method(menu_component), "abbrev_rowcomponent"},
        {as_method(menu_component), "offset_rowcomponent"},
        {as_method(deviceviewer_enable_setvalue), "enable_setvalue"},
        {as_method(deviceviewer_mapping_setvalue), "mapping_setvalue"},
        {as_method(deviceviewer_abbrev_setvalue), "abbrev_setvalue"},
        {as_method(deviceviewer_offset_setvalue), "offset_setvalue"},
        {as_method(deviceviewer_portupdate), "inportupdate"},
        {as_method(deviceviewer_portupdate), "outportupdate"},
        {as_method(deviceviewer_portdeleted), "inportdeleted"},
        {as_method(deviceviewer_portdeleted), "outportdeleted"},
        {as_method(deviceviewer_notify), "notify"},
    };
    // ATOMTYPE_CANT marks these as direct C calls with untyped arguments, which cannot be sent as
    // ordinary messages from a patcher.
    for (const auto &m : messages)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
    vyl::inspector::table_addboxmessages<t_deviceviewer>(c);
    class_register(sym("box"), c);
    s_viewer_class = c;
}

/* ---- The window's owner ---- */

void make_window(t_midisetup *x)
{
    x->patcher = vyl::inspector::table_windowpatcher(&x->ob, s_rect, "MIDI Setup");
    if (x->patcher)
        x->viewer = vyl::inspector::table_windowbox(&x->ob, x->patcher, "deviceviewer", s_rect, ".87 .97 .89 1.0");
}

void free_later(t_object *x, t_symbol *, short, t_atom *)
{
    object_free(x);
}

void midisetup_notify(t_midisetup *x, t_symbol *, t_symbol *msg, void *sender, void *)
{
    // The sender is tested first, so that only this window's patcher can change s_rect.
    // table_followrect both records the rectangle and tells whether the patcher is being freed;
    // anything but a free ends here.
    if (sender != x->patcher || !vyl::inspector::table_followrect(x->patcher, msg, &s_rect))
        return;
    // Everything is forgotten before the owner itself is freed, so a midisetup_show in between
    // makes a new owner instead of using this one.
    x->patcher = x->viewer = nullptr;
    if (s_setup == x)
        s_setup = nullptr;
    // The owner is still inside its own notification, so freeing it waits for the low-priority
    // queue.
    defer_low(x, as_method(free_later), nullptr, 0, nullptr);
}

void *midisetup_new()
{
    return object_alloc(s_setup_class);
}

void invalidate()
{
    // Without a table there is nothing to redraw. The null row means the request is not tied to
    // one port.
    if (s_viewer)
        jdataview_redrawrow(s_viewer->dv, nullptr);
}

} // namespace

void midisetup_initclass(void)
{
    // midisetup_show calls this too, so a second call must not register the classes again.
    if (s_setup_class)
        return;
    register_viewer();
    s_setup_class = class_new("midisetup", as_method(midisetup_new), nullptr, sizeof(t_midisetup), nullptr, 0);
    class_addmethod(s_setup_class, as_method(midisetup_notify), "notify", ATOMTYPE_CANT, 0);
    class_register(sym("nobox"), s_setup_class);
    g_midi_hooks.setup_show = midisetup_show;
    g_midi_hooks.setup_invalidate = invalidate;
}

void midisetup_show(void)
{
    midisetup_initclass();
    // An existing owner is reused, so asking again only brings its window to the front.
    if (!s_setup) {
        s_setup = static_cast<t_midisetup *>(object_new(sym("nobox"), sym("midisetup")));
        if (!s_setup)
            return;
        make_window(s_setup);
    }
    if (s_setup->patcher)
        object_method(s_setup->patcher, sym("front"));
}

t_object *midisetup_viewer(void)
{
    return s_viewer ? &s_viewer->box.b_ob : nullptr;
}
