/*
 * The box classes the box layer itself registers.  "juibogus" is the
 * placeholder box that stands in for a box whose class could not be made:
 * it keeps the asked position, size, id and inlet and outlet counts, so
 * the document's cords can still attach to it, and saves under the name
 * of the class it stands for.
 */
#ifndef VYL_JBOX_CLASSES_H
#define VYL_JBOX_CLASSES_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

VYL_EXPORT void juibogus_initclass(void);
/* The name of the class a placeholder stands for; null for other boxes. */
VYL_EXPORT t_symbol *jbox_get_realclass(t_object *box);

/* The placeholder object "jbogus" (and "juibogus"), and the inlet or
   outlet n of a placeholder's box, grown as far as needed so a cord can
   reach it; null for a box that is no placeholder or past the bound. */
#define JBOGUS_MOST_IOLETS 1024
VYL_EXPORT void jbogus_initclass(void);
VYL_EXPORT void *jbogus_makeinlet(t_object *box, long n);
VYL_EXPORT void *jbogus_makeoutlet(t_object *box, long n);

VYL_EXTERN_C_END

#endif
