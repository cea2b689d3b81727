/*
 * The parameter hub's record, shared by the files that make it up: the
 * hub itself (param_hub.cpp), its parameter sets with their order and
 * indexes (param_hub_sets.cpp), and what it saves and hands back with its
 * patcher (param_hub_save.cpp).
 */
#ifndef VYL_PARAMETERS_PARAM_HUB_INTERNAL_H
#define VYL_PARAMETERS_PARAM_HUB_INTERNAL_H

#include <map>
#include <vector>

#include "param_object.h"

struct dictionary;

namespace vyl::params {

/* One parameter set: the records in hub order and the automatable ones
   by index.  A count of -1 says the set was never gathered. */
struct HubSet {
    std::vector<t_param_object *> list;
    std::vector<t_param_object *> automatable;
    t_atom_long automatable_count = -1;
    bool attached = false;
};

struct HubState {
    HubSet sets[2];
    HubSet *current = nullptr;
    t_param_object *focused = nullptr;
    bool owner_freed = false;
    /* The restore (param_hub_restore.cpp): values by long name kept from
       "beginrestore" to "endrestore", the bytes of a blob given meanwhile,
       and the block "getblob" handed out last. */
    std::map<t_symbol *, std::vector<t_atom>> restore;
    bool restoring = false;
    bool applying = false;
    bool restored_once = false;
    std::vector<char> blob_copy;
    std::vector<char> handed_out;
};

struct t_param_hub {
    t_object ob;
    t_object *owner; /* the hub holder patcher; null once it is freed */
    ::dictionary *cached; /* the saved "parameters" not yet claimed, or null */
    t_object *plug_device; /* a host device's, or null */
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
void param_hub_swap(t_param_hub *x);
void param_hub_prune(t_param_hub *x);
/* Detaches from the set's records and forgets them; frees them as well
   when the owner is gone. */
void param_hub_empty_set(t_param_hub *x, HubSet *set);
/* The records of the holder's name table, in table order. */
std::vector<t_param_object *> param_hub_table_records(t_param_hub *x);
void param_hub_addsetmethods(t_class *c);

/* ---- Restores (param_hub_restore.cpp) ---- */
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
