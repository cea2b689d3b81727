/*
 * The record of the inspector window's controller, which its commands
 * (inspectorcontroller_commands.cpp) read as well.
 */
#ifndef VYL_INSPECTOR_WINDOW_INSPECTORCONTROLLER_RECORD_H
#define VYL_INSPECTOR_WINDOW_INSPECTORCONTROLLER_RECORD_H

#include "vyl/dictionary.h"
#include "vyl/internal/jinspector_window.h"
#include "vyl/internal/objectlist.h"

struct _inspectorcontroller {
    t_object ob;
    t_objectlist *inspectees;
    t_object *windowpatcher;
    t_object *windowview;
    t_object *inspectorbox;
    t_object *app;
    t_object *targetview;
    t_object *holder;
    t_object *tabs;
    char dragging, intransaction, selectionpending;
    char attrdetails;
    char showpatcherinspector;
    t_object *inspectedpatcher;
    long viewindex;
    double tabheight;
    t_dictionary *columnwidths;
    long sidebar;
    t_object *line;
    t_object *activeview; /* set by a view while it asks a command of us */
};

/* Turns "sidebarpatcherinspector" over (here and for controllers to come)
   and follows the selection again. */
void inspectorcontroller_togglepatcher(t_inspectorcontroller *x);

#endif
