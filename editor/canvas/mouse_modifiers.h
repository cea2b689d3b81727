/*
 * The system's modifier bits and key values of toolkit events, as every
 * mouse and key handler of the canvas reads them: one table for all.
 */
#ifndef VYL_EDITOR_MOUSE_MODIFIERS_H
#define VYL_EDITOR_MOUSE_MODIFIERS_H

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/internal/modifierkeys.h"

namespace vyl::editor {

inline long modifiers_of(const juce::ModifierKeys &mods)
{
    return vyl_modifiers_from_juce_modifier_keys(mods.getRawFlags(), 0);
}

inline long modifiers_of(const juce::MouseEvent &e)
{
    return modifiers_of(e.mods);
}

inline bool held(long mods, long bits)
{
    return (mods & bits) != 0;
}

/* Control or the right button. */
inline bool is_context_click(long mods)
{
    return held(mods, MODIFIER_CONTEXTUAL | MODIFIER_CONTROL | MODIFIER_RIGHTBUTTON);
}

constexpr long keyboard_modifiers = MODIFIER_COMMAND | MODIFIER_SHIFT | MODIFIER_CONTROL | MODIFIER_OPTION;

/* A key press as the system's key code, modifier bits and character. */
struct SystemKey {
    t_atom_long code, modifiers, character;
};

inline SystemKey system_key_of(const juce::KeyPress &key)
{
    long flags = key.getModifiers().getRawFlags();
    return {vyl_keycode_from_juce_keycode(key.getKeyCode()), vyl_modifiers_from_juce_modifier_keys(flags, 0),
            vyl_character_from_juce_keypress(key.getKeyCode(), flags, static_cast<long>(key.getTextCharacter()))};
}

/* Whether the keyboard repeats a key held down, and the platform value the
   press carries; an unpatched toolkit reports neither. */
inline bool is_auto_repeat(const juce::KeyPress &key)
{
#if VYL_JUCE_PATCHED
    return key.isRepeat();
#else
    (void)key;
    return false;
#endif
}

inline long key_extra(const juce::KeyPress &key)
{
#if VYL_JUCE_PATCHED
    return key.getExtra();
#else
    (void)key;
    return 0;
#endif
}

} // namespace vyl::editor

#endif
