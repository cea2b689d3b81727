/*
 * The internal side of vyl/parameter.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_PARAMETER_H
#define VYL_INTERNAL_PARAMETER_H

#include "vyl/parameter.h"
#include "vyl/types.h"

#include <stdint.h>

VYL_EXTERN_C_BEGIN

/* Frees the parameter system at shutdown. */
void parameter_free(void);

struct dictionary;

/* Questions by long name, through the hub of the patcher ("gethub"): 0 or
   1, or 0 / -1 without a hub or such a parameter.  The information is the
   owner, long and short name, type, minimum and maximum (six 8-byte fields);
   a value is set from a real value, a whole number when within 2^-23 of
   one, and read as one float atom (real or normalised). */
long parameter_api_getinfo(t_object *patcher, t_symbol *longname, void *info);
long parameter_api_verify_paramname(t_object *patcher, t_symbol *longname);
t_object *parameter_api_box_fromparamname(t_object *patcher, t_symbol *longname);
long parameter_api_setvalue(t_object *patcher, t_symbol *longname, long count, t_atom *atoms);
long parameter_api_getvalue(t_object *patcher, t_symbol *longname, long *count, t_atom **atoms);
long parameter_api_getnormalizedvalue(t_object *patcher, t_symbol *longname, long *count, t_atom **atoms);
/* Questions about a box; a null context gives 0.  A usable parameter is a
   number that is not orphaned.  The enable state: 0 none, 1 always a
   parameter, 2 can be switched on, 3 can be switched off. */
t_object *parameter_api_getparameter(t_object *context, t_object *box);
long parameter_api_objectisparameter(t_object *context, t_object *box);
long parameter_api_objectismappable(t_object *context, t_object *box, char potential);
long parameter_api_getparameterenablestate(t_object *context, t_object *box);
t_symbol *parameter_api_getparamname(t_object *context, t_object *box);
/* The parameter whose long name is given, among those of the object's hub;
   null when there is none. */
t_object *object_parameter_get_param_object(t_object *object, t_symbol *longname);

/* 1 while the hub ends a preset restore for that host device. */
long object_parameter_is_in_endrestorepreset(t_object *device);

/* Registers the hub and mapping classes and fills the patcher's parameter
   hooks; once, after the patcher classes. */
void parameter_init(void);
void param_hub_init(void);
void parameter_map_init(void);

/* The hub of the patcher's hub holder; made when create is 1, else null
   when there is none.  It answers "restorefromdictionary" (the saved
   "parameters", kept as a copy) and "appendtodictionary" (writes
   "parameters" into a patcher dictionary). */
t_object *parameter_get_hub_for_patcher(t_object *patcher, long create);
/* The index the host knows the named parameter by: -1 for none, and for a
   Blob or File parameter. */
t_atom_long param_hub_get_param_index(t_object *hub, t_symbol *longname);
/* A new block (the caller frees it) of the hub's parameters in hub order;
   nothing is written before the hub has any. */
void param_hub_getparamarray(t_object *hub, t_atom_long *count, t_object ***block);
t_object *param_hub_owner_get(t_object *hub);
/* A parameter record as the windows know it: its owner object (null for
   anything else), whether the named setting applies to it (never for an
   orphan), and whether a comes before b in hub order. */
t_object *param_record_owner(t_object *record);
long param_record_display_enabled(t_object *record, t_symbol *name);
long param_record_before(t_object *a, t_object *b);
/* The mapping table of a top-level patcher from a patcher dictionary's
   "parameter_map" (replacing every mapping), and into one; -1 for a
   patcher that is not top-level or a table that is missing. */
t_kernel_err parameter_map_fromdictionary_direct(t_object *patcher, struct dictionary *d, long onlyexisting);
t_kernel_err parameter_map_appendtodictionary(t_object *patcher, struct dictionary *d);
/* One mapping of the table, changed without any record: a mapping
   dictionary holds the saved values with "srctype" and "dstname".  Create
   replaces the parameter's mapping of that source type; update finds the
   mapping by the first dictionary and takes the values of the second.
   -1 when there is nothing to change. */
t_kernel_err parameter_map_docreate_direct(t_object *patcher, struct dictionary *mapinfo);
t_kernel_err parameter_map_dodelete_direct(t_object *patcher, struct dictionary *mapinfo);
t_kernel_err parameter_map_doupdate_direct(t_object *patcher, struct dictionary *old, struct dictionary *made);

/* The parameter banks of a host device's hub: dense by index, each a name
   (empty when unnamed) and eight slots holding long names ("-" empty);
   a placeholder fills a gap.  Every call takes the hub first; a hub that
   is no host device's has no banks.  The box posts the slot and
   missing-bank messages (null: none). */
typedef struct _param_bank {
    t_atom_long index;
    t_symbol *name;
    t_symbol *parameters[8];
    char placeholder;
} t_param_bank;

/* The first bank index refused: no gap-filling runs past it. */
#define PARAM_BANKS_MAX 4096

/* How many banks there are, made on the first call for a host device, and
   where they lie (valid until the next change); -1 for a hub with none. */
long param_banks_getbanks(t_object *hub, const t_param_bank **banks);
long param_banks_getbankcount(t_object *hub);
t_symbol *param_banks_getbankname(t_object *hub, long n);
/* Fills count atoms: the slot names of bank n, "-" past them. */
void param_banks_getbankparamnames(t_object *hub, long n, long count, t_atom *atoms);
/* Fills count integers: each slot's parameter index for the host, -1 past
   them and for none. */
void param_banks_getbankparameters(t_object *hub, long n, long count, int32_t *indexes);
/* The patcher controller's, as it performs, undoes or redoes a bank edit;
   index -1 appends.  0, or -1 when refused. */
t_atom_long param_banks_newbank_fromcontroller(t_object *hub, t_object *box, long index, t_symbol *name, long count,
                                               t_atom *atoms);
t_atom_long param_banks_editbank_fromcontroller(t_object *hub, t_object *box, long index, t_symbol *name, long count,
                                                t_atom *atoms);
t_atom_long param_banks_deletebank_fromcontroller(t_object *hub, t_object *box, long index);
/* Direct changes, never undone, each followed by the bank notice.  An edit
   whose name is "-" keeps the name; its atoms are slot names, or
   slot/name pairs.  Deleting a missing bank answers 0. */
t_atom_long param_banks_newbank(t_object *hub, t_object *box, long index, t_symbol *name, long count, t_atom *atoms);
t_atom_long param_banks_editbank(t_object *hub, t_object *box, long index, t_symbol *name, long count, t_atom *atoms);
t_atom_long param_banks_deletebank(t_object *hub, t_object *box, long index);
t_atom_long param_banks_editbank_direct(t_object *hub, t_object *box, const t_param_bank *bank);
/* The saved form: one entry per bank under its index, holding "index",
   "name" and "parameters".  A new dictionary. */
struct dictionary *param_banks_todictionary(t_object *hub);
/* The getter and setter of the hub's "parameterbanks_state". */
t_kernel_err param_banks_state_get(t_object *hub, t_object *attr, long *count, t_atom **atoms);
t_kernel_err param_banks_state_set(t_object *hub, t_object *attr, long count, t_atom *atoms);
/* Opens the banks window, or brings it forward; the one open, or null. */
void param_banks_showbankswindow(t_object *hub);
t_object *param_banks_getwindow(t_object *hub);
/* The banks window going tells its hub. */
void param_banks_forgetwindow(t_object *hub, t_object *window);
void param_banks_clear(t_object *hub);
/* The hub's windows (the banks window and the Parameters window) are
   classes of the interface above the parameters: the application hands
   over what registers each (null: none), run when one is opened. */
void param_set_window_classes(void (*banks_window_init)(void), void (*parameters_window_init)(void));
/* The hub's open Parameters window, or null. */
t_object *param_hub_getwindow(t_object *hub);
void param_banks_free(t_object *hub);
void param_banks_init(void);

/* An incoming MIDI message of an input port whose mapping switch is on, as
   the MIDI input path hands it to mapping. */
typedef struct _midi_eventnotification {
    unsigned char n_kind;        /* 0 note-off, 1 note-on, 3 control change, 6 pitch bend */
    unsigned char n_data1;       /* note, controller, or the bend's low 7 bits */
    unsigned char n_data2;       /* velocity (0 for a note-off), value, or the bend's high 7 bits */
    char n_reserved[5];
    t_atom_long n_channel;       /* 0-based, the port's channel offset included */
    t_symbol *n_port;            /* the input port's name */
    unsigned short n_portnumber; /* the port's letter (a = 1), 0 for none */
    char n_reserved2[6];
} t_midi_eventnotification;

/* Hands the event to the global MIDI mapping source: -1 for a kind that is
   not mapped, 2 while no source is registered, else the dispatch's result.
   The MIDI input path goes on to the MIDI objects whatever it answers. */
t_atom_long parameter_map_global_midievent(t_midi_eventnotification *event);

/* ---- Mappings ---- */
/* The table of the patcher's top patcher, made when missing. */
t_object *parameter_map_initpatcher(t_object *patcher);
long parameter_map_ismapped(t_object *patcher, t_symbol *type, t_symbol *longname);
/* 1 in mapping mode; *type the learning source type, or the empty symbol
   when not in mapping mode (untouched without a table). */
long parameter_map_ismapping(t_object *patcher, t_symbol **type);
long parameter_map_mapcount_forsource(t_object *patcher, t_symbol *type);
/* After a parameter's value changed: its MIDI feedback. */
long parameter_map_valueof_set(t_object *patcher, t_symbol *longname);
/* Mapping mode on for a registered source type, or off; -1 for a type
   that is not registered. */
long parameter_map_mappingenabled(t_object *patcher, t_symbol *type, long on);
/* In mapping mode, the parameter's box becomes every view's learning
   focus; a view that moved its focus itself tells the table the box. */
void parameter_map_setlearning_forparameter(t_object *patcher, t_symbol *longname);
void parameter_map_learningfocus_changed(t_object *patcher, t_object *box);
/* A view made while the patcher is in mapping mode hears "mappingenabled". */
void parameter_map_view_made(t_object *patcher, t_object *view);
/* Undoable edits: one mapping deleted; every mapping deleted. */
long parameter_map_deletemap_forsource(t_object *patcher, t_symbol *type, t_symbol *longname);
long parameter_map_deletemaps(t_object *patcher);
long parameter_map_active(t_object *patcher, t_symbol *type, t_symbol *longname, long on);
/* One mapping as the table hands it out (a copy): which control (source
   type and name) drives which parameter (long name), over which range,
   with the curve's exponent and steps, the source's flags (bit 0 a
   press/release control, bit 1 a continuous one), whether it is on, and
   its relative, trigger and pickup modes. */
typedef struct _parameter_mapinfo {
    t_object *patcher;
    t_symbol *type;
    t_symbol *source;
    t_symbol *destination;
    double min;
    double max;
    double scale;
    t_atom_long steps;
    uint32_t flags;
    char active;
    int32_t relative;
    int32_t trigger;
    int32_t pickup;
    double last; /* the pickup memory of the last source value */
} t_parameter_mapinfo;
/* The Mappings window's edits of one mapping, by a copy of it: a new
   source (its readable name) or destination (a parameter's long name) as
   one undoable step, *out (when given) the stored new mapping; new
   settings of the same mapping, -1 when none changed; the listed mappings,
   or all of them for null, deleted as one step. */
long parameter_map_updatesrcdst(t_object *patcher, const t_parameter_mapinfo *m, t_symbol *text, long isdestination,
                                t_parameter_mapinfo *out);
long parameter_map_updatemap(t_object *patcher, const t_parameter_mapinfo *old, const t_parameter_mapinfo *made);
long parameter_map_deletemaps_list(t_object *patcher, const t_parameter_mapinfo *maps, long count);
/* The table's "updatewindow" (window) sends the window "clear", then
   "addsomerows" (count, t_parameter_mapinfo *rows: copies valid during
   the call) with every mapping in table order. */
/* Mapping files: a null name asks with a dialog.  0, or -1 when nothing
   was written or read. */
long parameter_map_savemappings(t_object *patcher, const char *filename);
long parameter_map_loadmappings(t_object *patcher, const char *filename);
/* The Mappings window of the patcher's table, when the window classes are
   registered; null otherwise.  The window is a class of the interface
   above the parameters: the application hands over what registers it,
   run when a window is first made. */
t_object *parameter_map_showmappings(t_object *patcher);
void parameter_map_set_window_class(void (*window_init)(void));

long parameter_map_global_verify_srctype(t_symbol *type);
/* The source type at that place of the registration order ("midi",
   "key"); the empty symbol past them. */
t_symbol *parameter_map_global_getsrctype(long index);
/* The readable name of a source name; null for a MIDI name of no form. */
t_symbol *parameter_map_readablesrcname_fromsrcname(t_symbol *type, t_symbol *name);
/* One control's event to every table: bit 0 of the result when a table
   used it, 2 for a type that is not registered; flags -1 take the
   source's own. */
long parameter_map_global_sourceevent_flags(t_symbol *type, t_symbol *name, t_atom_long rawvalue, double value,
                                            long flags);

/* What mapping needs of the MIDI system, which installs it: whether some
   output port carries mapping, sending to each such port (the status
   byte's channel is taken relative to the port's offset there), and
   opening the ports for learning. */
typedef struct _parameter_map_midi_calls {
    long (*has_outgoing_mapping)(void);
    void (*send)(t_atom_long channel, const unsigned char *bytes, long count);
    void (*openports)(void);
} t_parameter_map_midi_calls;
void parameter_map_set_midi_calls(const t_parameter_map_midi_calls *calls);
const t_parameter_map_midi_calls *parameter_map_midi_calls(void);
/* The character the keyboard layout gives an X11 keycode without
   modifiers (0 for none), which the application installs. */
void parameter_map_set_key_layout(long (*character_of_keycode)(long keycode));

/* The palette colour a class attribute is bound to (and its flags), or
   null; and the style that colours bound with flag 1 went into, or null. */
t_symbol *parameter_palette_registration(t_symbol *classname, t_symbol *attribute, long *flags);
t_object *parameter_palette_style(void);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(t_midi_eventnotification) == 32 && offsetof(t_midi_eventnotification, n_channel) == 8 &&
                  offsetof(t_midi_eventnotification, n_port) == 16 &&
                  offsetof(t_midi_eventnotification, n_portnumber) == 24,
              "MIDI notification");
#endif

#endif
