/*
 * The patch-line record, shared by the line's class (jpatchline.cpp) and
 * its attribute table (jpatchline_attributes.cpp).  Private to the
 * patcher library.
 */
#ifndef VYL_PATCHER_JPATCHLINE_RECORD_H
#define VYL_PATCHER_JPATCHLINE_RECORD_H

#include <cstdint>

#include "vyl/jgeometry.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"

/* What only some cords use: a colour of their own, a drawing path, a
   wiggle, a route, probes, a painter, a watchpoint.  A cord gets the record
   on the first write that differs from the defaults, so a cord loaded
   without a view, painter or probe carries none of it. */
struct t_patchline_extras {
    t_jrgba color;                               /* meaningful while l_owncolor is set */
    double straightthresh;                       /* ends this near straight snap straight; 6 by default */
    struct t_patchline_wiggle *animation;        /* the running wiggle, or null */
    struct t_cordpathcache *path;                /* the cached drawing path, or null */
    struct t_routecontext *route;                /* the obstacles, only while routing */
    t_atom_long outletserial;                    /* the outlet's message count when connected */
    const struct t_cordpaintmethod *paintmethod; /* the painter chosen, or null: plain */
    t_symbol *defpaintmethod;                    /* the type painted when the cord carries none */
    t_object *wiretap;                           /* the watchpoint on the cord, or null */
    t_atom_long wiretapid;                       /* the number and action asked for it; kept */
    t_atom_long wiretapflags;                    /*   until the cord is plugged in */
    char wiretapmade;                            /* the cord made the watchpoint, and frees it */
    long probephase;                             /* 0 to 31: where the probe's dashes stand */
    char probing;                                /* a signal probe is on */
    char pulsate;
};

/* Every cord of a large patcher has one, so the record keeps only what
   every cord uses; the rest waits in its extras. */
struct t_jpatchline {
    t_object l_ob;
    t_object *l_patcher;
    t_object *l_box1;          /* null while the start is loose */
    t_object *l_box2;          /* null while the end is loose (a pending line) */
    int32_t l_outletnum;       /* -1 when not set */
    int32_t l_inletnum;        /* -1 when not set */
    t_outlet *l_outlet;
    t_object *l_destination;   /* the inlet or object the connection reaches */
    char l_plugged;
    char l_disabled;
    char l_hidden;
    char l_owncolor;
    char l_straightstart;
    char l_straightend;
    char l_editactive;
    char l_tempmark; /* one-level mark of the line queries */
    t_atom_long l_midcount;
    t_pt *l_midpoints;
    t_patchline_extras *l_extras; /* null until a cord needs one */
};

/* A cord's drawing path with what was built with it.  Only cords that are
   drawn or hit-tested have one, so a document loaded without a view keeps
   none of this. */
struct t_cordpathcache {
    t_cordpath path;
    t_rect bounds;
    double curveheight; /* the patcher's curve height the path was built with */
    char curved;        /* whether it was built curved */
    void *paintcache;   /* the painter's drawing of the path, or null */
    void (*paintcachefree)(void *);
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

/* The cord's extras, or the defaults for a cord that has none. */
const t_patchline_extras &patchline_extras(const t_jpatchline *x);
/* The cord's extras, made on first use; null when no memory is left. */
t_patchline_extras *patchline_extras_made(t_jpatchline *x);
/* Writes one of the cord's extras.  Writing the value a cord without
   extras reads makes none; false when they could not be made. */
template <typename T, typename V>
bool patchline_extras_set(t_jpatchline *x, T t_patchline_extras::*field, V value)
{
    if (!x->l_extras && patchline_extras(x).*field == value)
        return true;
    t_patchline_extras *extras = patchline_extras_made(x);
    if (!extras)
        return false;
    extras->*field = value;
    return true;
}

/* Drops the cached path (the next request builds it again); builds it
   when missing, false when none can be built. */
void patchline_droppath(t_jpatchline *x);
bool patchline_buildpath(t_jpatchline *x);
/* While the curved-cord transition runs: true, with its fraction. */
bool patchline_transition(double *fraction);
/* The cord's end points on its boxes (mid-points standing in for a
   missing box); false when there is none. */
bool patchline_startpoint(t_jpatchline *x, t_pt *p);
bool patchline_endpoint(t_jpatchline *x, t_pt *p);
/* Replaces the trail, snapping each point and straightening the ends;
   the paste offset is added when asked. */
void patchline_setmidpoints_snapped(t_jpatchline *x, long count, const t_pt *points, bool pasted);
/* The setter of "midpoints": pairs of values, the paste offset added. */
t_kernel_err patchline_attr_setmidpoints(t_jpatchline *x, t_object *attr, long argc, t_atom *argv);
/* The geometry messages (jpatchline_geometry.cpp), the automatic layouts
   (jpatchline_route.cpp) and the hit test (jpatchline_path.cpp). */
void patchline_addgeometry(t_class *c);
void patchline_addroute(t_class *c);
void patchline_addpath(t_class *c);
/* The probes of the cord (jpatchline_probes.cpp): their messages and
   attributes, the outlet's message count a new connection starts from,
   and the end of a signal probe when the cord goes. */
void patchline_addprobes(t_class *c);
void patchline_note_outletserial(t_jpatchline *x);
void patchline_endprobe(t_jpatchline *x);
void patchline_forgetprobes(t_jpatchline *x);
/* The watchpoint of the cord (jpatchline_wiretap.cpp): its messages and
   "wiretap_info", its making once the cord is plugged in, its end when
   the cord is unplugged or goes, and its two saved entries. */
void patchline_addwiretaps(t_class *c);
void patchline_plugwiretap(t_jpatchline *x);
void patchline_dropwiretap(t_jpatchline *x);
void patchline_writewiretap(t_jpatchline *x, struct dictionary *d);
/* The painting side of the cord (jpatchline_paint.cpp): "paintcolor",
   "defpaintmethod", and the choice of painter when the cord's type may
   have changed. */
void patchline_addpaint(t_class *c);
void patchline_initpaintmethod(t_jpatchline *x);
/* The type of data of the cord's outlet and of its inlet, found on its
   boxes while it is not plugged in (jpatchline_attributes.cpp). */
t_symbol *patchline_outlettype(const t_jpatchline *x);
t_symbol *patchline_inlettype(const t_jpatchline *x);

/* The line record of an object of class "jpatchline", else null. */
t_jpatchline *as_line(t_object *x);
/* The class "jpatchline", once made. */
t_class *patchline_class();
/* The attribute table of the class (jpatchline_attributes.cpp). */
void patchline_addattributes(t_class *c);
/* Turns the kernel connection off or on, keeping the line plugged. */
void patchline_setdisabled(t_jpatchline *x, bool disabled);
/* The colour a line without its own colour shows: its patcher's. */
t_jrgba patchline_defaultcolor(const t_jpatchline *x);
/* The cord's colour: its own, else its patcher's. */
t_jrgba patchline_color(const t_jpatchline *x);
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
