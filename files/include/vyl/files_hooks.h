/*
 * What the files layer needs of higher layers, filled in at start-up:
 * loading a file of message text, each line going to the receiver it
 * names (the loader's own reading, without its old atom reader), and
 * opening a file by its kind.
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
    /* Asks the user for a line of text (a dialog titled prompt, starting
       with initial); 1 with the answer in the buffer, 0 when cancelled or
       when there is no one to ask. */
    long (*ask_text)(const char *prompt, const char *initial, char *answer, long size);
} t_files_hooks;

extern t_files_hooks g_files_hooks;

#ifdef __cplusplus
}
#endif

#endif
