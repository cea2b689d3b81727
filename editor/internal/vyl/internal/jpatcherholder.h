/*
 * The patcher holder "jpatcherholder": the window class a patcher view
 * names to show its canvas in a modal, always-on-top rounded window under a
 * click screen, which reports what the user points at to a handler object.
 * Made with the view, the context object (which hears "showtarget") and
 * the handler.
 */
#ifndef VYL_INTERNAL_JPATCHERHOLDER_H
#define VYL_INTERNAL_JPATCHERHOLDER_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Registers the class "jpatcherholder" in "nobox", once. */
void jpatcherholder_initclass(void);

VYL_EXTERN_C_END

#endif
