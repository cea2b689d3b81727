/*
 * The internal side of vyl/jpopupmenu.h: a menu's items as built, for the
 * code that shows a menu and for tests.
 */
#ifndef VYL_INTERNAL_JPOPUPMENU_H
#define VYL_INTERNAL_JPOPUPMENU_H

#include "vyl/jpopupmenu.h"

#ifdef __cplusplus
#include <string>
#include <vector>

namespace vyl::popupmenu {

enum class Kind { item, separator, header };

struct Item {
    Kind kind = Kind::item;
    int id = 0;
    std::string text;
    bool ticked = false;
    bool disabled = false;
};

const std::vector<Item> &items(const t_jpopupmenu *menu);
long standard_style(const t_jpopupmenu *menu);

} // namespace vyl::popupmenu
#endif

#endif
