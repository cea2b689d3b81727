/*
 * The audio engine library, loaded at start-up and released at shutdown.
 */
#ifndef VYL_STARTUP_AUDIO_ENGINE_H
#define VYL_STARTUP_AUDIO_ENGINE_H

/* Opens the library and starts it; a failure is posted to the console
   and leaves the system without audio objects. */
void ad_load(void);
/* Releases the library when it was opened. */
void ad_release(void);

#endif
