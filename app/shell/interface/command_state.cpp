/*
 * What a command's items show: whether the target enables the command, the
 * enabled state, check mark and text of every item of a command (in the
 * item records and their native menus), and the command's Clue text.  A
 * replaced text lasts until the next update of the item, which shows the
 * label again first.
 */
#include "vyl/internal/jcommand.h"

#include "vyl/internal/jclue.h"
#include "vyl/internal/jmenu.h"

#include "vyl/class.h"
#include "vyl/linklist.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/symbol.h"
#include "vyl/translation.h"
#include "vyl/internal/types.h"

namespace {

// Gives null for an item without a parent menu, or whose menu has no native counterpart. The
// callers then skip the native half of their change.
t_jm *native_of(const t_jmenuitem *item)
{
    return item->parent ? item->parent->native : nullptr;
}

// The state travels inside the pointer argument itself, and any nonzero value becomes 1. The
// record is written first and unconditionally, so an item without a native menu still remembers
// its state.
void enable_item(t_jmenuitem *item, void *state)
{
    const long on = reinterpret_cast<t_ptr_int>(state) ? 1 : 0;
    item->enabled = on;
    if (t_jm *native = native_of(item))
        sysmenu_setitem(native, item->index, on);
}

// Only the native menu is touched here, since the item record is left alone; the lasting value is
// the command's own state, which jmenu_command_setstate writes.
void check_item(t_jmenuitem *item, void *state)
{
    if (t_jm *native = native_of(item))
        sysmenu_checkitem(native, item->index, reinterpret_cast<t_ptr_int>(state) ? 1 : 0);
}

void show_text(t_jmenuitem *item, void *text)
{
    if (t_jm *native = native_of(item))
        sysmenu_settext(native, item->index, static_cast<const char *>(text));
    // Set even when there is no native menu, and also when the text is the command's plain label,
    // as with jmenu_command_invert and 0.
    item->textReplaced = 1;
}

} // namespace

// Returns -1 when nobody decides: no command, no target, or a target without "updatecommand".
// Otherwise the target's own answer is passed on, and that may be -1 too.
long jcommand_getenable(t_jcommand *command, t_object *owner)
{
    if (!command)
        return -1;
    // The owner is asked directly here, with no getassoc step as in receiver_of, so it must be the
    // object that answers for the command.
    t_object *target = command->target == gensym("owner") ? owner : command->target->s_thing;
    t_symbol *updatecommand = gensym("updatecommand");
    // A target without the method (its lookup answers method_false) cannot decide.
    if (!target || object_getmethod(target, updatecommand) == as_method(method_false))
        return -1;
    t_atom_long answer = 0;
    // The answer is the method's return value, a number carried in a pointer. vyl_updatecommand
    // packs its long the same way, so -1, 0 and 1 arrive unchanged.
    return static_cast<long>(reinterpret_cast<t_ptr_int>(object_method(target, updatecommand, command->name, &answer)));
}

void jcommand_enable(t_jcommand *command, long state)
{
    if (!command)
        return;
    for (t_atom_long m = 0; m < linklist_getsize(command->menus); ++m) {
        auto *menu = static_cast<t_jmenu *>(linklist_getindex(command->menus, m));
        for (t_atom_long i = 0; menu && i < linklist_getsize(menu->items); ++i) {
            auto *item = static_cast<t_jmenuitem *>(linklist_getindex(menu->items, i));
            // A menu can mix items of several commands, so each item is matched by its command
            // pointer, and items of other kinds are passed over.
            if (item && item->kind == JMENUITEM_COMMAND && item->command == command)
                enable_item(item, reinterpret_cast<void *>(static_cast<t_ptr_int>(state)));
        }
    }
}

long jmenu_command_enable(t_symbol *name, long state)
{
    t_jcommand *command = jcommand_lookup(name);
    if (!command)
        return -1;
    jcommand_enable(command, state);
    return 0;
}

void jmenu_command_enableall_fortarget(t_symbol *target, long state)
{
    // The lambda captures nothing, so target and state reach it together through the single void
    // argument.
    struct Pass {
        t_symbol *target;
        long state;
    } pass = {target, state};
    jmenu_foreachitem(
        [](t_jmenuitem *item, void *arg) {
            auto *p = static_cast<Pass *>(arg);
            if (item->command && item->command->target == p->target)
                enable_item(item, reinterpret_cast<void *>(static_cast<t_ptr_int>(p->state)));
        },
        &pass);
}

// Returns -1 for an unknown name and while updates are inhibited; in both cases the recorded state
// stays as it was.
long jmenu_command_setstate(t_symbol *name, long state)
{
    t_jcommand *command = jcommand_lookup(name);
    if (!command || jmenu_updatesinhibited())
        return -1;
    // A state that differs is recorded, and the menus are refreshed only if the command is in one.
    // The check marks below are set in either case, so items that have lost step are brought back
    // into line.
    if (state != command->state) {
        command->state = state;
        if (linklist_getsize(command->menus) > 0)
            sysmenu_update();
    }
    jcommand_foreachitem(command, check_item, reinterpret_cast<void *>(static_cast<t_ptr_int>(state)));
    return 0;
}

long jmenu_command_getstate(t_symbol *name, long *state)
{
    t_jcommand *command = jcommand_lookup(name);
    if (!command)
        return -1;
    // A null pointer is allowed, which lets a caller ask only whether the command exists.
    if (state)
        *state = static_cast<long>(command->state);
    return 0;
}

long jmenu_command_settext(t_symbol *name, const char *text)
{
    t_jcommand *command = jcommand_lookup(name);
    if (!command)
        return -1;
    jcommand_foreachitem(command, show_text, const_cast<char *>(text ? text : ""));
    return 0;
}

// The text put here also steers what a choice sends: jmenuitem_process compares the item's text
// with the inverted label to pick the inverted message.
long jmenu_command_invert(t_symbol *name, long inverted)
{
    t_jcommand *command = jcommand_lookup(name);
    if (!command)
        return -1;
    t_symbol *text = inverted ? command->invlabel : command->label;
    jcommand_foreachitem(command, show_text, const_cast<char *>(text->s_name));
    return 0;
}

void jcommand_showclue(t_jcommand *command, const char *headline)
{
    // A null command clears the Clue text, and so does a command without a Clue entry, so the text
    // of an earlier item doesn't linger.
    if (!command) {
        jclue_clear();
        return;
    }
    t_symbol *name = command->cluename->s_name[0] ? command->cluename : command->name;
    t_symbol *clue_headline = nullptr;
    t_symbol *text = nullptr;
    jclue_getmessage(gensym("commands"), name, &clue_headline, &text);
    if (!text) {
        jclue_clear();
        return;
    }
    // The Clue entry's own headline wins, then the caller's if it isn't empty, then the command's
    // label.
    const char *shown = clue_headline && clue_headline->s_name[0] ? clue_headline->s_name
                        : headline && *headline                   ? headline
                                                                  : command->label->s_name;
    jclue_writetext(0, shown, text->s_name);
}

void jmenu_showcmdclue(long id)
{
    // An id without a command leaves the present Clue text alone, unlike a null command given to
    // jcommand_showclue.
    if (t_jcommand *command = jcommand_fromid(id))
        jcommand_showclue(command, nullptr);
}
