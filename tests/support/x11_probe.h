// What the window manager is told of a window (see x11_probe.cpp).
#ifndef VYL_TESTS_X11_PROBE_H
#define VYL_TESTS_X11_PROBE_H

/* The window this one is transient for, or null. */
void *x11_transient_for(void *window);

#endif
