/*
 * The modifier keys held and the one table between the toolkit's flags and
 * the system's bits.  On Linux the Control key is Command; Super and Alt
 * are Control and Option, or Option and Control when the preference
 * "optionkey" says "Super".  The conversions, CmdKeyDown, ShiftKeyDown and
 * the start-up's safe mode all read the table here.
 */
#include <array>
#include <atomic>

#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/modifierkeys.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

std::atomic<long> s_held{0};
std::atomic<long (*)(void)> s_reader{nullptr};
std::atomic<bool> s_super_is_option{false};

struct Row {
    long toolkit;
    long system;
};

/* The key that stands for Option, and the one for Control. */
long option_key()
{
    return s_super_is_option.load(std::memory_order_relaxed) ? MODIFIERKEYS_SUPER : MODIFIERKEYS_ALT;
}

long control_key()
{
    return s_super_is_option.load(std::memory_order_relaxed) ? MODIFIERKEYS_ALT : MODIFIERKEYS_SUPER;
}

std::array<Row, 8> table()
{
    return {{{MODIFIERKEYS_CONTROL, MODIFIER_COMMAND},
             {MODIFIERKEYS_SHIFT, MODIFIER_SHIFT},
             {control_key(), MODIFIER_CONTROL},
             {option_key(), MODIFIER_OPTION},
             {MODIFIERKEYS_LEFTBUTTON, MODIFIER_LEFTBUTTON},
             {MODIFIERKEYS_RIGHTBUTTON, MODIFIER_RIGHTBUTTON},
             {MODIFIERKEYS_MIDDLEBUTTON, MODIFIER_MIDDLEBUTTON},
             {MODIFIERKEYS_CAPSLOCK, MODIFIER_CAPSLOCK}}};
}

long current_flags()
{
    if (long (*read)(void) = s_reader.load(std::memory_order_acquire)) {
        long flags = read();
        if (flags >= 0) {
            s_held.store(flags, std::memory_order_relaxed);
            return flags;
        }
    }
    return s_held.load(std::memory_order_relaxed);
}

/* ---- The preference "optionkey" ---- */

t_symbol *option_key_name()
{
    return gensym(s_super_is_option.load(std::memory_order_relaxed) ? "Super" : "Alt");
}

t_kernel_err optionkey_get(t_object *, t_object *, long *count, t_atom **atoms)
{
    if (!*atoms || *count < 1)
        *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
    if (!*atoms)
        return KERNEL_ERR_OUT_OF_MEM;
    *count = 1;
    atom_setsym(*atoms, option_key_name());
    return KERNEL_ERR_NONE;
}

/* Any value but the two names leaves the choice as it is. */
t_kernel_err optionkey_set(t_object *, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms || atom_gettype(atoms) != ATOMTYPE_SYM)
        return KERNEL_ERR_NONE;
    t_symbol *name = atom_getsym(atoms);
    if (name == gensym("Super"))
        s_super_is_option.store(true, std::memory_order_relaxed);
    else if (name == gensym("Alt"))
        s_super_is_option.store(false, std::memory_order_relaxed);
    return KERNEL_ERR_NONE;
}

} // namespace

void modifierkeys_setheld(long flags)
{
    s_held.store(flags, std::memory_order_relaxed);
}

void modifierkeys_setreader(long (*reader)(void))
{
    s_reader.store(reader, std::memory_order_release);
}

long vyl_modifiers_from_juce_modifier_keys(long flags, long autorepeat)
{
    long bits = 0;
    for (const Row &row : table())
        if (flags & row.toolkit)
            bits |= row.system;
    if (bits & (MODIFIER_RIGHTBUTTON | MODIFIER_CONTROL))
        bits |= MODIFIER_CONTEXTUAL;
    if (autorepeat)
        bits |= MODIFIER_AUTOREPEAT;
    return bits;
}

long juce_modifiers_from_vyl_modifiers(long bits)
{
    if (bits & MODIFIER_CONTEXTUAL)
        bits |= MODIFIER_RIGHTBUTTON | MODIFIER_CONTROL;
    long flags = 0;
    for (const Row &row : table())
        if (row.system != MODIFIER_CAPSLOCK && (bits & row.system))
            flags |= row.toolkit;
    return flags;
}

long jkeyboard_getcurrentmodifiers(void)
{
    return vyl_modifiers_from_juce_modifier_keys(current_flags(), 0);
}

long CmdKeyDown(void)
{
    return (jkeyboard_getcurrentmodifiers() & MODIFIER_COMMAND) != 0;
}

long ShiftKeyDown(void)
{
    return (jkeyboard_getcurrentmodifiers() & MODIFIER_SHIFT) != 0;
}

void modifierkeys_initpreferences(void)
{
    preferences_define("optionkey", "symbol", "Option Key", "enum", "Interface", 0, as_method(optionkey_get),
                       as_method(optionkey_set), 0);
    if (t_class *c = preferences_class())
        class_attr_addattr_parse(c, "optionkey", "enumvals", gensym("symbol"), 0, "Alt Super");
}
