/*
 * What the documentation's panels share: a patcher laid out in code from
 * attribute text, without scroll bars, letting go of the panel's view, and
 * the table of a panel's menu commands, each with what it does and whether
 * it can.
 */
#ifndef VYL_INTERNAL_LEARNING_PANELS_H
#define VYL_INTERNAL_LEARNING_PANELS_H

#include "vyl/internal/atom.h"
#include "vyl/internal/symbol.h"
#include "vyl/types.h"

namespace vyl::learning {

/* A patcher of the attribute text (printf-style), its scroll bars off and
   locked when asked; null when it cannot be made. */
t_object *panel_patcher(bool locked, const char *format, ...) __attribute__((format(printf, 2, 3)));

/* The panel going stops hearing its view and, while it is the view's
   owner, leaves it without one: the view may outlive the panel (its
   patcher frees it later) and asks its owner when it hides. */
void panel_disown(t_object *panel, t_object *view);

/* A panel's commands: `name`, what it does and whether it can now. */
template <class Panel>
struct PanelCommand {
    const char *name;
    void (*act)(Panel *x);
    long (*can)(Panel *x);
};

template <class Panel, size_t N>
const PanelCommand<Panel> *command_named(const PanelCommand<Panel> (&table)[N], t_symbol *s)
{
    for (const PanelCommand<Panel> &c : table)
        if (s == gensym(c.name))
            return &c;
    return nullptr;
}

/* The three calls a class gives for its commands (class_addcommand):
   carrying one out, whether it can, and the message form answering 1 when
   it was carried out. */
template <class Panel, const auto &Table>
struct PanelCommands {
    static void *handler(Panel *x, t_symbol *s, void *, void *, void *)
    {
        const PanelCommand<Panel> *c = command_named(Table, s);
        if (!c || !c->can(x))
            return nullptr;
        c->act(x);
        return reinterpret_cast<void *>(1);
    }
    static long enabler(Panel *x, t_symbol *s)
    {
        const PanelCommand<Panel> *c = command_named(Table, s);
        return c ? c->can(x) : 0;
    }
    static t_kernel_err message(Panel *x, t_symbol *s, long, t_atom *, t_atom *rv)
    {
        const void *ran = handler(x, s, nullptr, nullptr, nullptr);
        if (rv)
            atom_setlong(rv, ran ? 1 : 0);
        return KERNEL_ERR_NONE;
    }
};

} // namespace vyl::learning

#endif
