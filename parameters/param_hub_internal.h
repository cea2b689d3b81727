/*
 * The parameter hub's record, shared by the files that make it up: the
 * hub itself (param_hub.cpp), its parameter sets with their order and
 * indexes (param_hub_sets.cpp), what it saves and hands back with its
 * patcher (param_hub_save.cpp), and what the host reads and automates by
 * index (param_hub_host.cpp, param_hub_host_queries.cpp).
 */
#ifndef VYL_PARAMETERS_PARAM_HUB_INTERNAL_H
#define VYL_PARAMETERS_PARAM_HUB_INTERNAL_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "param_hub_calls.h"
#include "param_object.h"

struct dictionary;

namespace vyl::params {

/* One parameter set: the records in hub order and the automatable ones
   by index.  A count of -1 says the set was never gathered. */
struct HubSet {
    std::vector<t_param_object *> list;
    std::vector<t_param_object *> automatable;
    t_atom_long automatable_count = -1;
    /* The active File records, in hub order. */
    std::vector<t_param_object *> filerefs;
    t_atom_long fileref_count = -1;
    /* The remote-control objects, in the order the host knows them. */
    std::vector<t_object *> remotes;
    t_atom_long remote_count = -1;
    bool attached = false;
    /* Forgets every record and count, keeping the blocks for the next
       gather. */
    void clear()
    {
        list.clear();
        automatable.clear();
        automatable_count = -1;
        filerefs.clear();
        fileref_count = -1;
        remotes.clear();
        remote_count = -1;
        attached = false;
    }
};

/* A record waiting for the host's next "tick", in the slot of its place in
   the gathered list, with the notify state it was scheduled in. */
struct TouchedSlot {
    t_param_object *record;
    unsigned char notify;
    unsigned char unused[7];
};
static_assert(sizeof(TouchedSlot) == 16, "a touched slot is 16 bytes");

struct TouchedArray {
    uint64_t count = 0;
    uint64_t capacity = 0;
    std::vector<TouchedSlot> slots;
    explicit TouchedArray(size_t n) : capacity(n), slots(n, TouchedSlot{}) {}
};

/* One value change written to the host's automation output: 40 bytes,
   little-endian, in this order; the index 999999 marks a gesture. */
struct AutomationRecord {
    int64_t time;
    int64_t index;
    float value;
    uint32_t unused;
    int64_t reserved[2];
};
static_assert(sizeof(AutomationRecord) == 40 && offsetof(AutomationRecord, index) == 8 &&
                  offsetof(AutomationRecord, value) == 16 && offsetof(AutomationRecord, reserved) == 24,
              "the host reads the automation record in this layout");
constexpr int64_t GESTURE_INDEX = 999999;

/* A key of the holder's name table and the record it names, with the
   record's place in hub order as the last gather read it: the order, then
   the long name, whose first eight bytes (big-endian, zero after its end)
   decide most comparisons as strcmp would.  The prefix stands while the
   record keeps the name it was taken from. */
struct TableEntry {
    t_symbol *key;
    t_param_object *record;
    t_atom_long order = 0;
    uint64_t prefix = 0;
    t_symbol *longname = nullptr; /* the name the prefix was taken from */
};

struct BankList;

struct HubState {
    /* The host's calls in progress against changes of the sets. */
    HubCalls calls;
    HubSet sets[2];
    HubSet *current = nullptr;
    /* The holder's name table as its notices told it (param_hub_table.cpp),
       in the last gather's hub order with what came since at the end. */
    std::vector<TableEntry> table;
    t_param_object *focused = nullptr;
    bool owner_freed = false;
    bool cleaning = false; /* the sub-hub cleanup is running */
    /* The restore (param_hub_restore.cpp): values by long name kept from
       "beginrestore" to "endrestore", the bytes of a blob given meanwhile,
       and the block "getblob" handed out last. */
    std::map<t_symbol *, std::vector<t_atom>> restore;
    bool restoring = false;
    bool applying = false;
    bool restored_once = false;
    std::vector<char> blob_copy;
    std::vector<char> handed_out;
    bool in_setblob = false;
    /* The host side (param_hub_host*.cpp): the pending changes, swapped by
       each tick and remade by each gather under their lock; the device
       state; the texts and blocks its queries handed out last. */
    std::recursive_mutex touched_lock;
    std::unique_ptr<TouchedArray> touched[2];
    TouchedArray *touched_current = nullptr;
    double sample_rate = 0.0;
    double ms_per_sample = 0.0;
    std::atomic<uint32_t> device_state{0};
    std::vector<const char *> enum_texts;
    std::atomic<unsigned char> value_changed{0};
    t_qelem *value_changed_qelem = nullptr;
    t_qelem *blob_changed_qelem = nullptr;
    /* The parameter banks (param_banks.cpp), made on first need. */
    BankList *banks = nullptr;
    /* The open Parameters window (param_hub_window.cpp), or null. */
    t_object *window = nullptr;
    /* The records that keep this hub in their cache: the hub clears each
       when it goes, so no record has to listen to it (and hear every value
       it spreads) for that. */
    std::mutex cachers_lock;
    std::unordered_set<t_param_object *> cachers;
};

struct t_param_hub {
    t_object ob;
    t_object *owner; /* the hub holder patcher; null once it is freed */
    ::dictionary *cached; /* the saved "parameters" not yet claimed, or null */
    t_object *plug_device; /* a host device's, or null */
    t_object *plug_interface; /* its interface, when that says "plugcontext" 1 */
    HubState *state;
};

/* A parameter's information, as "api_getinfo" fills it: six 8-byte fields. */
struct ApiInfo {
    t_object *owner;
    t_symbol *longname;
    t_symbol *shortname;
    t_atom_long type;
    double mmin;
    double mmax;
};
static_assert(sizeof(ApiInfo) == 48, "six 8-byte fields");

inline t_param_hub *as_hub(t_object *x)
{
    return reinterpret_cast<t_param_hub *>(x);
}

/* ---- Sets (param_hub_sets.cpp) ---- */
/* Whether a comes before b: by parameter_order, then by long name. */
bool param_hub_param_sort_byorder(const t_param_object *a, const t_param_object *b);
bool param_hub_is_orphan(const t_param_object *x);
/* Whether the host may automate it: owned, a number, active, automated. */
bool param_hub_automatable(const t_param_object *x);
void param_hub_add_parameter(t_param_hub *x, t_param_object *record);
/* Takes the record out of both sets. */
void param_hub_remove_parameter(t_param_hub *x, t_param_object *record);
void param_hub_sort_current(t_param_hub *x);
void param_hub_gather(t_param_hub *x, long toplevel);
/* Gathers (no top-level rule) and swaps when there is no current set or
   the count says it was never gathered; answers the count (0 for none). */
t_atom_long param_hub_ensure_current(t_param_hub *x, t_atom_long HubSet::*count);
void param_hub_swap(t_param_hub *x);
void param_hub_prune(t_param_hub *x);
/* Detaches from the set's records and forgets them; frees them as well
   when the owner is gone. */
void param_hub_empty_set(t_param_hub *x, HubSet *set);
/* The records of the holder's name table, in the order the hub keeps
   them (param_hub_table.cpp). */
std::vector<t_param_object *> param_hub_table_records(t_param_hub *x);
/* ---- The hub's copy of the name table (param_hub_table.cpp) ---- */
/* Reads the whole table (null: none) in place of what the hub held. */
void param_hub_table_read(t_param_hub *x, ::hashtab *names);
/* The table's key now names the record; null: something not a record. */
void param_hub_table_stored(t_param_hub *x, t_symbol *key, t_param_object *record);
void param_hub_table_dropped(t_param_hub *x, t_symbol *key);
void param_hub_addsetmethods(t_class *c);

/* ---- The host side (param_hub_host.cpp, param_hub_host_queries.cpp) ---- */
/* The record the host knows by index i, or null. */
t_param_object *param_hub_record_at(t_param_hub *x, t_atom_long index);
/* The record of the holder's name table under that long name, or null. */
t_param_object *param_hub_record_named(t_object *holder, t_symbol *longname);
/* New touched arrays of the given capacity, under their lock. */
void param_hub_make_touched(t_param_hub *x, size_t capacity);
/* Takes the record out of the touched arrays, under their lock. */
void param_hub_untouch(t_param_hub *x, t_param_object *record);
/* The value changed and blob changed queue elements, made and freed with
   the hub. */
void param_hub_host_new(t_param_hub *x);
void param_hub_host_free(t_param_hub *x);
/* Whether the host program runs the device ("vfs_device"). */
bool param_hub_in_host_program(t_param_hub *x);
/* Whether the record is saved in the blob rather than automated. */
bool param_hub_stored_in_blob(const t_param_object *r);
void param_hub_clear_focus(t_param_hub *x);
/* After a swap with a plug device: the records' automation states from the
   device, on the low-priority queue. */
void param_hub_read_automation_states_later(t_param_hub *x);
void param_hub_addhostmethods(t_class *c);
void param_hub_addhostquerymethods(t_class *c);

/* ---- Banks (param_banks.cpp) ---- */
void param_hub_addbankmethods(t_class *c);
/* The Parameters window (param_hub_window.cpp): "show_window"; a window
   going tells its hub (false when it is not the hub's); the hub going
   frees it.  The banks window's classes, made ready when it opens. */
void param_hub_addwindowmethods(t_class *c);
bool param_hub_forgetwindow(t_object *hub, t_object *window);
void param_hub_freewindow(t_object *hub);
void param_banks_window_classes();

/* ---- File references (param_hub_filerefs.cpp) ---- */
/* Whether the record's path travels under "fileref": a File record that
   is Hidden or whose owner runs in the host program. */
bool param_hub_in_fileref_dictionary(const t_param_object *r);
/* Whether the record's file is being decoded (its paths are then left
   alone). */
bool param_hub_decoding(t_param_object *r);
/* Sets the owner's "valueof" to the path as the host's own change. */
void param_hub_set_path_as_host(t_param_object *r, t_symbol *path);
/* Whether a gather lists the record among the set's File records. */
bool param_hub_gathers_fileref(const t_param_object *r);
/* The paths by long name, or null when there are none. */
::dictionary *param_hub_fileref_dictionary(t_param_hub *x);
/* Stores the paths it holds in the open restore; -1 without one. */
t_atom_long param_hub_setfileref_dictionary(t_param_hub *x, ::dictionary *refs);
void param_hub_addfilerefmethods(t_class *c);

/* ---- Remotes (param_hub_remotes.cpp) ---- */
bool param_hub_is_remote(t_object *x);
void param_hub_gather_remotes(t_param_hub *x, HubSet &target, long toplevel);
/* The hub attached to the set's remotes, each told its slot; or detached. */
void param_hub_attach_remotes(t_param_hub *x, HubSet &set);
void param_hub_detach_remotes(t_param_hub *x, HubSet &set);
/* A remote that goes leaves its slot empty. */
void param_hub_forget_remote(t_param_hub *x, t_object *remote);
void param_hub_addremotemethods(t_class *c);

/* ---- Restores (param_hub_restore.cpp) ---- */
/* The dictionary as JSON text, which the caller frees; null on failure. */
char *param_hub_json_text(::dictionary *d);
/* Restores from the text when it reads as a dictionary; else -1. */
t_atom_long param_hub_from_json(t_param_hub *x, const char *text, t_atom_long (*restore)(t_param_hub *, ::dictionary *));
/* An empty restore: begin and end, which set the initial values. */
void param_hub_restore_once(t_param_hub *x);
void param_hub_addrestoremethods(t_class *c);

/* ---- Queries (parameter_api.cpp) ---- */
/* Registers the box "param.api". */
void parameter_api_init();
/* Registers "paramlistener" and "paraminfoprovider" (param_listeners.cpp). */
void parameter_jsutils_init();

/* ---- Saving and claiming (param_hub_save.cpp) ---- */
void param_hub_addsavemethods(t_class *c);
/* Drops what a read document holds under "parameters" that names no
   parameter, with an error naming the holder. */
void param_hub_check_cached(t_param_hub *x);

} // namespace vyl::params

#endif
