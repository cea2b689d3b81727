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

} // namespace vyl::patcher

#endif
