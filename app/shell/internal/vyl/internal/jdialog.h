/*
 * The dialogs of the shell: the file choosers over the application's
 * panels, the several-files chooser, the name-and-password question (also
 * published for code outside the application through the symbols
 * "name+password" and "name+password+remember"), and the seam through
 * which the windowed application gives them their windows.
 */
#ifndef VYL_INTERNAL_JDIALOG_H
#define VYL_INTERNAL_JDIALOG_H

#include "vyl/fileformat.h"
#include "vyl/jdialog.h"
#include "vyl/linklist.h"

VYL_EXTERN_C_BEGIN

/* Open panel: 0 with name, path id and type; 1 when cancelled; -1 while
   dialogs are suppressed, outputs untouched. */
long jdialog_getfile(char *name, short *path, t_fourcc *type, const t_fourcc *types, long count, short folder,
                     long ignored, const char *title);
/* Folder panel: 0 with the folder's path id; 1 when cancelled; -1 suppressed. */
long jdialog_choosefolder(short *path, short folder);
/* Save panel: 0 with name, path id and type; -1 when cancelled or suppressed. */
long jdialog_savefile(char *name, short *path, t_fourcc *type, const t_fourcc *types, long count, short folder,
                      const char *defaultname);
/* Several files (count 0), else files and/or folders as the types ask:
   0 with a list of t_jdialog_multi_selection blocks, 1 when cancelled
   (list null).  Shown even while dialogs are suppressed. */
long jdialog_open_dialog_multi(t_linklist **list, short folder, const t_fourcc *types, long count);
long jdialog_choosefilesandfolders(t_linklist **list, short folder);

/* Ask for a name and a password (buffers of at least 512 bytes holding
   the initial texts) and, when remember is given, whether to remember
   them.  1 when the user connected and the buffers hold the answers; 0
   and nothing changed otherwise. */
long jdialog_getnameandpassword(char *name, char *password);
long jdialog_getnameandpasswordandremember(char *name, char *password, char *remember);

/* What a multi-selection panel may choose. */
enum { JDIALOG_CHOOSE_FILES = 1, JDIALOG_CHOOSE_FOLDERS = 2, JDIALOG_CHOOSE_MANY = 4 };

/* The dialogs' windows, which the windowed application gives; an empty
   entry answers as a cancelled dialog. */
typedef struct _jdialog_toolkit {
    /* 1 default button (answer in *result), 2 "No", 0 otherwise. */
    long (*textdialog)(const char *message, const char *text, long flags, char **result);
    /* 1 connected (buffers written), 0 cancelled (nothing written). */
    long (*nameandpassword)(char *name, char *password, char *remember);
    /* 0 with the list; non-zero cancelled. */
    long (*choosemulti)(t_linklist **list, short folder, long choose, const t_fourcc *types, long count);
} t_jdialog_toolkit;

extern t_jdialog_toolkit g_jdialog_toolkit;

/* The files layer's question for a line of text, through jdialog_showtext. */
void jdialog_install_asktext(void);

VYL_EXTERN_C_END

#endif
