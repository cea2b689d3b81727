/*
 * The layer every MIDI input and output object shares: the fields its
 * record begins with, the parsing of its creation arguments, its binding
 * to a port of the MIDI system (or to all input ports, or to none), the
 * messages "port", "enable" and the port-change notifications, and the
 * attributes "name" and "matchport".  Input objects also listen on their
 * class's message bus.  In a patcher whose host brings MIDI (a plug-in
 * interface object whose "plugcontext" is not 2) the object asks that
 * interface for its port instead.
 */
#ifndef VYL_INTERNAL_MIDICOMMON_H
#define VYL_INTERNAL_MIDICOMMON_H

#include "vyl/sysmidi.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct through;
struct scheduler;

/* Port modes. */
enum {
    MIDICOMMON_NOPORT = 0,    /* silent without a port */
    MIDICOMMON_ALLPORTS = 1,  /* inputs: every input port */
    MIDICOMMON_BYCHANNEL = 255 /* outputs: the port follows the channel number */
};

typedef struct midicommon {
    t_object m_ob;
    t_object *m_plugin;       /* the patcher's plug-in interface, when the object uses one */
    t_midiportinfo *m_port;   /* the bound port, or null */
    struct through *m_bus;    /* the class's message bus (inputs) */
    t_atom_long m_isinput;
    t_atom_long m_portkey;    /* the bound port's id + 1; 0 when the port was not chosen */
    short m_channel;          /* inputs: the (absolute) channel argument; outputs: the channel */
    short m_letter;           /* the bound port's letter (1 = a), 0 for none */
    short m_savedletter;      /* the one-letter port argument given at creation */
    char m_enabled;
    char m_matchport;         /* "matchport": no fallback to other ports */
    char m_anyport;           /* "midiin" and "midiout" */
    unsigned char m_portmode;
    struct scheduler *m_scheduler; /* the one the object joined the bus on */
} t_midicommon;

/* A class constructor as getmidiargs calls it: (port id, first number,
   second number, count of numbers, letter, matched). */
typedef void *(*t_midiargs_new)(t_atom_long id, t_atom_long first, t_atom_long second, long count, long letter,
                                long matched);

/* Parses the creation arguments (an optional port, up to two numbers,
   attribute arguments) and calls the constructor; null, with
   "CLASS: bad argument" posted, for a number that is not an integer. */
void *getmidiargs(t_midiargs_new fn, long isinput, t_symbol *classname, long argc, t_atom *argv);
/* True inside a constructor that getmidiargs called when the first
   creation atom was taken as the port. */
long midicommon_portargument(void);
/* Binds a new object (from its constructor). */
void midicommon_setup(t_midicommon *x, t_atom_long id, long channel, long letter, long matched, long isinput);
/* "port" and "anything" (the selector names the port). */
void midicommon_port(t_midicommon *x, t_symbol *s);
void midicommon_anything(t_midicommon *x, t_symbol *s, long argc, t_atom *argv);
/* "inportupdate", "inportdeleted", "outportupdate", "outportdeleted". */
void midicommon_portchanged(t_midicommon *x, t_midiportinfo *port);
void midicommon_enable(t_midicommon *x, t_atom_long on);
/* Asks the plug-in interface for the port, while the object has none. */
void midicommon_getport(t_midicommon *x);
/* The port filter of every input object: false while it is disabled, for
   a port other than its own, and without a port unless it listens to all
   input ports (which "midiin" never does). */
long midicommon_accepts(t_midicommon *x, t_midiportinfo *port);
/* Leaves the bus; called by the classes' free functions. */
void midicommon_free(t_midicommon *x);
/* The bus name of an input class, "##stdin_notein##" for "notein". */
t_symbol *midicommon_getsymbol(t_symbol *classname);
/* The attributes "name" and "matchport". */
void midicommon_addcommonattrs(t_class *c);
void midicommon_addnameattr(t_class *c);
void midicommon_addmatchportattr(t_class *c);
/* Adds "enable", "port", "anything", the two port-change messages of the
   direction, and the port menu's "dblclick", "objectspecific_enumerate"
   and "objectspecific_itemchosen" (which do nothing until the MIDI
   interface replaces them), with "name" and "matchport". */
void midicommon_addmethods(t_class *c, long isinput);
/* Binds a port of the object's direction (letter and port key with it). */
void midicommon_bind(t_midicommon *x, t_midiportinfo *port);

VYL_EXTERN_C_END

#endif
