/*
 * Text preference files: small files in the preferences folder whose lines
 * are messages to the application object ("vyl setsearchpath 5 ... ;"),
 * so that reading one replays its messages.  A document collects lines
 * until it is closed into its file.  Type letters: "s" symbol, "l" integer
 * (passed as int), "f" float (passed as double), "o" object; other letters
 * are skipped.
 */
#ifndef VYL_TEXTPREFERENCES_H
#define VYL_TEXTPREFERENCES_H

#include "vyl/types.h"

#ifdef __cplusplus
extern "C" {
#endif

VYL_EXPORT void *textpreferences_open(void);
VYL_EXPORT void textpreferences_add(void *doc, const char *types, ...);
VYL_EXPORT void textpreferences_addoption(void *doc, const char *types, ...);
VYL_EXPORT void textpreferences_addrect(void *doc, const char *name, long a, long b, long c, long d);
VYL_EXPORT void textpreferences_addraw(void *doc, const char *types, ...);
/* Writes the document to the named file of the folder and frees it; 0 or the creation error. */
VYL_EXPORT short textpreferences_close(void *doc, const char *name, short path);
/* Replays a file of the preferences folder; 0 when read, -1 or the folder's error otherwise. */
VYL_EXPORT short textpreferences_read(const char *name, short path, short fallback);

#ifdef __cplusplus
}
#endif

#endif
