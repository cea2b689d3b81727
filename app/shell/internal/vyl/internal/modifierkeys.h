/*
 * The internal side of vyl/modifierkeys.h: the toolkit's modifier flags,
 * the one table that turns them into the system's bits and back, the
 * conversions of key codes and key characters, and the toolkit's ids of
 * the edit commands.  Everything here is plain numbers, so headless
 * programs and tests use it without the toolkit.
 */
#ifndef VYL_INTERNAL_MODIFIERKEYS_H
#define VYL_INTERNAL_MODIFIERKEYS_H

#include "vyl/modifierkeys.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The toolkit's modifier flags as it reports them on Linux. */
enum {
    MODIFIERKEYS_SHIFT = 1,
    MODIFIERKEYS_CONTROL = 2,
    MODIFIERKEYS_ALT = 4,
    MODIFIERKEYS_LEFTBUTTON = 16,
    MODIFIERKEYS_RIGHTBUTTON = 32,
    MODIFIERKEYS_MIDDLEBUTTON = 64,
    MODIFIERKEYS_CAPSLOCK = 128,
    MODIFIERKEYS_SUPER = 256
};

/* The system's key codes of the special keys (letters are their lower-case
   character, other printable keys their character). */
enum {
    KEYCODE_SPACE = -2,
    KEYCODE_ESCAPE = -3,
    KEYCODE_RETURN = -4,
    KEYCODE_TAB = -5,
    KEYCODE_DELETE = -6, /* forward */
    KEYCODE_BACKSPACE = -7,
    KEYCODE_INSERT = -8,
    KEYCODE_UPARROW = -9,
    KEYCODE_DOWNARROW = -10,
    KEYCODE_LEFTARROW = -11,
    KEYCODE_RIGHTARROW = -12,
    KEYCODE_PAGEUP = -13,
    KEYCODE_PAGEDOWN = -14,
    KEYCODE_HOME = -15,
    KEYCODE_END = -16,
    KEYCODE_F1 = -17,      /* F1 to F16: -17 to -32 */
    KEYCODE_NUMPAD0 = -33, /* number pad 0 to 9: -33 to -42 */
    KEYCODE_NUMPADADD = -43,
    KEYCODE_NUMPADSUBTRACT = -44,
    KEYCODE_NUMPADMULTIPLY = -45,
    KEYCODE_NUMPADDIVIDE = -46,
    KEYCODE_NUMPADSEPARATOR = -47,
    KEYCODE_NUMPADDECIMAL = -48,
    KEYCODE_NUMPADEQUALS = -49,
    KEYCODE_NUMPADDELETE = -50,
    KEYCODE_PLAY = -51,
    KEYCODE_STOP = -52,
    KEYCODE_FASTFORWARD = -53,
    KEYCODE_REWIND = -54
};

/* Records the toolkit flags held now; any thread. */
void modifierkeys_setheld(long flags);
/* The toolkit's reader of the flags held now, asked before the recorded
   ones; it answers -1 where it cannot tell (off its own thread), and what
   it answers is recorded.  Null: the recorded flags alone. */
void modifierkeys_setreader(long (*reader)(void));

/* The system bits of toolkit flags, with MODIFIER_AUTOREPEAT when
   autorepeat is non-zero. */
long vyl_modifiers_from_juce_modifier_keys(long flags, long autorepeat);
/* The toolkit flags of the keyboard and button bits; MODIFIER_CONTEXTUAL
   gives the right button and the key that stands for Control, caps lock and
   auto-repeat are dropped. */
long juce_modifiers_from_vyl_modifiers(long bits);

/* Key codes between the toolkit and the system; a code neither knows as a
   letter or a special key passes unchanged. */
long vyl_keycode_from_juce_keycode(long code);
long juce_keycode_from_vyl_keycode(long code);
/* The system's character of a key press (the toolkit's key code, flags and
   text character): navigation keys are control characters, and with
   Control held without Option a key gives its control character. */
long vyl_character_from_juce_keypress(long keycode, long flags, long textcharacter);
/* The toolkit's text character of a system character: 0 for those that
   stand for navigation keys. */
long juce_textcharacter_from_vyl_character(long character);

/* The toolkit's command id of an edit command ("cut", "copy", "paste",
   "selectall", "undo", "redo"); 0 for any other. */
long jmenu_jucecommandid(t_symbol *command);

/* Defines the preference "optionkey" ("Alt" or "Super": the key that is
   Option, the other being Control) on the application object's class. */
void modifierkeys_initpreferences(void);

VYL_EXTERN_C_END

#endif
