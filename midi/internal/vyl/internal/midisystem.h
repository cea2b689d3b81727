/*
 * The internal side of vyl/midisystem.h: the MIDI system's calls that the
 * MIDI objects, the start-up and the MIDI interface share beyond what
 * drivers use.  Ports are looked up in the input list (isinput non-zero) or
 * the output list; "by position" counts only ports that are not
 * delete-marked.  Everything answers null, 0 or nothing without the sysmidi
 * object, so the system runs without MIDI when no driver loads.
 */
#ifndef VYL_INTERNAL_MIDISYSTEM_H
#define VYL_INTERNAL_MIDISYSTEM_H

#include "vyl/internal/sysmidi.h"
#include "vyl/linklist.h"
#include "vyl/midisystem.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The start-up, in this order: the class "sysmidi" (nobox); then the
   object, bound to "#SM" and freed as a quit task; then the drivers of the
   "mididrivers" folder, each with its setup file read. */
void sysmidi_initclass(void);
void sysmidi_createinstance(void);
void sysmidi_initdrivers(void);
/* The default driver, whose folder is tried when no "mididrivers" folder
   gives one, and whose setup file falls back on "vylmidiprefs.txt". */
#define SYSMIDI_DEFAULT_DRIVER "alsaseq"

/* 16 times the number of ports, and 16 when there are none. */
long sysmidi_inchans(void);
long sysmidi_outchans(void);

/* With substring 0 the port of exactly that name; otherwise the first port
   (not delete-marked) whose name contains the symbol's text. */
t_midiportinfo *sysmidi_nametoport_flags(t_symbol *name, long isinput, long substring);
t_midiportinfo *sysmidi_abbrevtoport(long letter, long isinput);
/* The first port with that channel offset. */
t_midiportinfo *sysmidi_offsettoport(long offset, long isinput);
/* The channel offset of the port with that id, 0 when there is none. */
long sysmidi_idtooffset(t_atom_long id, long isinput);
t_midiportinfo *sysmidi_indextoport(long index, long isinput);
/* The port's position, -1 when it is not in the list; a null port gives
   the number of ports that are not delete-marked. */
long sysmidi_porttoindex(t_midiportinfo *port, long isinput);
/* A new null-terminated array of the ports that are not delete-marked
   (freed by the caller with sysmem_freeptr), and their number. */
long sysmidi_getindexedports(long isinput, t_midiportinfo ***ports);

/* Resolves a port argument of a MIDI object: a port's exact name, or one
   letter a to z for the port with that abbreviation, gives its id, its
   letter and matched 1; "none" and "all" give 0; anything else the first
   port's id (-1 for an empty list) with letter and matched 0. */
t_atom_long sysmidi_parseport(t_symbol *s, long isinput, long *letter, long *matched);

/* Sends "openports" to the drivers once; a caller whose "plugcontext" is
   not 2 (its host brings MIDI) leaves them closed. */
void sysmidi_openports(t_object *caller);
/* Hands up to three bytes to the port's driver, on this thread. */
void sysmidi_sendbytes(t_midiportinfo *port, long count, long byte1, long byte2, long byte3);

/* True when some output port carries mapping messages. */
long sysmidi_has_outgoing_mapping(void);
void sysmidi_domappingenable(t_midiportinfo *port, long on, long isinput);
/* Sets p_enabled and tells the port's driver ("portenable"). */
void sysmidi_doportenable(t_midiportinfo *port, long on);
/* "updateobjects" to the sysmidi object: every MIDI object hears
   "inportupdate" or "outportupdate" with the port. */
void sysmidi_updateobjects(t_midiportinfo *port, long isinput);
void sysmidi_midisetup_invalidate(t_object *sysmidi);
/* The port lists (linked lists of port records), null for a null object. */
t_linklist *sysmidi_getinports(t_object *sysmidi);
t_linklist *sysmidi_getoutports(t_object *sysmidi);
/* Posts "input ports", a row per input port, then the same for outputs. */
void sysmidi_listinfo(void);
/* Writes the driver's setup file "midi@NAME.txt" in the preferences
   folder: the settings of its saved ports, then the driver's own lines. */
void sysmidi_writesetupfile(t_object *driver);

/* ---- The interface layer (sysmidi_ui.cpp, midicommon_ui.cpp) ---- */
/* Gives the sysmidi class the interface's "open" and
   "midisetup_invalidate"; between sysmidi_initclass and the object. */
void sysmidi_ui_initclass(void);
/* Opens the MIDI Setup window, when the application has one. */
void sysmidi_setup(void);
/* The port's name, followed by " (disabled)" while it is off; a new
   symbol. */
t_symbol *sysmidi_getportname_decorated(t_midiportinfo *port);
/* Flag bits of the port chooser and the port menu. */
enum { SYSMIDI_ANYPORT = 1, SYSMIDI_OFFERNONE = 2, SYSMIDI_NONECHOSEN = 4 };
/* The items of an object's port menu: "-", then (without SYSMIDI_ANYPORT)
   "All Devices by Channel" and "-", then every port that is not
   delete-marked by its decorated name; the checked item starts with "!".
   *items is a new array (sysmem_freeptr), null with *count 0 when the
   direction has no port. */
void sysmidi_listportitems(long flags, t_midiportinfo *current, long isinput, long *count, t_symbol ***items);
/* The pop-up port chooser: 0 cancelled (or no port, or no pop-up), -1
   "None" (*port null), 1 "All Devices by Channel" (*port null) or a port
   (*port that port).  A port gone or delete-marked while the menu was
   open answers 0. */
long sysmidi_inputdialog(t_symbol *classname, long flags, t_midiportinfo **port);
long sysmidi_outputdialog(t_symbol *classname, long flags, t_midiportinfo **port);
/* Gives a MIDI object class the port chooser on double-click and the
   port entries of its context menu. */
void midicommon_ui_initclass(t_class *c);

VYL_EXTERN_C_END

#endif
