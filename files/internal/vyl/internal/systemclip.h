/*
 * The internal side of vyl/systemclip.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_SYSTEMCLIP_H
#define VYL_INTERNAL_SYSTEMCLIP_H

#include "vyl/systemclip.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

long systemclip_puttext(const char *text, long length);
long systemclip_puttext_open(const char *text, long length);
/* The length is stored when asked; with a handle the text (and a final
   zero) goes into it and the result is 0, without one it is -1. */
long systemclip_gettext(long *length, t_handle handle);
/* -1 when no image is on the clipboard; surface null only tests. */
long systemclip_getimage(void **surface);
long systemclip_changenumber(void);
long systemclip_privatechangenumber(void);
long systemclip_clear(void);

/* The toolkit's clipboard, filled by the application at start-up: text in
   and out (get answers a new block of sysmem_newptr, or null), whether an
   image is there, a new image surface from it (null when it cannot be
   made), and the change count. */
void systemclip_sethooks(const t_systemclip_hooks *hooks);

VYL_EXTERN_C_END

#endif
