/*
 * Document windows: the window objects of class "jwind" that give patcher
 * views (and other owners) a top-level window on the desktop, their list
 * and the names of untitled documents.  Main thread only.
 */
#ifndef VYL_JWIND_H
#define VYL_JWIND_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Set: a click in a window does not bring it to the front. */
VYL_EXPORT extern char g_vyl_activelock;
/* 1 while a window sets its title, so that the menu update it causes
   leaves the window menus alone. */
VYL_EXPORT extern char g_vyl_inside_titleset;

/* The number of top-level windows of every kind. */
VYL_EXPORT long jwind_getcount(void);
/* The window object of the index-th top-level window; null when that window
   is not a document window or the index is out of range. */
VYL_EXPORT t_object *jwind_getat(long index);
/* The window object of the active top-level window, or null. */
VYL_EXPORT t_object *jwind_getactive(void);
/* "Untitled" followed by the next unused number, which is then used. */
VYL_EXPORT t_symbol *jwind_nextuntitled(void);

VYL_EXTERN_C_END

#endif
