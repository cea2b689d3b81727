/*
 * What the files layer needs of higher layers, filled in at start-up:
 * loading a file of message text, each line going to the receiver it
 * names (the loader's own reading, without its old atom reader), opening
 * a file by its kind, and the packages' share of the search path.
 */
#ifndef VYL_FILES_HOOKS_H
#define VYL_FILES_HOOKS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct files_hooks {
    /* Evaluates the named file of the folder; 0 when it was loaded. */
    long (*load_messages)(const char *name, short path);
    /* Opening a file by its kind (recent items): each left empty does nothing. */
    void (*project_unpack)(const char *name, short path);
    void (*collective_open)(const char *name, short path, uint32_t type);
    void (*project_load)(const char *name, short path);
    void (*lesson_open)(const char *name, short path);
    /* Loads a file and shows what it made. */
    void (*file_open)(const char *name, short path);
    /* Builds the installed packages' folders into the search path. */
    void (*packages_path_build)(void);
    /* Holds the package start-up back (0, or -1 when too late) and runs it
       when released (on the main thread); empty: nothing to hold. */
    long (*packages_suspend_startup)(void);
    void (*packages_resume_startup)(void);
} t_files_hooks;

#ifdef __cplusplus
}
#endif

#endif
