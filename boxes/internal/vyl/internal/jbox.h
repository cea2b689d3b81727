/*
 * The internal side of vyl/jbox.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_JBOX_H
#define VYL_INTERNAL_JBOX_H

#include "vyl/jbox.h"
#include "vyl/types.h"

#include <stddef.h>

VYL_EXTERN_C_BEGIN

/* ---- Accessors ---- */
void jbox_getrect(t_jbox *b, t_symbol *rectname, t_rect *rect);

/* ---- Rectangles ---- */
t_kernel_err jbox_setrect_fromatoms(t_jbox *b, t_symbol *rectname, long count, t_atom *atoms);
t_kernel_err jbox_setrect(t_jbox *b, t_symbol *rectname, double x, double y, double width,
                          double height);
void jbox_checksize(t_jbox *b, t_symbol *rectname, t_rect *rect);

/* ---- Colours: the box palette of 16 entries ---- */
void jbox_palette_color(long index, t_jrgba *color);
void jbox_legacycolormessage(t_jbox *b, t_symbol *s, long count, t_atom *atoms);

/* ---- Saved form ---- */
void jbox_appendtodictionary(t_jbox *b, struct dictionary *d);
void jbox_appendattributes(t_jbox *b, struct dictionary *d);
long jbox_isdefaultattribute(t_object *object, t_symbol *name);
/* Bracket the saving of many boxes (nested brackets count): meanwhile what
   saving asks of each attribute object is read once, not once per box. */
void jbox_saverun_begin(void);
void jbox_saverun_end(void);

/* ---- Inlets, outlets and sending order ---- */
long jbox_numinlets(t_jbox *b);
long jbox_numoutlets(t_jbox *b);
long jbox_getinletindex(t_jbox *b, void *inlet);
long jbox_getoutletindex(t_jbox *b, void *outlet);
t_atom_long jbox_setinlet(t_jbox *b, t_object *object);
/* -1 when the box is not shown in the view (hidden in a locked view, or
   outside the presentation of a presentation view), else 0. */
long jbox_hiddenforview(t_object *box, t_object *view);
void jbox_getdrawparams(t_jbox *b, t_object *view, t_jboxdrawparams *params);
t_kernel_err jbox_ioplacement(t_jbox *b, t_object *view, long index, t_rect *rect, double *extra,
                              long isoutlet);
/* The placements of the box's first `most` inlets or outlets at once, as
   jbox_ioplacement gives each; how many it wrote. */
long jbox_ioplacements(t_jbox *b, t_object *view, long isoutlet, t_rect *rects, long most);
void jbox_updateinletxpos(t_jbox *b);
double jbox_iowidth(t_jbox *b);
/* Reorders the outlet's connection chain: destinations further right first,
   at equal whole x the lower one first, equal ones newest first. */
void jbox_sort_outlet(t_object *box, struct outlet *outlet);
/* Moves the connection to the destination to the index in the chain when
   every destination it passes is served at the same rank (the order among
   equals is history, which an undo gives back); 1 when it moved. */
long jbox_outlet_placeconnection(t_object *box, struct outlet *outlet, void *destination, long index);
t_object *jbox_inlet_loc(t_object *patcher, void *destination, double *x, double *y);
long jbox_outletcanconnecttoinlet(t_jbox *destination, t_jbox *source, long outlet, long inlet);
long jbox_outletcanconnect(t_jbox *destination, t_jbox *source, long outlet);
long jbox_inletcanconnect(t_jbox *source, t_jbox *destination, long inlet);
long jbox_io_isconnected(t_jbox *b, long index, long isoutlet);
/* A subpatcher's records in the chain of its holding box, ordered by the x
   of the inlet or outlet box inside that feeds each: relink only re-places
   the record; move also re-numbers the holding box's cords, tells the
   views "inletoutlet" and redraws; jbox_inlet and jbox_outlet refresh the
   box's cache first. */
void jbox_inrelink(t_jbox *b, struct inlet *record);
void jbox_outrelink(t_jbox *b, struct outlet *record);
void jbox_moveinlet(t_jbox *b, struct inlet *record);
void jbox_moveoutlet(t_jbox *b, struct outlet *record);
void jbox_inlet(t_jbox *b, struct inlet *record);
void jbox_outlet(t_jbox *b, struct outlet *record);

/* ---- Redraw requests ---- */
/* Stores the kind (1 contents, 2 whole box) as the box's redraw mark and
   sets the patcher's redraw queue element when it has a visible view; any
   thread may ask. */
void jbox_redraw_imp(t_jbox *b, long kind);
/* The mark, cleared: what the patcher's redraw task serves. */
char jbox_takeredrawmark(t_jbox *b);
/* Marks candidate whole when it is another box of b's class. */
void jbox_redrawifpeer(t_jbox *candidate, t_jbox *b);
void jbox_redrawpeers(t_jbox *b);

/* ---- Drawing order: 0, or -1 for a box not in its patcher's list ---- */
long jbox_orderbefore(t_jbox *b, t_object *other);
long jbox_orderafter(t_jbox *b, t_object *other);
long jbox_orderincrement(t_jbox *b);
long jbox_orderdecrement(t_jbox *b);
long jbox_bringtofront(t_jbox *b);
long jbox_bringforward(t_jbox *b);
long jbox_sendtoback(t_jbox *b);
long jbox_sendbackward(t_jbox *b);
long jbox_canmoveforward(t_jbox *b);
long jbox_canmovebackward(t_jbox *b);

/* ---- Appearance and name: stored, and told to the views ---- */
/* The name is made unique in the patcher ("osc" taken gives "osc[1]");
   -1 when a unique form would pass 511 characters. */
t_kernel_err jbox_setname(t_jbox *b, t_symbol *name);
void jbox_setbackground(t_jbox *b, long on);
void jbox_setignoreclick(t_jbox *b, long on);
void jbox_setpresentation(t_jbox *b, long on);

/* ---- Fonts ---- */
/* Sets the four font fields, the text measured before and fitted after;
   attrname (or null) is the attribute that changed. */
void jbox_updatefont(t_jbox *b, t_symbol *attrname, t_symbol *fontname, long face, long justification, double size);
/* At least 4; a document of the older format converts it first. */
void jbox_setfontsize(t_jbox *b, double size);
void jbox_prepareforfontchanges(t_jbox *b);
void jbox_updatesizeafterfontchanges(t_jbox *b);
void jbox_bfont(t_jbox *b, long size, long fontnumber);
void jbox_fontchanged(t_jbox *b, t_symbol *attrname);
/* 0 left, 1 center, 2 right; anything else is 0. */
void jbox_settextjustification(t_jbox *b, long value);

/* ---- Text boxes: sizes in step with the text ---- */
/* Fits the named rectangle to a line count (0: one line when that makes
   the box less than 20 % plus 100 wider). */
void jbox_reline(t_jbox *b, t_symbol *rectname, long count);
void jbox_measuretext(t_jbox *b, t_symbol *rectname, long *lines, double *ratio);
void jbox_fontfixwidth(t_jbox *b, t_symbol *rectname, long lines, double ratio);
/* "bfixwidth": the width fitted to the text, within what the inlets and
   outlets need and what the view shows (600 without a view). */
void jbox_bfixwidth(t_jbox *b, t_symbol *s, long count, t_atom *atoms);
/* "bfixwidth" of a fixed-width box without text: its class's default
   size for the rectangle the arguments choose. */
void jbox_set_to_defaultsize(t_jbox *b, t_symbol *s, long count, t_atom *atoms);
void jbox_settext(t_jbox *b, const char *text);
/* The text layout a document saved with a box: its width fitted to the
   text when `fixwidth`, then each rectangle it shows re-lined to the
   saved line count (the patching one only when the box does not grow both
   ways). */
void jbox_fitsavedlayout(t_jbox *b, long fixwidth, long linecount, long presentation_linecount);

/* ---- Messages every box answers ---- */
/* "message": the first symbol as a message, the rest its arguments, to
   the box's object. */
void jbox_message(t_jbox *b, t_symbol *s, long count, t_atom *atoms);
/* "understands": 1 in answer when the wrapped object has the method named. */
t_kernel_err jbox_understands(t_jbox *b, t_symbol *s, long count, t_atom *atoms, t_atom *answer);
/* "help", "reference" and "openquery": the help, the reference page or the
   method query of the box's object. */
void jbox_help(t_jbox *b, t_symbol *s, long count, t_atom *atoms);
void jbox_reference(t_jbox *b, t_symbol *s, long count, t_atom *atoms);
void jbox_openquery(t_jbox *b, t_symbol *s, long count, t_atom *atoms);
/* "subpatcher": in answer, the wrapped object's subpatcher at the index
   given first, or null. */
t_kernel_err jbox_subpatcher(t_jbox *b, t_symbol *s, long count, t_atom *atoms, t_atom *answer);
t_atom_long jbox_bpupdate(t_jbox *b, void *argument);
void jbox_startprogress(t_jbox *b, void *argument);
void jbox_stopprogress(t_jbox *b);
void jbox_dump(t_jbox *b);
void jbox_dragenter(t_jbox *b);
void jbox_dragexit(t_jbox *b);
void jbox_dragmove(t_jbox *b);
/* Drops on a box (jbox_drop.cpp): the actions it offers, the drop, and
   its drop actions, added to every box class; a box freed leaves a drop
   under way untouched. */
long jbox_acceptsdrag(t_jbox *b, t_object *drag, t_object *view);
void jbox_dragdrop(t_jbox *b, t_object *drag, t_object *view, void *argument, long x, long y);
void jbox_forgetdrop(t_jbox *b);
void jbox_drop_addmessages(t_class *c);
/* ---- The menu a box offers in a locked view ---- */
/* One entry: an item with its id (1, 2, ...: its place in the box's list),
   or a separator (text null). */
typedef struct jbox_menu_entry {
    const char *text; /* UTF-8 */
    long id;
} t_jbox_menu_entry;
/* The menu's font and its colours. */
typedef struct jbox_menu_look {
    t_symbol *fontname;
    double fontsize;
    t_jrgba text, background, highlightedtext, highlightedbackground;
} t_jbox_menu_look;
/* Shows the entries next to the box in the view and answers the chosen
   id, 0 when the menu was dismissed. */
typedef long (*t_jbox_contextmenu_show)(t_object *box, t_object *view, long count, const t_jbox_menu_entry *entries,
                                        const t_jbox_menu_look *look);
/* Popup menus lie above the boxes: the editor gives the call that shows
   one.  Null (the start): no menu shows and nothing is chosen. */
void jbox_set_contextmenu_hook(t_jbox_contextmenu_show show);
/* "boxcontextmenu": the items the box's "locked_contextmenu" method lists,
   shown next to it; the chosen one goes back to that method.  Answers the
   number of items (0: no menu was shown). */
long jbox_boxcontextmenu(t_jbox *b, t_object *view);
/* The notices the box sends itself: a changed attribute repaints it when
   the attribute asks, and some tell the views more.  Always 0. */
t_atom_long jbox_notify(t_jbox *b, t_symbol *sendername, t_symbol *message, void *sender, void *data);

/* ---- What a box holds and how it is named ---- */
/* Where the description finds how many object names a class file holds
   (the object-name table; start-up gives it). */
void jbox_set_objectcount(long (*objectcount)(char *filename));
/* The "bogus" flag: making the box's object failed. */
char jbox_get_bogus(t_jbox *b);
/* The "description" attribute: the class name; "patcher - " or
   "bpatcher - " and the file (else the name) for a subpatcher; a
   placeholder's help name, else "jbogus". */
t_symbol *jbox_getdescription(t_jbox *b);
/* The help name for the namespace ("box": the object's "helpname",
   else the description; others: the text's first word, else the class),
   and in `displayname` the object's "helpdisplayname" or "". */
void jbox_get_helpname_for_namespace(t_jbox *b, t_symbol *name_space, char *name, char *displayname, long size);
long jbox_containsbpatcher(t_jbox *b);
/* Asks the patcher to "replace" the box by the replacement (a box
   dictionary or a box), the replacement first. */
void jbox_swapme(t_jbox *b, t_object *replacement);
/* A button, number, message or attribute control for selector `s` above
   the box, connected to its inlet n; a message with arguments or an
   attribute control opens for editing in the view. */
void jbox_quickref_makeobject(t_jbox *b, t_object *view, long n, t_symbol *s);

/* ---- Hit testing and geometry ---- */
/* Which part of the box the point (canvas coordinates of the view) touches:
   0 nothing, 1 the content, 2 an inlet, 3 an outlet (index written), 7 the
   box as a whole.  Modifier 8 is the Option key. */
void jbox_hittest(t_jbox *b, t_object *view, long modifiers, long *code, long *index, double x, double y);
/* 1 when the point lies near enough to either of the box's rectangles for
   any part of it to be hit; jbox_hittest answers nothing for the others. */
long jbox_withinhitreach(t_jbox *b, double x, double y);
long jbox_intersectsrect(t_jbox *b, t_symbol *rectname, t_rect *rect);
long jbox_intersectspt(t_jbox *b, t_symbol *rectname, t_pt *pt);
t_symbol *jbox_whichviewrect(t_jbox *b, long count, t_atom *atoms, t_object **view);

VYL_EXTERN_C_END

#endif
