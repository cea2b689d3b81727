/*
 * The internal side of vyl/globalsymbol.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_GLOBALSYMBOL_H
#define VYL_INTERNAL_GLOBALSYMBOL_H

#include "vyl/globalsymbol.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Makes the class and the name table; the calls above do it on first use,
   the main start-up may call it earlier. */
void globalsymbol_initclass(void);

VYL_EXTERN_C_END

#endif
