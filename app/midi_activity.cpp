/*
 * The MIDI side of the quiet that ends a run asked to quit after its load.
 */
#include "midi_activity.h"

#include "vyl/internal/sysmidi.h"

namespace vyl::app {

bool MidiActivity::busy()
{
    const long taken = sysmidi_takencount();
    const bool delivered = taken != m_taken;
    m_taken = taken;
    return delivered || (sysmidi_usingdriver() && sysmidi_haspacket());
}

} // namespace vyl::app
