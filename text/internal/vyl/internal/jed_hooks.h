/*
 * What the text window object "jed" asks of the layers above it: its
 * window's content (the editor frame with the code editor, find bar and
 * status line, which the editor builds) and the few services of the
 * application shell it names.  The editor fills the view entries, the
 * start-up the rest; while the view entries are empty (no display, or a
 * build without the toolkit) a jed keeps its text itself and has no
 * window content.
 */
#ifndef VYL_INTERNAL_JED_HOOKS_H
#define VYL_INTERNAL_JED_HOOKS_H

#include "vyl/dictionary.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The editor frame of one jed, only passed through here. */
typedef struct _jed_view t_jed_view;

typedef struct _jed_hooks {
    /* Class set-up done above: the font panel's client attributes and
       commands, and the code box class. */
    void (*class_setup)(t_class *c);
    /* Lets the close question offer no Save button this once. */
    void (*clear_nosave_advice)(void);
    /* The clipboard's data-type mask (1 text). */
    long (*clipboard_types)(void);
    /* The title of the next untitled window ("Untitled 2"). */
    t_symbol *(*next_untitled)(void);
    /* The name when it names a fixed-width font, else the default
       fixed-width font's (also for a null name). */
    t_symbol *(*fixed_font)(t_symbol *name);

    /* Builds the frame for the jed (its syntax decides the tokeniser);
       null when none can be made. */
    t_jed_view *(*view_new)(t_object *jed);
    void (*view_free)(t_jed_view *view);
    /* The frame as a toolkit component, for the window's content. */
    void *(*view_component)(t_jed_view *view);
    /* Builds new editor components for a changed syntax (the text is set
       again by the jed). */
    void (*view_rebuild)(t_jed_view *view);
    /* Replaces the whole text: undo history cleared, save point set,
       caret at 0. */
    void (*view_settext)(t_jed_view *view, const char *utf8);
    /* The whole text, a new block the caller frees (sysmem). */
    char *(*view_gettext)(t_jed_view *view);
    /* Inserts at the caret as typed (undoable). */
    void (*view_inserttext)(t_jed_view *view, const char *utf8);
    void (*view_setsavepoint)(t_jed_view *view);
    /* An edit command ("cut", "copy", "paste", "clr", "selectall",
       "undo", "redo"): performs it, or with perform 0 answers whether it
       can be done now. */
    long (*view_edit)(t_jed_view *view, t_symbol *command, long perform);
    /* Shows (and activates) or hides the find bar. */
    void (*view_showfind)(t_jed_view *view, long show);
    /* Finds the find bar's text forward or backward from the caret. */
    void (*view_find)(t_jed_view *view, long forward);
    /* Selects the line (from 1; 0 the first) to its end. */
    void (*view_selectline)(t_jed_view *view, long line);
    /* Selects the character range and scrolls to it (clamped). */
    void (*view_highlight)(t_jed_view *view, long start, long end);
    /* Line endings to LF, undoable, caret at 0. */
    void (*view_normalize)(t_jed_view *view);
    /* Adds the annotation the dictionary describes; null removes all. */
    void (*view_annotate)(t_jed_view *view, t_dictionary *annotation);
    void (*view_setfont)(t_jed_view *view, const char *name, double size, long face);
    /* Applies the named colours again. */
    void (*view_updatecolors)(t_jed_view *view);
    void (*view_repaintstatus)(t_jed_view *view);
    /* Gives the code editor the keyboard focus. */
    void (*view_focus)(t_jed_view *view);
} t_jed_hooks;

/* The one table; entries are set at start-up, before other threads run. */
extern t_jed_hooks g_jed_hooks;

VYL_EXTERN_C_END

#endif
