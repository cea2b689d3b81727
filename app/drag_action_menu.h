/*
 * The menu of drop actions a drag shows when Option is held or the drag
 * forces it: the drag model below the toolkit hands the entries up here.
 */
#ifndef VYL_APP_DRAG_ACTION_MENU_H
#define VYL_APP_DRAG_ACTION_MENU_H

#include "vyl/internal/jdrag.h"

namespace vyl::app {

/* Shows the entries (ids 1 ...) at the screen point as a nested modal loop
   run as the outermost one; answers the chosen id, 0 when dismissed. */
long drag_action_menu(long count, const t_jdrag_menu_entry *entries, long x, long y);

} // namespace vyl::app

#endif
