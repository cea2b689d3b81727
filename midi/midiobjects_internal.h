/*
 * What the MIDI object classes share: their class-init functions (called
 * in the registration order of midiobjects.cpp), assistance texts, and the
 * flag of sends on the message buses.
 */
#ifndef VYL_MIDI_MIDIOBJECTS_INTERNAL_H
#define VYL_MIDI_MIDIOBJECTS_INTERNAL_H

#include "vyl/internal/common_symbols.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"
#include "vyl/types.h"

namespace vyl::midi {

/* Hands parameter mapping the MIDI output it sends feedback through. */
void midi_mapping_output_init();

/* Room of the text an "assist" method writes into. */
constexpr long k_assist_size = 512;

inline void set_assist(char *text, const char *what)
{
    strncpy_zero(text, str_tr(what), k_assist_size);
}

/* The bus flag of the hooks' sends: peers on other schedulers are not
   served later when the system's target flags hold 8. */
long bus_flags();

/* The maker of a family of classes, told which member to make, and the
   constructor that getmidiargs calls for one member. */
using t_member_make = void *(*)(long member, t_atom_long id, t_atom_long first, t_atom_long second, long count,
                                long letter, long matched);

template <t_member_make make, long member>
void *make_member(t_atom_long id, t_atom_long first, t_atom_long second, long count, long letter, long matched)
{
    return make(member, id, first, second, count, letter, matched);
}

} // namespace vyl::midi

void bendin_initclass(void);
void bendout_initclass(void);
void ctlin_initclass(void);
void ctlout_initclass(void);
void midiformat_initclass(void);
void midiin_initclass(void);
void notein_initclass(void);
void noteout_initclass(void);
void midiout_initclass(void);
void midiparse_initclass(void);
void pgmin_initclass(void);
void pgmout_initclass(void);
void polyin_initclass(void);
void polyout_initclass(void);
void rtin_initclass(void);
void sysexin_initclass(void);
void touchin_initclass(void);
void touchout_initclass(void);

#endif
