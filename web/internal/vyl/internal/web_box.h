/*
 * The web view box "jweb": its class and what it shows.
 */
#ifndef VYL_INTERNAL_WEB_BOX_H
#define VYL_INTERNAL_WEB_BOX_H

#include "vyl/object.h"

VYL_EXTERN_C_BEGIN

/* Registers the box class "jweb". */
void cweb_initclass(void);
/* The address the box shows ("" for none or another object). */
const char *jweb_address(t_object *box);
/* The last message the page was sent that the box does not answer. */
const char *jweb_lastmessage(t_object *box);

VYL_EXTERN_C_END

#endif
