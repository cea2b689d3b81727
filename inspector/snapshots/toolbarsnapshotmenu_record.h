/*
 * The toolbar's snapshot menu box "toolbarsnapshotmenu": its record, the
 * items it lists for its object, and the seam to the component that shows
 * them (a value menu of the toolkit where the program has one).
 */
#ifndef VYL_INSPECTOR_TOOLBARSNAPSHOTMENU_RECORD_H
#define VYL_INSPECTOR_TOOLBARSNAPSHOTMENU_RECORD_H

#include <string>
#include <vector>

#include "vyl/internal/jbox.h"
#include "vyl/internal/types.h"

namespace vyl::snapshotwindow {

struct SnapshotMenuItem {
    std::string label;
    double value;
};

/* The value of the last item, "New...". */
constexpr double k_newItem = -99;
/* At most this many snapshots are listed. */
constexpr long k_menuLimit = 10000;

class MenuHost {
public:
    virtual ~MenuHost() = default;
    /* The items, the one at selected chosen (-1 for none). */
    virtual void setItems(const std::vector<SnapshotMenuItem> &items, long selected) = 0;
    virtual void setShown(bool shown) = 0;
    virtual void forgetBox() = 0;
};

} // namespace vyl::snapshotwindow

struct t_toolbarsnapshotmenu {
    t_jbox box;
    vyl::snapshotwindow::MenuHost *component;
    t_object *patcherview;
    char visible;
    t_object *snapshotobject;
};

namespace vyl::snapshotwindow {

/* The object's snapshots (the first k_menuLimit) and "New..."; selected
   is the current one's item, -1 when none lists it. */
std::vector<SnapshotMenuItem> menu_items(t_object *object, long *selected);
/* Made for the view and handed to it; null where there is no toolkit. */
MenuHost *make_menu_component(t_toolbarsnapshotmenu *x, t_object *view);

} // namespace vyl::snapshotwindow

#endif
