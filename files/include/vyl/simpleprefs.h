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

VYL_EXPORT t_dictionary *simpleprefs_dictionary(void);

#ifdef __cplusplus
}
#endif

#endif
