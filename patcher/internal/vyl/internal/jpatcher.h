/*
 * The internal side of vyl/jpatcher.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_JPATCHER_H
#define VYL_INTERNAL_JPATCHER_H

#include "vyl/jpatcher.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* ---- Identity and queries ---- */
/* A style attribute of the patcher changed: boxes whose object answers
   "fontchanged" hear of a font attribute, and every box is redrawn. */
void jpatcher_style_attrchanged(t_object *patcher, t_symbol *attribute);
/* The outermost patcher of the nesting chain (the patcher itself at the top). */
t_object *jpatcher_frompatcherid(t_symbol *id);
t_symbol *jpatcher_get_patcherid(t_object *patcher);
short jpatcher_get_path(t_object *patcher);
/* The number of views that are visible; boxes made while it is 0 defer
   their layout. */
long jpatcher_get_visibleviewcount(t_object *patcher);
void jpatcher_set_visibleviewcount(t_object *patcher, long count);
/* The user default of one of the patcher's colour attributes, from the
   object defaults that apply to it; -1, leaving `color` alone, when they
   hold none (or no colour). */
t_kernel_err jpatcher_getdefaultcolor(t_object *patcher, t_symbol *attribute, t_jrgba *color);
/* 1 while the patcher frees itself and its boxes. */
char jpatcher_isfreeing(t_object *patcher);
/* Whether a box or cord is among several that one removal takes away
   together and has not freed yet. */
bool jpatcher_isleavingtogether(t_object *patcher, t_object *item);
/* For the box layer's drawing order operations: the box's place in the
   stacking order (0 the back), or -1 when the patcher does not hold it;
   and moving it there.  jpatcher_placebox takes the box out and puts it
   at `index` of the boxes left (past the last: the front);
   jpatcher_placeboxby puts it just before (or after) another box of the
   patcher.  Both answer -1, moving nothing, when a box is not the
   patcher's, and tell no view: the caller does. */
long jpatcher_boxindex(t_object *patcher, t_object *box);
long jpatcher_placebox(t_object *patcher, t_object *box, long index);
long jpatcher_placeboxby(t_object *patcher, t_object *box, t_object *other, long after);
/* Whether a jpatcher_applytoboxes walk of the patcher runs. */
char jpatcher_walkingboxes(t_object *patcher);
/* The objects told of the mouse on the patcher's boxes, null when none. */
struct linklist *jpatcher_get_boxlisteners(t_object *patcher);
/* Raises (delta > 0) or lowers the count atomically, never below 0; the
   new count. */
long jpatcher_addvisibleview(t_object *patcher, long delta);
/* While set, boxes made in the patcher start hidden. */
char jpatcher_get_createhidden(t_object *patcher);
/* The patcher's "classnamespace" (its attribute's value). */
t_symbol *jpatcher_get_classnamespace(t_object *patcher);

/* ---- Walking boxes and lines ---- */
/* Calls fn(box, arg) for every box, from the back (first) to the front
   (last).  A box freed during the walk is not visited after. */
void jpatcher_applytoboxes(t_object *patcher, method fn, void *arg);
/* Calls fn(line, arg) for every patchline, newest first. */
void jpatcher_applytolines(t_object *patcher, method fn, void *arg);
/* Whether a line leaves the box's outlet of that number (isoutlet) or
   reaches its inlet: asks the box's own lines, not every line. */
long jpatcher_box_io_isconnected(t_object *patcher, t_object *box, long index, long isoutlet);
/* The place of each line in the line list (0 for the newest), -1 for one
   not in it: one walk of the list. */
void jpatcher_getlineplaces(t_object *patcher, long count, t_object **lines, long *places);
/* Moves each line to its place in the line list, as the places read once
   every line is in: the lines of an undone removal come back where they
   were.  Lines not in the list and places below 0 are left alone. */
void jpatcher_placelines(t_object *patcher, long count, t_object **lines, const long *places);

/* ---- Boxes ---- */
/* The "newobject" method: a box from a box dictionary (first atom) or an
   old-format creation message (first atom a symbol).  0 when a box was
   made (a placeholder counts), -1 when none. */
t_object *jpatcher_boxfromatom(t_object *patcher, t_atom *a);
/* The bounding rectangle of the boxes (all of them when count is 0) as the
   view shows them, boxes hidden there skipped (all zero without any); a
   view that does not show the presentation also takes in the bounds of the
   lines between two of the boxes ("getbounds"), hidden ones skipped when
   it is locked.  -1 for a null patcher or rectangle. */
t_kernel_err jpatcher_boxspan(t_object *patcher, t_object *view, long count, t_object **boxes, t_rect *rect);
/* ---- Box lists: filters, hit tests, snapping and sorting ---- */
/* A box list is a count and an array of object atoms, which the filters
   rewrite in place, keeping the order of what they keep (atoms holding
   no object are dropped); -1 for null arguments, else 0. */
typedef long (*t_jpatcher_box_selector)(t_object *box, void *argument);
/* The arguments of the selectors below. */
typedef struct t_jpatcher_pointarg {
    t_symbol *rectname;
    t_pt pt;
    double distance;
} t_jpatcher_pointarg;
typedef struct t_jpatcher_rectarg {
    t_symbol *rectname;
    t_rect rect;
} t_jpatcher_rectarg;
typedef struct t_jpatcher_ioarg {
    t_object *other;
    long index;
} t_jpatcher_ioarg;
typedef struct t_jpatcher_verticalarg {
    long above;
    long usetop;
    double y;
} t_jpatcher_verticalarg;
typedef struct t_jpatcher_betweenarg {
    t_object *view;
    t_object *other;
    long othernum;
    long wantinlet; /* 1: an inlet fed by outlet othernum of other; 0: an outlet feeding its inlet othernum */
    t_pt ref, a1, a2, b1, b2;
} t_jpatcher_betweenarg;
/* The state of the walk that looks for a cord to straighten. */
typedef struct t_jpatcher_connectionsnap {
    t_object *box;
    long count;
    t_atom *boxes;
    long edge;
    long allios;
    double distance;
    long ionum;
    long atinlet;
    double x, y, otherx, othery;
} t_jpatcher_connectionsnap;

t_kernel_err jpatcher_apply_selector(t_object *patcher, t_jpatcher_box_selector selector, void *argument, long *count,
                                     t_atom *boxes);
/* Keeps the boxes whose attribute compares with the values as asked: op
   0 equal, 1 not smaller, -1 smaller (a single number only); invert
   turns the answer round.  Errors are posted; the filter goes on. */
t_kernel_err jpatcher_queryattr(t_object *patcher, t_symbol *attribute, long op, long invert, long count,
                                t_atom *values, long *n, t_atom *boxes);
long jpatcher_queryattr_selector(t_object *box, void *argument);
t_kernel_err jpatcher_understands(t_object *patcher, t_symbol *selector, long *count, t_atom *boxes);
t_kernel_err jpatcher_excludemarkedboxes(t_object *patcher, long *count, t_atom *boxes);
t_kernel_err jpatcher_outletcanconnect(t_object *patcher, t_object *other, long outlet, long *count, t_atom *boxes);
t_kernel_err jpatcher_inletcanconnect(t_object *patcher, t_object *other, long inlet, long *count, t_atom *boxes);
long jpatcher_outletcanconnect_selector(t_object *box, void *argument);
long jpatcher_inletcanconnect_selector(t_object *box, void *argument);
/* Top (usetop) or bottom edge at y or below it (above 0), else above it. */
t_kernel_err jpatcher_boxverticalposition(t_object *patcher, long above, long usetop, long *count, t_atom *boxes,
                                          double y);
long jpatcher_boxverticalposition_selector(t_object *box, void *argument);
long jpatcher_ptintersectsboxrect_selector(t_object *box, void *argument);
/* Boxes that can connect with `other` and whose centre lies on r's side
   of both lines a1-a2 and b1-b2. */
t_kernel_err jpatcher_hasconnectableiobetweenlines(t_object *patcher, t_jpatcher_betweenarg *argument, long *count,
                                                   t_atom *boxes);
long jpatcher_hasconnectableiobetweenlines_selector(t_object *box, void *argument);
t_kernel_err jpatcher_hasconnectableinletbetweenlines(t_object *patcher, t_object *view, t_object *other,
                                                      long outlet, long *count, t_atom *boxes, double rx, double ry,
                                                      double a1x, double a1y, double a2x, double a2y, double b1x,
                                                      double b1y, double b2x, double b2y);
t_kernel_err jpatcher_hasconnectableoutletbetweenlines(t_object *patcher, t_object *view, t_object *other,
                                                       long inlet, long *count, t_atom *boxes, double rx, double ry,
                                                       double a1x, double a1y, double a2x, double a2y, double b1x,
                                                       double b1y, double b2x, double b2y);

/* The frontmost box really hit at the point and the part of it (0 and
   null when none): hidden, "ignoreclick", background boxes under
   "bglocked" and, in a presentation view, boxes outside it are never hit.
   -1 for a null patcher or view. */
t_kernel_err jpatcher_hittest(t_object *patcher, t_object *view, long *part, t_object **box, long *extra, double x,
                              double y);
/* The same among the boxes given (in the patcher's box order): a caller
   that knows which boxes lie near the point spares the walk over all. */
t_kernel_err jpatcher_hittest_among(t_object *patcher, t_object *view, long count, const t_atom *boxes, long *part,
                                    t_object **box, long *extra, double x, double y);
/* The frontmost box containing the point, else the nearest one. */
t_kernel_err jpatcher_nearestbox(t_object *patcher, t_object *view, long count, t_atom *boxes, t_object **box,
                                 double x, double y);
t_kernel_err jpatcher_nearestinlet(t_object *patcher, t_object *view, long count, t_atom *boxes, t_object **box,
                                   long *inlet, double x, double y);
t_kernel_err jpatcher_nearestoutlet(t_object *patcher, t_object *view, long count, t_atom *boxes, t_object **box,
                                    long *outlet, double x, double y);
t_kernel_err jpatcher_nearestconnectableio(t_object *patcher, t_object *view, t_object *other, long othernum,
                                           long outlets, long inlets, long count, t_atom *boxes, t_object **box,
                                           long *index, long *isinlet, double x, double y);
/* The first line of the line list hit by the 5-by-5 square round the
   point, and the segment hit. */
t_kernel_err jpatcher_hittest_line(t_object *patcher, t_object *view, t_object **line, long *distance, double x,
                                   double y);
long jpatcher_hittestline_cmpfun(t_object *line, t_rect *rect);
/* The next box from `from` in direction 1 up, 2 down, 3 left, 4 right
   (null when none); always 0. */
t_kernel_err jpatcher_findnextbox(t_object *patcher, t_object *view, t_object *from, long direction, long count,
                                  t_atom *boxes, t_object **next);

/* Sorting (fewer than two boxes change nothing): a stable merge that
   takes the left element when comparison(left, right) is non-zero. */
t_kernel_err jpatcher_sortboxes(t_object *patcher, long count, t_atom *boxes, long (*comparison)(void *, void *));
t_kernel_err jpatcher_sortboxes_byxpos_sym(t_object *patcher, t_symbol *rectname, long lefttoright, long count,
                                           t_atom *boxes);
t_kernel_err jpatcher_sortboxes_byypos_sym(t_object *patcher, t_symbol *rectname, long toptobottom, long count,
                                           t_atom *boxes);
t_kernel_err jpatcher_sortboxes_byzorder(t_object *patcher, long frontfirst, long count, t_atom *boxes);
t_kernel_err jpatcher_sortlines(t_object *patcher, long count, t_atom *lines);
long jbox_cmpfn_patching_rect_leftright(void *a, void *b);
long jbox_cmpfn_patching_rect_rightleft(void *a, void *b);
long jbox_cmpfn_presentation_rect_leftright(void *a, void *b);
long jbox_cmpfn_presentation_rect_rightleft(void *a, void *b);
long jbox_cmpfn_patching_rect_topbottom(void *a, void *b);
long jbox_cmpfn_patching_rect_bottomtop(void *a, void *b);
long jbox_cmpfn_presentation_rect_topbottom(void *a, void *b);
long jbox_cmpfn_presentation_rect_bottomtop(void *a, void *b);
long jpatcher_sortlines_cmpfun(void *a, void *b);

/* Snapping: to the grid (halves away from zero; either pointer may be
   null), to a box's edge or centre in mode 1 left, 2 top, 3 right, 4
   bottom, 5 vertical centre, 6 horizontal centre (the box, or null), and
   to a cord that moving the box sideways by otherx - x would make
   vertical (ionum -1 when none). */
void jpatcher_snappointtogrid(t_object *patcher, double *x, double *y);
t_object *jpatcher_snappointtoobject(t_object *patcher, t_object *view, double *x, double *y, long count,
                                     t_atom *boxes, long excludecount, t_atom *exclude, long mode, double distance);
t_kernel_err jpatcher_snapobjecttoconnection(t_object *patcher, t_object *box, long count, t_atom *boxes, long edge,
                                             long allios, long *ionum, double *x, double *y, long *atinlet,
                                             double *otherx, double *othery, double distance);
void jpatcher_snapobjecttoconnection_checkline(t_object *line, t_jpatcher_connectionsnap *state);
long jpatcher_leftedgeisnearto_selector(t_object *box, void *argument);
long jpatcher_hcenterisnearto_selector(t_object *box, void *argument);
long jpatcher_rightedgeisnearto_selector(t_object *box, void *argument);
long jpatcher_topedgeisnearto_selector(t_object *box, void *argument);
long jpatcher_vcenterisnearto_selector(t_object *box, void *argument);
long jpatcher_bottomedgeisnearto_selector(t_object *box, void *argument);
t_kernel_err jpatcher_excludeboxes(t_object *patcher, long excludecount, t_atom *exclude, long *count, t_atom *boxes);
t_kernel_err jpatcher_rectintersectsboxrect(t_object *patcher, t_rect *rect, t_symbol *rectname, long *count,
                                            t_atom *boxes);
long jpatcher_rectintersectsboxrect_selector(t_object *box, void *argument);

/* ---- Moving, sizing, stacking and scaling ---- */
/* "moveboxes" / "sizeboxes": rectangle name, dx, dy, boxes (ids or
   monikers; unknown ones skipped).  -1 with fewer than four atoms;
   moving answers the last rectangle's setting, sizing 0.  Moving the
   patching rectangles also moves the mid-points of cords between two
   moved boxes. */
t_atom_long jpatcher_moveboxes(t_object *patcher, t_symbol *s, long argc, t_atom *argv);
t_atom_long jpatcher_sizeboxes(t_object *patcher, t_symbol *s, long argc, t_atom *argv);
/* The stacking order of the named boxes, which keep their order among
   themselves; and the background layer.  Always 0. */
t_atom_long jpatcher_bringtofront(t_object *patcher, t_symbol *s, long argc, t_atom *argv);
t_atom_long jpatcher_sendtoback(t_object *patcher, t_symbol *s, long argc, t_atom *argv);
t_atom_long jpatcher_bringforward(t_object *patcher, t_symbol *s, long argc, t_atom *argv);
t_atom_long jpatcher_sendbackward(t_object *patcher, t_symbol *s, long argc, t_atom *argv);
t_atom_long jpatcher_includebg(t_object *patcher, t_symbol *s, long argc, t_atom *argv);
t_atom_long jpatcher_excludebg(t_object *patcher, t_symbol *s, long argc, t_atom *argv);
/* Every box's rectangles (fonts) to the factor, 1 to 10, relative to the
   patcher's current scale: scaling twice to one factor changes nothing
   the second time. */
void jpatcher_scale(t_object *patcher, double factor);
void jpatcher_scalefonts(t_object *patcher, double factor);
void jpatcher_scalebox(t_object *box, double *ratio);
void jpatcher_scaleboxfont(t_object *box, double *ratio);
/* Sets the holding box's "offset" when it has one. */
void jpatcher_offset(t_object *patcher, t_atom_long x, t_atom_long y);
/* Stores each spacing above 1, or of 0 or less (no grid that way), keeping
   the old one for a spacing between (nothing when both are unchanged),
   and tells the views "snaptogrid". */
void jpatcher_setgridsize(t_object *patcher, double x, double y);
void jpatcher_snaptogrid_notify(t_object *patcher);
/* The patcher's rectangle: that of its first view something holds (the
   one to save with `saverect`), else "defrect".  Setting it sets the
   first view's, or "defrect" without views. */
void jpatcher_getrect_imp(t_object *patcher, t_rect *rect, long saverect);
t_kernel_err jpatcher_setrect(t_object *patcher, double x, double y, double width, double height);
/* Stores "openrect"; a device width or height in use follows its size;
   tells the views "redraw". */
void jpatcher_setopenrect(t_object *patcher, double x, double y, double width, double height);
/* The first view's zoom, or the patcher's own without views; setting it
   sets every view's, or the patcher's own without views. */
double jpatcher_getzoomfactor(t_object *patcher);
void jpatcher_setzoomfactor(t_object *patcher, double zoom);
void jpatcher_dosetviewzoomfactor(t_object *view, double *zoom);

/* The id a box asked for as `requested` was given in the open paste, or
   `requested` itself. */
t_symbol *jpatcher_getnamechange(t_object *patcher, t_symbol *requested);
/* Moves the box just before `before` in the stacking order, or to the
   front when `before` is null; tells the views "zorder". */
void jpatcher_reorderbox(t_object *patcher, t_object *box, t_object *before);
void jpatcher_linkview(t_object *patcher, t_object *view);
/* The views oldest first: null past the last. */
t_object *jpatcher_getnthview(t_object *patcher, long index);
void jpatcher_unlinkview(t_object *patcher, t_object *view);
/* Tells every view "boxnotify" (event, box); "free" also frees the box's
   lines and forgets the box. */
void jpatcher_boxnotify(t_object *patcher, t_object *box, t_symbol *event);
/* ---- Change notifications to views ---- */
/* Each view gets "linenotify" (event, line) or "patchernotify" (event,
   patcher); at once on the main thread, queued from any other. */
void jpatcher_linenotify(t_object *patcher, t_object *line, t_symbol *event);
void jpatcher_patchernotify(t_object *patcher, t_symbol *event);

/* ---- Tabs: subpatchers shown as tabs of a host patcher's window ---- */
/* Puts the tab record on the host's tab list (leaving any other host
   first); a tab of mode 0 stays off. */
void patchertabimpl_addtab(t_object *tab, t_object *host);
/* Inserts in order and tells the host's views "tabschanged". */
void jpatcher_addtab(t_object *host, t_object *tab);
/* Takes the tab out; a host left with only its root tab hosts none. */
void jpatcher_removetab(t_object *host, t_object *tab);
void jpatcher_set_showrootpatcherontab(t_object *patcher, char value);
/* The tab patcher whose title (or, untitled, whose name) is `name`, or
   the one at the index; null when none. */
t_object *jpatcher_gettabpatcherbyname(t_object *host, t_symbol *name);
t_object *jpatcher_gettabpatcherbyindex(t_object *host, long index);
/* The tab record (class "patchertabimpl") at that place of the host's
   list, or null: what the window's tab bar lists. */
t_object *jpatcher_gettabbyindex(t_object *host, long index);
void jpatcher_redraw(t_object *patcher);
/* The patcher's views other than `view` that have a method of that name
   get it, with `view`. */
void jpatcher_viewnotify(t_object *patcher, t_object *view, t_symbol *message);
/* 1 when a box event of the patcher would reach no view now: on the main
   thread, where it is told at once, with no view listed (and for what is
   not a patcher, which tells nobody). */
long jpatcher_boxevents_unheard(t_object *patcher);
/* 1 when at least one view of the patcher, or of the patcher that shows
   it through "bpatcher" boxes, is visible; a count gone wrong is posted. */
long jpatcher_hasvisibleview(t_object *patcher);
/* A box stored a redraw kind in its redraw mark (1 contents, 2 whole):
   with a visible view the patcher's queue element is set, and its one
   run raises one "redrawcontents" or "redraw" per marked box. */
void jpatcher_spoolredraw(t_object *patcher);
/* The lines with an end on the box as saved line dictionaries (the caller
   frees the dictionaries and the array), and their restoring, one line per
   dictionary.  -1 for missing arguments. */
long jpatcher_baglines(t_object *patcher, t_object *box, long *count, t_atom **atoms);
long jpatcher_restorelines(t_object *patcher, long count, t_atom *atoms);
/* On a top-level patcher: every object in its tree with a method
   "notifypreview" receives it with arg.  A nested patcher does nothing. */
void jpatcher_notifypreview(t_object *patcher, void *arg);
/* Drains the spooled box redraws now (a view that became visible). */
void jpatcher_redrawpendingnow(t_object *patcher);
/* "dirty" to the patcher and each enclosing one, up to the first that has
   a file of its own. */
void jpatcher_updatedirty(t_object *patcher);
/* The top undo serial number the patcher's saved state stands for: set by
   saving, and by a restore from the workspace.  0 for no patcher. */
t_atom_long jpatcher_getsavedserialnumber(t_object *patcher);
void jpatcher_setsavedserialnumber(t_object *patcher, t_atom_long serial);
/* "begintransaction" / "endtransaction" to the view, or to every view. */
void jpatcher_notifybegintransaction(t_object *patcher, t_object *view);
void jpatcher_notifyendtransaction(t_object *patcher, t_object *view);
/* Between these, moved boxes only mark themselves; their lines are
   updated once at the end. */
void jpatcher_beginbulkupdate(t_object *patcher);
void jpatcher_finishbulkupdate(t_object *patcher);
t_kernel_err jpatcher_getnewobjects(t_object *patcher, long *count, t_atom **atoms);
/* Makes the boxes under "boxes" and the lines under "lines" of a patcher
   dictionary, box ids kept where free. */
t_kernel_err jpatcher_pastefromdictionary(t_object *patcher, struct dictionary *d);
/* The two ends of a cord entry that holds nothing else, each a box id
   and a plain outlet or inlet number: read where they lie in the text,
   with no dictionary made for them. */
typedef struct jpatcher_cord_ends {
    t_symbol *source;
    t_atom_long outlet;
    t_symbol *destination;
    t_atom_long inlet;
} t_jpatcher_cord_ends;
/* One entry as its reader hands it over: `made` is the dictionary parsed
   (the paste frees it), either the whole entry or, with `unwrapped`, the
   box or "patchline" dictionary inside it, its one-key wrapper never
   made.  A cord entry with `has_ends` came in `ends` and made nothing. */
typedef struct jpatcher_entry {
    struct dictionary *made;
    char unwrapped;
    char has_ends;
    t_jpatcher_cord_ends ends;
} t_jpatcher_entry;
/* The entries of a document's "boxes" (lines 0) or "lines" (lines 1)
   that its reader parses one at a time, when the paste comes to each:
   `count` of them, and `entry` k read into *read (nothing made and no
   ends: none to make); a non-zero answer says the document cannot be
   read and stops the paste. */
typedef struct jpatcher_entry_source {
    void *context;
    long (*count)(void *context, long lines);
    long (*entry)(void *context, long lines, long k, t_jpatcher_entry *read);
} t_jpatcher_entry_source;
/* A document that nothing reads again: its patcher dictionary, and,
   where its reader hands them out one by one, the entries left out of
   its "boxes" and "lines" (else null). */
typedef struct jpatcher_consumed {
    struct dictionary *patcher;
    const t_jpatcher_entry_source *entries;
} t_jpatcher_consumed;
/* Names the document that the next paste of its patcher dictionary takes
   apart (a null patcher: none): each entry of its "boxes" and "lines" is
   freed once made, so the parse of a large document does not outlive the
   boxes it became.  The previous one, to put back. */
t_jpatcher_consumed jpatcher_set_consumed_document(t_jpatcher_consumed consumed);
/* The patcher's own boxes (pasted front first) and lines (newest first)
   as the entries of a paste of them, named with the dictionary of the
   copy's other keys: each box is written only shortly before the paste
   makes it, and freed once made.  Null for no patcher. */
t_jpatcher_entry_source *jpatcher_writtenentries_new(t_object *patcher, long nboxes, t_object **boxes, long nlines,
                                                     t_object **lines);
void jpatcher_writtenentries_free(t_jpatcher_entry_source *source);
/* The table whose entries the next patcher made starts its extension
   record with (its "collective" becomes the patcher's collective); the
   setter answers the previous one, to put back. */
struct hashtab *jpatcher_getnextobexprototype(void);
struct hashtab *jpatcher_setnextobexprototype(struct hashtab *prototype);
/* A box dictionary from box text: "newobj ..." as written, any other text
   as the text of an object box; null for null text. */
struct dictionary *dictionary_fromboxtext(const char *text);

/* ---- The old text form ---- */
/* A box from an old-format creation message ("newex", "message", ...):
   the class of that kind made from the old position, size, font and text
   arguments, else a 100 by 20 placeholder at the old position; null when
   the message makes nothing. */
t_object *jpatcher_newinstance(t_object *patcher, t_symbol *s, long argc, t_atom *argv);
/* The constructor arguments of such a message: *classname is the
   selector on entry and the class to make on return; *atoms (count
   *count, the caller frees them) are the patcher and the old arguments.
   Binds "#P" to the patcher and makes its folder the default: the caller
   puts both back.  -1 when nothing must be made. */
long jpatcher_newinstance_prepareargs(t_object *patcher, t_symbol **classname, long argc, t_atom *argv, long *count,
                                      t_atom **atoms);
/* The font of an old-form box with the legacy font number: its name
   (and, when the patcher's "window setfont" set a size, the size); the
   font number when the patcher has no font of its own, else 0. */
long jpatcher_getboxfont(t_object *patcher, short fontnumber, double *size, t_symbol **name);
/* The line count a patcher's old text gave ("window linecount"). */
long jpatcher_getlinecount(t_object *patcher);
/* Around an evaluation of old text: the old-form patchers made meanwhile
   that still wait for their "pop" get it; those that no box took in are
   freed, except one, which is answered: `result` when it is one of them,
   else the first made. */
long jpatcher_oldform_begin(void);
/* Text pasted or loaded from a file, evaluated since the last begin: what
   "#N" makes meanwhile that no box holds, besides what the end is given
   as the result, is freed there, named in an error to the patcher (null
   for none). */
void jpatcher_oldform_sweep(t_object *patcher);
/* 1 while an old-form patcher waits for its "pop". */
long jpatcher_oldform_pending(t_object *patcher);
t_object *jpatcher_oldform_end(long mark, t_object *result);

/* ---- Lines ---- */
/* 0 when a new line was made, -1 otherwise. */
t_kernel_err jpatcher_getsemiconnectedlines(t_object *patcher, long argc, t_object **boxes, long *count,
                                            t_atom **lines);

/* ---- Reading ---- */
/* How documents of the old file version convert font sizes: the font's
   height-to-character-height ratio at the size, or 0 when the font cannot
   be made (the size is kept).  Until one is set every size is kept. */
void jpatcher_set_font_ratio_hook(double (*ratio)(t_symbol *font, double size));
/* A size of the old file version in today's units: size x 1.333333333333
   / that ratio, or the size itself when the font cannot be made. */
double jpatcher_convertoldfontsize(t_symbol *font, double size);

/* ---- Parameters ---- */
/* What the parameter library, above this one, does for documents. */
typedef struct jpatcher_parameter_hooks {
    /* The hub of the patcher's hub holder, made when create is 1; null. */
    t_object *(*get_hub_for_patcher)(t_object *patcher, long create);
    /* The mapping table from, and into, a patcher dictionary. */
    t_kernel_err (*map_fromdictionary_direct)(t_object *patcher, struct dictionary *d, long onlyexisting);
    t_kernel_err (*map_appendtodictionary)(t_object *patcher, struct dictionary *d);
    /* The snapshot list of a patcher that owns its load: the patcher, the
       list's name, the patcher's class name, the payload types and the
       patcher dictionary being read (or null). */
    t_object *(*snapshotlist_setup)(t_object *patcher, t_symbol *name, t_symbol *classname, long count,
                                    t_symbol **types, struct dictionary *d, long autosave);
    /* Single changes of the mapping table, recorded by the controller. */
    t_kernel_err (*map_docreate_direct)(t_object *patcher, struct dictionary *mapinfo);
    t_kernel_err (*map_dodelete_direct)(t_object *patcher, struct dictionary *mapinfo);
    t_kernel_err (*map_doupdate_direct)(t_object *patcher, struct dictionary *old, struct dictionary *made);
    /* The hub's parameter banks, read and changed by the controller. */
    long (*banks_getbankcount)(t_object *hub);
    t_symbol *(*banks_getbankname)(t_object *hub, long n);
    void (*banks_getbankparamnames)(t_object *hub, long n, long count, t_atom *atoms);
    t_atom_long (*banks_newbank_fromcontroller)(t_object *hub, t_object *box, long index, t_symbol *name,
                                                long count, t_atom *atoms);
    t_atom_long (*banks_editbank_fromcontroller)(t_object *hub, t_object *box, long index, t_symbol *name,
                                                 long count, t_atom *atoms);
    t_atom_long (*banks_deletebank_fromcontroller)(t_object *hub, t_object *box, long index);
    /* The parameter of that long name among the patcher's; null. */
    t_object *(*get_param_object)(t_object *patcher, t_symbol *longname);
    /* The patcher's snapshot list: its current snapshot restored after the
       load bang (1 when it was), written into the patcher dictionary, given
       the patcher's new name after a save, told of a changed value, emptied
       with its files when a never-saved patcher goes, and the files it
       uses added to a file-usage buffer. */
    long (*snapshotlist_initial_restore)(t_object *list);
    void (*snapshotlist_appendtodictionary)(t_object *list, struct dictionary *d);
    void (*snapshotlist_rewriteorigin)(t_object *list, t_symbol *origin);
    void (*snapshotlist_devalidate)(t_object *list);
    void (*snapshotlist_deleteallsnapshots)(t_object *list);
    void (*snapshotlist_fileusage)(t_object *list, void *usage);
} t_jpatcher_parameter_hooks;
void jpatcher_set_parameter_hooks(const t_jpatcher_parameter_hooks *hooks);
/* The entries set; never null (an empty table before the parameters start). */
const t_jpatcher_parameter_hooks *jpatcher_get_parameter_hooks(void);
/* The outermost patcher of the patcher's plug device, else the top-level
   patcher: the one whose hub serves the patcher's parameters. */
t_object *jpatcher_get_hubholder(t_object *patcher);
/* The plug device ("##plugdevice##") of the patcher's hub holder, or null:
   the outside host device the patcher runs in. */
void jpatcher_get_plugdevice(t_object *patcher, t_object **device);
/* The parameter hub of the patcher's hub holder, or null (none is made). */
t_object *jpatcher_gethub(t_object *patcher);
/* Whether the patcher runs inside the plug-in wrapper (its plug device is
   a "vyltilde_plugdevice"). */
long jpatcher_is_in_vyltilde(t_object *patcher);

/* ---- Walking the tree ---- */
/* Patcher walk flags. */
/* Calls fn on the patcher and every subpatcher below it; *result is the
   patcher's own stopping answer, 1 when a subpatcher stopped the walk,
   else 0.  Answers 0. */
t_kernel_err jpatcher_traverse_flags(t_object *patcher, t_jpatcher_traverse_fn fn, void *arg, long *result,
                                     long flags);
t_kernel_err jpatcher_traverse(t_object *patcher, t_jpatcher_traverse_fn fn, void *arg, long *result);
/* Pre-order, each patcher once per table (keyed by patcher id; the caller
   owns it). */
t_kernel_err jpatcher_traverseunique(t_object *patcher, t_jpatcher_traverse_fn fn, void *arg,
                                     struct hashtab *table, long *result);
/* Calls fn for each box (newest first) or its object; *result is the box
   that answered non-zero (the outer box for a hit in a subpatcher), else
   null.  Answers the patcher when the call on itself (flag 16) stopped. */
t_object *jpatcher_iterate(t_object *patcher, t_jpatcher_iterate_fn fn, void *arg, long flags,
                           t_object **result);
/* Clears the visited mark of the patcher and every subpatcher. */
void jpatcher_traverseclear(t_object *patcher);

/* ---- Load, close and free bangs ---- */
/* "loadbang" to the boxes, once per main-queue pass: "preset" objects,
   then the others, then "loadbang", "loadmess" and "patcherargs". */
void jpatcher_loadbang(t_object *patcher);
/* "closebang" to the objects of this patcher's boxes (no subpatchers). */
void jpatcher_closebang(t_object *patcher);
/* "freebang" to the objects of the tree, innermost first; nothing when an
   ancestor is being freed. */
void jpatcher_freebang(t_object *patcher);
/* "savebang" to the objects of the tree, innermost first, once the
   patcher's file has been written. */
void jpatcher_savebang(t_object *patcher);
/* Readies the tree's parameters before its load bangs. */
void jpatcher_loadbang_parameter(t_object *patcher);
/* Whether a patcher-load context of the patcher's top-level patcher is open
   on this thread. */
long jpatcher_in_toplevel_load(t_object *patcher);
/* Whether any patcher-load context is open on this thread. */
long jpatcher_loading_eventcontext(void);

/* ---- The load-bang queue ---- */
/* The patcher puts itself at the head of the queue at the end of its
   construction and takes itself out when freed.  The built-in objects'
   queue takes these calls over with jpatcher_set_loadbang_hooks. */
void jpatcher_set_loadbang_hooks(const t_jpatcher_loadbang_hooks *hooks);

/* 1 when the patcher or a patcher nested in it changed since it was last
   saved: its undo history's top serial differs from the saved one. */
long jpatcher_getdirty(t_object *patcher);
/* The undo history's top serial number of a patcher.  Until one is set,
   each jpatcher_updatedirty counts as one edit. */
void jpatcher_set_topserial_hook(t_atom_long (*topserial)(t_object *patcher));
/* Scripting names ("varname"), unique within a patcher. */
t_object *jpatcher_getnamedbox(t_object *patcher, t_symbol *name);
/* Every scripting name as a new symbol array the caller frees. */
t_kernel_err jpatcher_getboxnames(t_object *patcher, long *count, t_symbol ***names);
/* The queued follow-ups of a box getting or losing a name: the patcher's
   "pvar" objects are sent "connectsym" or "disconnectsym" with it; after
   connecting, the patcher's clients are notified "varname_set". */
void jpatcher_varname_set(t_object *patcher, t_symbol *name);
void jpatcher_varname_unset(t_object *patcher, t_symbol *name);
/* A name path cut at runs of ':' ("a::b::x"; a leading "::" stands for
   "global") as a new null-terminated array the caller frees; the number
   of parts.  More than 255 parts, or a part of 512 characters or more:
   no parts. */
long jpatcher_namepath_symarray_new(t_symbol *name, t_symbol ***parts);
/* The named box; "name.N" on a box holding a "poly~" also gives its
   instance N (from 1) in *instance. */
t_object *jpatcher_getnamedbox_ex(t_object *patcher, t_symbol *name, t_object **instance);
t_object *jpatcher_getboxfromid_ex(t_object *patcher, t_symbol *id, t_object **instance);
t_object *jpatcher_resolvebox_symarray_ex(t_object *patcher, t_symbol **parts, t_symbol **attribute,
                                                     t_object **owner);
/* The box's object when it is a patcher, else its subpatcher at index. */
t_object *jpatcher_subpatcherfrombox_withindex(t_object *box, long index);
/* Box paths: box ids joined by "::" from the top-level patcher down. */
t_symbol *jpatcher_get_boxpath(t_object *patcher);
t_object *jpatcher_resolvebox_boxpath_symarray(t_object *patcher, t_symbol **parts);
/* A new read-only moniker naming a box, a line, a patcher or an object
   held by a box; null for anything else.  The caller frees it. */
struct dictionary *jpatcher_monikerforobject(t_object *patcher, t_object *object);
/* What the moniker names, or null; an object that is not a dictionary is
   its own answer. */
t_object *jpatcher_objectformoniker(t_object *patcher, t_object *moniker);
/* 1 when the two monikers (or box atoms) name the same thing. */
long jpatcher_comparemonikers(t_object *patcher, t_object *a, t_object *b);
long jpatcher_compareboxatoms(t_object *patcher, t_atom *a, t_atom *b);
/* Looks for the patcher's file again along the search path; 1 when it
   was found in a folder other than `folder` (the patcher's reaction is
   queued), else 0. */
long jpatcher_resolvepath(t_object *patcher, short folder);
/* ---- Temporary marks and connection queries ---- */
/* The per-box steps of a walk: the patcher and a counter. */
typedef struct jpatcher_tempstate {
    t_object *patcher;
    long count;
} t_jpatcher_tempstate;
/* Mark levels: the first uses bit 1, each nested one twice the previous,
   up to 64 (a deeper push is refused with an error, and its pop changes
   nothing).  Marking without an open level is an internal fault. */
void jpatcher_box_pushtemp(t_object *patcher);
void jpatcher_box_poptemp(t_object *patcher);
/* The current mark bit; 0 with no level open. */
uint64_t jpatcher_box_currenttemp(t_object *patcher);
void jpatcher_box_cleartemp(t_object *patcher);
/* Marks the boxes the atoms name (ids, monikers or boxes). */
void jpatcher_box_marktemp(t_object *patcher, long argc, t_atom *argv);
void jpatcher_box_settemp(t_object *patcher, t_object *box, long on);
long jpatcher_box_checktemp(t_object *patcher, t_object *box);
void jbox_cleartemp(t_object *box, t_jpatcher_tempstate *state);
void jbox_counttemp(t_object *box, t_jpatcher_tempstate *state);
/* The one-level mark of lines: set for each line a moniker names. */
void jpatcher_patchline_marktemp(t_object *patcher, long argc, t_atom *argv);
void jpatchline_cleartemp(t_object *line);
void jpatchline_counttemp(t_object *line, long *count);
long jpatchline_checktemp(t_object *line);
t_kernel_err jpatcher_getfullyconnectedlines(t_object *patcher, long argc, t_object **boxes, long *count,
                                                        t_atom **lines);
t_kernel_err jpatcher_getinletlines(t_object *patcher, long argc, t_object **boxes, long *count,
                                               t_atom **lines);
t_kernel_err jpatcher_getoutletlines(t_object *patcher, long argc, t_object **boxes, long *count,
                                                t_atom **lines);
t_kernel_err jpatcher_getboxconnectioncounts(t_object *patcher, t_object *box, long *in, long *out);
/* The boxes and every box reachable from them along lines, each once, in
   box-list order, as a new block of object atoms.  Uses the mark words
   itself: not for use while a mark level is open. */
t_kernel_err jpatcher_findconnected(t_object *patcher, long argc, t_object **boxes, long *count,
                                               t_atom **found);
/* Marks (1) every unmarked box reachable from the box; the number marked. */
long jpatcher_markconnected(t_object *patcher, t_object *box);
void jpatchline_updateifconnected_func(t_object *line, t_object *box);
void jpatchline_updateifboxmarked_func(t_object *line);
/* "linechanged" to the views for every line. */
void jpatcher_updatelines(t_object *patcher);
void jpatcher_freeifconnected_func(t_object *line, t_object *box);
void jpatcher_freelineifattached(t_object *line, t_object *object);
/* 1 when a holding box outwards from the patcher (only the nearest one
   with nearestonly) is of the class. */
long jpatcher_containedwithin(t_object *patcher, t_symbol *classname, long nearestonly);
/* The dependencies the patcher's author declared: -1 when the same one
   (equal name, and type 0 or equal) is there already. */
long jpatcher_adddependency(t_object *patcher, t_symbol *name, uint32_t type);
long jpatcher_getnumdependencies(t_object *patcher);
long jpatcher_getdependencyat(t_object *patcher, long index, t_symbol **name, uint32_t *type);
/* Takes the record at the index out; 0, or -1 when there is none. */
long jpatcher_removedependencyat(t_object *patcher, long index);
/* The document key "dependency_cache": the files the patcher's tree uses
   (written for the outermost patcher only). */
void jpatcher_doappenddependencycachetodictionary(t_object *patcher, struct dictionary *d, long skipimplicit);
/* The document key "dependencies", written when there are any, and read
   (replacing the list) by every document. */
void jpatcher_savedependencies(t_object *patcher, struct dictionary *d);
void jpatcher_restoredependencies(t_object *patcher, struct dictionary *d);
/* The document key "project": the embedded project of a device patcher. */
void jpatcher_appendprojecttodictionary(t_object *patcher, struct dictionary *d);
/* Lets go of the patcher's project, freeing it when it is embedded. */
void jpatcher_freeownproject(t_object *patcher);
/* A new top-level patcher joins the project of the current event; the
   patcher of a device file being loaded gets the device's own project
   from its document's "project" entry (null: none there) through the
   hook the start-up fills. */
void jpatcher_joinproject(t_object *patcher, struct dictionary *d);
void jpatcher_set_device_project_hook(t_object *(*make)(t_object *patcher, struct dictionary *d));
/* Unfreezes a frozen device's collective into its project's folder (the
   start-up's collectives do it); a device patcher asks for it once its
   load is over. */
void jpatcher_set_device_unfreeze_hook(long (*unfreeze)(t_object *collective, t_object *patcher, t_object *project));
/* Appends the entries the box was read with that nothing here reads, so a
   copy of the box written elsewhere (an undo record) keeps them too. */
void jpatcher_box_appendunread(t_object *box, struct dictionary *d);
/* Brings the box's object to a changed object default when the object is
   of the default's class and its attribute takes its default by name. */
void jpatcher_box_updatedefaultvalue(t_object *box, struct defaults_change *change);
/* Appends {"patcher": document} to d; -1 for a null dictionary. */
t_atom_long jpatcher_appendtodictionary(t_object *patcher, struct dictionary *d);
/* "boxes" with only the given boxes, oldest first; "lines" with only the
   given lines, newest first. */
void jpatcher_appendboxestodictionary(t_object *patcher, struct dictionary *d, long count,
                                                 t_object **boxes);
void jpatcher_appendlinestodictionary(t_object *patcher, struct dictionary *d, long count,
                                                 t_object **lines);
/* A new block of count atoms: a {"patchline": L} dictionary for each atom
   naming a line of the patcher (object or moniker), others left empty. */
t_atom_long jpatcher_linestodictionaries(t_object *patcher, long count, t_atom *atoms, t_atom **out);
void jpatcher_appendappversiontodictionary(struct dictionary *d);
void jpatcher_appendclassnamespacetodictionary(t_object *patcher, struct dictionary *d);
void jpatcher_boxstyles_appendtodictionary(t_object *patcher, struct dictionary *d);
/* The view whose save is under way; the next write clears it. */
void jpatcher_set_savingview(t_object *patcher, t_object *view);
/* Byte order of signed bytes, a prefix first: < 0 when a comes first. */
long jpatcher_string_cmpfn(const char *a, const char *b);
/* Sorts the keys of every box and line entry, and the lines by their
   ends, subpatchers included; 0, or -1 when something was not sortable. */
t_kernel_err jpatcher_sortdictionary(struct dictionary *document);
/* Saves the document to the file `name` in folder `path` (flags bit 0: a
   subpatcher without a file saves the ancestor that owns one).  The file
   is replaced whole or not at all; 0, or the error, which is posted. */
t_atom_long jpatcher_saveto(t_object *patcher, t_object *view, const char *name, short path,
                                       long flags);
/* The document's text into the handle. */
t_atom_long jpatcher_savetohandle(t_object *patcher, char **handle);

/* Pastes a copy of every box and line of the source patcher. */
t_kernel_err jpatcher_pastefrompatcher(t_object *patcher, t_object *source);
/* ---- Showing a patcher ---- */
/* Shows the patcher: a window view ("patcherview") made when it has none,
   the messages kept for its showing replayed in order, views moved onto a
   display when `correct` is 1, "vis" told; the first view. */
t_object *jpatcher_vis_imp(t_object *patcher, long correct);
/* Keeps a message to the patcher itself for its next showing. */
void jpatcher_appendvismessage(t_object *patcher, t_symbol *selector, long argc, t_atom *argv);
/* The first view (flags 1: visible only, 2: with a frame, 4: else ask the
   parent patcher), or null. */
t_object *jpatcher_getview(t_object *patcher, long flags);
long jpatcher_canbevisible(t_object *patcher);
/* The placeholder box "juibogus" for a box of that class that could not
   be made, from a copy of its dictionary (or none), marked as such; the
   error "no such object" is posted on it.  Null when none results. */
t_object *jpatcher_makejuibogus(t_object *patcher, t_symbol *classname, struct dictionary *d);
/* ---- Searching boxes ---- */
/* Flags: 1 class names, 2 box texts, 4 scripting names, 0x10000 case
   matters, 0x20000 the whole text must match.  Boxes of the patcher
   itself come back as their ids (*found, *count); boxes of subpatchers
   count for their patcher (*patchers: id and count pairs, *pcount pairs).
   Both arrays are new memory the caller frees; -1 when an argument is
   missing. */
long jpatcher_find(t_object *patcher, const char *text, long flags, long *count, t_atom **found, long *pcount,
                   t_atom **patchers);
/* At most `maximum` boxes nearest below the box (boxes without inlets only
   with flag 1; classes in `exclude`, ended by the empty symbol, skipped)
   as object atoms in new memory. */
long jpatcher_getneighbors(t_object *patcher, t_object *box, long flags, long maximum, t_symbol **exclude, long *count,
                           t_atom **atoms);
/* A box made while its patcher had no visible view waits with its
   layout: this lays it out once (the text layout kept from its document,
   then the size rules of both rectangles); nothing for a box laid out. */
void jpatcher_update_box_before_vis(t_object *box);
/* Called by a view just before it shows: every box waiting is laid out. */
void jpatcher_update_boxes_before_vis(t_object *patcher);
/* The title when set (*is_title 1), else the name. */
t_symbol *jpatcher_get_windowtitle(t_object *patcher, long *is_title);
/* The name without a document suffix, else the title, else "patcher";
   the buffer holds at least 512 bytes. */
void jpatcher_namestring(t_object *patcher, char *buffer);

/* What the help and reference entry points ask of higher layers, filled
   at start-up: the object-name table's help name of a class (non-zero
   when it has one), the reference page a class name maps to (null: the
   name itself), showing a reference page, and opening a help patcher
   found on the search path (one already open comes forward; null when it
   could not be opened).  Empty: the class names stand for themselves, no
   page is shown and no help patcher opens. */
typedef struct jpatcher_help_hooks {
    short (*helpname)(char *out, t_symbol *classname);
    t_symbol *(*refpage_name)(t_symbol *classname);
    void (*show_refpage)(t_symbol *page);
    t_object *(*open_help)(const char *filename, short path);
} t_jpatcher_help_hooks;
void jpatcher_set_help_hooks(const t_jpatcher_help_hooks *hooks);
const t_jpatcher_help_hooks *jpatcher_get_help_hooks(void);

/* The interface classes' start-up: jpatcher_api_init runs it once.  The
   order and the initialisers belong to the start-up. */
void jpatcher_set_api_init_hook(void (*run)(void));
/* The patcher layer's own classes: "jpatcher" with its class factory,
   "jpatchline". */
void jpatcher_initclass(void);
void jpatchline_initclass(void);
/* The "clipboard" class, the patcher model's view of the system clipboard;
   a text window for plain clipboard text opens through the hook, which
   makes the window with the title and pastes the clipboard into it (none:
   no window opens). */
void clipboard_initclass(void);
void clipboard_set_texteditor_hook(void (*open)(t_symbol *title));

/* What showing needs of higher layers, filled at start-up: loading a
   document file, the old-font map and font numbers of old documents, the
   two outlets of the "thispatcher" object being served, and the names of
   untitled windows. */
typedef struct jpatcher_showing_hooks {
    t_object *(*fileload)(char *name, short path);
    t_symbol *(*fontmap)(t_symbol *name);  /* null: no mapping */
    long (*fontnumber)(t_symbol *name);    /* 65535: no such font */
    void *(*thispatcher_outlet)(void);
    void *(*thispatcher_pathoutlet)(void);
    t_symbol *(*nextuntitled)(void); /* the next untitled window name */
} t_jpatcher_showing_hooks;
void jpatcher_set_showing_hooks(const t_jpatcher_showing_hooks *hooks);

/* A new untitled patcher, unlocked and shown, its load bangs run. */
t_object *jpatcher_newdefault(void);

/* The patcher of a panel or popup the system builds: made from the
   attributes (which stay the caller's), without scroll bars, locked when
   asked; null when none can be made. */
t_object *jpatcher_new_panel(struct dictionary *attributes, long locked);

/* Unfreezing a frozen device's patcher: its collective writes the files
   it carries out where they can be edited (the start-up's hook, filled at
   start-up; without it nothing happens).  A device patcher made from a
   frozen device asks for it once its load is over.  -1 when the patcher
   has no collective or the unfreeze was refused. */
long jpatcher_unfreeze(t_object *patcher);
void jpatcher_set_unfreeze_hook(long (*unfreeze)(t_object *collective, t_object *patcher));
/* "resolveconflicts" opens the window of the conflicts between a frozen
   device's collective and the disk (the projects' window, whose library
   fills the hook; without it nothing happens). */
void jpatcher_set_resolveconflicts_hook(void (*show)(t_object *patcher));

VYL_EXTERN_C_END

#ifdef __cplusplus
#include <vector>
/* Every patcher that lives and has no parent, windowed or not. */
std::vector<t_object *> jpatcher_toppatchers();
#endif

#ifdef __cplusplus
#include <vector>

namespace vyl::patcher {

/* The patcher's "arguments" (empty when it has none), read once a paste
   while one makes the patcher's boxes. */
std::vector<t_atom> patcher_arguments(t_object *patcher);

/* Whether the patcher's object boxes are tall ("tallnewobj"), read once a
   paste like its arguments. */
bool patcher_tallnewobj(t_object *patcher);

} // namespace vyl::patcher
#endif

#endif
