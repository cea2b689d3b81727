/*
 * What the audio library needs of higher layers, filled in at start-up:
 * the stand-alone Console window, opened or brought forward, and its
 * patcher, where the capture warning shows as a banner.  An empty entry
 * does the safe thing: no window, and the warning posted as an error row.
 */
#ifndef VYL_INTERNAL_AUDIO_HOOKS_H
#define VYL_INTERNAL_AUDIO_HOOKS_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct audio_hooks {
    t_object *(*show_console_patcher)(void);
} t_audio_hooks;

extern t_audio_hooks g_audio_hooks;

VYL_EXTERN_C_END

#endif
