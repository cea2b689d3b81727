// What the host reads and drives of a device's parameters by index: the
// queries, the automation values with their ramps and the host's "tick",
// the values echoed to its automation output, gestures, the device state
// and the focus, against stand-ins of the host side.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "host_stand_ins.h"
#include "log_capture.h"
#include "parameter_fixtures.h"
#include "vyl/internal/qelem.h"
#include "vyl/scheduler.h"

namespace paramtest {
namespace {

using hoststandin::hub_call;

class HubHost : public ParameterTest {
protected:
    t_object *hub() { return parameter_get_hub_for_patcher(patcher, 1); }
    void gather_and_swap()
    {
        object_method(hub(), gensym("gather"), 0);
        object_method(hub(), gensym("swap"));
    }
    // A loaded Float record of the name on a new owner, range 0-10.
    t_param_object *number(const char *longname, const char *type = "0")
    {
        t_param_object *r = loaded(owner(), longname);
        set(r, "parameter_type", type);
        set(r, "parameter_range", "0. 10.");
        return r;
    }
    t_atom_long count()
    {
        // Starts at a number that is neither a count nor the -1 used for failures, so an answer
        // that was not written would show.
        t_atom_long n = -7;
        hub_call<t_atom_long>(hub(), "getparamcount", &n);
        return n;
    }
    void automate(t_atom_long index, double value, double time, double ramp = 0.0)
    {
        // hub_call builds the function's type from the arguments it is given, so these must have
        // the exact native types: a t_atom_long, then doubles. A plain integer in place of a
        // double would call the method with the wrong signature.
        hub_call<t_atom_long>(hub(), "setautomationvalue", index, value, time, ramp, 0.0);
    }
    void tick() { hub_call<t_atom_long>(hub(), "tick"); }
    // The number of records waiting for the next tick, read from the array in use at present.
    uint64_t touched() { return as_hub(hub())->state->touched_current->count; }
    static void drain()
    {
        // Several passes, because a task that runs may queue another one.
        for (int pass = 0; pass < 20; ++pass)
            sched_dequeue();
    }
    // Destroyed after the patcher, which refers to it.
    std::unique_ptr<hoststandin::Host> host;
    // Hosts that a loop attaches one after another stay here until the fixture goes, since the
    // patcher's extension and its hub hold plain pointers to them.
    std::vector<std::unique_ptr<hoststandin::Host>> kept;
};

TEST_F(HubHost, AHubNeverGatheredAnswersTheGatheredCountAndBadIndexesFailWithClearedOuts)
{
    number("a");
    number("b");
    // -1 means that no gather has run yet. The count call below then gathers by itself and answers
    // 2.
    EXPECT_EQ(as_hub(hub())->state->current->automatable_count, -1) << "records added, never gathered";
    EXPECT_EQ(count(), 2);

    // The outputs start with stale values, so the checks prove that a failed query clears them and
    // does not merely leave them alone.
    const char *text = "stale";
    int32_t type = 5;
    float lo = 3, hi = 3;
    // With two records the valid indexes are 0 and 1: -1 lies just below them, 2 just above, and
    // 1000 far outside.
    for (t_atom_long bad : {t_atom_long(-1), t_atom_long(2), t_atom_long(1000)}) {
        EXPECT_EQ(hub_call<t_atom_long>(hub(), "getparamname", bad, &text), -1) << bad;
        EXPECT_EQ(text, nullptr);
        EXPECT_EQ(hub_call<t_atom_long>(hub(), "getparamtype", bad, &type), -1);
        EXPECT_EQ(type, -1);
        EXPECT_EQ(hub_call<t_atom_long>(hub(), "getparamvaluerange", bad, &lo, &hi), -1);
        EXPECT_EQ(lo, 0.0f);
    }
}

TEST_F(HubHost, EachIndexAnswersItsRecordsNamesTypeRangeModulationModeAndItems)
{
    t_param_object *gain = number("gain");
    set(gain, "parameter_shortname", "Gn");
    set(gain, "parameter_modmode", "2");
    t_param_object *steps = number("steps", "1");
    set(steps, "parameter_modmode", "4");
    t_param_object *coarse = number("coarse", "1");
    set(coarse, "parameter_modmode", "2");
    t_param_object *wave = loaded(owner(), "wave");
    set(wave, "parameter_type", "2");
    set(wave, "parameter_enum", "sine square saw");
    gather_and_swap();
    ASSERT_EQ(count(), 4);

    struct Case {
        t_param_object *record;
        const char *shortname;
        int32_t type;
        // The expected mode differs from the one set in one row: "coarse" is an Int set to 2 and
        // reports 0, while the Int "steps" keeps its 4.
        int32_t modmode;
    } cases[] = {{gain, "Gn", 0, 2}, {steps, "steps", 1, 4}, {coarse, "coarse", 1, 0}, {wave, "wave", 2, 0}};
    for (const Case &c : cases) {
        // The index is read from the record, as the order of creation need not be the hub's order.
        t_atom_long i = c.record->parameter_index;
        ASSERT_GE(i, 0);
        const char *name = nullptr, *shortname = nullptr;
        int32_t type = -1, modmode = -1;
        EXPECT_EQ(hub_call<t_atom_long>(hub(), "getparamname", i, &name), 0);
        EXPECT_STREQ(name, c.record->parameter_longname->s_name);
        hub_call<t_atom_long>(hub(), "getparamshortname", i, &shortname);
        EXPECT_STREQ(shortname, c.shortname) << name;
        hub_call<t_atom_long>(hub(), "getparamtype", i, &type);
        EXPECT_EQ(type, c.type) << name;
        hub_call<t_atom_long>(hub(), "getparammodmode", i, &modmode);
        EXPECT_EQ(modmode, c.modmode) << name << ": an Int reports Absolute only";
    }
    float lo = -1, hi = -1;
    hub_call<t_atom_long>(hub(), "getparamvaluerange", gain->parameter_index, &lo, &hi);
    EXPECT_EQ(lo, 0.0f);
    EXPECT_EQ(hi, 10.0f);

    const char **items = nullptr;
    int32_t n = 0;
    EXPECT_EQ(hub_call<t_atom_long>(hub(), "getparamenumnames", wave->parameter_index, &items, &n), 0);
    ASSERT_EQ(n, 3);
    EXPECT_STREQ(items[0], "sine");
    EXPECT_STREQ(items[1], "square");
    EXPECT_STREQ(items[2], "saw");
    EXPECT_EQ(hub_call<t_atom_long>(hub(), "getparamenumnames", gain->parameter_index, &items, &n), -1)
        << "Enum records only";
    // The failed query resets the item count, which still held 3 from the query before.
    EXPECT_EQ(n, 0);

    const char *shown = nullptr;
    hub_call<t_atom_long>(hub(), "getparamvaluestring", wave->parameter_index, &shown, 1.0);
    EXPECT_STREQ(shown, "square");
}

TEST_F(HubHost, ARampOfNoTimeInThePastWaitsForTheTickAndAStillValueIsTickedOnce)
{
    t_param_object *gain = number("gain");
    gather_and_swap();
    // Taken from the record's own clock, so that the times passed below are past or present by the
    // clock the hub compares them with.
    double now = record_time(gain);
    sets().clear();

    automate(0, 6.0, now - 10.0);
    EXPECT_EQ(owner_sets(), std::vector<double>{}) << "a past time is not ticked at once";
    EXPECT_EQ(touched(), 1u);
    tick();
    EXPECT_EQ(owner_sets(), std::vector<double>{6.0});
    EXPECT_EQ(touched(), 0u) << "the ramp stands still: not scheduled again";

    // The record already stands at 6, so the ramp has no distance to cover. It is still queued for
    // one tick, and the second tick finds nothing to do.
    automate(0, 6.0, now - 10.0);
    EXPECT_EQ(gain->automation_rate, 0.0) << "the same value gives rate 0";
    tick();
    tick();
    EXPECT_EQ(touched(), 0u) << "ticked once, not rescheduled";

    // Goes from 6 to 2 over a ramp of 1000, which is still under way when the tick follows, so the
    // record is queued again.
    automate(0, 2.0, record_time(gain), 1000.0);
    tick();
    EXPECT_EQ(touched(), 1u) << "a running ramp is scheduled into the other array";
}

TEST_F(HubHost, InARestoreAutomationWaitsForTheEndAndModulationIsIgnored)
{
    t_param_object *gain = number("gain");
    gather_and_swap();
    sets().clear();
    // Between this and "endrestore" the automation value is held back and no ramp is queued. The
    // end then sets the owner once, to 3.
    object_method(hub(), gensym("beginrestore"));
    automate(0, 3.0, record_time(gain));
    hub_call<t_atom_long>(hub(), "setmodulationvalue", t_atom_long(0), 0.5, record_time(gain), 0.0, 0.0);
    EXPECT_EQ(owner_sets(), std::vector<double>{}) << "nothing visible inside the restore";
    EXPECT_EQ(gain->parameter_modulation_value, 0.0);
    EXPECT_EQ(touched(), 0u);
    object_method(hub(), gensym("endrestore"));
    EXPECT_EQ(owner_sets(), std::vector<double>{3.0});
}

TEST_F(HubHost, ValuesReachTheHostOutputAndGesturesOnlyInTheHostProgram)
{
    struct Case {
        bool host_program;
        // The number of gesture records expected from one begin and one end: two in the host
        // program and none in the plug-in wrapper.
        size_t gestures;
    } cases[] = {{true, 2}, {false, 0}};
    for (const Case &c : cases) {
        kept.push_back(std::make_unique<hoststandin::Host>(patcher, c.host_program));
        hoststandin::Host &here = *kept.back();
        // The hub was made before this host, or was attached to the one of the previous pass, so
        // it must be pointed at the new one.
        here.attach(hub());
        // The record of the first pass remains in the same patcher, so the second pass needs
        // another long name, and its index is read after the swap.
        t_param_object *gain = number(c.host_program ? "in_host" : "in_wrapper");
        gather_and_swap();
        t_atom_long index = gain->parameter_index;
        double real = 4.0, distance = 0.0;
        object_parameter_value_set(gain->owner, 1, &distance, &real, 1);
        hub_call<void>(hub(), "begingesture");
        hub_call<void>(hub(), "endgesture");
        std::vector<vyl::params::AutomationRecord> written = here.written();
        // One record is from the value set; the gestures, where there are any, follow it.
        ASSERT_EQ(written.size(), 1 + c.gestures) << c.host_program;
        EXPECT_EQ(written[0].index, index);
        EXPECT_FLOAT_EQ(written[0].value, 4.0f) << "the automation value";
        EXPECT_EQ(written[0].time, 4242) << "the audio buffer's schedule time";
        EXPECT_EQ(written[0].reserved[0], 0);
        if (c.gestures) {
            // Gesture records carry this number in place of a parameter index, with value 1 for
            // the begin and 0 for the end.
            EXPECT_EQ(written[1].index, 999999);
            EXPECT_EQ(written[1].value, 1.0f);
            EXPECT_EQ(written[2].index, 999999);
            EXPECT_EQ(written[2].value, 0.0f);
        }

        LogCapture log;
        // A full buffer's write returns null, which the hub reports in the log. The capture is
        // opened first so that it holds that message.
        here.buffer->full = true;
        real = 6.0;
        object_parameter_value_set(gain->owner, 1, &distance, &real, 1);
        EXPECT_TRUE(log.holds("create_param_automation: parambuffer is full!\n"));
        EXPECT_EQ(here.written().size(), written.size());
        EXPECT_DOUBLE_EQ(gain->parameter_automation_value, 6.0) << "the value stays set in the patcher";
    }
}

TEST_F(HubHost, APlainPatcherEchoesNothingAndAHostMadeHubFindsItsInterface)
{
    t_param_object *plain = number("plain");
    gather_and_swap();
    double real = 4.0, distance = 0.0;
    EXPECT_EQ(as_hub(hub())->plug_interface, nullptr);
    object_parameter_value_set(plain->owner, 1, &distance, &real, 1);
    EXPECT_DOUBLE_EQ(plain->parameter_automation_value, 4.0);

    t_object *inner = new_patcher();
    host = std::make_unique<hoststandin::Host>(inner, true);
    t_object *made = parameter_get_hub_for_patcher(inner, 1);
    EXPECT_EQ(as_hub(made)->plug_interface, &host->interface->ob) << "its \"plugcontext\" is 1";
    EXPECT_EQ(as_hub(made)->plug_device, &host->device->ob);
    // The inner patcher goes first, while the host its hub points to is still alive.
    object_free(inner);
}

TEST_F(HubHost, TheDeviceStateNotifiesEachRecordOncePerChange)
{
    static std::vector<t_object *> heard;
    static t_class *listener = [] {
        t_class *c = class_new("ptest_state_listener", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addmethod(
            c, as_method(+[](t_object *, t_symbol *, t_symbol *msg, void *sender, void *) {
                // Other notifications reach the listener too and are left out, so the counts below
                // are of state changes alone.
                if (msg == gensym("devicestatechanged"))
                    heard.push_back(static_cast<t_object *>(sender));
            }),
            "notify", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    t_param_object *a = number("a"), *b = number("b");
    gather_and_swap();
    auto *ear = static_cast<t_object *>(object_alloc(listener));
    object_attach_byptr(ear, a);
    object_attach_byptr(ear, b);
    heard.clear();
    // The heard count is a running total over both records. Setting bit 4 gives state 4 and 2
    // notices, and repeating it adds none. Bit 1 makes 4 + 1 = 5 and 4 notices; clearing bit 4
    // leaves 1 and makes 6. Clearing bit 2, which was not set, changes nothing.
    struct Step {
        t_atom_long bits, on;
        size_t heard;
        uint32_t state;
    } steps[] = {{4, 1, 2, 4}, {4, 1, 2, 4}, {1, 1, 4, 5}, {4, 0, 6, 1}, {2, 0, 6, 1}};
    for (const Step &s : steps) {
        hub_call<t_atom_long>(hub(), "devicestate", s.bits, s.on);
        EXPECT_EQ(heard.size(), s.heard) << s.bits << " " << s.on;
        EXPECT_EQ(as_hub(hub())->state->device_state.load(), s.state);
    }
    // The state changed three times, and each change told each record once, so this record has 3
    // of the 6 notices.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), &a->ob), 3);
    object_detach_byptr(ear, a);
    object_detach_byptr(ear, b);
    object_free(ear);

    host = std::make_unique<hoststandin::Host>(patcher, true);
    host->attach(hub());
    host->device->state = 0x30;
    // The device's answer replaces the state 1 left by the steps above, both as the result and in
    // the hub.
    EXPECT_EQ(hub_call<t_atom_long>(hub(), "getdevicestate"), 0x30) << "asked of the device and kept";
    EXPECT_EQ(as_hub(hub())->state->device_state.load(), 0x30u);
}

TEST_F(HubHost, TheFocusTellsTheDeviceTheFocusedIndexAndAnUnindexedRecordDeselects)
{
    host = std::make_unique<hoststandin::Host>(patcher, true);
    t_param_object *a = number("a"), *b = number("b");
    t_param_object *stored = number("stored");
    // Set before the gather, so this record gets no automation index and the device cannot be told
    // one for it.
    stored->parameter_invisible = VIS_STORED_ONLY;
    host->attach(hub());
    gather_and_swap();
    hub_call<void>(hub(), "wantsfocus", b);
    EXPECT_EQ(b->parameter_focus, 1);
    hub_call<void>(hub(), "wantsfocus", a);
    EXPECT_EQ(b->parameter_focus, 0) << "one focus at a time";
    hub_call<void>(hub(), "wantsfocus", stored);
    hub_call<void>(hub(), "unselectdevice");
    EXPECT_EQ(stored->parameter_focus, 0);
    // The cast gives the null its pointer type; a bare nullptr would make hub_call deduce another
    // argument type.
    hub_call<void>(hub(), "boxclicked", static_cast<t_object *>(nullptr));
    // The device joins a message's arguments to its name, so "deviceselected 0" came with one
    // argument and the last message with none. The three calls after the two focus messages gave
    // two messages between them.
    EXPECT_EQ(*host->device->told, (std::vector<std::string>{"focus " + std::to_string(b->parameter_index),
                                                             "focus " + std::to_string(a->parameter_index),
                                                             "deviceselected 0", "deviceselected"}));
}

TEST_F(HubHost, AfterASwapTheAutomationStatesComeFromTheDevice)
{
    host = std::make_unique<hoststandin::Host>(patcher, true);
    std::vector<t_param_object *> made = {number("a"), number("b"), number("c")};
    host->attach(hub());
    gather_and_swap();
    // 99 is not a value the device would give for these indexes, so a state that was never
    // refreshed would show.
    for (t_param_object *r : made)
        r->parameter_automation_state = 99;
    // The states are fetched by deferred work, so the queue has to run before they are compared.
    drain();
    for (t_param_object *r : made)
        EXPECT_EQ(r->parameter_automation_state, r->parameter_index == 1 ? 0 : r->parameter_index * 10)
            << "one atom sets it; none clears it";
}

TEST_F(HubHost, AStoredRecordsChangeTellsTheDeviceOnceThatTheBlobChanged)
{
    host = std::make_unique<hoststandin::Host>(patcher, false);
    t_param_object *stored = number("stored");
    stored->parameter_invisible = VIS_STORED_ONLY;
    stored->report_change = 1;
    host->attach(hub());
    gather_and_swap();
    drain();
    // Drops what the device was told during the set-up, so that the list holds only notices caused
    // by the changes below.
    host->device->told->clear();
    for (int change = 0; change < 3; ++change)
        param_object_update_values(stored);
    // The notice is deferred. The three updates come before the queue runs and share a single one.
    drain();
    EXPECT_EQ(*host->device->told, std::vector<std::string>{"blob_changed"}) << "three changes, one notice";
    stored->report_change = 0;
    param_object_update_values(stored);
    drain();
    // The list still holds the one earlier notice, since with report_change at 0 the update told
    // the device nothing.
    EXPECT_EQ(host->device->told->size(), 1u) << "a change not reported";
}

} // namespace
} // namespace paramtest
