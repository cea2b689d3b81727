/*
 * The system clipboard, for text (UTF-8) and images.  The application
 * hands in the toolkit's clipboard through systemclip_sethooks; without it
 * (headless code and tests) the clipboard is empty and never changes.
 */
#ifndef VYL_SYSTEMCLIP_H
#define VYL_SYSTEMCLIP_H

#include "vyl/memory.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The toolkit's clipboard, filled by the application at start-up: text in
   and out (get answers a new block of sysmem_newptr, or null), whether an
   image is there, a new image surface from it (null when it cannot be
   made), and the change count. */
typedef struct systemclip_hooks {
    void (*put_text)(const char *text, long length);
    char *(*get_text)(long *length);
    long (*has_image)(void);
    void *(*get_image)(void);
    long (*change_number)(void);
} t_systemclip_hooks;

VYL_EXTERN_C_END

#endif
