// The mapping table: its saved form and bad saved input, how it follows
// the parameters it maps (range, rename, removal, replacement), learning,
// undoable edits, mapping files and MIDI feedback.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "log_capture.h"
#include "mapping_fixtures.h"

namespace paramtest {
namespace {

using vyl::params::MapInfo;

// Follows the mapping table through saving and reading, changes to its parameters, learning,
// edits, files and feedback, and checks it through all() and saved(). Mappings made with map() or
// read() are the starting state, while the parameter_map_ edit calls and learning add undo steps.
// next_edit goes before such a step, since edits close in time may join and one undo would then
// take back too much. Mapping mode stays on until it is switched off, so tests that learn end by
// switching it off.
class MappingTable : public MappingTest {
protected:
    // With onlyexisting at 0, mappings are read even if no parameter of that name exists yet. A
    // failed ASSERT in here leaves only this helper, and the calling test carries on.
    void read(const char *json, long onlyexisting = 0)
    {
        t_dictionary *d = dictionary_fromjson(json);
        ASSERT_NE(d, nullptr);
        parameter_map_fromdictionary_direct(patcher, d, onlyexisting);
        object_free(d);
    }
    // Keeps the order of the table, and callers compare whole vectors, so a change of order fails
    // them too.
    std::vector<std::string> sources_of(const char *longname)
    {
        std::vector<std::string> out;
        for (const MapInfo &m : all())
            if (m.destination == gensym(longname))
                out.push_back(std::string(m.type->s_name) + ":" + m.source->s_name);
        return out;
    }
    // Cuts the ends to whole numbers, so it suits only ranges with integer ends.
    static std::string range_of(const MapInfo &m)
    {
        return std::to_string(int(m.min)) + ".." + std::to_string(int(m.max));
    }
};

TEST_F(MappingTable, TheSavedFormWritesOnlyWhatDiffersFromTheDefaults)
{
    // Must come before the first table(), which creates the table when there is none.
    EXPECT_EQ(saved(), "{}") << "no table yet";
    table();
    EXPECT_EQ(saved(), "{}") << "an empty table writes no \"parameter_map\"";
    MapInfo m = mapping("midi", "7.ctrl.0.chan.midi", "cutoff", 0, 100);
    ASSERT_EQ(map(m), 0);
    EXPECT_EQ(saved(), R"({"parameter_map":{"midi":{"cutoff":{"srcname":"7.ctrl.0.chan.midi","min":0.0,"max":100.0,)"
                       R"("flags":2}}}})");
    // The same parameter may have one mapping per source type, so this one stands beside the MIDI
    // mapping of "cutoff". It sets each optional field to something other than its default, so
    // that all of them appear in the text.
    MapInfo k = mapping("key", "0.modifiers.-2.code.key", "cutoff");
    k.active = 0;
    k.scale = 2;
    k.steps = 3;
    k.relative = 1;
    k.trigger = 2;
    k.pickup = 1;
    ASSERT_EQ(map(k), 0);
    const std::string both = saved();
    EXPECT_NE(both.find(R"("key":{"cutoff":{"srcname":"0.modifiers.-2.code.key","min":0.0,"max":1.0,"scale":2.0,)"
                        R"("steps":3.0,"flags":1,"active":0,"relative":1,"trigger":2,"pickup":1}})"),
              std::string::npos)
        << both;

    // The table is emptied first; otherwise the comparison would also pass if reading did nothing.
    vyl::params::map_clear(table());
    read(both.c_str());
    EXPECT_EQ(saved(), both) << "read back, the same table";
    ASSERT_EQ(vyl::params::map_dodelete_direct(table(), gensym("key"), gensym("cutoff")), 0);
    EXPECT_EQ(saved().find("\"key\""), std::string::npos) << "the last mapping of a type takes the type with it";
    // The mapping has just been deleted, so a second delete finds nothing and returns -1.
    EXPECT_EQ(vyl::params::map_dodelete_direct(table(), gensym("key"), gensym("cutoff")), -1);
}

TEST_F(MappingTable, UnreadableMappingsAreLeftOutWithAnErrorAndTheOlderToggleKeyIsRead)
{
    LogCapture log;
    // "a" has no source name, "b" has a text where a number belongs, "d" is no dictionary and
    // "osc" is no registered type. Each is skipped by itself, so "c" is still read after the bad
    // entries before it.
    read(R"({"parameter_map":{"midi":{"a":{"min":0.0,"max":1.0},"b":{"srcname":"1.ctrl.0.chan.midi","min":"x"},)"
         R"("c":{"srcname":"2.ctrl.0.chan.midi","toggle":2},"d":5},"osc":{"e":{"srcname":"x"}}}})");
    ASSERT_EQ(all().size(), 1u);
    EXPECT_EQ(all()[0].destination, gensym("c"));
    EXPECT_EQ(all()[0].trigger, 2) << "\"toggle\" stands for \"trigger\" in older files";
    EXPECT_TRUE(log.holds("mapping of a is not readable"));
    EXPECT_TRUE(log.holds("mapping of b is not readable"));
    EXPECT_TRUE(log.holds("mapping of d is not readable"));
    EXPECT_TRUE(log.holds("source type osc is not known"));
    read(R"({"other":1})");
    EXPECT_EQ(all().size(), 1u) << "a dictionary without \"parameter_map\" changes nothing";
}

TEST_F(MappingTable, ANarrowedRangePullsTheMappingsIntoIt)
{
    t_param_object *r = number("wide", 0, 100);
    number("mid", 0, 100);
    number("inverted", 0, 100);
    ASSERT_EQ(map(mapping("midi", "1.ctrl.0.chan.midi", "wide", 0, 100)), 0);
    ASSERT_EQ(map(mapping("midi", "1.ctrl.0.chan.midi", "mid", 2, 8)), 0);
    ASSERT_EQ(map(mapping("key", "0.modifiers.-2.code.key", "wide", 100, 0)), 0);
    set(r, "parameter_range", "0. 10.");
    std::vector<std::string> ranges;
    for (const MapInfo &m : all())
        ranges.push_back(m.destination->s_name + std::string(" ") + range_of(m));
    // An inverted mapping keeps its direction when it is pulled in: 100..0 becomes 10..0.
    EXPECT_EQ(ranges, (std::vector<std::string>{"wide 0..10", "mid 2..8", "wide 10..0"}));
}

TEST_F(MappingTable, MappingsFollowARenameGoWithTheBoxAndStayThroughAReplace)
{
    t_param_object *r = number("gain");
    number("other");
    ASSERT_EQ(map(mapping("midi", "1.ctrl.0.chan.midi", "gain")), 0);
    ASSERT_EQ(map(mapping("key", "0.modifiers.-2.code.key", "gain")), 0);
    ASSERT_EQ(map(mapping("midi", "2.ctrl.0.chan.midi", "other")), 0);
    set(r, "parameter_longname", "volume");
    EXPECT_TRUE(sources_of("gain").empty());
    EXPECT_EQ(sources_of("volume"),
              (std::vector<std::string>{"midi:1.ctrl.0.chan.midi", "key:0.modifiers.-2.code.key"}));

    ASSERT_NE(controller, nullptr);
    // While a transaction named "replace" is open, freeing a box leaves its mappings in the table.
    // The new box has to register under the same name before the transaction ends, so that the
    // mappings have a parameter again.
    jpatchercontroller_begintransaction_localized(controller, gensym("replace"));
    t_object *old = r->owner;
    // Taken out of records before the box is freed, so that the list does not keep a pointer to a
    // record that went with its box.
    records.erase(std::find(records.begin(), records.end(), &r->ob));
    object_free(old);
    number("volume");
    jpatchercontroller_canceltransaction(controller, 0);
    EXPECT_EQ(sources_of("volume").size(), 2u) << "a replaced box keeps its parameter's mappings";

    // The pointer returned for "other" was not kept, so its record is looked up by name among
    // those still listed.
    t_param_object *o = nullptr;
    for (t_object *kept : records)
        if (as_record(kept)->parameter_longname == gensym("other"))
            o = as_record(kept);
    ASSERT_NE(o, nullptr);
    // This removal happens outside a "replace" transaction, so here the mappings do go with the
    // box.
    records.erase(std::find(records.begin(), records.end(), &o->ob));
    object_free(o->owner);
    EXPECT_TRUE(sources_of("other").empty()) << "a removed box takes its mappings with it";
}

TEST_F(MappingTable, MappingsReadBeforeTheirParametersExistFollowThemOnceTheyRegister)
{
    // No parameter "gain" exists at this point. The mapping keeps the name alone, and registering
    // the parameter below must connect the two, or the rename would leave the mapping under its
    // old name.
    read(R"({"parameter_map":{"midi":{"gain":{"srcname":"1.ctrl.0.chan.midi","min":0.0,"max":1.0}}}})");
    t_param_object *r = number("gain");
    set(r, "parameter_longname", "volume");
    EXPECT_EQ(sources_of("volume"), (std::vector<std::string>{"midi:1.ctrl.0.chan.midi"}));
    records.erase(std::find(records.begin(), records.end(), &r->ob));
    object_free(r->owner);
    EXPECT_TRUE(all().empty());
}

// Learning: in MIDI mapping mode with a focused parameter, a controller
// makes the mapping as one undoable step.
TEST_F(MappingTable, LearningMakesReplacesAndUndoesMappingsAsOneStepEach)
{
    number("gain", 0, 100);
    next_edit();
    // Sent before mapping mode is on, to show that an event by itself creates nothing.
    cc(7, 1);
    EXPECT_TRUE(all().empty()) << "outside mapping mode nothing is learnt";
    ASSERT_EQ(parameter_map_mappingenabled(patcher, gensym("midi"), 1), 0);
    // An unknown type is refused and does not disturb the mode already set, which the next checks
    // still find to be "midi".
    EXPECT_EQ(parameter_map_mappingenabled(patcher, gensym("osc"), 1), -1);
    t_symbol *learning = nullptr;
    EXPECT_EQ(parameter_map_ismapping(patcher, &learning), 1);
    EXPECT_EQ(learning, gensym("midi"));
    forget_pair();
    EXPECT_EQ(cc(7, 1), 0) << "without a learning focus the event is only applied";
    // Learning needs both the mode and this focus; the same controller sent just before it
    // returned 0 and made no mapping.
    parameter_map_setlearning_forparameter(patcher, gensym("gain"));
    next_edit();
    EXPECT_EQ(cc(7, 1) & 1, 1);
    ASSERT_EQ(all().size(), 1u);
    EXPECT_EQ(all()[0].source, gensym("7.ctrl.0.chan.midi"));
    EXPECT_EQ(range_of(all()[0]), "0..100") << "the parameter's range";
    EXPECT_EQ(jpatchercontroller_topundocategory(controller), gensym("parameter_map"));

    MapInfo changed = all()[0];
    changed.scale = 3;
    // Changes the table without adding an undo step. The two undos below therefore take back
    // exactly the two learnt controls, first 8 and then 7.
    ASSERT_EQ(vyl::params::map_doupdate_direct(table(), changed, changed), 0);
    next_edit();
    forget_pair();
    cc(8, 1);
    // Still one mapping: a parameter has at most one per source type, so the new control replaces
    // the old one.
    ASSERT_EQ(all().size(), 1u);
    EXPECT_EQ(all()[0].source, gensym("8.ctrl.0.chan.midi"));
    EXPECT_EQ(all()[0].scale, 3) << "a new control keeps the settings";
    jpatchercontroller_undo(controller);
    ASSERT_EQ(all().size(), 1u);
    EXPECT_EQ(all()[0].source, gensym("7.ctrl.0.chan.midi")) << "one undo gives the old mapping back";
    jpatchercontroller_undo(controller);
    EXPECT_TRUE(all().empty());
    // An empty type with 0 leaves mapping mode, after which parameter_map_ismapping reports 0 and
    // the empty symbol.
    ASSERT_EQ(parameter_map_mappingenabled(patcher, gensym(""), 0), 0);
    EXPECT_EQ(parameter_map_ismapping(patcher, &learning), 0);
    EXPECT_EQ(learning, gensym(""));
}

TEST_F(MappingTable, TheFirstHalfOfAPairNeverReplacesA14BitMappingAndBackspaceDeletesTheFocusedOne)
{
    number("fine", 0, 1);
    ASSERT_EQ(map(mapping("midi", "7.ctrl14.0.chan.midi", "fine")), 0);
    forget_pair();
    ASSERT_EQ(parameter_map_mappingenabled(patcher, gensym("midi"), 1), 0);
    parameter_map_setlearning_forparameter(patcher, gensym("fine"));
    next_edit();
    // By itself this is an ordinary controller 7, which learning could take as a new control. It
    // must leave the 14-bit mapping alone, because the 39 that follows completes the pair: 100 *
    // 128 + 0 = 12800 out of 16383.
    cc(7, 100);
    cc(39, 0);
    ASSERT_EQ(all().size(), 1u);
    EXPECT_EQ(all()[0].source, gensym("7.ctrl14.0.chan.midi"));
    EXPECT_NEAR(value("fine"), 100 * 128 / 16383.0, 1e-9) << "a learnt control is applied";

    next_edit();
    // The modifiers are part of the key's name, so only a Backspace with modifiers 0 deletes the
    // focused mapping.
    EXPECT_EQ(key("1.modifiers.-7.code.key", true), 0) << "Ctrl+Backspace is no delete";
    EXPECT_EQ(all().size(), 1u);
    EXPECT_EQ(key("0.modifiers.-7.code.key", true) & 1, 1);
    EXPECT_TRUE(all().empty());
    jpatchercontroller_undo(controller);
    EXPECT_EQ(all().size(), 1u) << "the delete is one undoable step";
    parameter_map_mappingenabled(patcher, gensym(""), 0);
}

TEST_F(MappingTable, EditsChangeSourcesAndSettingsAsUndoableStepsAndRefuseWhatIsNoChange)
{
    number("gain", 0, 10);
    number("level", 0, 10);
    ASSERT_EQ(map(mapping("midi", "7.ctrl.0.chan.midi", "gain", 0, 10)), 0);
    const MapInfo m = all()[0];
    next_edit();
    MapInfo out;
    // The fourth argument chooses what the text replaces: 0 the source, given as a readable text,
    // and 1 the destination, given as a parameter name. "CC#9/2" is stored with channel 1, since
    // names count from 0.
    EXPECT_EQ(parameter_map_updatesrcdst(patcher, &m, gensym("CC#9/2"), 0, &out), 0);
    EXPECT_EQ(out.source, gensym("9.ctrl.1.chan.midi"));
    // From here out describes the mapping, because its source is no longer the one in m. Neither
    // refused call changes the table, as the single undo below goes straight back to controller 7.
    EXPECT_EQ(parameter_map_updatesrcdst(patcher, &out, gensym("nonsense"), 0, nullptr), -1);
    EXPECT_EQ(parameter_map_updatesrcdst(patcher, &out, gensym("absent"), 1, nullptr), -1);
    jpatchercontroller_undo(controller);
    ASSERT_EQ(all().size(), 1u);
    EXPECT_EQ(all()[0].source, gensym("7.ctrl.0.chan.midi")) << "a changed source is undone in one step";

    MapInfo narrower = all()[0];
    narrower.max = 50;
    next_edit();
    // all() returns a temporary vector, so the pointer is valid only until this call ends. The
    // call succeeds although 50 is cut back to the 10 already stored: a request counts as a change
    // by what it asks for, before the cut.
    EXPECT_EQ(parameter_map_updatemap(patcher, &all()[0], &narrower), 0);
    EXPECT_EQ(all()[0].max, 10) << "the ends stay inside the parameter's range";
    EXPECT_EQ(parameter_map_updatemap(patcher, &all()[0], &all()[0]), -1) << "nothing changed";
    // Type and destination identify a mapping, so an update may not alter the destination.
    MapInfo other = all()[0];
    other.destination = gensym("level");
    EXPECT_EQ(parameter_map_updatemap(patcher, &all()[0], &other), -1) << "another mapping";
    EXPECT_EQ(parameter_map_active(patcher, gensym("midi"), gensym("gain"), 0), 0);
    set_value("gain", 3);
    // An active mapping would take the parameter to 10 here, so staying at 3 shows that it is off.
    cc(7, 127);
    EXPECT_EQ(value("gain"), 3) << "a mapping switched off is not applied";
    EXPECT_EQ(parameter_map_active(patcher, gensym("midi"), gensym("absent"), 0), -1);

    // A second mapping of another type makes sure that the delete, and its single undo, cover both
    // types.
    ASSERT_EQ(map(mapping("key", "0.modifiers.-2.code.key", "level", 0, 10)), 0);
    next_edit();
    EXPECT_EQ(parameter_map_deletemaps(patcher), 0);
    EXPECT_TRUE(all().empty());
    jpatchercontroller_undo(controller);
    EXPECT_EQ(all().size(), 2u) << "deleting all is one step";
    EXPECT_EQ(parameter_map_mapcount_forsource(patcher, gensym("key")), 1);
    EXPECT_EQ(parameter_map_ismapped(patcher, gensym("key"), gensym("level")), 1);
    EXPECT_EQ(parameter_map_ismapped(patcher, gensym("key"), gensym("gain")), 0);
}

TEST_F(MappingTable, AMappingFileReadsBackAsTheSameTableAndItsLoadIsOneStep)
{
    number("gain", 0, 10);
    const TempHome home;
    const std::string folder = home.folder("maps");
    const std::string empty_file = folder + "/empty.vylmap", file = folder + "/two.vylmap";
    table();
    ASSERT_EQ(parameter_map_savemappings(patcher, empty_file.c_str()), 0);
    std::ifstream in(empty_file);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(compact(text), "{}") << "an empty table writes an empty dictionary";

    ASSERT_EQ(map(mapping("midi", "7.ctrl.0.chan.midi", "gain", 0, 10)), 0);
    // map() accepts a parameter that does not exist, so the file holds two mappings, of which
    // loading keeps one.
    ASSERT_EQ(map(mapping("midi", "8.ctrl.0.chan.midi", "absent", 0, 10)), 0);
    ASSERT_EQ(parameter_map_savemappings(patcher, file.c_str()), 0);
    const std::string written = saved();
    vyl::params::map_clear(table());
    next_edit();
    ASSERT_EQ(parameter_map_loadmappings(patcher, file.c_str()), 0);
    ASSERT_EQ(all().size(), 1u) << "a mapping of a parameter without a box is dropped";
    EXPECT_EQ(all()[0].destination, gensym("gain"));
    // The table was cleared before the load, so the state to return to is an empty one.
    jpatchercontroller_undo(controller);
    EXPECT_EQ(saved(), "{}") << "undo gives the previous table back, an empty one too";
    jpatchercontroller_redo(controller);
    EXPECT_EQ(all().size(), 1u);
    EXPECT_EQ(parameter_map_loadmappings(patcher, empty_file.c_str()), -1)
        << "a file without \"parameter_map\" changes nothing";
    EXPECT_EQ(all().size(), 1u);
    // A missing file is refused just like one without mappings, with -1.
    EXPECT_EQ(parameter_map_loadmappings(patcher, (folder + "/missing.vylmap").c_str()), -1);
}

// Feedback goes through the MIDI system's calls: here a stand-in that
// records what it was asked to send.
TEST_F(MappingTable, AChangedParameterIsSentBackOnItsControlAndAPairAsTwoControllers)
{
    with_stand_in_output();
    // The parameters belong to boxes that report their own changes, which is what sets off the
    // feedback.
    live("gain", 0, 100);
    live("fine", 0, 1);
    live("pad", 0, 1);
    ASSERT_EQ(map(mapping("midi", "7.ctrl.2.chan.midi", "gain", 0, 100)), 0);
    ASSERT_EQ(map(mapping("midi", "5.ctrl14.0.chan.midi", "fine")), 0);
    ASSERT_EQ(map(mapping("midi", "60.note.0.chan.midi", "pad")), 0);
    set_value("gain", 50);
    set_value("fine", 1);
    set_value("pad", 0);
    // Feedback is sent from a scheduler clock, so nothing can be checked before the clocks have
    // run.
    run_clocks(1);
    std::vector<Sent> out = taken_sent();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].channel, 2);
    // 50 of 0..100 is 0.5 * 127 = 63.5, sent as 64. The channel is passed separately, so the
    // status byte stays 176 although the mapping is on channel 2.
    EXPECT_EQ(out[0].bytes, (std::vector<int>{176, 7, 64}));
    // The maximum is 16383, which splits into 127 and 127; the low half goes out on controller 5 +
    // 32 = 37.
    EXPECT_EQ(out[1].bytes, (std::vector<int>{176, 5, 127, 176, 37, 127})) << "most significant first";
    EXPECT_EQ(out[2].bytes, (std::vector<int>{144, 60, 64})) << "a note keeps its velocity at 0";

    forget_pair();
    cc(7, 64, 2);
    // The clocks run 100 ms and then 150 ms more, which puts the two checks on either side of the
    // 200 ms wait. taken_sent empties the record, so the later check sees only what was sent after
    // the earlier one.
    run_clocks(100);
    EXPECT_TRUE(taken_sent().empty()) << "after a mapped event the feedback waits 200 ms";
    run_clocks(150);
    out = taken_sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].bytes, (std::vector<int>{176, 7, 64}));
}

} // namespace
} // namespace paramtest
