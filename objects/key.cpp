/*
 * "key" and "keyup", and the key entry points that feed them.  Each class
 * has four common outlets without an owner, made with its first object;
 * every object's own four outlets are destinations of those, so one send
 * from the entry point reaches every object of the class.
 */
#include <cstdio>

#include "objects_internal.h"
#include "vyl/internal/key.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"
#include "vyl/internal/modifierkeys.h"

namespace {

/* Outlets of one key event, leftmost first. */
enum { kCharacter, kPlatformCode, kModifiers, kKeyCode, kOutlets };

// State shared by all objects of one class. The entry points send into the common outlets, and
// common[0] doubles as the mark that the set has been made: it is null until the first object is
// created.
struct KeyClass {
    t_class *c = nullptr;
    t_outlet *common[kOutlets] = {};
    const char *verb; /* "Pressed" or "Released", for the assistance */
};

KeyClass s_key{nullptr, {}, "Pressed"};
KeyClass s_keyup{nullptr, {}, "Released"};

struct Key {
    t_object ob;
    KeyClass *kind;
    t_outlet *outlets[kOutlets];
};

/* The classic event record's modifier layout, which patches expect. */
long event_modifiers(long modifiers)
{
    // Each system flag turns into one event bit, and flags without an entry are dropped: Shift
    // with Option gives 512 + 2048 = 2560.
    constexpr struct {
        long system, event;
    } kMap[] = {{MODIFIER_COMMAND, 256},
                {MODIFIER_SHIFT, 512},
                {MODIFIER_CAPSLOCK, 1024},
                {MODIFIER_OPTION, 2048},
                {MODIFIER_CONTROL, 4096}};
    long out = 0;
    for (const auto &bit : kMap)
        if (modifiers & bit.system)
            out |= bit.event;
    return out;
}

// Called for every new object, but makes the outlets only once per class. They belong to no
// object, so they outlast the last one freed and serve the next.
bool make_common_outlets(KeyClass &kind)
{
    if (kind.common[0])
        return true;
    for (t_outlet *&outlet : kind.common)
        if (!(outlet = outlet_new(nullptr, "int")))
            return false;
    return true;
}

void *key_make(KeyClass &kind)
{
    if (!make_common_outlets(kind))
        return nullptr;
    auto *x = static_cast<Key *>(object_alloc(kind.c));
    if (!x)
        return nullptr;
    x->kind = &kind;
    // Made from the last index down so that index 0 ends up leftmost, as the enum orders them.
    for (int i = kOutlets - 1; i >= 0; i--)
        x->outlets[i] = outlet_new(x, "int");
    for (int i = 0; i < kOutlets; i++)
        outlet_add(kind.common[i], reinterpret_cast<t_object *>(x->outlets[i]));
    return x;
}

void *key_new(void)
{
    return key_make(s_key);
}

void *keyup_new(void)
{
    return key_make(s_keyup);
}

// Undoes the connections made in key_make. Left in place, the common outlets would go on sending
// to outlets of an object that no longer exists.
void key_free(Key *x)
{
    for (int i = 0; i < kOutlets; i++)
        outlet_rm(x->kind->common[i], reinterpret_cast<t_object *>(x->outlets[i]));
}

long key_keyboard(Key *)
{
    return 1;
}

void key_assist(Key *x, void *, long io, long index, char *text)
{
    static const char *const kWhat[kOutlets] = {"ASCII Code of Key %s", "Platform-Specific Keyboard Code of Key %s",
                                                "Modifier Keys of Key %s",
                                                "Platform-Independent Keyboard Code of Key %s"};
    if (io != 2 || index < 0 || index >= kOutlets)
        return;
    // The translation is looked up with %s still in the text and the verb goes in afterwards:
    // untranslated, outlet 2 of "keyup" reads "Modifier Keys of Key Released".
    snprintf(text, vyl::objects::kAssistSize, str_tr(kWhat[index]), x->kind->verb);
}

// Answers 0 while no object of the class has ever been made, otherwise 1, even for an autorepeat
// that vyl_dounicodekey drops.
long send_key(KeyClass &kind, long character, long platformcode, long modifiers, long keycode)
{
    if (!kind.common[0])
        return 0;
    vyl_dounicodekey(kind.common[kCharacter], kind.common[kPlatformCode], kind.common[kModifiers],
                     kind.common[kKeyCode], character, platformcode, modifiers, keycode);
    return 1;
}

void new_key_class(KeyClass &kind, const char *name, method mnew)
{
    t_class *c = class_new(name, mnew, as_method(key_free), sizeof(Key), nullptr, 0);
    class_addmethod(c, as_method(key_assist), "assist", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(key_keyboard), "(keyboard)", ATOMTYPE_CANT, 0);
    vyl::objects::set_method_documentable(c, "(keyboard)");
    class_setnoinlet(c);
    kind.c = vyl::objects::register_box_class(c);
}

} // namespace

void vyl_unicode_keynotify(t_symbol *event, long character, long platformcode, long modifiers, long keycode)
{
    t_object *notifier = gensym("##eventnotifier##")->s_thing;
    if (!notifier)
        return;
    // A local array in the order of the outlets; the pointer passed on is valid only during the
    // call.
    t_atom_long values[kOutlets] = {character, platformcode, modifiers, keycode};
    object_notify(notifier, event, values);
}

// Sends right to left, so the character comes last, after the values that go with it. Key code and
// modifiers go out for every event that is not a repeat, while a platform code of -1 or a
// character of 0 leaves its outlet silent.
void vyl_dounicodekey(t_outlet *character_out, t_outlet *code_out, t_outlet *modifier_out, t_outlet *keycode_out,
                      long character, long platformcode, long modifiers, long keycode)
{
    if (modifiers & MODIFIER_AUTOREPEAT)
        return;
    outlet_int(keycode_out, keycode);
    outlet_int(modifier_out, event_modifiers(modifiers));
    if (platformcode != -1)
        outlet_int(code_out, platformcode);
    if (character != 0)
        outlet_int(character_out, character);
}

long vyl_unicodekeydown(long character, long platformcode, long modifiers, long keycode)
{
    return vyl_unicodekeydown_flags(character, platformcode, modifiers, keycode, 0);
}

long vyl_unicodekeydown_flags(long character, long platformcode, long modifiers, long keycode, long flags)
{
    vyl_unicode_keynotify(_sym_(key), character, platformcode, modifiers, keycode);
    // The notifier has heard the event by now; a consumed key is only kept from the "key" objects,
    // and the answer is 1 even when there are none.
    if (flags & KEY_FLAG_CONSUMED)
        return 1;
    return send_key(s_key, character, platformcode, modifiers, keycode);
}

long vyl_unicodekeyup(long character, long platformcode, long modifiers, long keycode)
{
    return vyl_unicodekeyup_flags(character, platformcode, modifiers, keycode);
}

long vyl_unicodekeyup_flags(long character, long platformcode, long modifiers, long keycode)
{
    vyl_unicode_keynotify(gensym("keyup"), character, platformcode, modifiers, keycode);
    return send_key(s_keyup, character, platformcode, modifiers, keycode);
}

void key_initclass(void)
{
    new_key_class(s_key, "key", as_method(key_new));
    new_key_class(s_keyup, "keyup", as_method(keyup_new));
}
