/*
 * The preset box's record and what its files share: the slot records,
 * storing, recalling and clearing, the saved form of the slots, the link
 * to a "pattrstorage" box, the grid it draws and the preset files.
 */
#ifndef VYL_PARAMETERS_PRESET_BOX_H
#define VYL_PARAMETERS_PRESET_BOX_H

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

#include "vyl/atomarray.h"
#include "vyl/jbox.h"
#include "vyl/jgraphics.h"
#include "vyl/outlet.h"

struct dictionary;

namespace vyl::preset {

/* Slot numbers run from 1 to this; saved data naming others is refused. */
constexpr t_atom_long kMostSlots = 2048;

/* One slot: whether it was stored, and its entries, each
   [length, object, class name, selector, arguments...]. */
struct Slot {
    t_object ob;
    char stored;
    t_atomarray *contents;
};

/* A new slot record: not stored, its contents one long 0. */
Slot *slot_new();

/* The box's C++ side: its slots behind their lock, and the objects its
   entries name, which the box is attached to so that it hears their end. */
struct Slots {
    std::recursive_mutex lock;
    std::vector<Slot *> records; // slot n is records[n - 1]
    std::set<t_object *> attached;
};

struct Preset {
    t_jbox box;
    char embed;
    std::atomic<char> busy; // a recall is sending its messages
    char store_armed;       // a Shift-click stores at mouse-up
    char legacy_pending;    // the slots still hold an old patcher's groups
    char ids_pending;       // the slots still hold box ids for objects
    std::atomic<t_atom_long> current; // stores and recalls on any thread set it
    t_atom_long pressed;
    t_atom_long modifiers; // 1 command, 2 Shift, 4 control, 8 option
    t_atom_long hovered;
    Slots *slots;
    t_symbol *filetype; // set by "name"
    t_outlet *recalled; // outlet 1
    t_outlet *excluded; // outlet 2
    t_outlet *stored_out; // outlet 3
    int32_t spacing;
    int32_t bubblesize;
    int32_t margin;
    t_jrgba bgcolor, textcolor, emptycolor, stored1, active1;
    t_symbol *pattrstorage;
    t_object *linked;
    t_atom_long write_filter;
};

/* The include outlet, the object's first. */
t_outlet *include_outlet(Preset *x);

/* Grows the slot list to n records; the record of slot n, null for n < 1
   or above the limit. */
Slot *expand_to(Preset *x, t_atom_long n);
/* The record of slot n, or null. */
Slot *slot_at(Preset *x, t_atom_long n);
void free_slots(Preset *x);

/* Storing, recalling and clearing (preset_slots.cpp). */
void store(Preset *x, t_atom_long n);
void recall(Preset *x, t_atom_long n);
void clear(Preset *x, t_atom_long n);
/* 0 pressed, 1 current, 2 stored, 3 empty. */
int state_of(Preset *x, t_atom_long n);

/* The saved form of the slots (preset_saved.cpp). */
void save_into(Preset *x, struct dictionary *d);
/* Takes an array of {"number", "data"} dictionaries; false when any item
   was refused. */
void take_saved(Preset *x, long argc, t_atom *argv);
/* Turns legacy groups or box ids into entries, when pending. */
void convert_pending(Preset *x);

/* Attaches the box to an object its entries name, once. */
void attach_to(Preset *x, t_object *object);
/* An object the box is attached to ended: no entry names it any more. */
void forget_object(Preset *x, t_object *object);

/* The "pattrstorage" link (preset_link.cpp). */
bool link_in_force(Preset *x);
void set_link_name(Preset *x, t_symbol *name);
void unlink(Preset *x);
/* A notification from the linked box; true when it was one. */
bool link_heard(Preset *x, t_symbol *message, void *sender);

/* The old-text patchers' collector (preset_legacy.cpp): takes over the
   slots a "vpreset" collected for the box being made. */
void adopt_collected(Preset *x);
/* The legacy groups of every stored slot as entries. */
void convert_legacy(Preset *x);
void legacy_initclass();
/* A new collector, bound to "#X". */
void *new_collector(t_atom_long unused);

/* The grid (preset_grid.cpp). */
struct Grid {
    double pitch;
    long columns;
    long rows;
    long size;
    long margin;
};
Grid grid_of(Preset *x, double width, double height);
t_atom_long slot_at_point(const Grid &g, double px, double py);
void paint(Preset *x, t_object *view);
void mousedown(Preset *x, t_object *view, t_pt pt, long modifiers);
void mouseup(Preset *x, t_object *view, t_pt pt, long modifiers);
void mousemove(Preset *x, t_object *view, t_pt pt, long modifiers);
void mouseleave(Preset *x, t_object *view, t_pt pt, long modifiers);

/* Files (preset_files.cpp). */
void read_file(Preset *x, t_symbol *s, long argc, t_atom *argv);
void write_file(Preset *x, t_symbol *s, long argc, t_atom *argv);

} // namespace vyl::preset

#endif
