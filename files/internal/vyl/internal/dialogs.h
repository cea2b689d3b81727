/*
 * The internal side of vyl/dialogs.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_DIALOGS_H
#define VYL_INTERNAL_DIALOGS_H

#include "vyl/dialogs.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The option "setdlgtofilepath". */
void dialog_setdlgtofilepath(long on);
long dialog_getdlgtofilepath(void);
/* While on (the application message "testing_dialogsuppress"), every
   dialog answers "cancelled" at once and shows nothing. */
void dialog_setsuppress(long on);
long dialog_getsuppress(void);

VYL_EXTERN_C_END

#endif
