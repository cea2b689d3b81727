/*
 * The start-up's side of the media-capture permission, and the seam through
 * which a permission model is installed.  Linux has none of its own: the
 * built-in model authorises every media type and grants every request.  A model's
 * statuses are the permission systems': 0 never asked, 3 authorised, any
 * other value asked and not authorised.
 */
#ifndef VYL_INTERNAL_AVAUTHCHECKER_H
#define VYL_INTERNAL_AVAUTHCHECKER_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

enum { AVAUTH_NOTDETERMINED = 0, AVAUTH_AUTHORIZED = 3 };

/* Called once with the answer, on any thread. */
typedef void (*t_avauth_answerfn)(void *context, long granted);

/* A model answers every request exactly once; one without a request
   function asks nothing. */
typedef struct avauth_model {
    long (*status)(t_symbol *mediatype);
    void (*request)(t_symbol *mediatype, t_avauth_answerfn answer, void *context);
    /* Where the user changes the permission (NULL: nowhere to send them). */
    const char *settings_link;
} t_avauth_model;

/* Registers "avauthchecker" in "nobox". */
void avauthchecker_init(void);

/* Installs a permission model (NULL: the built-in one); the model must
   outlive its use. */
void avauthchecker_setmodel(const t_avauth_model *model);

VYL_EXTERN_C_END

#endif
