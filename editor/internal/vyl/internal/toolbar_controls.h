/*
 * The toolbar control classes the editor defines, registered by the
 * application's window slots.
 */
#ifndef VYL_INTERNAL_TOOLBAR_CONTROLS_H
#define VYL_INTERNAL_TOOLBAR_CONTROLS_H

/* "viewzoommenu": the zoom steps of the window's active patcher view. */
void viewzoommenu_initclass(void);

#endif
