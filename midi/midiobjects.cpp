/*
 * The MIDI object constructors reached through the legacy creator.  The
 * MIDI system and its object classes are not part of this program yet, so
 * each constructor reports that and makes nothing; the creator hands the
 * caller no object, as for any object that cannot be made.
 */
#include "vyl/midiobjects.h"

#include "vyl/post.h"

namespace {

void *not_available(const char *name)
{
    error("%s: the MIDI objects are not part of this program", name);
    return nullptr;
}

} // namespace

void *midiseq_new(t_symbol *, long, t_atom *)
{
    return not_available("seq");
}

void *stripnote_new(void)
{
    return not_available("stripnote");
}
