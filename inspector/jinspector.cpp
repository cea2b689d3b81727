/*
 * The inspector's classes, registered in the interface classes' order,
 * the recent attributes' place among the preferences' clients, and the
 * editor's call for the sidebar's inspector.
 */
#include "vyl/internal/jinspector.h"

#include "vyl/internal/editor.h"
#include "vyl/internal/jinspector_window.h"
#include "vyl/internal/objectlist.h"
#include "vyl/preferences.h"

void jinspector_initclass(void)
{
    objectlist_initclass();
    jinspector_box_initclass(nullptr);
    preferences_addclient(jinspector_recent_prefs);
    inspectorcontroller_initclass();
    singleinspector_initclass();
    editor_set_inspector_opener(inspectorcontroller_open);
}
