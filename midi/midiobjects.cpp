/*
 * The registration of the MIDI object classes, in the order the built-in
 * classes' start-up gives them, with the scheduler's hooks for incoming
 * MIDI.
 */
#include "vyl/internal/midiobjects.h"

#include <initializer_list>

#include "midiobjects_internal.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/midisystem.h"
#include "vyl/internal/post.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

void midiobjects_initclasses(void)
{
    for (void (*init)(void) : {bendin_initclass, bendout_initclass, ctlin_initclass, ctlout_initclass,
                               midiformat_initclass, midiin_initclass, notein_initclass, noteout_initclass,
                               midiout_initclass, midiparse_initclass, pgmin_initclass, pgmout_initclass,
                               polyin_initclass, polyout_initclass, rtin_initclass, sysexin_initclass,
                               touchin_initclass, touchout_initclass})
        init();
    // The port chooser and the port menu of every MIDI input and output.
    for (const char *name : {"bendin", "bendout", "ctlin", "ctlout", "midiin", "notein", "noteout", "midiout",
                             "pgmin", "pgmout", "polyin", "polyout", "rtin", "sysexin", "touchin", "touchout"})
        midicommon_ui_initclass(class_findbyname(gensym("box"), gensym(name)));
    sched_set_stdin_sendinput_method(stdin_sendinput);
    sched_set_stdin_handlemapping_method(stdin_handlemapping);
    vyl::midi::midi_mapping_output_init();
}
