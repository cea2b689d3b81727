/*
 * Old functions that plug-ins and older code still call: the keyboard's
 * and the mouse button's state, cursor shapes, moving the pointer, memory
 * handles, graphics routines that are gone (each only reports that), the
 * update checker (not part of the system) and single-copy loading.
 */
#ifndef VYL_LEGACYCALLS_H
#define VYL_LEGACYCALLS_H

#include <stdint.h>

#include "vyl/memory.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Non-zero while true.  Command is the Control key here. */
VYL_EXPORT long CmdPeriodDown(void);
VYL_EXPORT long OptionKeyDown(void);
VYL_EXPORT long CtrlKeyDown(void);
VYL_EXPORT long AnyKeyDown(void); /* always 0 */
/* Command 256, Shift 512, Caps Lock 1024, Option 2048, Control 4096. */
VYL_EXPORT long CurrentOptionKeysDown(void);
/* The key of that system key code is held. */
VYL_EXPORT long IsKeyDown(long code);
VYL_EXPORT long IsLeftMouseButtonDown(void);

/* The shapes 1 to 10 are no longer supported (reported); others do nothing. */
VYL_EXPORT void wind_setcursor(short shape);
/* x in the high 16 bits and y in the low 16, both signed: a global
   screen position. */
VYL_EXPORT void movecursor(int32_t point);

VYL_EXPORT t_handle newhandle(long size);
/* 0, or -1 when the handle could not be resized. */
VYL_EXPORT int32_t growhandle(t_handle handle, long size);
VYL_EXPORT void disposhandle(t_handle handle);

/* Gone: each reports that it is no longer supported. */
VYL_EXPORT void plug_setloopfun(void *plug, method fn);
VYL_EXPORT void CopyFromGWorld(void *world, void *destination);
VYL_EXPORT void *GWorldFromPict(void *picture);
VYL_EXPORT void drawstr(const char *text);

/* Update checking is not part of the system. */
VYL_EXPORT void vylupdatechecker_init(void);
VYL_EXPORT void vylupdatechecker_startcheck(void);
VYL_EXPORT void *vylupdatechecker_new(void);

/* The class "onecopy" (no messages): registered by onecopy_init, or by
   the first onecopy_new. */
VYL_EXPORT void onecopy_init(void);
VYL_EXPORT void *onecopy_new(void);
VYL_EXPORT void onecopy_free(void *x);

VYL_EXTERN_C_END

#endif
