/*
 * What the built-in objects ask of the start-up's loaders, which link
 * them: the loader of a name the creator "#N" has no constructor for, and
 * the opening of patcher files by name ("pcontrol") or by folder
 * ("opened"); of the preset box, the collector of old slot lines; and of
 * the MIDI objects (midi/, which uses the message bus
 * of this library): their registration, in its places of the built-in
 * classes' order, and the constructors the creator answers old names with.
 * The start-up (startup/startup_hooks.cpp) fills the table; while it is
 * empty, such a name gets an error and no object, nothing is opened, and
 * no MIDI class is registered.
 */
#ifndef VYL_INTERNAL_OBJECTS_HOOKS_H
#define VYL_INTERNAL_OBJECTS_HOOKS_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct _objects_hooks {
    /* Loads the class or abstraction of that name and makes an object of
       it with the arguments; NULL when there is none. */
    void *(*newload)(t_symbol *s, long argc, t_atom *argv);
    /* Opens the patcher file found under the name on the search path with
       the arguments, shown or not; with `unique`, an open window of that
       file comes to the front instead. */
    t_object *(*nameload)(char *name, short argc, t_atom *argv, short show, long unique);
    /* Opens the file of that folder as a document. */
    t_object *(*fileload)(char *name, short path);
    /* The MIDI object classes with the scheduler's hooks that feed them,
       "stripnote", the sequencer "seq" and the score follower "follow". */
    void (*midi_initclasses)(void);
    void (*stripnote_initclass)(void);
    void (*midiseq_initclass)(void);
    void (*follow_initclass)(void);
    /* The constructors of "seq" and "stripnote"; NULL when they make none. */
    void *(*midiseq_new)(t_symbol *s, long argc, t_atom *argv);
    void *(*stripnote_new)(void);
    /* The collector of an old patcher's preset slot lines ("vpreset"),
       filled by the preset box's class; NULL while it is absent. */
    void *(*vpreset_new)(t_atom_long unused);
    /* Edits text in a window over the box, titled by the label: 0 with the
       edited text (a new block) on OK, else -1; NULL without windows. */
    long (*box_editor)(t_object *box, const char *text, const char *label, char **result);
    /* A bubble at an object's box: made, shown with a text (from any
       thread) and freed; NULL without windows, when nothing shows. */
    void *(*popup_new)(void);
    void (*popup_show)(void *handle, t_object *owner, const char *text);
    void (*popup_free)(void *handle);
} t_objects_hooks;

/* The one table; entries are set at start-up, before other threads run. */
extern t_objects_hooks g_objects_hooks;

VYL_EXTERN_C_END

#endif
