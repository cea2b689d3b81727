// The poll beyond its clocks: the stop state and the stop key, the poll
// trigger and the timer settings, MIDI packets interleaved with clocks, and
// the MIDI dispatch to the hooks of the MIDI object classes.
#include "scheduling_fixtures.h"

#include <string>
#include <vector>
#include "vyl/internal/console.h"
#include "vyl/internal/types.h"
#include "vyl/internal/qelem.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/sysmidi.h"
#include "vyl/internal/systimer.h"

namespace {

using schedtest::Owner;

// Fixture for tests that change the global stop state. Clocks made through clock_for belong to the
// fixture and are freed in its destructor, which runs after TearDown, so a clock stays valid while
// the scheduler is being reset.
class Polling : public schedtest::Scheduling {
protected:
    void TearDown() override
    {
        // These settings are global and outlive a test, so each one is put back even if the test
        // already did so. The base TearDown comes last and finds a running scheduler.
        sched_restart();
        sched_setstopkeyheld(0);
        sched_setstopdisabled(0);
        sched_ignorecancel(0);
        sched_set_schedshouldstopmethod(nullptr);
        schedtest::Scheduling::TearDown();
    }
    t_clock *clock_for(t_atom_long id)
    {
        t_clock *c = clock_new(owner(id), as_method(schedtest::record));
        clocks.push_back(c);
        return c;
    }
    ~Polling() override
    {
        for (t_clock *c : clocks)
            object_free(c);
    }
    std::vector<t_clock *> clocks;

    // Counts the rows whose text matches exactly. The count is cumulative, so a test clears the
    // console before relying on it.
    static long alerts()
    {
        long n = 0;
        for (const auto &row : vyl::console::rows())
            n += row.text == "Choose Resume to restart the scheduler." ? 1 : 0;
        return n;
    }
};

TEST_F(Polling, StopDropsPendingClocksAlertsOnceAndResumeRunsNewOnes)
{
    vyl::console::clear();
    // All three clocks share this time, so a clock missing from the journal was dropped by the
    // stop and not merely set too late.
    double t = future();
    clock_fset(clock_for(1), t);
    sched_stop();
    // The second stop finds the scheduler already stopped and must add no row, which is why one
    // alert is expected after two calls.
    sched_stop();
    EXPECT_EQ(scheduler_getclkset(scheduler_getglobal()), nullptr);
    EXPECT_EQ(alerts(), 1);
    EXPECT_EQ(sched_isstopped(), 1);

    clock_fset(clock_for(2), t); // set while stopped: dropped by the next poll
    poll_at(t);
    EXPECT_TRUE(schedtest::journal().empty());
    EXPECT_EQ(scheduler_getclkset(scheduler_getglobal()), nullptr);

    sched_restart();
    clock_fset(clock_for(3), t);
    poll_at(t);
    EXPECT_EQ(schedtest::journal_ids(), (std::vector<t_atom_long>{3}));
    sched_stop(); // a new stop after resume alerts again
    EXPECT_EQ(alerts(), 2);
}

TEST_F(Polling, TheStopKeyStopsTheMainQueuePassUnlessDisabled)
{
    // Each row pairs the two switches with the expected outcome. The column stops is compared both
    // with sched_isstopped and with whether the clock list was emptied.
    struct Case {
        const char *name;
        long disabled;
        long ignore;
        long stops;
    };
    const Case cases[] = {
        {"key held", 0, 0, 1},
        {"disableschedstop", 1, 0, 0},
        {"ignorecancel", 0, 1, 0},
    };
    sched_ui_init();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sched_setstopdisabled(c.disabled);
        // The call returns the previous setting. It is 0 at the start of each round because the
        // same call with 0 further down resets it, and there it returns this row's value, 1 in the
        // last row.
        EXPECT_EQ(sched_ignorecancel(c.ignore), 0);
        sched_setstopkeyheld(1);
        clock_fset(clock_for(1), future());
        // The held key is noticed in the main queue pass, so the test calls sched_dequeue and
        // never polls.
        sched_dequeue();
        EXPECT_EQ(sched_isstopped(), c.stops);
        EXPECT_EQ(scheduler_getclkset(scheduler_getglobal()) == nullptr, c.stops == 1);
        EXPECT_EQ(sched_ignorecancel(0), c.ignore);
        sched_setstopkeyheld(0);
        // The first row leaves the scheduler stopped, and the next one expects it to be running.
        sched_restart();
        // In the rows that do not stop, the clock is still pending and would keep the list from
        // being empty in a later round.
        clock_unset(clocks.back());
    }
}

TEST_F(Polling, SettingsReadWithMinusOneAndTheIntervalStaysAtLeastOne)
{
    double old = 0.0;
    // The old value is written through the pointer: setting 10 yields 25, then -1 yields 10 and
    // changes nothing.
    sched_setslop(&old, 10.0);
    EXPECT_EQ(old, 25.0);
    sched_setslop(&old, -1.0);
    EXPECT_EQ(old, 10.0);
    EXPECT_EQ(sched_getslop(), 10.0);
    // A null pointer is accepted when the old value is not wanted. This puts back the 25 found at
    // the start.
    sched_setslop(nullptr, 25.0);

    // Each pair is the value set and the value read back: 0.5 and -3 are raised to 1, while 7.5 is
    // kept.
    const double intervals[][2] = {{0.5, 1.0}, {-3.0, 1.0}, {1.0, 1.0}, {7.5, 7.5}};
    for (const auto &row : intervals) {
        systimer_setinterval(row[0]);
        EXPECT_EQ(systimer_getinterval(), row[1]) << row[0];
    }
}

TEST_F(Polling, TheTriggerHookIsCalledOnlyWhenInstalled)
{
    // Static, so that the lambda needs no capture and converts to a plain function pointer. It is
    // zeroed separately because a static keeps its value when the test is repeated in one process.
    static int triggered = 0;
    triggered = 0;
    sched_triggerschedpoll();
    sched_set_triggerschedpollmethod([] { ++triggered; });
    sched_triggerschedpoll();
    sched_set_triggerschedpollmethod(nullptr);
    sched_triggerschedpoll();
    EXPECT_EQ(triggered, 1);
}

TEST_F(Polling, SettingTheTimerMovesItsOrigin)
{
    double before = systimer_gettime();
    systimer_settime(before + 100000.0);
    double after = systimer_gettime();
    EXPECT_GE(after, before + 100000.0);
    // The timer keeps running between the calls, so the reading is bounded by a minute of slack
    // instead of compared exactly.
    EXPECT_LT(after, before + 100000.0 + 60000.0);
    systimer_settime(before);
    EXPECT_LT(systimer_gettime(), before + 60000.0);
}

TEST_F(Polling, StartUpBindsTheSymbolsForOutsideCode)
{
    sched_ui_init();
    // The s_thing fields hold a plain integer, a record or a function address here, so they are
    // cast and compared, not used as objects.
    EXPECT_EQ(reinterpret_cast<intptr_t>(gensym("##_initialenable_##")->s_thing), 1);
    EXPECT_EQ(reinterpret_cast<void *>(gensym("__takeover")->s_thing), sched_gettakeover());
    EXPECT_EQ(reinterpret_cast<void *>(gensym("sched_start")->s_thing),
              reinterpret_cast<void *>(as_method(systimer_start)));
    EXPECT_EQ(reinterpret_cast<void *>(gensym("sched_midipacket_scheduler")->s_thing),
              reinterpret_cast<void *>(as_method(sched_midipacket_dispatch)));
    EXPECT_NE(gensym("##suspend##")->s_thing, nullptr);
    t_sched_takeover *record = sched_gettakeover();
    EXPECT_EQ(record->t_samplesperms, 44.1);
    EXPECT_EQ(record->t_mspersample, 1.0 / 44.1);
    // t_sparetime and t_overdrive are pointers inside the record, so outside code reads the
    // current value through them.
    EXPECT_EQ(*record->t_sparetime, 0.0);
    EXPECT_EQ(record->t_reserved, nullptr);
    EXPECT_EQ(*record->t_overdrive, sched_getoverdrive());
}

// What the MIDI hooks saw, one entry per call.
struct Seen {
    std::string hook;
    // The kind given to the raw hook; the other two hooks store 0.
    long kind;
    std::vector<unsigned char> bytes;
    long group, channel, insysex;
    double time;
};

// The hooks are plain functions without a context argument, so they share this one list. SetUp
// empties it before each test.
std::vector<Seen> &seen()
{
    static std::vector<Seen> s;
    return s;
}

// The stored time of the global scheduler, without the interpolation
// that readers outside a poll get.
double logical_time(t_scheduler *)
{
    double t = 0.0;
    scheduler_gettime_nocache(nullptr, &t);
    return t;
}

void on_raw(long kind, t_scheduler *s, t_midiparse_state *st, t_midiportinfo *, unsigned char *b, long n)
{
    seen().push_back({"raw", kind, {b, b + n}, st->m_kind, st->m_channel, st->m_insysex, logical_time(s)});
}

// The bytes come from the parse state, not from the packet, so a note on 0x93 60 100 is recorded
// as 60 100.
void on_parsed(t_scheduler *s, t_midiparse_state *st, t_midiportinfo *)
{
    seen().push_back({"parsed", 0, {st->m_data, st->m_data + st->m_length}, st->m_kind, st->m_channel,
                      st->m_insysex, logical_time(s)});
}

// This hook receives neither a length nor a scheduler: the length is taken from the parse state
// and the time is recorded as 0.
void on_mapping(t_midiparse_state *st, t_midiportinfo *, unsigned char *b)
{
    seen().push_back({"mapping", 0, {b, b + st->m_length}, st->m_kind, st->m_channel, st->m_insysex, 0.0});
}

class MidiDispatch : public Polling {
protected:
    void SetUp() override
    {
        Polling::SetUp();
        seen().clear();
        sched_set_midiin_sendinput_method(on_raw);
        sched_set_stdin_sendinput_method(on_parsed);
        sched_set_stdin_handlemapping_method(on_mapping);
        port = t_midiportinfo{};
        // The offset is added to the channel in the status byte: 0x93 has channel 3, so the hooks
        // see 3 + 16 = 19.
        port.p_offset = 16;
        port.p_driver = &driver; // a packet whose port has no driver is dropped
    }
    void TearDown() override
    {
        sched_set_midiin_sendinput_method(nullptr);
        sched_set_stdin_sendinput_method(nullptr);
        sched_set_stdin_handlemapping_method(nullptr);
        sysmidi_driverloaded(0);
        // A queued packet refers to the port by address, and the port is a member of this fixture,
        // so leftovers must go before it is destroyed.
        sysmidi_flushpackets();
        Polling::TearDown();
    }
    std::vector<std::string> hooks() const
    {
        std::vector<std::string> names;
        // A nonzero kind is appended to the name, so a raw call of kind 2 reads raw2, while parsed
        // and mapping stay bare.
        for (const Seen &s : seen())
            names.push_back(s.hook + (s.kind ? std::to_string(s.kind) : ""));
        return names;
    }
    t_midiportinfo port;
    t_object driver{};
};

// Queues a packet for the port at a time stamp, as a driver does.
void enqueue(t_midiportinfo *port, double time, const unsigned char *bytes, long length)
{
    t_sysmidi_packetheader header{};
    header.h_port = port;
    header.h_length = length;
    header.h_time = time;
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_EQ(sysmidi_enqueuepacket(&header, bytes), 0);
}

TEST_F(MidiDispatch, MessagesReachTheHooksInOrderWithTheParsedState)
{
    struct Case {
        const char *name;
        std::vector<unsigned char> bytes;
        long mapping;
        std::vector<std::string> hooks;
        std::vector<unsigned char> parsed; // what the parsed-input hook sees
        // The group follows from the high half of the status byte less 8: 0x93 gives 9 - 8 = 1,
        // 0xB0 gives 3 and 0xF0 gives 7.
        long group, channel, insysex_after;
    };
    // The order of the rows matters because they share one port. The sysex start leaves m_insysex
    // at 1, which is what makes 5 6 count as sysex data, and the closing 0xF7 returns it to 0.
    const Case cases[] = {
        {"real-time byte", {0xF8, 0x90}, 1, {"raw1"}, {}, 0, 0, 0},
        {"note on", {0x93, 60, 100}, 1, {"raw2", "mapping", "parsed"}, {60, 100}, 1, 19, 0},
        {"no mapping", {0xB0, 7, 1}, 0, {"raw2", "parsed"}, {7, 1}, 3, 16, 0},
        {"whole sysex", {0xF0, 1, 2, 0xF7}, 0, {"raw2", "parsed", "raw3"}, {0xF0, 1, 2, 0xF7}, 7, 16, 0},
        {"sysex start", {0xF0, 1, 2}, 0, {"raw2", "parsed", "raw3"}, {0xF0, 1, 2}, 7, 16, 1},
        {"running data", {5, 6}, 0, {"raw2", "parsed", "raw3"}, {5, 6}, 7, 16, 1},
        {"sysex end", {7, 0xF7}, 0, {"raw2", "parsed", "raw3"}, {7, 0xF7}, 7, 16, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        seen().clear();
        std::vector<unsigned char> bytes = c.bytes;
        sched_midipacket_dispatch(&port, bytes.data(), static_cast<long>(bytes.size()), nullptr, 1234.0,
                                  c.mapping);
        EXPECT_EQ(hooks(), c.hooks);
        for (const Seen &s : seen()) {
            if (s.hook == "parsed") {
                EXPECT_EQ(s.bytes, c.parsed);
                EXPECT_EQ(s.group, c.group);
                EXPECT_EQ(s.channel, c.channel);
                EXPECT_EQ(s.time, 1234.0);
            }
            if (s.hook == "raw1") {
                // The packet holds two bytes, but the hook is given only the real-time byte 0xF8.
                EXPECT_EQ(s.bytes.size(), 1u);
            }
        }
        EXPECT_EQ(port.p_state.m_insysex, c.insysex_after);
    }
}

TEST_F(MidiDispatch, NothingHappensWithoutAPortOrBytes)
{
    unsigned char note[] = {0x90, 60, 1};
    sched_midipacket_dispatch(nullptr, note, 3, nullptr, 0.0, 1);
    sched_midipacket_dispatch(&port, nullptr, 3, nullptr, 0.0, 1);
    sched_midipacket_dispatch(&port, note, 0, nullptr, 0.0, 1);
    EXPECT_TRUE(seen().empty());
}

TEST_F(MidiDispatch, APollTakesOnePacketAndOneClockEachTurn)
{
    // Without a driver in use the poll would leave the packets in the queue.
    sysmidi_driverloaded(1);
    double t = future();
    unsigned char note[] = {0x90, 60, 100};
    std::vector<unsigned char> sysex(40, 1); // longer than a short packet
    sysex.front() = 0xF0;
    sysex.back() = 0xF7;
    enqueue(&port, t - 5.0, note, 3);
    enqueue(&port, t - 5000.0, sysex.data(), static_cast<long>(sysex.size())); // stale
    enqueue(&port, t - 2.0, note, 3);
    EXPECT_EQ(sysmidi_haspacket(), 1);
    clock_fset(clock_for(7), t - 1.0);
    clock_fset(clock_for(8), t + 1.0); // not due

    // Limits a poll to two turns, so the third packet must still be waiting afterwards.
    sched_setpollthrottle(2, nullptr);
    poll_at(t);
    sched_setpollthrottle(40, nullptr);
    // Two turns: two packets, and the due clock in the first turn.
    EXPECT_EQ(schedtest::journal_ids(), (std::vector<t_atom_long>{7}));
    std::vector<double> parsed_times;
    for (const Seen &s : seen())
        if (s.hook == "parsed")
            parsed_times.push_back(s.time);
    // The first packet keeps its stamp t - 5, while the stale one, stamped t - 5000, is delivered
    // at the poll's time t.
    EXPECT_EQ(parsed_times, (std::vector<double>{t - 5.0, t}));
    EXPECT_EQ(sysmidi_haspacket(), 1);

    poll_at(t);
    EXPECT_EQ(sysmidi_haspacket(), 0);
    EXPECT_EQ(seen().back().hook, "parsed");
    EXPECT_EQ(seen().back().time, t - 2.0);
    EXPECT_EQ(logical_time(scheduler_getglobal()), t); // the poll leaves its own time behind
    // The clock at t + 1 never came due and is still in the list.
    clock_unset(clocks.back());
}

TEST_F(MidiDispatch, PacketsWaitWhileNoDriverIsInUse)
{
    unsigned char note[] = {0x90, 60, 100};
    // The stamp 0 is long past at the poll, so only the absent driver holds the packet back.
    enqueue(&port, 0.0, note, 3);
    poll_at(future());
    EXPECT_TRUE(seen().empty());
    EXPECT_EQ(sysmidi_haspacket(), 1);
}

} // namespace
