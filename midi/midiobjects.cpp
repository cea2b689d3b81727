/*
 * The MIDI object classes.  The MIDI system and its objects are not part
 * of this program yet: the classes are registered under their names so
 * that patchers naming them find them, and each constructor reports on the
 * box being made that it cannot make the object, as does the sequencer
 * reached through the legacy creator.  The scheduler's hooks for incoming
 * MIDI have no input objects to hand it to.
 */
#include "vyl/internal/midiobjects.h"

#include <initializer_list>

#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/types.h"

namespace {

void *not_available(const char *name)
{
    object_error(_sym_(pound_B)->s_thing, "%s: the MIDI objects are not part of this program", name);
    return nullptr;
}

void *shell_new(t_symbol *s, long, t_atom *)
{
    return not_available(s ? s->s_name : "midi");
}

void register_shell(const char *name)
{
    t_class *c = class_new(name, as_method(shell_new), nullptr, sizeof(t_object), nullptr, ATOMTYPE_GIMME, 0);
    class_register(_sym_(box), c);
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

void midiobjects_initclasses(void)
{
    for (const char *name : {"bendin", "bendout", "ctlin", "ctlout", "midiformat", "midiin", "notein", "noteout",
                             "midiout", "midiparse", "pgmin", "pgmout", "polyin", "polyout", "rtin", "sysexin",
                             "touchin", "touchout"})
        register_shell(name);
}

void stripnote_initclass(void)
{
    register_shell("stripnote");
}

void stdin_sendinput(struct scheduler *, struct midiparse_state *, struct sysmidi_port *)
{
}

void stdin_handlemapping(struct midiparse_state *, struct sysmidi_port *, unsigned char *)
{
}
