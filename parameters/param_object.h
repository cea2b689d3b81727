/*
 * The parameter record of a box object ("param_object"), shared by the
 * files of this folder: its fields, the value conversions, the value path
 * with its setting states and timers, the load function that names it, and
 * the small helpers the attribute code uses.  Nothing here is part of the
 * plug-in interface.
 */
#ifndef VYL_PARAMETERS_PARAM_OBJECT_H
#define VYL_PARAMETERS_PARAM_OBJECT_H

#include <cstdint>

#include "vyl/internal/atomarray.h"
#include "vyl/internal/critical.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/qelem.h"
#include "vyl/internal/systhread.h"
#include "vyl/internal/types.h"

struct dictionary;
struct hashtab;

namespace vyl::params {

enum ParamType : int32_t { TYPE_FLOAT = 0, TYPE_INT = 1, TYPE_ENUM = 2, TYPE_BLOB = 3, TYPE_FILE = 4 };
enum ModMode : int32_t { MOD_NONE = 0, MOD_UNIPOLAR, MOD_BIPOLAR, MOD_ADDITIVE, MOD_ABSOLUTE };
enum UnitStyle : int32_t {
    UNIT_INT = 0,
    UNIT_FLOAT,
    UNIT_TIME,
    UNIT_HZ,
    UNIT_DB,
    UNIT_PERCENT,
    UNIT_PAN,
    UNIT_SEMITONE,
    UNIT_MIDI,
    UNIT_CUSTOM,
    UNIT_NATIVE
};
enum Visibility : int32_t { VIS_AUTOMATED = 0, VIS_STORED_ONLY = 1, VIS_HIDDEN = 2 };
enum Bogus : int32_t { BOGUS_ACTIVE = 0, BOGUS_OFF = 1, BOGUS_ORPHAN = 2, BOGUS_REPLACED = 3 };

/* The setting states of a value change, and the flag words of their
   parameter event contexts. */
enum : long {
    SETTING_DIRECT = 0,
    SETTING_SCHEDULED = 1,
    SETTING_AUTOMATION = 2,
    SETTING_RECORD_OUTPUT = 3,
    SETTING_OWNER_OUTPUT = 4,
    SETTING_BASE = 0x900,
    SETTING_PRESET_END = 0x905, /* a host device's preset being applied */
    SETTING_FILE_PATH = 0x906,  /* a file path the host gives */
    SETTING_NOTIFY_BIT = 0x10000000
};

constexpr long TEXT_SIZE = 256;

struct t_param_object {
    t_object ob;
    /* What the hub reads and writes of every record when it gathers and
       swaps, packed after the header into 46 bytes: most records then
       keep it on one cache line, which matters once a patcher's records
       no longer fit the core's cache. */
    t_object *owner;
    t_symbol *parameter_longname;
    t_atom_long parameter_order;
    t_atom_long parameter_index;
    int32_t parameter_type;
    int32_t parameter_bogus;
    int32_t hub_slot; /* the record's place in the hub's gathered list */
    char parameter_invisible;
    char hub_mark; /* the hub's, for the length of a swap */
    char enabled;
    char parameter_type_enable;
    char parameter_linknames;
    t_symbol *parameter_shortname;
    double parameter_mmin;
    double parameter_mmax;
    t_atom *enum_items;
    t_atom_long enum_count;
    t_atom *enum_icons;
    t_atom_long enum_icon_count;
    double parameter_lmin;
    double parameter_lmax;
    double parameter_sornval;
    t_atomarray *stored_value;
    t_systhread_mutex stored_value_lock;
    int32_t parameter_modmode;
    double parameter_modmin;
    double parameter_modmax;
    char parameter_initial_enable;
    t_atomarray *initial_value;
    int32_t parameter_unitstyle;
    double parameter_exponent;
    t_atom_long parameter_steps;
    double parameter_speedlim;
    char parameter_defer;
    t_symbol *parameter_units;
    t_symbol *parameter_info;
    t_object *toppatcher;
    t_symbol *table_name;
    char text[TEXT_SIZE];
    char loaded;
    char parameter_focus;
    t_symbol *parameter_annotation_name;
    double output_value;
    int32_t output_busy; /* changed atomically only */
    char setting_varname;
    double parameter_automation_value;
    double automation_rate;
    double automation_ramp_time;
    double automation_ramp_left;
    double parameter_modulation_value;
    double modulation_rate;
    double modulation_ramp_time;
    double modulation_ramp_left;
    int32_t parameter_automation_state;
    char output_pending;
    char parameter_dirty;
    t_symbol *parameter_assignment_text_midi;
    t_symbol *parameter_assignment_text_key;
    t_symbol *parameter_assignment_text_macro;
    t_atom_long parameter_mapping_index;
    int32_t parameter_learning_mode;
    t_symbol *parameter_fileref_path;
    t_symbol *parameter_fileref_displaypath;
    t_symbol *parameter_fileref_displayname;
    t_symbol *orphan_boxpath;
    t_atom_long cached_count;
    t_atom *cached_atoms;
    char readonly;
    char report_change;
    double last_output_time;
    t_object *speedlim_clock; /* a "dataclock" */
    t_object *defer_qelem;    /* a "dataqelem" */
    t_atom_long autoclient_count;
    char restore_idle;
    t_critical value_lock;
    char parameter_noblobcache;
    /* Looked up once and published atomically: the value path reads them
       on any thread. */
    t_object *hub;
    char hub_known;
    t_object *plugdevice;
    char plugdevice_known;
    t_object *valueof_attr;
    char valueof_known;
    t_qelem *gesture_qelem;
    ::dictionary *overrides;
    ::hashtab *obex;
    /* The owner's range attribute whose change makes the record read the
       owner's range again, looked up once (its class declares it). */
    t_symbol *range_watch;
};

inline t_param_object *as_record(t_object *x)
{
    return reinterpret_cast<t_param_object *>(x);
}

/* Names that the value path and the object side look up on every call,
   interned once. */
struct ParamSymbols {
    t_symbol *valueof;
    t_symbol *record;        /* "_parameter" */
    t_symbol *hub;           /* "_parameter_hub" */
    t_symbol *scheduler;     /* "#S" */
    t_symbol *sornval;       /* "parameter_sornval" */
};
const ParamSymbols &psym();

/* ---- The class and its cached lookups (param_object.cpp) ---- */
t_class *param_object_class();
void param_object_initclass();
bool is_record(t_object *x);
bool is_numeric(const t_param_object *x);
/* The atomically published caches. */
t_object *load_cached(t_object *const *field);
void store_cached(t_object **field, t_object *value);
void clear_caches(t_param_object *x);

t_object *param_object_get_hub(t_param_object *x);
t_object *param_object_get_valueof(t_param_object *x);
t_object *param_object_get_plugdevice(t_param_object *x);
t_symbol *param_object_get_boxpath(t_param_object *x);
t_object *param_object_toplevelpatcher(t_param_object *x);
t_symbol *param_object_patcher_to_hashtab_name(t_object *patcher);
long param_object_determine_readonly(t_param_object *x);
double param_object_parameter_do_mmin_get(t_param_object *x);
double param_object_parameter_do_mmax_get(t_param_object *x);
bool param_plugdevice_is_Sorn(t_object *device);
void param_object_free_cachedvalue(t_param_object *x);
void parameter_atom_fix_objects(const t_atom *source, t_atom *destination, long freeflag);

/* ---- Attributes (param_object_attrs.cpp) ---- */
/* The atoms joined to one text, symbols as they are (the empty symbol for
   none). */
t_symbol *joined(long count, t_atom *atoms);
/* Answers through a getter's out-array: a copy of n atoms (none for none),
   one long, one float. */
t_kernel_err answer_atoms(long *count, t_atom **atoms, long n, const t_atom *from);
t_kernel_err answer_long(long *count, t_atom **atoms, t_atom_long v);
t_kernel_err answer_float(long *count, t_atom **atoms, double v);
void param_object_addattrs(t_class *c);
/* Sets an attribute of the record, marking it touched. */
void set_attr(t_param_object *x, const char *name, long count, t_atom *atoms);
void set_attr_long(t_param_object *x, const char *name, t_atom_long value);
void set_attr_float(t_param_object *x, const char *name, double value);
/* Sets the disabled state of a setting on the owner's "valueof" and on
   its dummy attribute, when it changes. */
void set_owner_disabled(t_param_object *x, const char *setting, bool disabled);

/* ---- Info codes (param_symtab.cpp) ---- */
void parameter_symtab_init();
t_symbol *parameter_symtab_name(long code);
long parameter_symtab_code(t_symbol *name);

/* ---- Conversion (param_convert.cpp, param_text.cpp) ---- */
void bounds_of(const t_param_object *x, double *lo, double *hi);
double clamp_to(double v, double lo, double hi);
/* Rounded half away from zero to a 64-bit integer; beyond its range the
   nearest end, no number 0 (truncated: vyl::atoms::float_to_long). */
t_atom_long round_half_away(double v);
double param_object_linear2real(t_param_object *x, double v);
double param_object_real2linear(t_param_object *x, double v);
double param_object_distance2real(t_param_object *x, double d);
double param_object_real2distance(t_param_object *x, double v);
double param_object_clip_and_step(t_param_object *x, double v);
long param_object_parameter_valuetostring(t_param_object *x, double v, char *text, long size);
long param_object_parameter_valuetoeditstring(t_param_object *x, double v, char *text, long size);
long param_object_parameter_stringtovalue(t_param_object *x, double *value, const char *text);
long param_object_parameter_editstringtovalue(t_param_object *x, double *value, const char *text);
char *param_object_parameter_string_get(t_param_object *x, double v, char **out);
char *param_object_parameter_editstring_get(t_param_object *x, double v, char **out);
double param_object_parameter_value_get(t_param_object *x, const char *text);
double param_object_parameter_value_get_editstring(t_param_object *x, const char *text);
void param_object_parameter_num2note(long n, char *text, long size);
void param_object_parameter_cnote2str(long n, char *text, long size, long shift);
long param_object_parameter_note2num(const char *text);
void param_object_get_value_and_unit(const char *text, double *value, char *unit);

/* ---- Value path (param_valueflow.cpp, param_datatimers.cpp) ---- */
void param_begin_setting_state(t_param_object *x, long state, long notify);
void param_end_setting_state();
long param_get_setting_state(t_param_object *x);
long param_get_notify_state(t_param_object *x);
void param_object_parameter_setsornval(t_param_object *x, double v);
void param_object_parameter_sornval_setter(t_param_object *x, double v);
double param_object_parameter_do_sornval_set(t_param_object *x, double v);
bool param_object_parameter_needs_update(t_param_object *x, double v);
void param_object_update_values(t_param_object *x);
void param_object_parameter_setblobval(t_param_object *x, long count, t_atom *atoms);
void param_object_tick(t_param_object *x, long force, double now);
void param_object_tick_finish(t_param_object *x, double now);
void param_object_speedlim_cfn(t_param_object *x, unsigned char *data);
void param_object_defer_set(t_param_object *x, unsigned char *data);
void param_object_defer_qfn(t_param_object *x, unsigned char *data);
void param_object_do_defer_qelem(t_param_object *x, unsigned char *data);
void param_object_sorn_gesture_begin_qfn(t_param_object *x);
/* The scheduler time of the record's own scheduler. */
double record_time(t_param_object *x);

typedef void (*t_data_fn)(t_object *owner, unsigned char *data);
void param_datatimers_init();
t_object *param_dataclock_new_withscheduler(t_object *owner, t_data_fn fn, t_object *scheduler);
t_object *param_dataclock_new(t_object *owner, t_data_fn fn);
t_object *param_dataqelem_new(t_object *owner, t_data_fn fn);
/* The two data bytes of a timer, its clock delay and its queue element. */
unsigned char *datatimer_data(t_object *timer);
void dataclock_delay(t_object *timer, double ms);
void dataclock_unset(t_object *timer);
void dataqelem_set(t_object *timer);

/* ---- Loading and naming (param_load.cpp) ---- */
void param_object_loadfn(t_param_object *x);
void param_object_bogusify(t_param_object *x);
long param_object_bogusify_testtransactions(t_object *patcher, long count, const char *const *keys);
void param_object_copy(t_param_object *from, t_param_object *to);
void param_object_get_automation_state(t_param_object *x);
/* The holder's name table and reverse table, or null. */
::hashtab *name_table(t_symbol *table_name);
::hashtab *reverse_table(t_symbol *table_name);
/* Drops the record's entry from both tables. */
void drop_from_tables(t_param_object *x);

/* ---- Colours (param_global.cpp) ---- */
void param_global_init();

} // namespace vyl::params

#endif
