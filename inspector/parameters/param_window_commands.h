/*
 * The command plumbing the parameter windows share: a window's table of
 * commands, each with what it does and whether it may now, becomes the
 * class's commands, its "updatecommand" answer and the messages that run
 * them.  A window that is not ready (without its hub or its patcher) runs
 * and enables none of them.
 */
#ifndef VYL_INSPECTOR_PARAM_WINDOW_COMMANDS_H
#define VYL_INSPECTOR_PARAM_WINDOW_COMMANDS_H

#include <cstring>

#include "vyl/atom.h"
#include "vyl/class.h"
#include "vyl/internal/jinspector_window.h"
#include "vyl/internal/types.h"

namespace vyl::inspector {

template <typename Window>
struct WindowCommand {
    const char *name;
    void (*act)(Window *x);
    /* Whether it may run now; a command with a tick sets `checked`, which
       is -1 (no tick) otherwise. */
    long (*can)(Window *x, long *checked);
};

/* Traits gives `Window`, its table `commands` and `ready(Window *)`. */
template <typename Traits>
class WindowCommands {
    using Window = typename Traits::Window;
    using Command = WindowCommand<Window>;

public:
    static void add_to(t_class *c)
    {
        class_addmethod(c, as_method(update), "updatecommand", ATOMTYPE_CANT, 0);
        for (const Command &command : Traits::commands)
            class_addcommand(c, as_method(handler), as_method(enabler), as_method(message), command.name);
    }

private:
    static const Command *named(t_symbol *name)
    {
        for (const Command &c : Traits::commands)
            if (name && std::strcmp(c.name, name->s_name) == 0)
                return &c;
        return nullptr;
    }
    static long enabled(Window *x, const Command &c, long *checked)
    {
        return Traits::ready(x) ? c.can(x, checked) : 0;
    }
    static long run(Window *x, t_symbol *name)
    {
        const Command *c = named(name);
        long checked = -1;
        if (!c || !enabled(x, *c, &checked))
            return 0;
        c->act(x);
        return 1;
    }
    static t_kernel_err message(Window *x, t_symbol *s, long, t_atom *, t_atom *rv)
    {
        const long result = run(x, s);
        if (rv)
            atom_setlong(rv, result);
        return KERNEL_ERR_NONE;
    }
    static void *handler(Window *x, t_symbol *s, void *, void *, void *)
    {
        return reinterpret_cast<void *>(run(x, s));
    }
    static long enabler(Window *x, t_symbol *s)
    {
        const Command *c = named(s);
        long checked = -1;
        return c ? enabled(x, *c, &checked) : 0;
    }
    static t_atom_long update(Window *x, t_symbol *command, t_atom_long *handled)
    {
        const Command *c = named(command);
        if (!c)
            return 0;
        long checked = -1;
        const long can = enabled(x, *c, &checked);
        return inspector_answercommand(command, can, checked, handled);
    }
};

} // namespace vyl::inspector

#endif
