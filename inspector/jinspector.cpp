/*
 * The inspector's classes, registered in the interface classes' order,
 * and the recent attributes' place among the preferences' clients.
 */
#include "vyl/internal/jinspector.h"

#include "vyl/internal/objectlist.h"
#include "vyl/preferences.h"

void jinspector_initclass(void)
{
    objectlist_initclass();
    jinspector_box_initclass(nullptr);
    preferences_addclient(jinspector_recent_prefs);
}
