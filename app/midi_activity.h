/*
 * Whether MIDI kept the application busy since the last look: a run asked
 * to quit once its load has gone quiet counts a packet the scheduler took,
 * or one still waiting while a driver is loaded, as work.
 */
#ifndef VYL_APP_MIDI_ACTIVITY_H
#define VYL_APP_MIDI_ACTIVITY_H

namespace vyl::app {

class MidiActivity {
public:
    bool busy();

private:
    long m_taken = 0;
};

} // namespace vyl::app

#endif
