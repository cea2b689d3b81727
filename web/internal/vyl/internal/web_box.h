/*
 * The web view box "jweb": its class, what it shows, and the messages
 * pages send it by URL.
 */
#ifndef VYL_INTERNAL_WEB_BOX_H
#define VYL_INTERNAL_WEB_BOX_H

#include "vyl/object.h"

VYL_EXTERN_C_BEGIN

/* Registers the box class "jweb". */
void cweb_initclass(void);
/* The address the box shows ("" for none or another object). */
const char *jweb_address(t_object *box);
/* The last message handed to the box's page. */
const char *jweb_lastmessage(t_object *box);

/* A page's "vylmessage:" path leaves the outlet as "vylmessage" and its
   parts; a "vyl:" path is sent to the application object "vyl", its first
   part the selector.  More than 1,024 parts are refused. */
void jweb_dovylmessage(void *outlet, const char *scheme, const char *path);

/* A page showing page_url requested url: a "vyl:" or "vylmessage:" URL
   with at least two characters after its ":" reaches the delegate's
   "vylurlcallback" (scheme, path).  "vyl:" is refused unless the page is
   a file:// page. */
void jweb_scheme_request(t_object *delegate, const char *url, const char *page_url);

VYL_EXTERN_C_END

#endif
