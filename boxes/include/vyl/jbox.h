/*
 * The box: the record at the start of every object that sits in a patcher
 * (interface objects, the object box that wraps a non-interface object, the
 * interface classes of plug-ins).  Plug-in classes put their own fields
 * right after it, so its layout is part of the plug-in interface and is
 * pinned down by the asserts at the end.
 *
 * A box class calls jbox_initclass in its set-up, jbox_new and jbox_ready
 * in its constructor and jbox_free in its free function.
 */
#ifndef VYL_JBOX_H
#define VYL_JBOX_H

#include "vyl/atombuf.h"
#include "vyl/jgeometry.h"
#include "vyl/systhread.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct outlet;
struct dll;
struct dictionary;

typedef struct _jbox {
    t_object b_ob;                 /* 0: the inlet slot caches the object's first extra inlet, the outlet slot its first outlet */
    void *b_obex;                  /* 32: the object's extension table */
    t_object *b_patcher;           /* 40 "patcher" */
    t_rect b_patching_rect;        /* 48 "patching_rect" */
    t_rect b_presentation_rect;    /* 80 "presentation_rect" */
    t_symbol *b_name;              /* 112 "varname" */
    t_symbol *b_id;                /* 120 "id" */
    t_object *b_firstin;           /* 128: the wrapped object; null for a box that is its own object */
    t_object *b_textfield;         /* 136 "textfield" */
    t_symbol *b_fontname;          /* 144 "fontname" */
    double b_fontsize;             /* 152 "fontsize" */
    char *b_hint;                  /* 160: owned heap text, or null */
    t_jrgba b_color;               /* 168 "color" */
    void *b_unused200;             /* 200 */
    t_atombuf *b_textatoms;        /* 208: the text as atoms (BOXFLAG_TEXTATOMS) */
    void *b_unused216;             /* 216 */
    char b_redrawmark;             /* 224 */
    char b_hidden;                 /* 225 "hidden" */
    char b_canhilite;              /* 226 "canhilite" */
    char b_background;             /* 227 "background" */
    char b_ignoreclick;            /* 228 "ignoreclick" */
    char b_bogus;                  /* 229: the wrapped object could not be made */
    char b_drawfirstin;            /* 230 "drawfirstin" */
    char b_outline;                /* 231: the box draws its border */
    char b_growy;                  /* 232 "growy" */
    char b_growboth;               /* 233 "growboth" */
    char b_nogrow;                 /* 234 "nogrow" */
    char b_drawinlast;             /* 235 "drawinlast" */
    char b_paintoverchildren;      /* 236 "paintoverchildren" */
    char b_mousedragdelta;         /* 237 "mousedragdelta" */
    char b_presentation;           /* 238 "presentation" */
    char b_drawiolocked;           /* 239: markers shown in locked views too */
    char b_hilitedrag;             /* 240: a drag is over the box */
    char b_backgroundfill;         /* 241 */
    char b_unused242;              /* 242 */
    char b_fontface;               /* 243 "fontface" */
    char b_reserved244[4];         /* 244 */
    char *b_annotation;            /* 248: owned heap text, or null */
    char b_opaque;                 /* 256 "opaque" */
    char b_useimagebuffer;         /* 257 "useimagebuffer" */
    char b_bit17;                  /* 258: copy of box flag bit 17 */
    char b_editactive;             /* 259 "editactive" */
    char b_reserved260[4];         /* 260 */
    t_symbol *b_prototypename;     /* 264 "prototypename" */
    char b_newobjtext;             /* 272: the text was read as object-box text */
    char b_state;                  /* 273: JBOX_STATE_... */
    char b_textjustification;      /* 274 "textjustification" */
    char b_reserved275[5];         /* 275 */
    t_object *b_dropview;          /* 280 */
} t_jbox;

/* Bits of b_state. */
enum {
    JBOX_STATE_READY = 1,      /* jbox_ready has run */
    JBOX_STATE_DEFERRED = 2,   /* made while the patcher had no visible view: layout waits */
    JBOX_STATE_VALIDATING = 4  /* inside jbox_validaterects */
};

/* Box flags, passed to jbox_initclass and jbox_new. */
#define BOXFLAG_DRAWFIRSTIN 0x1LL
#define BOXFLAG_NOBORDER 0x2LL
#define BOXFLAG_DRAWINLAST 0x4LL
#define BOXFLAG_NOGROW 0x10LL
#define BOXFLAG_GROWY 0x20LL
#define BOXFLAG_GROWBOTH 0x40LL
#define BOXFLAG_IGNORECLICK 0x80LL
#define BOXFLAG_CANHILITE 0x100LL
#define BOXFLAG_BACKGROUND 0x200LL
#define BOXFLAG_TEXTFIELD 0x800LL
#define BOXFLAG_MOUSEDRAGDELTA 0x1000LL
#define BOXFLAG_COLOR 0x2000LL
#define BOXFLAG_TEXTATOMS 0x4000LL
#define BOXFLAG_IOWHENLOCKED 0x8000LL
#define BOXFLAG_BGFILL 0x10000LL
#define BOXFLAG_BIT17 0x20000LL
#define BOXFLAG_FONTATTR 0x40000LL
#define BOXFLAG_FIXWIDTH 0x80000LL
#define BOXFLAG_TEXTJUSTIFICATION 0x200000LL
#define BOXFLAG_LEGACYCOLOR 0x400000LL
#define BOXFLAG_CONTAINEDVIEW 0x800000LL
#define BOXFLAG_MULTITOUCH 0x4000000LL

/* The drawing parameters of a box's markers and frame. */
typedef struct _jboxdrawparams {
    float d_inletheight;
    float d_inletvoffset;
    float d_outletheight;
    float d_outletvoffset;
    float d_spare;
    float d_cornersize;
    float d_borderthickness;
    t_jrgba d_bordercolor;
    t_jrgba d_boxfillcolor;
} t_jboxdrawparams;

/* ---- Class set-up and life ---- */
VYL_EXPORT void jbox_initclass(t_class *c, t_atom_long flags);
VYL_EXPORT t_kernel_err jbox_new(t_jbox *b, t_atom_long flags, long argc, t_atom *argv);
VYL_EXPORT void jbox_ready(t_jbox *b);
VYL_EXPORT void jbox_free(t_jbox *b);
VYL_EXPORT void jbox_io(t_jbox *b);
VYL_EXPORT void jbox_iosetup(t_jbox *b, t_object *object);
VYL_EXPORT void jbox_dynlet_begin(t_jbox *b);
VYL_EXPORT void jbox_dynlet_end(t_jbox *b);
VYL_EXPORT void jbox_dynlet_update(t_jbox *b);
/* Line walkers: renumber a line whose destination (source) is the box. */
VYL_EXPORT long jbox_updatelineifattachedtoinlet(t_object *line, t_jbox *b);
VYL_EXPORT long jbox_updatelineifattachedtooutlet(t_object *line, t_jbox *b);
VYL_EXPORT void jbox_processlegacydefaults(t_jbox *b, struct dictionary *d, t_atom_long flags);
VYL_EXPORT void jbox_markattributefrozen(t_jbox *b, t_symbol *name);
/* The text field takes the box's message text again; with the lock asked
   for, read inside the mutex, or without one the box's timer critical
   region. */
VYL_EXPORT void jbox_updatetextfield(t_jbox *b);
VYL_EXPORT void jbox_updatetextfield_lock(t_jbox *b, long uselock, t_systhread_mutex mutex);
VYL_EXPORT void jbox_updatetextfield_lockmutex(t_jbox *b, t_systhread_mutex mutex);
VYL_EXPORT void jbox_updatetextfield_safe(t_jbox *b, long uselock);

/* ---- Accessors ---- */
/* The object a box shows: the wrapped object of an object box, else the box
   itself; null for a null box or an object that is not a box. */
VYL_EXPORT t_object *jbox_get_object(t_object *box);
VYL_EXPORT t_object *jbox_get_patcher(t_object *box);
VYL_EXPORT t_symbol *jbox_get_id(t_object *box);
VYL_EXPORT t_symbol *jbox_get_varname(t_object *box);
VYL_EXPORT t_object *jbox_get_textfield(t_object *box);
VYL_EXPORT char jbox_get_hidden(t_object *box);
VYL_EXPORT char jbox_get_background(t_object *box);
VYL_EXPORT char jbox_get_ignoreclick(t_object *box);
VYL_EXPORT char jbox_get_presentation(t_object *box);
VYL_EXPORT double jbox_get_fontsize(t_object *box);
VYL_EXPORT t_object *jbox_get_nextobject(t_object *box);
/* The ids of the holding boxes from the top-level patcher down and the
   box's own id, joined by "::" ("obj-3::obj-7", "obj-3.2::obj-7" in
   instance 2); the empty symbol for what is not a box. */
VYL_EXPORT t_symbol *jbox_get_boxpath(t_object *box);
VYL_EXPORT t_object *jbox_get_prevobject(t_object *box);
VYL_EXPORT t_kernel_err jbox_get_patching_size(t_object *box, t_size *size);
VYL_EXPORT t_kernel_err jbox_get_presentation_size(t_object *box, t_size *size);
VYL_EXPORT void jbox_set_hintstring(t_object *box, const char *text);
VYL_EXPORT void jbox_set_annotation(t_object *box, const char *text);

/* ---- Flat accessors through the box's attributes ---- */
/* Each reads or writes the attribute of the same name as a message would;
   records answer 0, or -1 and stay as they were; setters answer the
   setter's error.  For a view: its presentation rectangle when the view
   is in presentation, else the patching one (a null view: patching). */
VYL_EXPORT t_kernel_err jbox_get_rect_for_view(t_object *box, t_object *view, t_rect *rect);
VYL_EXPORT t_kernel_err jbox_set_rect_for_view(t_object *box, t_object *view, t_rect *rect);
VYL_EXPORT t_kernel_err jbox_get_rect_for_sym(t_object *box, t_symbol *which, t_rect *rect);
VYL_EXPORT t_kernel_err jbox_set_rect_for_sym(t_object *box, t_symbol *which, t_rect *rect);
/* Sets the rectangle and scales the font size with its height, keeping the
   text's line count; a box without a text field, with "growboth", or whose
   rectangle has no height (before or after) only takes the rectangle. */
VYL_EXPORT t_kernel_err jbox_setrect_scalefontsize(t_object *box, t_symbol *which, t_rect *rect);
VYL_EXPORT t_kernel_err jbox_get_patching_rect(t_object *box, t_rect *rect);
VYL_EXPORT t_kernel_err jbox_set_patching_rect(t_object *box, t_rect *rect);
VYL_EXPORT t_kernel_err jbox_get_presentation_rect(t_object *box, t_rect *rect);
VYL_EXPORT t_kernel_err jbox_set_presentation_rect(t_object *box, t_rect *rect);
VYL_EXPORT t_kernel_err jbox_get_patching_position(t_object *box, t_pt *pos);
VYL_EXPORT t_kernel_err jbox_set_patching_position(t_object *box, t_pt *pos);
VYL_EXPORT t_kernel_err jbox_get_presentation_position(t_object *box, t_pt *pos);
VYL_EXPORT t_kernel_err jbox_set_presentation_position(t_object *box, t_pt *pos);
VYL_EXPORT t_kernel_err jbox_set_patching_size(t_object *box, t_size *size);
VYL_EXPORT t_kernel_err jbox_set_presentation_size(t_object *box, t_size *size);
/* The presentation attribute first, then the patching one; nothing more
   after the first that fails. */
VYL_EXPORT t_kernel_err jbox_set_rect(t_object *box, t_rect *rect);
VYL_EXPORT t_kernel_err jbox_set_position(t_object *box, t_pt *pos);
VYL_EXPORT t_kernel_err jbox_set_size(t_object *box, t_size *size);
VYL_EXPORT t_symbol *jbox_get_vylclass(t_object *box);
VYL_EXPORT t_kernel_err jbox_set_hidden(t_object *box, char hidden);
VYL_EXPORT t_symbol *jbox_get_fontname(t_object *box);
VYL_EXPORT t_kernel_err jbox_set_fontname(t_object *box, t_symbol *name);
VYL_EXPORT t_kernel_err jbox_set_fontsize(t_object *box, double size);
VYL_EXPORT t_kernel_err jbox_get_color(t_object *box, t_jrgba *color);
VYL_EXPORT t_kernel_err jbox_set_color(t_object *box, t_jrgba *color);
VYL_EXPORT t_symbol *jbox_get_hint(t_object *box);
VYL_EXPORT t_kernel_err jbox_set_varname(t_object *box, t_symbol *name);
VYL_EXPORT char jbox_get_canhilite(t_object *box);
VYL_EXPORT t_kernel_err jbox_set_background(t_object *box, char on);
VYL_EXPORT t_kernel_err jbox_set_ignoreclick(t_object *box, char on);
VYL_EXPORT char jbox_get_drawfirstin(t_object *box);
VYL_EXPORT char jbox_get_outline(t_object *box);
VYL_EXPORT t_kernel_err jbox_set_outline(t_object *box, char on);
VYL_EXPORT char jbox_get_growy(t_object *box);
VYL_EXPORT char jbox_get_growboth(t_object *box);
VYL_EXPORT char jbox_get_nogrow(t_object *box);
VYL_EXPORT char jbox_get_drawinlast(t_object *box);
VYL_EXPORT char jbox_get_mousedragdelta(t_object *box);
VYL_EXPORT t_kernel_err jbox_set_mousedragdelta(t_object *box, char on);
/* The hint and annotation texts, empty when none is set. */
VYL_EXPORT const char *jbox_get_hintstring(t_object *box);
VYL_EXPORT const char *jbox_get_annotation(t_object *box);
/* Kept for old plug-ins: no longer supported. */
VYL_EXPORT char jbox_get_hinttrack(t_object *box);
VYL_EXPORT t_kernel_err jbox_set_hinttrack(t_object *box, char on);
/* Whether the box answers "understands" for the selector with non-zero. */
VYL_EXPORT long jbox_get_understanding(t_object *box, t_symbol *selector);
/* The box's auto-completion, when auto-completion is switched on. */
VYL_EXPORT t_object *jbox_get_autocompletion(t_object *box);
VYL_EXPORT void jbox_set_prototypename(t_object *box, t_symbol *name);
/* The box's "dragtarget" answer, else its object. */
VYL_EXPORT t_object *jbox_get_dragtarget(t_object *box, long flag);

/* ---- Rectangles ---- */
VYL_EXPORT void jbox_validaterects(t_jbox *b);

/* ---- Colours: the box palette of 16 entries ---- */
/* Colour 1 is white, colours 2 to 16 are entries 1 to 15; other indices
   give white too. */
VYL_EXPORT void set_jrgba_from_boxcolor_index(long index, t_jrgba *color);
/* The fixed table's entry 0 to 47 (alpha 1); other indices leave color. */
VYL_EXPORT void set_jrgba_from_palette_index(long index, t_jrgba *color);
/* The box palette's first index holding the colour, else -1. */
VYL_EXPORT long get_boxcolor_index_from_jrgba(const t_jrgba *color);
/* Entry 0 to 47 of the fixed table and 0 to 15 of the box palette, in
   16-bit channels; other indices leave color as it was. */
VYL_EXPORT void palette_getcolor(void *unused, long index, RGBColor *color);
VYL_EXPORT void box_getcolor(void *unused, long index, RGBColor *color);
/* The first box palette index 0 to 15 holding the colour, else -1. */
VYL_EXPORT long boxcolor_rgb2index(const RGBColor *color);

/* ---- Inlets, outlets and sending order ---- */
VYL_EXPORT void *jbox_getinlet(t_jbox *b, long index);
VYL_EXPORT void *jbox_getoutlet(t_jbox *b, long index);

/* ---- Appearance and name: stored, and told to the views ---- */
VYL_EXPORT void jbox_redraw(t_jbox *b);
/* Marks only the box's contents for repaint; of requests before the
   repaint, the last decides. */
VYL_EXPORT void jbox_redrawcontents(t_jbox *b);
/* Asks the patcher to give the box the keyboard focus. */
VYL_EXPORT void jbox_grabfocus(t_jbox *b);

VYL_EXTERN_C_END

#ifdef __cplusplus
#define VYL_JBOX_ASSERT(cond, text) static_assert(cond, text)
#else
#define VYL_JBOX_ASSERT(cond, text) _Static_assert(cond, text)
#endif
VYL_JBOX_ASSERT(sizeof(t_jbox) == 288, "box record is 288 bytes");
VYL_JBOX_ASSERT(offsetof(t_jbox, b_obex) == 32 && offsetof(t_jbox, b_patcher) == 40, "box: extension, patcher");
VYL_JBOX_ASSERT(offsetof(t_jbox, b_patching_rect) == 48 && offsetof(t_jbox, b_presentation_rect) == 80,
                "box rectangles");
VYL_JBOX_ASSERT(offsetof(t_jbox, b_id) == 120 && offsetof(t_jbox, b_color) == 168, "box id and colour");
VYL_JBOX_ASSERT(offsetof(t_jbox, b_textatoms) == 208 && offsetof(t_jbox, b_hidden) == 225, "box text atoms");
VYL_JBOX_ASSERT(offsetof(t_jbox, b_fontface) == 243 && offsetof(t_jbox, b_annotation) == 248, "box font face");
VYL_JBOX_ASSERT(offsetof(t_jbox, b_prototypename) == 264 && offsetof(t_jbox, b_state) == 273, "box state");
VYL_JBOX_ASSERT(offsetof(t_jbox, b_dropview) == 280, "drop view is last");
#undef VYL_JBOX_ASSERT

#endif
