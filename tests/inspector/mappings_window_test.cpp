// The Mappings window of a patcher's mapping table, headless: the tab it
// opens on, what its cells show and allow, edits that are one undoable
// step each and keep the mapping selected, the tab filtering the rows and
// switching the learnt source type, and its commands.
#include "dataview_fixtures.h"
#include "mapping_fixtures.h"
#include "param_map_window_record.h"
#include "temp_home.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/panelboxes.h"
#include "vyl/internal/param_windows.h"
#include "vyl/jdataview.h"

namespace paramtest {
namespace {

using vyl::params::MapInfo;
using vyl::paramwindows::t_parameter_map_window;
using vyl::paramwindows::t_parameter_map_windata;

// Fixture that puts the window on top of MappingTest's patcher and mapping table. A test adds
// mappings, calls open(), changes cells or sends commands, then calls refreshed() before it reads
// rows again. Peers and views are collected in vectors because one test opens the window twice,
// and TearDown has to free those of both openings.
class MappingsWindow : public MappingTest {
protected:
    void SetUp() override
    {
        MappingTest::SetUp();
        home = std::make_unique<TempHome>();
        jdataview_initclass();
        panelboxes_initclass();
        parameter_map_window_initclass();
        // Has to be in place before open(), since the peer is made while the view is being set up.
        // The setting is global, so TearDown puts the default maker back.
        jdataview_setpeermaker(dataviewtest::make_recording_peer);
        const t_jrgba grey = {0.55, 0.55, 0.55, 1};
        jcolor_initclass();
        // The same 0.55 grey is compared with the text colour of disabled cells further down.
        jcolor_new(gensym("inspector_disabled_text"), &grey, nullptr, 0, nullptr, nullptr);
        // The patcher's name ends up in the window title, "Mappings in synth".
        object_attr_setsym(patcher, gensym("name"), gensym("synth"));
        number("gain", 0, 10);
        number("level", 0, 10);
    }
    void TearDown() override
    {
        // The window goes first, and the queue is run while peers and views still exist, so that
        // work the window left behind cannot meet a freed one.
        if (window)
            object_free(&window->ob);
        window = nullptr;
        sched_dequeue();
        for (dataviewtest::RecordingPeer *p : peers)
            delete p;
        peers.clear();
        for (t_object *v : views)
            object_free(v);
        views.clear();
        jdataview_setpeermaker(vyl::inspector::dataview_defaultpeermaker());
        MappingTest::TearDown();
        home.reset();
    }

    // Opens the window and shows its table in a recording view.
    void open()
    {
        window = reinterpret_cast<t_parameter_map_window *>(parameter_map_showmappings(patcher));
        ASSERT_NE(window, nullptr);
        t_object *view = dataviewtest::new_testview();
        views.push_back(view);
        // There is no display to announce a view, so the message is sent by hand. The peer made in
        // answer is then the last one, which is why last_peer() is read straight after.
        object_method(&box()->box.b_ob, gensym("newpatcherview"), view);
        peer = dataviewtest::last_peer();
        peers.push_back(peer);
    }
    // Read through the window on each call, so after a second open() it gives the new window's
    // data and not the freed one's.
    t_parameter_map_windata *box() { return reinterpret_cast<t_parameter_map_windata *>(window->viewer); }
    t_jdataview *dv() { return box()->dv; }
    // The table refills the window after an edit; the window then selects
    // the edited mapping again, from the queue too.
    void refreshed()
    {
        // One pass is not enough: the refill runs in the first and queues the selection, which
        // runs in the second. Row pointers taken before this call must be fetched again, because
        // the refill rebuilds the rows.
        sched_dequeue();
        sched_dequeue();
    }
    std::vector<t_parameter_mapinfo *> rows()
    {
        std::vector<t_parameter_mapinfo *> out;
        // The array ends with a null entry and belongs to the caller, while the rows in it stay
        // the window's. A null array gives an empty vector.
        t_rowref *all = jdataview_getallrows(dv());
        for (long k = 0; all && all[k]; ++k)
            out.push_back(static_cast<t_parameter_mapinfo *>(all[k]));
        sysmem_freeptr(all);
        return out;
    }
    std::string text(const char *column, t_parameter_mapinfo *row)
    {
        // Starts empty, so a cell that writes nothing reads as "" and not as stray bytes.
        char out[256] = "";
        jdataview_getcelltext(dv(), gensym(column), row, out, sizeof out);
        return out;
    }
    void edit(const char *column, t_parameter_mapinfo *row, const char *typed)
    {
        long count = 0;
        t_atom *atoms = nullptr;
        // Parses the text into atoms as a typed entry would be: "3" becomes a number, "CC#7/1" a
        // symbol. The atoms are allocated here and freed after the cell has been set.
        atom_setparse(&count, &atoms, typed);
        jdataview_setcellvalue(dv(), gensym(column), row, count, atoms);
        sysmem_freeptr(atoms);
    }
    bool command_enabled(const char *command)
    {
        t_atom_long handled = 0;
        // The answer is the returned pointer, where null means disabled; handled is there because
        // the message takes it, and is not read.
        return object_method(&window->ob, gensym("updatecommand"), gensym(command), &handled) != nullptr;
    }
    void run(const char *command)
    {
        t_atom rv;
        object_method_typed(&window->ob, gensym(command), 0, nullptr, &rv);
    }

    std::unique_ptr<TempHome> home;
    // Null while no window is open, which TearDown tests before freeing.
    t_parameter_map_window *window = nullptr;
    dataviewtest::RecordingPeer *peer = nullptr; // the last window's
    std::vector<dataviewtest::RecordingPeer *> peers;
    std::vector<t_object *> views;
};

TEST_F(MappingsWindow, OpensOnTheTabOfTheMappingsThereAreWithTheShownColumns)
{
    ASSERT_EQ(map(mapping("key", "0.modifiers.-2.code.key", "gain", 0, 10)), 0);
    open();
    EXPECT_STREQ(jpatcher_get_title(window->windowpatcher)->s_name, "Mappings in synth");
    EXPECT_EQ(object_attr_getlong(window->windowpatcher, gensym("locked")), 1);
    EXPECT_EQ(window->filter, gensym("key")) << "only key mappings";
    ASSERT_NE(window->tab, nullptr);
    EXPECT_EQ(object_attr_getsym(window->tab, gensym("activetabname")), gensym("Keyboard"));
    ASSERT_EQ(rows().size(), 1u);
    std::vector<std::string> shown;
    for (long k = 0; k < jdataview_getnumcolumns(dv()); ++k) {
        t_jcolumn *c = jdataview_getnthcolumn(dv(), k);
        // Hidden columns are skipped. "type" is one of them: it is missing from the list below,
        // yet its cells can still be read by name.
        if (jcolumn_getvisible(c))
            shown.push_back(std::string(jcolumn_getlabel(c)->s_name) + " " + std::to_string(jcolumn_getwidth(c)));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"On 30", "Source 60", "Parameter 60", "Min. 50", "Max. 50",
                                               "Exponent 50", "Steps 40", "Relative Mode 70", "Trigger Mode 70",
                                               "Pickup Mode 70"}));
    // Closed by hand to open a second time. The pointer is cleared so that TearDown does not free
    // the same window again if the test stops before open().
    object_free(&window->ob);
    window = nullptr;

    ASSERT_EQ(map(mapping("midi", "7.ctrl.0.chan.midi", "level", 0, 10)), 0);
    open();
    EXPECT_EQ(window->filter, gensym("midi")) << "MIDI first when there is any";
    // The table now holds two mappings, so one row means that the key mapping is filtered out.
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0]->destination, gensym("level"));
}

TEST_F(MappingsWindow, CellsNameTheSettingsAndAKeyMappingRefusesWhatOnlyACurveHas)
{
    // The source counts channels from 0 and the cell from 1, so "7.ctrl.0.chan.midi" is shown as
    // "CC#7/1".
    MapInfo m = mapping("midi", "7.ctrl.0.chan.midi", "gain", 0, 10);
    m.relative = 1;
    m.trigger = 3;
    // No pickup mode has the number 7, so the cell must say "INVALID" and not read past the known
    // names.
    m.pickup = 7;
    ASSERT_EQ(map(m), 0);
    ASSERT_EQ(map(mapping("key", "0.modifiers.-2.code.key", "level", 0, 10)), 0);
    open();
    t_parameter_mapinfo *midi = rows()[0];
    const struct {
        const char *column, *shown;
    } cells[] = {{"active", "1"},      {"source", "CC#7/1"},   {"parameter", "gain"},
                 {"min", "0.000"},     {"max", "10.000"},      {"exponent", "1.000"},
                 {"steps", "0"},       {"relative", "Relative (1\u20136 / 127\u2013122)"},
                 {"trigger", "Retrigger"}, {"pickup", "INVALID"}, {"type", "midi"}};
    for (const auto &c : cells)
        EXPECT_EQ(text(c.column, midi), c.shown) << c.column;

    // Tabs are numbered from 0, so 1 is Keyboard.
    object_method(window->tab, gensym("int"), 1);
    ASSERT_EQ(rows().size(), 1u) << "the Keyboard tab shows the key mapping";
    t_parameter_mapinfo *key = rows()[0];
    const t_jrgba grey = {0.55, 0.55, 0.55, 1};
    for (const char *column : {"exponent", "steps", "relative", "type"}) {
        EXPECT_EQ(jdataview_getcelleditable(dv(), gensym(column), key), 0) << column;
        // Starts black, so a red of 0.55 can only come from the view. "type" refuses edits too,
        // but its colour is not compared.
        t_jrgba colour = {0, 0, 0, 1};
        jdataview_getcelltextcolor(dv(), gensym(column), key, &colour);
        if (std::string(column) != "type") {
            EXPECT_DOUBLE_EQ(colour.red, grey.red) << column << " is grey";
        }
    }
    EXPECT_EQ(jdataview_getcelleditable(dv(), gensym("trigger"), key), 1);
    next_edit();
    edit("exponent", key, "3");
    edit("steps", key, "4");
    refreshed();
    // all() gives the stored mappings, whatever the tab shows. The key mapping was added second,
    // hence index 1.
    EXPECT_EQ(all()[1].scale, 1) << "a key mapping's exponent refuses edits";
    EXPECT_EQ(all()[1].steps, 0);
    // Refused edits must not leave an empty undo step behind. The map() calls above add none
    // either, or this would be true.
    EXPECT_FALSE(jpatchercontroller_canundo(controller));
}

TEST_F(MappingsWindow, TypingASourceIsOneUndoableStepAndTheEditedMappingStaysSelected)
{
    ASSERT_EQ(map(mapping("midi", "9.ctrl.0.chan.midi", "gain", 0, 10)), 0);
    ASSERT_EQ(map(mapping("midi", "3.ctrl.0.chan.midi", "level", 0, 10)), 0);
    open();
    next_edit();
    edit("source", rows()[0], "CC#7/1");
    refreshed();
    ASSERT_EQ(rows().size(), 2u);
    MapInfo stored;
    // The lookup goes by type and destination, so it still finds the mapping after its source has
    // changed.
    ASSERT_TRUE(vyl::params::map_lookup(table(), gensym("midi"), gensym("gain"), &stored));
    EXPECT_EQ(stored.source, gensym("7.ctrl.0.chan.midi"));
    ASSERT_EQ(peer->selection.size(), 1u);
    // Compared by destination, because the row edited above was replaced in the refill and its
    // pointer says nothing about the new one.
    EXPECT_EQ(static_cast<t_parameter_mapinfo *>(peer->selection[0])->destination, gensym("gain"))
        << "the rebuilt row of the edited mapping is selected";
    EXPECT_TRUE(command_enabled("undo"));
    run("undo");
    ASSERT_TRUE(vyl::params::map_lookup(table(), gensym("midi"), gensym("gain"), &stored));
    EXPECT_EQ(stored.source, gensym("9.ctrl.0.chan.midi")) << "one step";

    refreshed();
    next_edit();
    // Looks the row up by destination, so the test does not depend on the order of rows after the
    // undo.
    t_parameter_mapinfo *gain = rows()[0]->destination == gensym("gain") ? rows()[0] : rows()[1];
    edit("source", gain, "nonsense");
    refreshed();
    ASSERT_TRUE(vyl::params::map_lookup(table(), gensym("midi"), gensym("gain"), &stored));
    EXPECT_EQ(stored.source, gensym("9.ctrl.0.chan.midi")) << "an unknown text leaves the source";

    next_edit();
    gain = rows()[0]->destination == gensym("gain") ? rows()[0] : rows()[1];
    // No refreshed() between the two edits: the second arrives while the refill for the first is
    // still queued.
    edit("max", gain, "5");
    edit("pickup", rows()[0], "2"); // a second edit within one refresh is not lost
    refreshed();
    ASSERT_TRUE(vyl::params::map_lookup(table(), gensym("midi"), gensym("gain"), &stored));
    EXPECT_EQ(stored.max, 5);
}

TEST_F(MappingsWindow, UndoIsOnlyForMappingEditsAndRemoveTakesTheSelection)
{
    ASSERT_EQ(map(mapping("midi", "9.ctrl.0.chan.midi", "gain", 0, 10)), 0);
    ASSERT_EQ(map(mapping("midi", "3.ctrl.0.chan.midi", "level", 0, 10)), 0);
    open();
    EXPECT_FALSE(command_enabled("undo")) << "nothing to undo";
    EXPECT_FALSE(command_enabled("removemap")) << "nothing selected";
    // Row 1 is the "level" mapping, so "gain" must be the one left after the removal.
    jdataview_selectrow(dv(), rows()[1], 1);
    EXPECT_TRUE(command_enabled("removemap"));
    next_edit();
    run("removemap");
    refreshed();
    ASSERT_EQ(all().size(), 1u);
    EXPECT_EQ(all()[0].destination, gensym("gain"));
    ASSERT_EQ(rows().size(), 1u);

    next_edit();
    number("other", 0, 1);
    t_atom steps;
    atom_setlong(&steps, 3);
    // Puts a parameter change on top of the mapping removal in the shared undo history. The
    // controller could undo it, but the window must not offer to, or its undo would change
    // something the window does not show.
    jpatchercontroller_setparameterattr(controller, gensym("other"), gensym("parameter_steps"), 1, &steps);
    ASSERT_TRUE(jpatchercontroller_canundo(controller));
    EXPECT_FALSE(command_enabled("undo")) << "the top step is no mapping edit";

    next_edit();
    run("removeallmaps");
    refreshed();
    EXPECT_TRUE(all().empty());
    EXPECT_TRUE(rows().empty());
    // The top step is a mapping edit again, so undo comes back although the parameter change still
    // lies beneath it.
    EXPECT_TRUE(command_enabled("undo"));
    run("undo");
    refreshed();
    // One mapping returns and not two: "level" was removed in an earlier step of its own.
    EXPECT_EQ(all().size(), 1u);
    EXPECT_EQ(rows().size(), 1u);
}

TEST_F(MappingsWindow, TheTabSwitchesTheLearntSourceTypeInMappingMode)
{
    ASSERT_EQ(map(mapping("midi", "9.ctrl.0.chan.midi", "gain", 0, 10)), 0);
    // Starts learning keys before the window opens. The one mapping is MIDI, so without this the
    // window would open on the MIDI tab.
    ASSERT_EQ(parameter_map_mappingenabled(patcher, gensym("key"), 1), 0);
    open();
    EXPECT_EQ(window->filter, gensym("key")) << "the learnt type first";
    EXPECT_TRUE(rows().empty());
    // Choosing the MIDI tab does two things, both checked below: it changes the learnt type from
    // key to midi, and it shows the MIDI row.
    object_method(window->tab, gensym("int"), 0);
    t_symbol *learning = nullptr;
    EXPECT_EQ(parameter_map_ismapping(patcher, &learning), 1);
    EXPECT_EQ(learning, gensym("midi"));
    EXPECT_EQ(rows().size(), 1u);
    // The other direction: the type is changed at the table, and the tab has to follow.
    ASSERT_EQ(parameter_map_mappingenabled(patcher, gensym("key"), 1), 0);
    EXPECT_EQ(object_attr_getsym(window->tab, gensym("activetabname")), gensym("Keyboard"))
        << "the table's filter shows on the tab";
    parameter_map_mappingenabled(patcher, gensym(""), 0);
}

TEST_F(MappingsWindow, ARowStaysReadableAfterItsMappingIsDeleted)
{
    ASSERT_EQ(map(mapping("midi", "9.ctrl.0.chan.midi", "gain", 0, 10)), 0);
    open();
    t_parameter_mapinfo *row = rows()[0];
    // Deletes behind the window's back, and without refreshed(), so the old row is still the one
    // on show.
    ASSERT_EQ(vyl::params::map_dodelete_direct(table(), gensym("midi"), gensym("gain")), 0);
    EXPECT_EQ(text("source", row), "CC#9/1") << "the row is the window's own copy until the refill";
    next_edit();
    edit("max", row, "4");
    // The edit must not bring the mapping back by storing the row's copy.
    EXPECT_TRUE(all().empty()) << "an edit of a deleted mapping changes nothing";
    // From here on row is stale and must not be used.
    refreshed();
    EXPECT_TRUE(rows().empty());
}

} // namespace
} // namespace paramtest
