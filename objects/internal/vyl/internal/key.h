/*
 * The internal side of vyl/key.h: the entry points with flags, the
 * notifying and sending steps, and the two classes.
 */
#ifndef VYL_INTERNAL_KEY_H
#define VYL_INTERNAL_KEY_H

#include "vyl/key.h"
#include "vyl/outlet.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Flag bit 1 of a key press: the canvas uses the key itself, so the
   "key" objects do not see it. */
enum { KEY_FLAG_CONSUMED = 1 };

long vyl_unicodekeydown_flags(long character, long platformcode, long modifiers, long keycode, long flags);
long vyl_unicodekeyup_flags(long character, long platformcode, long modifiers, long keycode);
/* Tells the event notifier (the thing of "##eventnotifier##") "key" or
   "keyup" with the four values as consecutive 64-bit integers. */
void vyl_unicode_keynotify(t_symbol *event, long character, long platformcode, long modifiers, long keycode);
/* Sends the key from four outlets, right to left; nothing for an
   auto-repeat. */
void vyl_dounicodekey(t_outlet *character_out, t_outlet *code_out, t_outlet *modifier_out, t_outlet *keycode_out,
                      long character, long platformcode, long modifiers, long keycode);

/* The box classes "key" and "keyup". */
void key_initclass(void);

VYL_EXTERN_C_END

#endif
