/*
 * The MIDI system as driver plug-ins see it: the one "sysmidi" object
 * (bound to "#SM"), its lists of input and output ports, and the queue into
 * which drivers push what they receive.  A driver is an object of a class
 * of its own in the "mididrivers" folder, made by the MIDI system at
 * start-up and driven by messages:
 *
 *   "mididriverinfo"  right after it is made: set d_accepted when the driver
 *                     can run (a driver left unaccepted is freed at once);
 *   "setup"           (the sysmidi object): make the ports with
 *                     sysmidi_createport, ids from sysmidi_uniqueid;
 *   "openports"       once: start delivering input with sysmidi_enqbigpacket;
 *   "portenable"      (port, old enabled value): follow the port's p_enabled;
 *   "createinport", "createoutport"  (the request's atoms: name, driver);
 *   "deleteinport", "deleteoutport"  (port, is input, long *answer): a
 *                     non-zero answer lets the port go;
 *   "setupdialog"     optional, the driver's own set-up;
 *   "saveprefs"       (the symbol "#MD", the text-preferences document being
 *                     written): append lines addressed to "#MD", which are
 *                     sent to the driver when its setup file is read again;
 *   "stop"            stop delivering;
 *
 * and any other message that reaches the MIDI system's "driver" message, on
 * the main thread, when the driver has a method of that name.  A driver
 * tells the MIDI system that its ports changed with object_notify(driver,
 * "driverchanged", NULL).  Output goes straight to d_output on the sending
 * thread.
 */
#ifndef VYL_MIDISYSTEM_H
#define VYL_MIDISYSTEM_H

#include "vyl/sysmidi.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct sysmididriver;

/* Sends one message of up to three bytes (count 1 to 3; the bytes past the
   count mean nothing) to the port. */
typedef void (*t_sysmidi_output)(struct sysmididriver *driver, t_midiportinfo *port, long count, long byte1,
                                 long byte2, long byte3);

/* What the MIDI system requires at the start of a driver object. */
typedef struct sysmididriver {
    t_object d_ob;
    t_symbol *d_name;          /* compared with driver names without regard to case */
    char d_accepted;           /* set by "mididriverinfo" when the driver can run */
    char d_reserved[7];
    t_sysmidi_output d_output; /* may be null: the driver's ports send nothing */
} t_sysmididriver;

/* Flags of sysmidi_createport. */
enum {
    SYSMIDI_PORT_ENABLED = 1,  /* the port starts enabled */
    SYSMIDI_PORT_RECREATE = 2, /* made on request: the setup file makes it again */
    SYSMIDI_PORT_SAVED = 4     /* its settings are kept in the setup file */
};

/* The sysmidi object, or null before it is made. */
VYL_EXPORT t_object *sysmidi_getinstance(void);
/* The next port id: 1, 2, 3, ... */
VYL_EXPORT t_atom_long sysmidi_uniqueid(void);
/* A new port appended to the input or output list: no letter, channel
   offset 0, mapping on for inputs; null without the MIDI system or a name. */
VYL_EXPORT t_midiportinfo *sysmidi_createport(t_atom_long id, t_ptr_int refnum, t_symbol *name, t_object *driver,
                                              long isinput, long flags);
/* Removes and frees every port of the list whose p_deleted the driver set,
   after moving the objects that used it. */
VYL_EXPORT void sysmidi_deletemarked(long isinput);
/* Queues a packet of `length` bytes received on the port, from any thread:
   stamped with the time it leaves the queue when `stamp` is non-zero, else
   with `time` (milliseconds of the scheduler's clock).  Nothing happens for
   a port that is not enabled, or without the MIDI system. */
VYL_EXPORT void sysmidi_enqbigpacket(t_midiportinfo *port, unsigned char *data, long length, long stamp,
                                     double time);
/* Lookups of one list; null when there is no such port. */
VYL_EXPORT t_midiportinfo *sysmidi_nametoport(t_symbol *name, long isinput);
VYL_EXPORT t_midiportinfo *sysmidi_idtoport(t_atom_long id, long isinput);
VYL_EXPORT t_midiportinfo *sysmidi_data1toport(t_ptr_int datum, long isinput);
/* The name of the index-th port (0-based, delete-marked ones counted). */
VYL_EXPORT t_symbol *sysmidi_indextoname(long index, long isinput);
/* Calls fn for every port of the list, in order. */
VYL_EXPORT void sysmidi_iterate(void (*fn)(t_midiportinfo *port, void *arg), void *arg, long isinput);
/* The number of ports of each list, at least 1. */
VYL_EXPORT long sysmidi_numinports(void);
VYL_EXPORT long sysmidi_numoutports(void);
/* Writes every driver's setup file, then stops the drivers. */
VYL_EXPORT void sysmidi_stop(void);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(offsetof(t_sysmididriver, d_name) == 32 && offsetof(t_sysmididriver, d_accepted) == 40 &&
                  offsetof(t_sysmididriver, d_output) == 48,
              "what the MIDI system reads of a driver");
#endif

#endif
