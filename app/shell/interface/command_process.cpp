/*
 * Running a command: a chosen menu id becomes the command's message to its
 * receiver, inside an interface event context.  "window" commands go to the
 * window they were chosen for, "owner" commands to what that window shows,
 * the others to the object bound to the target's name.  Toggles send their
 * new check state, enumerated items their text, id and attached value, and
 * other items their id (the inverted message while the item shows the
 * inverted label).
 */
#include "vyl/internal/jcommand.h"

#include <cstring>

#include "vyl/internal/jmenu.h"

#include "vyl/atom.h"
#include "vyl/eventcontext.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/symbol.h"
#include "vyl/internal/common_symbols.h"

namespace {

t_object *s_targetwind = nullptr;

t_object *receiver_of(const t_jcommand *command, t_object *owner)
{
    if (command->target == _sym_(window))
        return owner;
    if (command->target == _sym_(owner) && owner)
        return static_cast<t_object *>(object_method(owner, _sym_(getassoc)));
    return command->target->s_thing;
}

/* A command for the window or the application (saving, closing, quitting)
   takes the window as a person sees it: the typing of a box in what the
   window shows ends first.  The shown view's own commands (the Edit menu's
   among them) decide for themselves. */
void end_typing(t_object *window)
{
    t_object *shown = window ? static_cast<t_object *>(object_method(window, _sym_(getassoc))) : nullptr;
    if (shown && zgetfn(shown, gensym("endeditbox")))
        object_method(shown, gensym("endeditbox"));
}

/* A toggle's new check state: the item shows it at once. */
long toggle_state(t_jmenuitem *item)
{
    t_jm *native = item->parent->native;
    const long state = sysmenu_getcheck(native, item->index) ? 0 : 1;
    sysmenu_checkitem(native, item->index, state);
    return state;
}

} // namespace

short jmenu_process(long id, t_object *owner)
{
    t_jcommand *command = jcommand_fromid(id);
    if (!command)
        return -1;
    eventcontext_begin(EVENTCONTEXT_CLASS_UI, EVENTCONTEXT_VARIANT_COMMAND, 0, owner);
    short result = jmenuitem_process(command, jmenuitem_fromid(id), id, owner);
    eventcontext_end();
    return result;
}

short jmenu_command_process(t_jcommand *command, long id, t_object *owner)
{
    return jmenuitem_process(command, jmenuitem_fromid(id), id, owner);
}

short jmenuitem_process(t_jcommand *command, t_jmenuitem *item, long id, t_object *owner)
{
    if (!command)
        return -1;
    char text[SYSMENU_TEXT_MAX + 1] = "";
    const bool in_menu = item && item->parent && item->parent->native;
    if (in_menu)
        sysmenu_gettext(item->parent->native, item->index, text);
    t_object *receiver = receiver_of(command, owner);
    if (!receiver)
        return -1;
    if (command->target != _sym_(owner))
        end_typing(owner);
    const bool toggle = command->flags & JCOMMAND_FLAG_TOGGLE;
    if (toggle && !in_menu) { // a toggle's state lives in its menu item
        s_targetwind = nullptr;
        return 0;
    }
    t_symbol *message = command->name;
    t_atom args[3];
    long argc = 1;
    if (toggle) {
        atom_setlong(args, toggle_state(item));
    } else if (command->enummsg->s_name[0]) {
        atom_setsym(args, gensym(text));
        atom_setlong(args + 1, id);
        atom_setlong(args + 2, item ? item->value : 0);
        argc = 3;
    } else {
        if (in_menu && command->invmsg->s_name[0] && std::strcmp(text, command->invlabel->s_name) == 0)
            message = command->invmsg;
        atom_setlong(args, id);
    }
    s_targetwind = owner;
    // Receivers that answer with a result (a view's commands) are called
    // only when there is somewhere to put it.
    t_atom result;
    object_method_typed(receiver, message, argc, args, &result);
    if (toggle && !(command->flags & JCOMMAND_FLAG_NOOPTIONSDIRTY))
        if (t_object *app = gensym("vyl")->s_thing)
            object_method_typed(app, gensym("optionsdirty"), 0, nullptr, nullptr);
    s_targetwind = nullptr;
    return 0;
}

t_object *jmenu_gettargetwind(void)
{
    return s_targetwind;
}

void jmenu_settargetwind(t_object *window)
{
    s_targetwind = window;
}

void jmenu_cleartargetwind(t_object *window)
{
    if (s_targetwind == window)
        s_targetwind = nullptr;
}
