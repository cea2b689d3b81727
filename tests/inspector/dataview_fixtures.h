// What the data view tests share: a client object that answers from
// tables the test fills (texts and values by column and row) and records
// the messages it gets, a view that records the notifications its data
// view sends it, a patcher view that keeps what a box hands it, and a
// fixture that makes a data view with the client.
#ifndef VYL_TESTS_DATAVIEW_FIXTURES_H
#define VYL_TESTS_DATAVIEW_FIXTURES_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "patcher_fixtures.h"
#include "vyl/atom_format.h"
#include "vyl/attribute.h"
#include "vyl/memory.h"
#include "vyl/string_object.h"
#include "vyl/internal/jdataview.h"
#include "vyl/internal/jed.h"
#include "vyl/internal/jed_hooks.h"
#include "vyl/jdataview.h"

namespace dataviewtest {

// A row reference here is a plain number carried in a pointer, and it must not be dereferenced.
// Number 0 becomes the null reference, which client_record() leaves out of its line, so tests
// number their rows from 1.
inline t_rowref row(long n)
{
    return reinterpret_cast<t_rowref>(static_cast<intptr_t>(n));
}

inline long number_of(t_rowref rowid)
{
    return long(reinterpret_cast<intptr_t>(rowid));
}

// ---- The recording client ----

struct Client {
    // The object holds nothing but its header. The answers live in state(), so a test can fill
    // them without reaching into the client.
    t_object ob;
};

// A cell is keyed by column name and row number. Where several maps hold the same cell,
// client_getcellvalue() takes the first that has it, in the order parsed, lists, objects, symbols,
// values.
struct ClientState {
    std::map<std::pair<std::string, long>, std::string> texts; // (column, row) -> text
    std::map<std::pair<std::string, long>, double> values;
    std::vector<std::string> heard;              // "selected one 3", "sortdata two", ...
    std::vector<long> valuecounts;               // the room each "getcellvalue" was given
    long extraatoms = 0;                         // written past the count given, as a hostile client would
    bool unterminated = false;                   // fill the whole text buffer, with no NUL
    std::map<long, std::pair<long, long>> kinds; // row -> (cell kind, option bits) for "rowcomponent"
    std::vector<std::string> menu;               // the items "getcellmenu" answers
    long ticked = -1;                            // and its ticked index
    std::map<std::pair<std::string, long>, std::string> symbols; // values that are one symbol
    std::vector<long> menurooms;                 // the room each "getcellmenu" was given
    std::map<std::pair<std::string, long>, std::vector<double>> lists; // values of several floats
    std::map<std::pair<std::string, long>, std::string> parsed; // values as message text ("440 Hz")
    std::vector<std::string> units;              // the unit symbols "getcellunitsyms" answers
    std::vector<uint32_t> filetypes;             // the types "getcellfiletypes" answers
    std::map<long, t_object *> rowobjects;       // what "getrowobject" answers by row
    std::map<std::pair<std::string, long>, t_object *> objects; // values that are one object (the test's)
};

inline ClientState &state()
{
    // One instance serves the whole test program, so whatever a test leaves here would reach the
    // next one if SetUp did not assign a new state.
    static ClientState s;
    return s;
}

inline void client_getcelltext(Client *, t_symbol *colname, t_rowref rowid, char *text, long size)
{
    ClientState &s = state();
    if (s.unterminated) {
        // Every byte up to size is overwritten, including the last, so finding the end of the text
        // is left to the caller.
        std::memset(text, 'x', size_t(size));
        return;
    }
    // A cell without an entry leaves the buffer untouched, and the caller sees what it held
    // before. A long text is cut to fit: with a size of 64, at most 63 characters and the NUL are
    // written.
    const auto found = s.texts.find({colname->s_name, number_of(rowid)});
    if (found != s.texts.end())
        std::snprintf(text, size_t(size), "%s", found->second.c_str());
}

inline void client_getcellvalue(Client *, t_symbol *colname, t_rowref rowid, long *count, t_atom *values)
{
    ClientState &s = state();
    // The room is noted first, because the branches below overwrite the count with the number of
    // atoms answered.
    s.valuecounts.push_back(*count);
    const auto text = s.parsed.find({colname->s_name, number_of(rowid)});
    if (text != s.parsed.end()) {
        // The zero count and null pointer make atom_setparse allocate the array, which is freed
        // below once copied. "440 Hz" parses to two atoms; with room for one, just 440 is copied
        // and the count becomes 1.
        long n = 0;
        t_atom *atoms = nullptr;
        atom_setparse(&n, &atoms, text->second.c_str());
        *count = std::min(*count, n);
        std::copy(atoms, atoms + *count, values);
        sysmem_freeptr(atoms);
        return;
    }
    const auto list = s.lists.find({colname->s_name, number_of(rowid)});
    if (list != s.lists.end()) {
        *count = std::min(*count, long(list->second.size()));
        // The count has already been cut to the room given, so a list of five floats asked for
        // with room for three writes three.
        for (long i = 0; i < *count; ++i)
            atom_setfloat(values + i, list->second[size_t(i)]);
        return;
    }
    const auto object = s.objects.find({colname->s_name, number_of(rowid)});
    if (object != s.objects.end()) {
        // The single-atom answers from here on do not look at the room, so the caller must offer
        // at least one atom.
        atom_setobj(values, object->second);
        *count = 1;
        return;
    }
    const auto symbol = s.symbols.find({colname->s_name, number_of(rowid)});
    if (symbol != s.symbols.end()) {
        atom_setsym(values, gensym(symbol->second.c_str()));
        *count = 1;
        return;
    }
    const auto found = s.values.find({colname->s_name, number_of(rowid)});
    if (found == s.values.end()) {
        *count = 0;
        return;
    }
    // One atom is written whatever extraatoms says; that field raises just the count reported.
    // With extraatoms at 3 the caller is told 4.
    atom_setfloat(values, found->second);
    *count = 1 + s.extraatoms;
}

inline void client_record(Client *, t_symbol *colname, t_rowref rowid, const char *what)
{
    // Parts that are null are left out, so one helper serves messages with a column and a row
    // ("selected one 3"), with a row alone ("selectedrow 3") and with neither ("unselected").
    std::string line = what;
    if (colname)
        line += std::string(" ") + colname->s_name;
    if (rowid)
        line += " " + std::to_string(number_of(rowid));
    state().heard.push_back(line);
}

inline void client_selected(Client *x, t_symbol *colname, t_rowref rowid)
{
    client_record(x, colname, rowid, "selected");
}

inline void client_selectedrow(Client *x, t_rowref rowid)
{
    client_record(x, nullptr, rowid, "selectedrow");
}

inline void client_unselected(Client *x)
{
    client_record(x, nullptr, nullptr, "unselected");
}

inline void client_sortdata(Client *x, t_symbol *colname, t_jdataview_sortrecord *record)
{
    // The record itself is not kept, just whether there was one: column two gives "sortdata two"
    // with a record and "sortdata done two" without.
    client_record(x, colname, nullptr, record ? "sortdata" : "sortdata done");
}

inline void client_rowcomponent(Client *, t_symbol *, t_rowref rowid, long *kind, long *options, t_symbol **)
{
    // For a row without an entry nothing is written, so the caller's own starting kind and options
    // stand.
    const auto found = state().kinds.find(number_of(rowid));
    if (found != state().kinds.end()) {
        *kind = found->second.first;
        *options = found->second.second;
    }
}

// "setvalue one 3 1." for the float 1 set in column one of row 3.
inline void client_setvalue(Client *x, t_symbol *colname, t_rowref rowid, long count, t_atom *values)
{
    // The change is first logged as one line and then stored, so that a later "getcellvalue" can
    // answer with what was set.
    std::string line = "setvalue";
    line += std::string(" ") + colname->s_name + " " + std::to_string(number_of(rowid));
    for (long i = 0; i < count; ++i) {
        // The log marks the atom's type: symbols are quoted, floats end in a dot, and whole
        // numbers are bare. A string object is logged by its length alone, and a long symbol is
        // cut to the buffer.
        char text[64];
        if (atom_gettype(values + i) == ATOMTYPE_OBJ && object_classname(atom_getobj(values + i)) == gensym("string"))
            std::snprintf(text, sizeof text, " <string of %zu bytes>",
                          std::strlen(string_getptr(reinterpret_cast<t_string *>(atom_getobj(values + i)))));
        else if (atom_gettype(values + i) == ATOMTYPE_SYM)
            std::snprintf(text, sizeof text, " \"%s\"", atom_getsym(values + i)->s_name);
        else if (atom_gettype(values + i) == ATOMTYPE_FLOAT)
            std::snprintf(text, sizeof text, " %g.", double(atom_getfloat(values + i)));
        else
            std::snprintf(text, sizeof text, " %ld", long(atom_getlong(values + i)));
        line += text;
    }
    state().heard.push_back(line);
    // A cell kept as message text stays one: the atoms are turned back into text and replace the
    // old entry, so the next question parses the new text.
    if (state().parsed.count({colname->s_name, number_of(rowid)})) {
        // A null pointer and a size of 0 make atom_gettext allocate the text, which is freed after
        // the copy.
        char *text = nullptr;
        long size = 0;
        atom_gettext(count, values, &size, &text, ATOM_GETTEXT_RAW_SYMBOLS);
        state().parsed[{colname->s_name, number_of(rowid)}] = text ? text : "";
        sysmem_freeptr(text);
    } else if (count > 0 && atom_gettype(values) == ATOMTYPE_SYM)
        state().symbols[{colname->s_name, number_of(rowid)}] = atom_getsym(values)->s_name;
    else if (count > 0)
        state().values[{colname->s_name, number_of(rowid)}] = atom_getfloat(values);
}

// The tooltip names the row and the cell's rectangle in the table.
inline void client_getcelltooltip(Client *, t_symbol *, t_rowref rowid, t_rect *cell, char *text, long size)
{
    std::snprintf(text, size_t(size), "row %ld at %g %g %g %g", number_of(rowid), cell->x, cell->y, cell->width,
                  cell->height);
}

inline t_object *client_getrowobject(Client *, t_rowref rowid)
{
    // The pointer is lent: the map does not own the object, and the test that put it there has to
    // free it.
    const auto found = state().rowobjects.find(number_of(rowid));
    return found == state().rowobjects.end() ? nullptr : found->second;
}

inline void client_getcellunitsyms(Client *, t_symbol *, t_rowref, long *count, t_atom **units)
{
    // The array is new on each call and passes to the caller, as no pointer to it is kept here.
    // Its one spare element keeps the allocation from being empty when there are no units.
    const auto &all = state().units;
    *count = long(all.size());
    *units = reinterpret_cast<t_atom *>(sysmem_newptrclear(long((all.size() + 1) * sizeof(t_atom))));
    for (size_t i = 0; i < all.size(); ++i)
        atom_setsym(*units + i, gensym(all[i].c_str()));
}

inline void client_getcellfiletypes(Client *, t_symbol *, t_rowref, long *count, t_fourcc **types, char *allocated)
{
    // Like the unit symbols, the array is allocated with a spare element. The flag set at the end
    // tells the caller that it was allocated and is the caller's to free.
    const auto &all = state().filetypes;
    *count = long(all.size());
    *types = reinterpret_cast<t_fourcc *>(sysmem_newptrclear(long((all.size() + 1) * sizeof(t_fourcc))));
    std::copy(all.begin(), all.end(), *types);
    *allocated = 1;
}

inline void client_getcellmenu(Client *, t_symbol *, t_rowref, long *count, t_atom *items, char **, long *current)
{
    ClientState &s = state();
    // The room is recorded before the count is cut to the items there are. Three items with room
    // for two answer two, and the ticked index is passed on unchanged, -1 by default.
    s.menurooms.push_back(*count);
    *count = std::min(*count, long(s.menu.size()));
    for (long i = 0; i < *count; ++i)
        atom_setsym(items + i, gensym(s.menu[size_t(i)].c_str()));
    *current = s.ticked;
}

inline void client_beginchange(Client *x, t_symbol *colname, t_rowref rowid)
{
    client_record(x, colname, rowid, "begin");
}

inline void client_endchange(Client *x, t_symbol *colname, t_rowref rowid)
{
    client_record(x, colname, rowid, "end");
}

// The client's own order: larger row numbers first.
inline long client_descending(t_rowref a, t_rowref b)
{
    // Nonzero lets a stand before b: 5 against 3 gives 1, and 3 against 5 gives 0. Equal numbers
    // give 1 either way round.
    return number_of(a) >= number_of(b);
}

inline t_class *client_class()
{
    // The static makes the class once, on first use, since a class name should be registered a
    // single time.
    static t_class *c = [] {
        t_class *made = class_new("tdataviewclient", as_method(+[](t_symbol *, long, t_atom *) -> void * {
                                      // The constructor finds its class by name because a lambda
                                      // turned into a plain function pointer cannot capture the
                                      // class being made.
                                      return object_alloc(class_findbyname(gensym("nobox"), gensym("tdataviewclient")));
                                  }),
                                  nullptr, sizeof(Client), nullptr, ATOMTYPE_GIMME, 0);
        // ATOMTYPE_CANT marks methods with raw C arguments, which are reached by object_method and
        // not by typed messages. The strings must match the names the data view looks up, or an
        // answer here is not found.
        class_addmethod(made, as_method(client_getcelltext), "getcelltext", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(client_getcellvalue), "getcellvalue", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(client_selected), "selected", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(client_selectedrow), "selectedrow", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(client_unselected), "unselected", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(client_sortdata), "sortdata", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(client_descending), "descending", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(client_rowcomponent), "rowcomponent", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(client_setvalue), "setvalue", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(client_beginchange), "beginchange", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(client_endchange), "endchange", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(client_getcellmenu), "getcellmenu", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(client_getcellunitsyms), "getcellunitsyms", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(client_getcellfiletypes), "getcellfiletypes", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(client_getrowobject), "getrowobject", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(client_getcelltooltip), "getcelltooltip", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// ---- A patcher view that keeps the component a box hands it ----

inline void *&contained()
{
    // The pointer is borrowed and has lost its type. Whoever reads it must cast it back to the
    // very type the box passed in; the accessor returns a reference so that a test can also clear
    // it.
    static void *component = nullptr;
    return component;
}

inline void testview_setcontainedcomponent(t_object *, t_object *, void *component)
{
    contained() = component;
}

struct TestView {
    t_object ob;
    t_object *patcher; // the "patcher" attribute
};

inline t_object *new_testview(t_object *patcher = nullptr)
{
    static t_class *c = [] {
        t_class *made = class_new("tdataviewview", as_method(+[](t_symbol *, long, t_atom *) -> void * {
                                      return object_alloc(class_findbyname(gensym("nobox"), gensym("tdataviewview")));
                                  }),
                                  nullptr, sizeof(TestView), nullptr, ATOMTYPE_GIMME, 0);
        class_addmethod(made, as_method(testview_setcontainedcomponent), "setcontainedcomponent", ATOMTYPE_CANT, 0);
        // The attribute reads the struct field by its offset, so code that asks the view for its
        // "patcher" gets what new_testview() stores below.
        class_addattr(made, attr_offset_new("patcher", gensym("object"), 0, nullptr, nullptr,
                                            offsetof(TestView, patcher)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *view = static_cast<TestView *>(object_alloc(c));
    // The patcher is borrowed: the class has no free function, so freeing the view leaves the
    // patcher alone. Without an argument the attribute holds null.
    view->patcher = patcher;
    return &view->ob;
}

// ---- A view that records what its data view tells it ----

class RecordingPeer : public vyl::inspector::DataViewPeer {
public:
    explicit RecordingPeer(t_jdataview *dv) : dataview(dv) {}
    ~RecordingPeer() override
    {
        // Peer and data view may go in either order. If the data view goes first, forgetDataView()
        // clears the pointer and this is skipped; otherwise the data view must drop the peer here
        // or be left with a dangling pointer.
        if (dataview)
            jdataview_forgetpeer(dataview, this);
    }

    // The peer gives itself as a non-null component pointer. It is not a juce::Component, so
    // nothing may cast it to one.
    void *getContainedComponent() override { return this; }
    t_object *getPatcherView() override { return view; }
    void handleNotification(t_jdataview *, t_symbol *name, void *data) override
    {
        // The name is logged before the data is looked at, so notifications without special
        // handling are counted too. What data points to depends on the name, which is why the
        // casts stand behind comparisons.
        heard.push_back(name->s_name);
        if (name == gensym("cellenabled"))
            enabled.push_back(static_cast<t_celldesc *>(data)->extra);
        if (name == gensym("rowenabled")) {
            const auto *cell = static_cast<t_celldesc *>(data);
            // The notification gives a section and an index in it, which are turned into the row
            // id at once, so the entry still names the same row after a sort moves it.
            rowEnabled[jdataview_id2row(dataview, cell->section, cell->row)] = cell->extra;
        }
        if (name == gensym("sortcolumn"))
            sortedBy = static_cast<t_jcolumn *>(data);
        if (name == gensym("selectcell")) { // as a table selects the cell's row alone
            const auto *cell = static_cast<t_celldesc *>(data);
            selection = {jdataview_id2row(dataview, cell->section, cell->row)};
        }
    }
    void patchervis(t_object *v) override { view = v; }
    void patcherinvis(t_object *) override { view = nullptr; }
    void obscuring(t_object *, bool) override {}
    void forgetDataView() override { dataview = nullptr; }
    void repaintView() override {}
    void applyScrollBars(const t_setscroll &) override {}
    long getSelection(t_rowref **rows) override
    {
        *rows = nullptr;
        // With nothing selected the caller gets 0 and a null array. Otherwise the array is a fresh
        // copy that the caller has to free, so later changes to the selection do not touch it.
        if (selection.empty())
            return 0;
        *rows = reinterpret_cast<t_rowref *>(sysmem_newptrclear((selection.size() + 1) * sizeof(t_rowref)));
        std::copy(selection.begin(), selection.end(), *rows);
        return long(selection.size());
    }
    long selectedRowCount() override { return long(selection.size()); }
    bool hasSelection() override { return !selection.empty(); }
    void deselect() override { selection.clear(); }
    void selectRow(t_rowref rowid, bool exclusive) override
    {
        if (exclusive)
            selection.clear();
        // Rows are added without a check for duplicates: selecting the same row twice without
        // exclusive gives a count of 2.
        selection.push_back(rowid);
    }
    void scrollToSection(t_jsection *) override {}
    void forceCellVisible(t_celldesc *) override {}
    // Returns 0, for no column, until a "sortcolumn" notification has come and the test has set
    // reportsSort.
    int getSortColumn() override { return reportsSort && sortedBy ? jcolumn_getid(sortedBy) : 0; }
    int getColumnIdOfIndex(int, bool) override { return 0; }
    int getVisibleIndexOfColumn(int) override { return -1; }
    void appendColumnInfo(struct dictionary *) override {}
    bool getScrollValues(bool horizontal, double values[4]) override
    {
        // There is a vertical bar at most, so a horizontal question is refused even when scrolls
        // is set, and values stays untouched.
        if (horizontal || !scrolls)
            return false;
        std::copy(scroll, scroll + 4, values);
        return true;
    }
    void setScrollValues(bool horizontal, double start, double size) override
    {
        // Just the start and size change; the range stays. From the defaults, a start of 200 with
        // a size of 50 leaves 0, 1000, 200, 50.
        if (!horizontal && scrolls) {
            scroll[2] = start;
            scroll[3] = size;
        }
    }
    // A cell's text editor as the view reports it: open, with text highlighted.
    bool enableCellTextMenu(bool whole) override { return editorOpen && (whole || highlighted); }
    void cellCut() override {}
    void cellCopy() override { ++editorCopies; }
    void cellPaste() override {}

    long count(const char *name) const { return long(std::count(heard.begin(), heard.end(), std::string(name))); }

    // Not owned, and null once the data view has gone.
    t_jdataview *dataview;
    t_object *view = nullptr;
    bool editorOpen = false, highlighted = false;
    // A view with a vertical scroll bar (min, max, start, size), and one
    // that reports the column it sorts by.
    bool scrolls = false, reportsSort = false;
    double scroll[4] = {0, 1000, 0, 100};
    int editorCopies = 0; // copies handed to the open editor
    std::vector<std::string> heard;
    std::vector<long> enabled; // the flag of each "cellenabled"
    std::map<t_rowref, long> rowEnabled; // each row's last "rowenabled" flag
    std::vector<t_rowref> selection;
    t_jcolumn *sortedBy = nullptr;
};

inline RecordingPeer *&last_peer()
{
    static RecordingPeer *peer = nullptr;
    return peer;
}

inline vyl::inspector::DataViewPeer *make_recording_peer(t_jdataview *dv, t_object *)
{
    // The fixture has to delete the peer, since last_peer() merely remembers the newest one. The
    // patcher view passed in is not used, because the peer learns its view through patchervis().
    last_peer() = new RecordingPeer(dv);
    return last_peer();
}

// ---- The fixture ----

class DataViewTest : public patchertest::PatcherTest {
protected:
    static void SetUpTestSuite()
    {
        // Static functions do not override, and GoogleTest runs just the one it finds for the
        // fixture, so the base version must be called by hand.
        PatcherTest::SetUpTestSuite();
        jdataview_initclass();
    }
    void SetUp() override
    {
        PatcherTest::SetUp();
        state() = ClientState();
        client = static_cast<t_object *>(object_alloc(client_class()));
        dv = jdataview_new();
        jdataview_setclient(dv, client);
        // The maker is a global setting that has to be in place before a view is shown. A derived
        // fixture that wants another maker sets it after calling this SetUp.
        jdataview_setpeermaker(make_recording_peer);
        last_peer() = nullptr;
    }
    void TearDown() override
    {
        // The peers go first, while the data view still exists for their destructors to sign off
        // from. The client outlives the data view that refers to it, and the views go last.
        for (RecordingPeer *peer : peers)
            delete peer;
        peers.clear();
        // A test may free the data view itself if it then sets dv to null.
        if (dv)
            object_free(dv);
        object_free(client);
        for (t_object *view : views)
            object_free(view);
        views.clear();
        // The maker outlives the fixture, so the default is put back for tests that do not set
        // their own.
        jdataview_setpeermaker(vyl::inspector::dataview_defaultpeermaker());
        PatcherTest::TearDown();
    }

    // A view of the data view, as a patcher view showing its box makes it.
    RecordingPeer *show()
    {
        t_object *view = new_testview();
        views.push_back(view);
        jdataview_patchervis(dv, view, nullptr);
        // Showing the data view has just made this peer. Keeping it in the list is what gets it
        // deleted in TearDown, so the caller must not delete it.
        peers.push_back(last_peer());
        return last_peer();
    }
    // The ids of a section's rows, in order.
    std::vector<long> rows_of(t_jsection *section)
    {
        std::vector<long> rows;
        // Positions in the section are turned into row ids, so the result follows the present sort
        // order.
        for (long i = 0, n = jdataview_section_getnumrows(dv, section); i < n; ++i)
            rows.push_back(number_of(jdataview_id2row(dv, section, i)));
        return rows;
    }
    // The clocks and queues run as if ms had passed.
    static void let_time_pass(double ms)
    {
        double time = 0.0;
        scheduler_gettime(scheduler_getglobal(), &time);
        time += ms;
        // The clocks run before the queue, so work that a clock puts in the queue is done within
        // the same call.
        sched_takepoll(1, &time);
        sched_dequeue();
    }
    void add_rows(t_jsection *section, std::initializer_list<long> numbers)
    {
        for (long n : numbers)
            jdataview_addrowtosection(dv, section, row(n));
    }

    t_object *client = nullptr;
    t_jdataview *dv = nullptr;
    std::vector<RecordingPeer *> peers;
    std::vector<t_object *> views;
};

// The text windows ("jed") opened while these run: without a display a
// text window has no view, so the hook that would make one catches it.
struct ShownText {
    std::string title, text;
};

inline t_object *&last_jed()
{
    // Holds the newest window alone: a second one opened before take_text_window() replaces the
    // first here.
    static t_object *made = nullptr;
    return made;
}

inline void catch_text_windows()
{
    jed_initclass();
    // Returning null means no view was made, while the window object itself lives on for
    // take_text_window() to read. The hook stays installed after the test that set it.
    g_jed_hooks.view_new = [](t_object *jed) -> t_jed_view * {
        last_jed() = jed;
        return nullptr;
    };
}

/* What the last text window shows; the window is freed. */
inline ShownText take_text_window()
{
    ShownText shown;
    t_object *jed = last_jed();
    // Both strings are empty when no window was opened since the last call.
    if (!jed)
        return shown;
    t_symbol *title = object_attr_getsym(jed, gensym("title"));
    shown.title = title ? title->s_name : "";
    char *text = nullptr;
    object_method(jed, gensym("gettext"), &text);
    // The text is copied before its buffer and the window are freed, and a null text reads as
    // empty.
    shown.text = text ? text : "";
    sysmem_freeptr(text);
    object_free(jed);
    // Clearing the pointer keeps a second call from reading and freeing the same window again.
    last_jed() = nullptr;
    return shown;
}

} // namespace dataviewtest

#endif
