/*
 * What the files of parameter mapping share: the mapping record, the
 * source event, the registry's source records and the calls between the
 * sources, the table, the value pipeline, feedback and the edits.
 */
#ifndef VYL_PARAMETER_MAP_INTERNAL_H
#define VYL_PARAMETER_MAP_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vyl/internal/parameter.h"
#include "vyl/internal/types.h"

struct dictionary;

namespace vyl::params {

struct t_param_object;

constexpr double k_map_epsilon = 2.220446049250313e-16;

/* One mapping: which control drives which parameter, and how (the
   record the table hands out, with its defaults). */
struct MapInfo : t_parameter_mapinfo {
    MapInfo() : t_parameter_mapinfo{nullptr, nullptr, nullptr, nullptr, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0} {}
    explicit MapInfo(const t_parameter_mapinfo &m) : t_parameter_mapinfo(m) {}
};
static_assert(sizeof(MapInfo) == 96 && offsetof(MapInfo, steps) == 56 && offsetof(MapInfo, last) == 88,
              "the mapping record");

/* The source flags. */
enum : uint32_t { MAP_PRESS_RELEASE = 1, MAP_CONTINUOUS = 2 };

struct MapSource;

/* One control's event on its way to every table. */
struct SourceEvent {
    t_symbol *type;
    t_symbol *name;
    const t_midi_eventnotification *raw; /* null for keys */
    t_atom_long rawvalue;
    double value;
    const MapSource *source;
    uint32_t flags;
    uint32_t result; /* bit 0: a table used it */
};

/* A registered source type. */
struct MapSource {
    t_symbol *type = nullptr;
    t_symbol *(*getreadablename)(t_symbol *name) = nullptr;
    t_symbol *(*setreadablename)(t_symbol *readable) = nullptr;
    /* 0 when *out is to be applied; null for the continuous curve. */
    long (*custommap)(t_object *patcher, const MapInfo &m, double v, double *out) = nullptr;
    /* Null: names are compared as symbols. */
    bool (*isequal)(t_symbol *a, t_symbol *b) = nullptr;
    uint32_t flags = 0;
    double rgb[3] = {0, 0, 0};
};

/* ---- The registry (parameter_map_global.cpp) ---- */
const MapSource *map_global_getsource(t_symbol *type);
/* -1 (with its error) for a type registered already or a source without
   its two name methods. */
long map_global_doregister(const MapSource &source);
long map_global_sourceevent(t_symbol *type, t_symbol *name, const t_midi_eventnotification *raw,
                            t_atom_long rawvalue, double value, long flags);
/* Tables are handed events while listed. */
void map_global_addtable(t_object *table);
void map_global_removetable(t_object *table);
/* The source of each built-in type (parameter_map_source_*.cpp). */
MapSource map_source_midi();
MapSource map_source_key();
long map_source_midi_newevent(const t_midi_eventnotification *n);
long map_source_key_newevent(t_atom_long code, t_atom_long modifiers, bool down);
bool map_source_midi_isequal(t_symbol *a, t_symbol *b);

/* ---- The table (parameter_map.cpp) ---- */
t_object *map_table_of(t_object *patcher, bool create);
t_object *map_table_patcher(t_object *table);
/* A copy of the stored mapping of that type and parameter; false for none. */
bool map_lookup(t_object *table, t_symbol *type, t_symbol *destination, MapInfo *out);
/* Copies of the mappings of a type (or of every type for "all"), in the
   order they were made. */
std::vector<MapInfo> map_getmaps(t_object *table, t_symbol *type);
/* Copies of the active mappings of one control. */
std::vector<MapInfo> map_of_source(t_object *table, t_symbol *type, t_symbol *source);
void map_store_last(t_object *table, const MapInfo &m);
/* The direct edits: never recorded. */
long map_docreate_direct(t_object *table, const MapInfo &m);
long map_dodelete_direct(t_object *table, t_symbol *type, t_symbol *destination);
long map_doupdate_direct(t_object *table, const MapInfo &key, const MapInfo &made);
long map_set_active(t_object *table, const MapInfo &key, bool on);
void map_clear(t_object *table);
void map_schedule_refresh(t_object *table);
/* Mapping mode and the learning focus's parameter name. */
bool map_mapping_mode(t_object *table, t_symbol **learning);
void map_set_mapping_mode(t_object *table, bool on, t_symbol *learning);
t_symbol *map_focus_parameter(t_object *table);
void map_set_focus_parameter(t_object *table, t_symbol *name);
/* A mapping dictionary (saved form, or with "srctype" and "dstname"). */
bool map_fromdictionary(t_object *patcher, t_symbol *type, t_symbol *destination, struct dictionary *d,
                        MapInfo *out);
struct dictionary *map_todictionary(const MapInfo &m, bool keys);
/* A record that registered its name: the table of the holder's tree
   follows it when it maps that name. */
void map_record_registered(t_object *holder, t_param_object *record);
/* Each table's event handler. */
void map_table_event(t_object *table, SourceEvent &e);

/* ---- The value pipeline (parameter_map_modes.cpp) ---- */
/* What pickup and relative answer for a mapping over a range of no width:
   this mapping leaves its parameter alone, the visit goes on. */
constexpr long k_map_skip = 2;
double map_default_mapping(const MapInfo &m, double v);
long map_default_trigger(t_object *patcher, const MapInfo &m, double v, double *out);
long map_apply_pickup(t_object *patcher, MapInfo &m, double *v);
long map_apply_relative(t_object *patcher, const SourceEvent &e, const MapInfo &m, double *v);
/* Runs the pipeline for the mappings of the event; false when a pickup or
   relative step ended the visit. */
void map_apply_event(t_object *table, SourceEvent &e, std::vector<MapInfo> &maps);

/* ---- MIDI feedback (parameter_map_feedback.cpp) ---- */
struct FeedbackSet;
FeedbackSet *map_feedback_new();
void map_feedback_free(FeedbackSet *set);
void map_feedback_after_event(t_object *table, const MapInfo &m, const t_midi_eventnotification &n);
void map_feedback_after_change(t_object *table, t_symbol *destination);
FeedbackSet *map_table_feedback(t_object *table);

/* ---- Edits and learning (parameter_map_edits.cpp) ---- */
/* 1 when the learning steps took the event. */
bool map_learn_event(t_object *table, SourceEvent &e);
long map_create(t_object *table, MapInfo m);
long map_docreate(t_object *table, const MapInfo &m);
long map_delete(t_object *table, const MapInfo &m, bool refresh);
/* Registers the "mappings" box (parameter_map_files.cpp). */
void map_box_init();
/* Sends a message to every view of every patcher of the tree. */
void map_tell_views(t_object *patcher, t_symbol *message, long argc, void **args);

} // namespace vyl::params

#endif
