/*
 * The patch-line record, shared by the line's class (jpatchline.cpp) and
 * its attribute table (jpatchline_attributes.cpp).  Private to the
 * patcher library.
 */
#ifndef VYL_PATCHER_JPATCHLINE_RECORD_H
#define VYL_PATCHER_JPATCHLINE_RECORD_H

#include "vyl/jgeometry.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"

struct t_jpatchline {
    t_object l_ob;
    t_object *l_patcher;
    t_object *l_box1;          /* null while the start is loose */
    t_atom_long l_outletnum;   /* -1 when not set */
    t_object *l_box2;          /* null while the end is loose (a pending line) */
    t_atom_long l_inletnum;    /* -1 when not set */
    t_outlet *l_outlet;
    t_object *l_destination;   /* the inlet or object the connection reaches */
    char l_plugged;
    char l_disabled;
    char l_hidden;
    char l_owncolor;
    char l_straightstart;
    char l_straightend;
    char l_editactive;
    char l_tempmark;           /* one-level mark of the line queries */
    double l_straightthresh;
    t_jrgba l_color;
    t_atom_long l_cachedorder; /* last known place in the outlet's chain */
    t_atom_long l_midcount;
    t_pt *l_midpoints;
    struct t_patchline_wiggle *l_animation; /* the running wiggle, or null */
};

/* A wiggle: the loose end springs from its anchor to where it landed.  The
   animator writes the progress; the cord's path reads the rest. */
struct t_patchline_wiggle {
    double w_progress; /* 0 to 1 */
    double w_amplitude;
    t_pt w_anchor; /* where the loose end was */
    char w_startmoves;
    char w_endmoves;
    char w_freewhendone;
};

namespace vyl::patcher {

/* The line record of an object of class "jpatchline", else null. */
t_jpatchline *as_line(t_object *x);
/* The attribute table of the class (jpatchline_attributes.cpp). */
void patchline_addattributes(t_class *c);
/* Turns the kernel connection off or on, keeping the line plugged. */
void patchline_setdisabled(t_jpatchline *x, bool disabled);
/* The colour a line without its own colour shows: its patcher's. */
t_jrgba patchline_defaultcolor(const t_jpatchline *x);
/* The cord's "animate" method (jpatchline_wiggle.cpp). */
void patchline_animate(t_object *line, t_patchline_wiggle *w, double progress, long finished);
/* Takes off a pending cord's loose mid-point, where the mouse left the
   loose end: its last when the end is loose, else its first; false when
   it had none. */
bool patchline_take_loose_point(t_jpatchline *x, t_pt *loose);
/* The wiggle of a cord just completed by a drop: its end (or start, when
   endmoved is false) springs from the loose point it had. */
void patchline_wiggle_completion(t_jpatchline *x, double ms, t_pt loose, bool endmoved);

} // namespace vyl::patcher

#endif
