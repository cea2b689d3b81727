// Mappings on two threads: controllers arrive on a MIDI thread while the
// main thread edits the table, and a mapping learnt on the MIDI thread is
// made at once and recorded on the main thread as one undoable step (the
// thread sanitizer build runs these).
#include <atomic>
#include <string>
#include <thread>

#include "mapping_fixtures.h"

namespace paramtest {
namespace {

using vyl::params::MapInfo;

class MappingThreads : public MappingTest {};

TEST_F(MappingThreads, ControllersOnAMidiThreadMeetEditsOnTheMainThread)
{
    with_stand_in_output();
    number("a", 0, 127);
    number("b", 0, 127);
    std::atomic<bool> done{false};
    std::atomic<long> sent{0};
    std::thread midi_thread([&] {
        for (long n = 0; !done.load(); ++n) {
            cc((unsigned char)(n % 4), (unsigned char)(n % 128));
            sent.fetch_add(1);
        }
    });
    for (int round = 0; round < 200; ++round) {
        MapInfo m = mapping("midi", (std::to_string(round % 4) + ".ctrl.0.chan.midi").c_str(), round % 2 ? "a" : "b",
                            0, 127);
        m.relative = round % 3 == 0 ? 1 : 0;
        m.pickup = round % 5 == 0 ? 2 : 0;
        map(m);
        MapInfo changed = m;
        changed.max = 64;
        vyl::params::map_doupdate_direct(table(), m, changed);
        (void)saved();
        vyl::params::map_feedback_after_change(table(), gensym("a"));
        if (round % 7 == 0)
            vyl::params::map_clear(table());
        else if (round % 3 == 0)
            vyl::params::map_dodelete_direct(table(), gensym("midi"), m.destination);
    }
    while (sent.load() < 1000)
        std::this_thread::yield();
    done.store(true);
    midi_thread.join();
    run_clocks(1);
    EXPECT_LE(value("a"), 127);
    EXPECT_GE(value("a"), 0);
}

TEST_F(MappingThreads, AControllerLearntOnTheMidiThreadIsRecordedOnTheMainThreadAsOneStep)
{
    number("gain", 0, 100);
    ASSERT_EQ(map(mapping("midi", "9.ctrl.0.chan.midi", "gain", 10, 20)), 0);
    ASSERT_EQ(parameter_map_mappingenabled(patcher, gensym("midi"), 1), 0);
    parameter_map_setlearning_forparameter(patcher, gensym("gain"));
    next_edit();
    std::thread midi_thread([] {
        forget_pair();
        cc(5, 1);
    });
    midi_thread.join();
    ASSERT_EQ(all().size(), 1u);
    EXPECT_EQ(all()[0].source, gensym("5.ctrl.0.chan.midi")) << "made at once";
    EXPECT_EQ(all()[0].min, 10) << "the settings stay";
    sched_dequeue();
    EXPECT_EQ(jpatchercontroller_topundocategory(controller), gensym("parameter_map")) << "recorded later";
    jpatchercontroller_undo(controller);
    ASSERT_EQ(all().size(), 1u);
    EXPECT_EQ(all()[0].source, gensym("9.ctrl.0.chan.midi")) << "one undo brings the old control back";
    parameter_map_mappingenabled(patcher, gensym(""), 0);
}

} // namespace
} // namespace paramtest
