/*
 * What the application shell asks of the layers above it, which the
 * start-up (startup/startup_hooks.cpp) fills: the reply outlet of the
 * "thispatcher" object whose message is being handled on the calling
 * thread, out of which a window object answers the old "window" queries,
 * the opening of a file as if dropped on the application, which views
 * that take file drops use, and the type lists of file-type groups that
 * folder menus list, which the object classes keep; the general help
 * topics of a box, which the name table of the start-up keeps; and the desktop's
 * alert, cursor, windows and font panel, which the windowed application fills.  While
 * an entry is empty those queries answer nothing, drops open nothing, a
 * listing by type lists nothing, a box has no general help, an alert is posted as an error and
 * answered with its second button (nothing is lost), and the desktop calls
 * do nothing.
 */
#ifndef VYL_INTERNAL_APPSHELL_HOOKS_H
#define VYL_INTERNAL_APPSHELL_HOOKS_H

#include "vyl/jgeometry.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

enum { APPSHELL_TYPELIST_MAX = 15 };

typedef struct _appshell_hooks {
    /* The outlet, or NULL outside a forwarded message. */
    void *(*thispatcher_outlet)(void);
    /* Opens a file of a folder as if dropped on the application. */
    long (*dropload)(char *name, short path);
    /* The four-character types of the groups in mask, at most
       APPSHELL_TYPELIST_MAX, and their count. */
    void (*typelist_make)(uint32_t *types, long mask, short *count);
    /* The help files and item names of the box's general help topics, as
       many as *count; both arrays are new (sysmem_freeptr). */
    void (*generalhelp_forbox)(t_object *box, long *count, t_symbol ***files, t_symbol ***items);
    /* The number of watchpoints on cords (empty: none exist). */
    long (*wiretap_count)(void);
    /* Shows a modal alert (on the native window when one is given) with the
       message, the explanation and up to three buttons (null or empty: none
       after the first), each enabled as its flag says; answers the place of
       the pressed button among those shown, 1 to 3, or 0 when none was. */
    int (*advise)(void *syswind, const char *message, const char *explanation, const char *button1, const char *button2,
                  const char *button3, char enable1, char enable2, char enable3);
    /* Hides (0) or shows (1) the mouse cursor. */
    void (*cursor_visible)(int visible);
    /* Moves the mouse pointer to a point of the screen. */
    void (*move_pointer)(int x, int y);
    /* The open panel letting several items be chosen (flags: bit 0 files,
       bit 1 folders, bit 2 several): 0 with a new read-only list of
       t_jdialog_multi_selection records (vyl/internal/jdialog.h) that frees them
       with itself, 1 when cancelled (the list is then null). */
    long (*open_panel_multiple)(const char *title, short folder, struct linklist **list, const uint32_t *types,
                                short count, long flags);
    /* Hides every temporary window (menus, tips, completion lists). */
    void (*hide_temporary_windows)(void);
    /* Writes a picture of the patcher view to the file (null: the view
       chooses), the option and rectangle (null: all) passed on. */
    void (*export_image)(t_object *view, t_symbol *file, t_atom_long option, t_rect *rect);
    /* Shows or hides the magnifier; -1 without a display (empty: none). */
    long (*magnifier_toggle)(void);
    /* The font panel: shows (1) or hides (0) it, tells whether it shows,
       and shows a font (the name split into family and style; mixed bits
       1, 2 and 4 leave the family, the style and the size empty). */
    void (*fontpanel_show)(long visible);
    long (*fontpanel_isvisible)(void);
    void (*fontpanel_setselection)(const char *fontname, const t_jrgba *colour, long fixedwidth, long mixed,
                                   double size);
    /* Registers the calendar's popup window class, where the editor is built. */
    void (*calendarwindow_initclass)(void);
} t_appshell_hooks;

/* The one table; entries are set at start-up, before other threads run. */
extern t_appshell_hooks g_appshell_hooks;

VYL_EXTERN_C_END

#endif
