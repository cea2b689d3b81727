/*
 * What the files layer needs of higher layers, filled in at start-up:
 * loading a file of message text, each line going to the receiver it
 * names (the loader's own reading, without its old atom reader), opening
 * a file by its kind, the packages' share of the search path and their
 * folder lists, the file panels, the switch behind the "overdrive"
 * preference, the alert and relaunch of a setting that needs a restart,
 * the mounted collectives behind positive path ids, and the project that
 * answers lookups while it governs the current event.
 */
#ifndef VYL_INTERNAL_FILES_HOOKS_H
#define VYL_INTERNAL_FILES_HOOKS_H

#include <stdint.h>

#include "vyl/types.h"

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
    /* The folders of one name in the enabled packages (vyl/pathlist.h);
       empty: an empty list. */
    struct linklist *(*packages_createsubpathlist)(const char *subname, long extra);
    /* The chosen interface translation's name and folder, told once. */
    void (*packages_settranslation)(t_symbol *name, short folder);
    /* The application's file panels: 0 when the user confirmed.  The open
       panel answers the chosen file's folder, name and type; the save
       panel the folder, name and chosen type; the folder panel the
       folder.  Each left empty answers "cancelled". */
    long (*dialog_getfile)(char *name, short *path, uint32_t *type, const uint32_t *typelist, short numtypes,
                           short startfolder, const char *message, const char *prompt);
    long (*dialog_savefile)(char *name, short *path, uint32_t *type, const uint32_t *typelist, short numtypes,
                            short startfolder, const char *defaultname, const char *prompt, const char *message,
                            long autoextension);
    long (*dialog_choosefolder)(short *path, short startfolder);
    /* Asks the user for a line of text (a dialog titled prompt, starting
       with initial); 1 with the answer in the buffer, 0 when cancelled or
       when there is no one to ask. */
    long (*ask_text)(const char *prompt, const char *initial, char *answer, long size);
    /* Switches overdrive as the "overdrive" preference changes (the
       application object and the new setting); empty: only the setting
       is stored. */
    void (*overdrive)(t_object *app, char on);
    /* A setting that takes effect at the next start asks whether to restart
       now: the alert's answer (1 for the first button); empty: none asked. */
    short (*advise_explain)(const char *message, const char *explanation, const char *button1, const char *button2,
                            const char *button3);
    /* Quits and starts the application again; empty: nothing happens. */
    void (*relaunch)(void);
    /* The web engine's remote-inspector port, which it takes when it
       starts; empty: the preference keeps 0. */
    void (*web_port_set)(long port);
    long (*web_port_get)(void);
    /* The web engine's proxy address, kept in its proxy file, which it
       reads when it starts: the address now (at most size - 1 bytes,
       always terminated), and a new one stored ("" for none); empty: the
       preference reads "" and a change stays in the application object. */
    void (*web_proxy_get)(char *address, long size);
    void (*web_proxy_set)(const char *address);
    /* 1 when the application runs stand-alone (its own collective in its
       resources); empty: it does not. */
    long (*runs_standalone)(void);
    /* Mounted collectives: a positive path id is a collective's volume.
       Each left empty finds and opens nothing (-1).  Opening a file of a
       volume (a null name: its main entry); the type of a named file of a
       volume, among the wanted types; the search of one volume (0: every
       collective holding the name), telling whether the entry gives way to
       files found elsewhere; and the search of the collective whose
       patcher is being built now (0 found, 1 not), which may append a
       wanted type's suffix to the name. */
    short (*volume_openfile)(const char *name, short volume, struct sysfile **file, short permission);
    short (*volume_gettype)(const char *name, short volume, const uint32_t *types, short count, uint32_t *type);
    short (*volume_filesearch)(const char *name, short volume, short *path, uint32_t *type, const uint32_t *types,
                               short count, long *lowpriority);
    short (*volume_contextsearch)(char *name, short *path, uint32_t *type, const uint32_t *types, short count);
    /* The lookup of a project (event_getproject's answer) with the search
       flags, 0 when found; empty: the application's own lookup answers. */
    short (*project_locatefile)(t_object *project, char *name, short *path, uint32_t *type, const uint32_t *types,
                                short count, long flags);
    /* The folder of the default projects (device 0) or device projects
       (device 1), once known; empty or 0: none. */
    short (*project_defaultfolder)(long device);
    /* The default folder of new (device) projects as the preferences keep
       it: with set, the text becomes the default and is changed in place
       (to "" when it names no place); without, the current one goes to
       text (2,048 bytes; "" when none).  Empty: the text is kept as given. */
    void (*project_defaultfoldername)(char *text, long device, long set);
} t_files_hooks;

#ifdef __cplusplus
}
#endif

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

extern t_files_hooks g_files_hooks;

VYL_EXTERN_C_END

#endif
