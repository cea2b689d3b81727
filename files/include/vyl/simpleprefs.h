/*
 * The simple preferences: one dictionary of any keys and values, read from
 * "vylsimplepreferences.json" in the preferences folder and written back
 * whenever a key is stored into it.
 */
#ifndef VYL_SIMPLEPREFS_H
#define VYL_SIMPLEPREFS_H

#include "vyl/dictionary.h"

#ifdef __cplusplus
extern "C" {
#endif

void simpleprefs_init(void);
VYL_EXPORT t_dictionary *simpleprefs_dictionary(void);
/* Writes the dictionary to its file at once. */
void simpleprefs_watcher_qfn(void);

#ifdef __cplusplus
}
#endif

#endif
