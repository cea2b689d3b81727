/*
 * What the Watchpoints table changes on a probe: its action, as one
 * undoable step of the cord's patcher, and its removal.
 */
#include <array>

#include "vyl/internal/atom.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/defer.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/wiretap.h"

namespace {

constexpr std::array<long, 5> k_menu_flags = {0, WIRETAP_WATCH, WIRETAP_BREAK, WIRETAP_WATCH | WIRETAP_BREAK,
                                              WIRETAP_WATCH | WIRETAP_PRINT};

/* One step named `name` setting the cord's "wiretap_info". */
void set_info(t_object *wiretap, const char *name, long id, long flags)
{
    t_object *line = vyl::patcher::wiretap_line(wiretap);
    t_object *patcher = vyl::patcher::wiretap_patcher(wiretap);
    if (!line)
        return;
    t_object *controller = patcher ? jpatcher_get_controller(patcher) : nullptr;
    t_atom values[2], target;
    atom_setlong(values, id);
    atom_setlong(values + 1, flags);
    if (!controller) {
        object_attr_setvalueof(line, gensym("wiretap_info"), 2, values);
        return;
    }
    atom_setobj(&target, line);
    jpatchercontroller_begintransaction(controller, name);
    jpatchercontroller_setattr(controller, 1, &target, gensym("wiretap_info"), -1, 2, values);
    jpatchercontroller_endtransaction(controller);
}

/* The probe may be gone by the time the queue runs: it is looked up
   again by the name it is registered under. */
void remove_later(void *, t_symbol *name, short, t_atom *)
{
    if (auto *wiretap = static_cast<t_object *>(object_findregistered(gensym("nobox"), name)))
        set_info(wiretap, "Remove Watchpoint", 0, 0);
}

} // namespace

namespace vyl::patcher {

long wiretap_menuindex(long flags)
{
    for (size_t k = 0; k < k_menu_flags.size(); ++k)
        if (k_menu_flags[k] == flags)
            return static_cast<long>(k);
    return 0;
}

long wiretap_menuflags(long index)
{
    return index >= 0 && index < static_cast<long>(k_menu_flags.size()) ? k_menu_flags[index] : -1;
}

long wiretap_modify(t_object *wiretap, long index)
{
    const long flags = wiretap_menuflags(index);
    if (flags < 0 || !vyl::patcher::wiretap_line(wiretap))
        return -1;
    if (flags != wiretap_get_flags(wiretap))
        set_info(wiretap, "Modify Watchpoint", static_cast<long>(wiretap_get_id(wiretap)), flags);
    return 0;
}

void wiretap_remove_undoable(t_object *wiretap)
{
    if (t_symbol *name = vyl::patcher::wiretap_registeredname(wiretap))
        defer_sys_low(nullptr, as_method(remove_later), name, 0, nullptr);
}

} // namespace vyl::patcher
