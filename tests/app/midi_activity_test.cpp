// The quiet that ends a run asked to quit after its load: a MIDI packet
// that waits while a driver is loaded, or one the scheduler took since the
// last look, counts as work.
#include <gtest/gtest.h>

#include "midi_activity.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/sysmidi.h"

namespace {

TEST(MidiActivity, WaitingAndTakenPacketsAreWork)
{
    t_object driver{};
    t_midiportinfo port{};
    port.p_driver = &driver;
    unsigned char note[] = {0x90, 60, 100};
    t_sysmidi_packetheader header{};
    header.h_port = &port;
    header.h_length = 3;
    vyl::app::MidiActivity midi;
    midi.busy();
    EXPECT_FALSE(midi.busy());
    ASSERT_EQ(sysmidi_enqueuepacket(&header, note), 0);
    EXPECT_FALSE(midi.busy()) << "no driver is loaded: the packet waits for nothing";
    sysmidi_driverloaded(1);
    EXPECT_TRUE(midi.busy()) << "a packet waits";
    t_sysmidi_packetheader taken{};
    t_sysmidi_packetdata data{};
    ASSERT_EQ(sysmidi_rcvpacket(&taken, &data), 0);
    EXPECT_TRUE(midi.busy()) << "a packet was taken since the last look";
    EXPECT_FALSE(midi.busy());
    sysmidi_driverloaded(0);
}

} // namespace
