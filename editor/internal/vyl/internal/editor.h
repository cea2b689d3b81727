/*
 * The editor's start-up: the patcher editor draws what the document model
 * below it only records, so it gives the box classes of those layers their
 * look.
 */
#ifndef VYL_INTERNAL_EDITOR_H
#define VYL_INTERNAL_EDITOR_H

#include "vyl/jgeometry.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Gives the placeholder box "juibogus" its "paint" method, once; the box
   classes must be made first (startup_kernel). */
void editor_init(void);
/* Gives the text field the drawing interface's fonts and text layouts
   (editor_init does it too). */
void editor_install_text_drawing(void);

/* Gives the boxes the popup menu their locked-view menu shows in
   (editor_init does it too). */
void editor_install_box_context_menu(void);

/* Gives a subpatcher's inlet and outlet box classes their "paint" method
   (editor_init does it too). */
void editor_install_iolet_box_painting(void);

/* Gives the object box class "newobj" its "paint" method (editor_init does
   it too). */
void editor_install_object_box_painting(void);

/* Gives the patch cord class its "paint" method and the painters of the
   types of data cords carry (editor_init does it too). */
void editor_install_cord_painting(void);
/* The outline of a stroke along the cord's path, at the painters' width
   with mitered joins and round caps; kept with the path, null without
   one. */
struct _jpath *jpatchline_getstrokedpath(t_object *line);
/* Whether the cord paints as a multichannel signal cord. */
long editor_cord_paints_multichannel(t_object *line);

/* The host audio program's major version: when the symbol
   "##SornVersionString##" carries a version text (its thing, a C string)
   whose start reads as a number of at most two digits, stores it and
   answers 0; otherwise answers -1 and leaves the value as it was.  Nothing
   sets the symbol on Linux. */
long sorn_major_version(long *major);

/* Makes the classes of the Console window: its controller, the viewer box
   of console rows and the search rows.
   The console asks for them through its hook when its store class is made. */
void editor_console_initclasses(void);
/* Makes the stand-alone Console window when there is none, shows it and
   turns "vylatstartup" on. */
void vylwindowcontroller_showstandalone(void);
/* While the stand-alone Console window is open: fills its view's
   rectangle and answers 1; else 0. */
long vylwindowcontroller_getstandalonerect(double rect[4]);
/* The stand-alone Console window's patcher, or NULL when it has none. */
t_object *vylwindowcontroller_getstandalonepatcher(void);
/* Shows the stand-alone Console window when "vylatstartup" is on. */
void vylwindow_mayshow(void);
/* The quit task: frees the stand-alone Console window's controller. */
void vylwindowcontroller_shutdown(void);

/* The key objects' entry points, which every canvas tells of the keys
   pressed and released while it has the keyboard (window toolkit only). */
void editor_set_key_calls(long (*keydown)(long character, long extra, long modifiers, long keycode, long flags),
                          long (*keyup)(long character, long extra, long modifiers, long keycode));

/* The parameter questions the canvas asks of a box in mapping mode: whether
   it is a parameter, and its parameter's long name (null for none), each
   given a context and the box or its object (the parameters' own calls). */
void editor_set_parameter_calls(long (*isParameter)(t_object *context, t_object *box),
                                t_symbol *(*parameterName)(t_object *context, t_object *box));
/* Whether a box is a parameter (potential 0) or could become one (1), for
   the mapping overlay's marks, and its parameter's enable state (0 none, 1
   fixed, 2 switchable and off, 3 switched on) for the mapping menu. */
void editor_set_mappable_calls(long (*isMappable)(t_object *context, t_object *box, char potential),
                               long (*enableState)(t_object *context, t_object *box));

/* The parameter mappings the canvas reaches in mapping mode: mapping mode
   switched for a source type (off with on 0), whether a box's object is
   mapped from that type, the learning focus moved to a box (null: none),
   the focused box's mapping of that type deleted as an undoable step, and
   a new view told of the mapping mode its patcher is in. */
void editor_set_mapping_calls(void (*mappingEnabled)(t_object *patcher, t_symbol *kind, long on),
                              long (*isMapped)(t_object *patcher, t_object *object, t_symbol *kind),
                              void (*learningFocusChanged)(t_object *patcher, t_object *box),
                              long (*deleteMapping)(t_object *patcher, t_object *box, t_symbol *kind),
                              void (*viewMade)(t_object *patcher, t_object *view));

/* The inspector's call that shows the inspector of the view's selected
   boxes (in the view's sidebar when `sidebar`) and answers the view that
   shows it; without it nothing opens and the answer is null. */
void editor_set_inspector_opener(t_object *(*open)(t_object *view, long editname, long sidebar));
t_object *editor_open_inspector(t_object *view, long editname, long sidebar);

/* The host's colour palette, whose colour 42 covers a canvas whose device
   is frozen (the editor links no parameters). */
void editor_set_host_palette(t_jrgba *(*palette)(t_jrgba *colour, long index));

VYL_EXTERN_C_END

#endif
