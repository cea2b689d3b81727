/*
 * What the files layer needs of higher layers, filled in at start-up:
 * loading a file of message text, each line going to the receiver it
 * names (the loader's own reading, without its old atom reader).
 */
#ifndef VYL_FILES_HOOKS_H
#define VYL_FILES_HOOKS_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct files_hooks {
    /* Evaluates the named file of the folder; 0 when it was loaded. */
    long (*load_messages)(const char *name, short path);
} t_files_hooks;

extern t_files_hooks g_files_hooks;

#ifdef __cplusplus
}
#endif

#endif
