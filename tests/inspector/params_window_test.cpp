// The Parameters window of a hub, headless: the table's first columns and
// rows, what each cell shows and offers, edits that become one undoable
// change each, the tool menu, sorting and searching, rows following the
// hub, the snapshot commands, and the state kept in the preferences.
#include <fstream>

#include "params_window_fixtures.h"

namespace paramwindowtest {
namespace {

// Drives the Parameters window of a patcher's hub and compares three things with each other: what
// the table's cells and rows report, what the parameter records hold, and what the recording peer
// of a view was told. Each test calls open() for its window, and state that must be there from the
// start, such as the patcher's name or its cansave flag, is set before that call. The records
// gain, gate, wave and old, and the object data with its Blob, come from the fixture and are
// changed through attributes where the window has to hear of it.
class ParamsWindow : public ParamsWindowTest {};

TEST_F(ParamsWindow, OpensWithTheFirstColumnsAndOneRowPerRecord)
{
    dataviewtest::RecordingPeer *peer = open();
    ASSERT_NE(peer, nullptr);
    EXPECT_STREQ(object_attr_getsym(window()->patcher, gensym("title"))->s_name, "Parameter Objects in synth");
    EXPECT_STREQ(object_attr_getsym(window()->patcher, gensym("toolbarid"))->s_name, "parameterwindow");
    EXPECT_EQ(object_attr_getlong(window()->patcher, gensym("locked")), 1);
    // Collects visible columns only, each as label, blank and width, so a column without a label
    // gives " 21". One comparison then covers order, labels and widths.
    std::vector<std::string> shown;
    for (long k = 0; k < jdataview_getnumcolumns(dv()); ++k) {
        t_jcolumn *c = jdataview_getnthcolumn(dv(), k);
        if (jcolumn_getvisible(c))
            shown.push_back(std::string(jcolumn_getlabel(c)->s_name) + " " + std::to_string(jcolumn_getwidth(c)));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{" 21", "# 30", "Name 100", "Short Name 80", "Type 50", "Range 60",
                                               "Visibility 70", "Unit Style 70", "I 20", "Initial Value 80",
                                               "Value 100"}));
    // Hidden columns count here too: with the 11 shown above, 12 of the 23 start hidden.
    EXPECT_EQ(jdataview_getnumcolumns(dv()), 23);
    // rows() gives the names in the table's present order; sorting them keeps this check
    // independent of that order, which has its own test.
    std::vector<std::string> names = rows();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"data", "gain", "gate", "old", "wave"}));

    // data is the object that owns the Blob, not its record, so the record is looked up before its
    // cells can be asked for.
    t_param_object *blob = object_parameter_getparameter(data);
    EXPECT_EQ(text("parameter_type", blob), "Blob");
    EXPECT_EQ(text("parameter_vylval", blob), "2 entries");
    EXPECT_EQ(text("parameter_range", blob), "") << "a setting a Blob lacks";
    EXPECT_EQ(text("parameter_type", gate), "Int");
    // Rows are keyed by the address of the record's object. The two checks belong together: the 1
    // for gain shows that the 0 for old concerns that row and not the whole table.
    EXPECT_EQ(peer->rowEnabled[&old->ob], 0) << "the orphan's row";
    EXPECT_EQ(peer->rowEnabled[&gain->ob], 1);
}

TEST_F(ParamsWindow, TheTitleIsThePatchersNameAsItIs)
{
    // The name contains what looks like an attribute argument. If the title were set through text
    // that is parsed for such arguments, it would end at "a" and locked would turn 0, so both
    // checks below would fail.
    object_attr_setsym(patcher, gensym("name"), gensym("a @locked 0"));
    open();
    EXPECT_STREQ(object_attr_getsym(window()->patcher, gensym("title"))->s_name, "Parameter Objects in a @locked 0");
    EXPECT_EQ(object_attr_getlong(window()->patcher, gensym("locked")), 1);
}

TEST_F(ParamsWindow, CellsNameTheirValuesAndMenusOfferWhatApplies)
{
    open();
    // 3 and 10 have names; 11 has none and must give an empty cell rather than a number.
    const struct {
        long unitstyle;
        const char *shown;
    } styles[] = {{3, "Frequency (Hz)"}, {10, "Native (Type)"}, {11, ""}};
    for (const auto &c : styles) {
        // Written straight into the record, so no setter can alter the number before the cell
        // turns it into text.
        gain->parameter_unitstyle = int32_t(c.unitstyle);
        EXPECT_EQ(text("parameter_unitstyle", gain), c.shown) << c.unitstyle;
    }
    // An item in parentheses is listed but cannot be chosen. Setting 0 gives no menu, 1 offers the
    // number types, 2 adds Blob, and 3 leaves Blob alone; File stays disabled in the last three.
    const struct {
        long type_enable;
        std::vector<std::string> items;
    } types[] = {
        {0, {}},
        {1, {"Float", "Int", "Enum", "(Blob)", "(File)"}},
        {2, {"Float", "Int", "Enum", "Blob", "(File)"}},
        {3, {"(Float)", "(Int)", "(Enum)", "Blob", "(File)"}},
    };
    for (const auto &c : types) {
        gain->parameter_type_enable = char(c.type_enable);
        EXPECT_EQ(menu("parameter_type", gain), c.items) << c.type_enable;
    }
    // A Blob cannot be automated, so its first choice is disabled, while the same item in wave's
    // menu is open.
    EXPECT_EQ(menu("parameter_invisible", object_parameter_getparameter(data)),
              (std::vector<std::string>{"(Automated and Stored)", "Stored Only", "Hidden"}));
    EXPECT_EQ(menu("parameter_invisible", wave).front(), "Automated and Stored");
    // For the Int gate only None and Absolute can be chosen, yet the others stay listed. A menu
    // item therefore keeps its index whatever the type, and gain's menu has five items as well.
    EXPECT_EQ(menu("parameter_modmode", gate),
              (std::vector<std::string>{"None", "(Unipolar)", "(Bipolar)", "(Additive)", "Absolute"}));
    EXPECT_EQ(menu("parameter_modmode", gain).size(), 5u);
    // The separator counts as an item, so Update Initial Value has index 3. The tool menu test
    // picks items by these indexes, and a change of order here must be followed there.
    EXPECT_EQ(menu("tool", gain), (std::vector<std::string>{"Reveal in Patcher", "(-)", "(Set to Initial Value)",
                                                            "Update Initial Value"}));

    // count goes in as the room in value and comes back as the number of atoms written, so 4
    // becomes 1. The atom holds the type's name as a symbol, not its number.
    t_atom value[4];
    long count = 4;
    jdataview_getcellvalue(dv(), gensym("parameter_type"), &wave->ob, &count, value);
    EXPECT_EQ(count, 1);
    EXPECT_STREQ(atom_getsym(value)->s_name, "Enum");
}

TEST_F(ParamsWindow, EditsAreOneUndoableChangeOfTheAttribute)
{
    open();
    t_object *controller = jpatcher_get_controller(patcher);
    // Each case gives a column, a record, the text typed, and the attribute's text afterwards.
    // Unit styles are typed by name and stored by number, so "Time (ms)" gives 2; the inner quotes
    // keep a name with blanks in one piece. Steps drop the fraction, 7.9 giving 7, while an
    // exponent typed as 2 reads back as the float "2.".
    const struct {
        const char *column;
        t_param_object **record;
        const char *typed;
        const char *attribute;
        const char *result;
    } cases[] = {
        {"parameter_range", &gate, "0 10", "parameter_range", "0 10"},
        {"parameter_unitstyle", &gain, "\"Native (Type)\"", "parameter_unitstyle", "10"},
        {"parameter_unitstyle", &gain, "Loudness", "parameter_unitstyle", "10"},
        {"parameter_unitstyle", &gain, "\"Time (ms)\"", "parameter_unitstyle", "2"},
        {"parameter_steps", &gain, "7.9", "parameter_steps", "7"},
        {"parameter_exponent", &gain, "2", "parameter_exponent", "2."},
        {"parameter_units", &gain, "Hz", "parameter_units", "Hz"},
        {"parameter_shortname", &wave, "wv", "parameter_shortname", "wv"},
    };
    for (const auto &c : cases) {
        const std::string before = text_of(&(*c.record)->ob, c.attribute);
        // Empties the undo history. Whatever can be undone after the edit must then come from that
        // edit, and a single undo cannot reach an older one.
        while (jpatchercontroller_canundo(controller))
            jpatchercontroller_undo(controller);
        edit(c.column, *c.record, c.typed);
        EXPECT_EQ(text_of(&(*c.record)->ob, c.attribute), c.result) << c.column << " " << c.typed;
        // An assertion that stops the test, because without an undo step the undo and redo checks
        // below would say nothing.
        ASSERT_TRUE(jpatchercontroller_canundo(controller)) << c.column;
        jpatchercontroller_undo(controller);
        EXPECT_EQ(text_of(&(*c.record)->ob, c.attribute), before) << "one step undoes " << c.typed;
        jpatchercontroller_redo(controller);
        EXPECT_EQ(text_of(&(*c.record)->ob, c.attribute), c.result) << c.column;
    }
}

TEST_F(ParamsWindow, APatcherThatCannotBeSavedOffersNoEditableCellUntilItCan)
{
    // Writing the field tells nobody. The touch sends the notice that the attribute changed, which
    // is what lets an open window update its cells.
    auto set_cansave = [this](char on) {
        reinterpret_cast<t_jpatcher *>(patcher)->p_cansave = on;
        object_attr_touch(patcher, gensym("cansave"));
    };
    // Set before open(), so the window has to read the flag as it is made; the second half of the
    // test covers a change while it is open.
    set_cansave(0);
    dataviewtest::RecordingPeer *peer = open();
    EXPECT_EQ(jdataview_getcelleditable(dv(), gensym("parameter_range"), &gain->ob), 0);
    EXPECT_EQ(jdataview_getcelleditable(dv(), gensym("tool"), &gain->ob), 0);
    EXPECT_EQ(peer->rowEnabled[&gain->ob], 0);
    // Tries an edit as well as asking whether one is allowed. parameter_steps starts at 0, so a
    // value that got through would show as 5.
    edit("parameter_steps", gain, "5");
    EXPECT_EQ(gain->parameter_steps, 0) << "nothing is edited";
    set_cansave(1);
    EXPECT_EQ(jdataview_getcelleditable(dv(), gensym("parameter_range"), &gain->ob), 1);
    EXPECT_EQ(peer->rowEnabled[&gain->ob], 1);
    // A row needs two things to be enabled: a patcher that can be saved and a record that is not
    // an orphan. Bringing back the first must not enable old.
    EXPECT_EQ(peer->rowEnabled[&old->ob], 0) << "the orphan stays disabled";
    EXPECT_EQ(jdataview_getcelleditable(dv(), gensym("parameter_range"), &old->ob), 0);
}

TEST_F(ParamsWindow, TheToolMenuRevealsAndSetsInitialValues)
{
    // Made before the tool is used, so that Reveal in Patcher finds a view of this patcher that
    // notes which box was tinged.
    editorsupport::RecordingView *view = editorsupport::recording_view_new(patcher);
    open();
    tool(gain, 0);
    // A record belongs to an object, but a view tinges the object's box, so the box is fetched
    // through "#B" for the comparison.
    t_object *box = nullptr;
    object_obex_lookup(gain->owner, gensym("#B"), &box);
    EXPECT_EQ(view->tinged, box) << "Reveal in Patcher";

    // Changing the owner's value by hand shows which way a tool copies: item 3 takes the value
    // into the record, item 2 brings the record's initial value back.
    auto *valued = reinterpret_cast<Valued *>(gain->owner);
    valued->value = 0.25;
    tool(gain, 2);
    EXPECT_DOUBLE_EQ(valued->value, 0.25) << "no initial value to set";
    tool(gain, 3);
    EXPECT_EQ(gain->parameter_initial_enable, 1) << "switched on first";
    valued->value = 0.5;
    tool(gain, 3);
    EXPECT_EQ(text_of(&gain->ob, "parameter_initial"), "0.5") << "then the current value";
    // A second, different value shows that each use stores afresh and does not stay at 0.5.
    valued->value = 0.25;
    tool(gain, 3);
    EXPECT_EQ(text_of(&gain->ob, "parameter_initial"), "0.25");
    // With an initial value present the parentheses are gone, and item 2 can now be chosen.
    EXPECT_EQ(menu("tool", gain)[2], "Set to Initial Value");
    // Moves the value away from the stored 0.25 first; otherwise item 2 could do nothing and the
    // check would still hold.
    valued->value = 0.75;
    tool(gain, 2);
    EXPECT_DOUBLE_EQ(valued->value, 0.25);
    object_free(&view->ob);
}

TEST_F(ParamsWindow, SortingByOrderUsesTheNameNextAndReversesExactly)
{
    open();
    object_attr_setlong(&wave->ob, gensym("parameter_order"), 1); // ties with gate
    jdataview_sort(dv(), gensym("parameter_order"), 1);
    // gate and wave have the same order number, so their names decide and gate comes first.
    const std::vector<std::string> forwards = rows();
    EXPECT_EQ(forwards, (std::vector<std::string>{"data", "old", "gate", "wave", "gain"}));
    jdataview_sort(dv(), gensym("parameter_order"), 0);
    // The whole list must be mirrored, ties included: gain, wave, gate, old, data. A sort that
    // turned round only the order numbers would leave gate before wave and fail.
    EXPECT_EQ(rows(), std::vector<std::string>(forwards.rbegin(), forwards.rend()));
}

TEST_F(ParamsWindow, SearchingKeepsRecordsWhoseLongOrShortNameHoldsTheText)
{
    open();
    // "ga" and "Ga" show that case counts, and "av" that the text may sit in the middle of a name.
    // The empty text comes last, so it must also bring back rows the earlier searches hid.
    const struct {
        const char *text;
        std::vector<std::string> kept;
    } cases[] = {{"ga", {"gain", "gate"}}, {"Ga", {}}, {"av", {"wave"}}, {"", {"data", "gain", "gate", "old", "wave"}}};
    for (const auto &c : cases) {
        object_method(window(), gensym("performsearch"), gensym(c.text));
        std::vector<std::string> kept = rows();
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, c.kept) << c.text;
    }
}

TEST_F(ParamsWindow, RowsFollowTheHubAndAFreedOrphanLeavesFirst)
{
    open();
    // Made after open(), so the sixth row can only be there because the window followed the hub.
    t_param_object *added = number("cutoff", TYPE_FLOAT, "cut", 9);
    EXPECT_EQ(rows().size(), 6u) << "a new record gets its row";
    object_free(&old->ob); // as a later gather prunes it
    // The record is gone already; this only compares addresses and takes the dead one out of the
    // fixture's list, so nothing uses it later.
    records.erase(std::find(records.begin(), records.end(), &old->ob));
    const std::vector<std::string> left = rows();
    EXPECT_EQ(std::count(left.begin(), left.end(), "old"), 0);
    char out[64] = "";
    // The cell is asked for only if the new row is still listed. Otherwise out stays empty and the
    // last check fails.
    for (const std::string &name : left)
        if (name == "cutoff")
            jdataview_getcelltext(dv(), gensym("parameter_shortname"), &added->ob, out, sizeof out);
    EXPECT_STREQ(out, "cut");
}

TEST_F(ParamsWindow, ARefillKeepsListeningToTheRecordsItShowsAndOnlyThem)
{
    open();
    // Replaces the table's rows by a direct message. The count is cast to a pointer because
    // object_method passes pointer-sized arguments. The parameter records hides the fixture's list
    // of the same name, which the test uses further down.
    auto fill = [&](std::vector<t_object *> records) {
        object_method(window(), gensym("addsomerows"), reinterpret_cast<void *>(long(records.size())),
                      records.data());
    };
    fill({&gain->ob, &gate->ob, &wave->ob, &old->ob});
    // Filling twice must neither double the rows nor end the listening to the records: the free of
    // old below has to remove its row after this second fill.
    fill({&gain->ob, &gate->ob, &wave->ob, &old->ob}); // the same list again
    EXPECT_EQ(rows().size(), 4u);
    object_free(&old->ob);
    records.erase(std::find(records.begin(), records.end(), &old->ob));
    EXPECT_EQ(rows(), (std::vector<std::string>{"gain", "gate", "wave"})) << "a record freed after a refill";
    // gate and wave still exist, but a list without them must take their rows away.
    fill({&gain->ob});
    EXPECT_EQ(rows(), (std::vector<std::string>{"gain"})) << "a shorter list starts over";
}

TEST_F(ParamsWindow, EveryViewLearnsWhatIsEnabledEvenWhenItChangedWhileNoneShowed)
{
    auto set_cansave = [this](char on) {
        reinterpret_cast<t_jpatcher *>(patcher)->p_cansave = on;
        object_attr_touch(patcher, gensym("cansave"));
    };
    dataviewtest::RecordingPeer *first = open();
    t_param_object *added = number("cutoff", TYPE_FLOAT, "cut", 9);
    EXPECT_EQ(first->rowEnabled[&added->ob], 1) << "a row added while a view shows";
    // parameter_bogus is what makes a record an orphan here. It is set through the attribute, so
    // the window hears of it, and setting it back to 0 enables the row again.
    object_attr_setlong(&gain->ob, gensym("parameter_bogus"), 1);
    EXPECT_EQ(first->rowEnabled[&gain->ob], 0) << "a record orphaned while a view shows";
    object_attr_setlong(&gain->ob, gensym("parameter_bogus"), 0);
    EXPECT_EQ(first->rowEnabled[&gain->ob], 1);

    // From here no view shows the table, while the window and its rows live on. The peer must
    // leave the fixture's list before it is deleted, or the list would keep a dead pointer.
    object_method(&table()->box.b_ob, gensym("freepatcherview"), views.back());
    peers.erase(std::find(peers.begin(), peers.end(), first)); // as its view goes with the patcher view
    delete first;
    set_cansave(0); // while no view shows
    t_atom_long count = 0;
    t_object **listed = nullptr;
    // The call hands back an allocated array that the caller has to free. The rows are filled
    // again while there is no peer to tell whether they are enabled.
    param_hub_getparamarray(hub(), &count, &listed);
    object_method(window(), gensym("addsomerows"), reinterpret_cast<void *>(long(count)), listed);
    sysmem_freeptr(listed);
    t_object *view = dataviewtest::new_testview();
    views.push_back(view);
    object_method(&table()->box.b_ob, gensym("newpatcherview"), view);
    // last_peer() must be read right after the new view has joined, since that is what makes this
    // peer.
    dataviewtest::RecordingPeer *second = dataviewtest::last_peer();
    peers.push_back(second);
    EXPECT_EQ(second->rowEnabled[&gain->ob], 0) << "the patcher cannot be saved";
    // Needed because all_of is true for an empty list: a peer that was told nothing would pass the
    // next line.
    EXPECT_FALSE(second->enabled.empty());
    EXPECT_TRUE(std::all_of(second->enabled.begin(), second->enabled.end(), [](long on) { return on == 0; }));
    set_cansave(1);
    EXPECT_EQ(second->rowEnabled[&gain->ob], 1);
    EXPECT_EQ(second->rowEnabled[&old->ob], 0) << "the orphan stays disabled";
}

TEST_F(ParamsWindow, SnapshotCommandsAreTheHolderPatchers)
{
    open();
    t_atom result;
    for (const char *command : {"snapshotpatcher", "backtodefault", "sidebarsearchbarenabler"}) {
        // Starts at 0, so the 1 checked below has to be written by updatecommand.
        t_atom_long handled = 0;
        EXPECT_NE(object_method(window(), gensym("updatecommand"), gensym(command), &handled), nullptr) << command;
        EXPECT_EQ(handled, 1) << command;
    }
    // Starts at -1, so the 0 expected below must be the command's own answer and not a leftover.
    atom_setlong(&result, -1);
    object_method_typed(window(), gensym("restorepatchersnapshot"), 0, nullptr, &result);
    EXPECT_EQ(atom_getlong(&result), 0) << "nothing to restore";
}

TEST_F(ParamsWindow, ClosingKeepsTheColumnsAndTheSortForTheNextWindow)
{
    dataviewtest::RecordingPeer *peer = open();
    ASSERT_NE(peer, nullptr);
    // Hides one column, widens another from 100 to 140 and sorts by name, all different from how a
    // fresh window looks, so the next window can only have them from the saved state.
    jcolumn_setvisible(jdataview_getnamedcolumn(dv(), gensym("parameter_shortname")), 0);
    jcolumn_setwidth(jdataview_getnamedcolumn(dv(), gensym("parameter_longname")), 140);
    jdataview_sortcolumn(dv(), gensym("parameter_longname"), 0);
    // The file is read only after closing, and the hub must have let go of the window, or the
    // second open() might show the same one again.
    close();
    ASSERT_EQ(param_hub_getwindow(hub()), nullptr);
    const std::string saved = file_contents(prefs_file());
    EXPECT_NE(saved.find("\"rect\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"sortcolumn\""), std::string::npos) << saved;
    EXPECT_EQ(saved.find("parameter_shortname"), std::string::npos) << "hidden columns are not listed";

    open();
    EXPECT_EQ(jcolumn_getvisible(jdataview_getnamedcolumn(dv(), gensym("parameter_shortname"))), 0);
    EXPECT_EQ(jcolumn_getwidth(jdataview_getnamedcolumn(dv(), gensym("parameter_longname"))), 140);
    // A column left alone must still be visible, so the restore hides no more than was hidden
    // before.
    EXPECT_EQ(jcolumn_getvisible(jdataview_getnamedcolumn(dv(), gensym("parameter_vylval"))), 1);
    // The last peer is that of the second window; the one kept in peer belongs to the window that
    // was closed.
    ASSERT_NE(peers.back()->sortedBy, nullptr);
    EXPECT_EQ(jcolumn_getname(peers.back()->sortedBy), gensym("parameter_longname"));
}

TEST_F(ParamsWindow, ADamagedStateFileGivesTheDefaults)
{
    // Three kinds of damage: text that breaks off inside an array, well-formed JSON with a
    // negative number in the rectangle and useless column entries, and known keys with values of
    // the wrong type.
    const char *damaged[] = {
        "{\"rect\": [1, 2",
        R"({"rect": [1, 2, -5, 9], "state": {"columns": [7, {"name": "bogus", "width": 5}]}})",
        R"({"rect": "wide", "state": 3})",
    };
    for (const char *text : damaged) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // open() reads it.
        std::ofstream(prefs_file()) << text;
        // Drops the rectangle remembered from the pass before, which could otherwise stand in for
        // the one the file fails to give.
        param_hub_window_forget_rect();
        open();
        double r[4];
        // Zeroed first, so an answer with fewer than four atoms fails the comparison instead of
        // leaving values unset.
        for (int k = 0; k < 4; ++k)
            r[k] = 0;
        long count = 4;
        // A null pointer makes the attribute call allocate the atoms, which are then freed below.
        t_atom *atoms = nullptr;
        object_attr_getvalueof(window()->patcher, gensym("defrect"), &count, &atoms);
        for (long k = 0; k < count && k < 4; ++k)
            r[k] = atom_getfloat(atoms + k);
        sysmem_freeptr(atoms);
        EXPECT_EQ(std::vector<double>(r, r + 4), (std::vector<double>{50, 100, 1050, 300})) << text;
        long visible = 0;
        // Visibility is 0 or 1, so the sum is the number of visible columns, the same 11 as in a
        // window without saved state.
        for (long k = 0; k < jdataview_getnumcolumns(dv()); ++k)
            visible += jcolumn_getvisible(jdataview_getnthcolumn(dv(), k));
        EXPECT_EQ(visible, 11) << "no usable column keeps the first ones: " << text;
        // Closed inside the loop, so each pass makes a new window that reads its own file.
        close();
    }
}

TEST_F(ParamsWindow, ClosingThePatcherEndsTheWindowAndAShowMakesANewOne)
{
    open();
    close();
    EXPECT_EQ(param_hub_getwindow(hub()), nullptr);
    // The hub outlives its window, so it can be asked again and must make another instead of
    // keeping the old pointer.
    object_method(hub(), gensym("show_window"));
    EXPECT_NE(param_hub_getwindow(hub()), nullptr);
}

} // namespace
} // namespace paramwindowtest
