/*
 * Where the program has no toolkit, the snapshot list view and the toolbar's
 * menu show nothing: the boxes keep their state and answer alone.
 */
#include "snapshotlistview_record.h"
#include "toolbarsnapshotmenu_record.h"

namespace vyl::snapshotwindow {

ListHost *make_list_component(t_snapshotlistview *, t_object *)
{
    return nullptr;
}

MenuHost *make_menu_component(t_toolbarsnapshotmenu *, t_object *)
{
    return nullptr;
}

} // namespace vyl::snapshotwindow
