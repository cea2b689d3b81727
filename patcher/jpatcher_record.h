/*
 * The patcher record and the helpers the patcher's files share.  The
 * record is private to this folder: everyone else reaches a patcher
 * through jpatcher.h and the class's messages and attributes.
 */
#ifndef VYL_PATCHER_JPATCHER_RECORD_H
#define VYL_PATCHER_JPATCHER_RECORD_H

#include <atomic>
#include <functional>
#include <vector>

#include "vyl/internal/hashtab.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/linklist.h"
#include "jpatcher_itemlist.h"

struct dictionary;

struct t_jpatcher {
    t_object p_ob;
    t_hashtab *p_obex;
    vyl::patcher::ItemList *p_boxes; /* stacking order: index 0 the back */
    t_atom_long p_unlinks;   /* boxes that left p_boxes so far (walks re-check after one) */
    t_object *p_leaving;     /* the box "remove" has announced and is freeing */
    void *p_takenout;        /* boxes "remove" took out of p_boxes ahead of their free (jpatcher_remove.cpp) */
    vyl::patcher::ItemList *p_lines; /* newest first */
    t_linklist *p_views;     /* oldest first */
    t_object *p_box;         /* holding box, "box" */
    t_atom_long p_loadserial;
    t_object *p_nextloadbang;
    t_rect p_defrect;
    t_symbol *p_title;
    t_symbol *p_name;
    t_symbol *p_filename;
    short p_path;
    t_atom_long p_nextboxnumber;
    t_jrgba p_locked_bgcolor;
    t_jrgba p_editing_bgcolor;
    t_jrgba p_default_plcolor;
    t_jrgba p_default_sigplcolor;
    t_jrgba p_default_matrixplcolor;
    t_jrgba p_default_multichannelplcolor;
    t_jrgba p_locked_iocolor;
    t_jrgba p_unlocked_iocolor;
    unsigned p_owncolors;    /* a bit per colour attribute set other than by the object defaults */
    t_object *p_controller;
    t_hashtab *p_names;      /* varname -> box, not owned */
    void *p_boxids;          /* box id -> box of every linked box (jpatcher_boxids.cpp) */
    struct dictionary *p_renames; /* asked id -> given id while a paste is open */
    t_object *p_creatingpatcher;
    t_object *p_creatingbox;
    t_object *p_lastbox;
    t_object *p_lastline;
    char p_hidenext;
    char p_freeing;
    char p_locked;
    char p_noedit;
    char p_abstraction;
    char p_cansave;
    char p_bglocked;
    char p_compiled;
    char p_freed;
    char p_presentation;
    char p_enablehscroll;
    char p_enablevscroll;
    char p_openinpresentation;
    char p_toolbarvisible;
    char p_editedabstraction;
    char p_gridonopen;
    char p_gridsnaponopen;
    char p_importing;
    char p_awaitingpop; /* made from old-form arguments, its "pop" still to come */
    char p_converted;
    char p_save_frozen_text;
    char p_showrootpatcherontab;
    char p_lockededit;
    char p_statusbarvisible;
    char p_showcpuusage;
    char p_ishelpfile;
    char p_constructing;
    char p_newviewdisabled;
    char p_workspacedisabled;
    char p_isolateaudio;
    char p_lefttoolbarpinned;
    char p_toptoolbarpinned;
    char p_righttoolbarpinned;
    char p_bottomtoolbarpinned;
    char p_toolbars_unpinned_last_save;
    char p_tallnewobj;
    char p_objectsnaponopen;
    char p_helpsidebarclosed;
    char p_assistshowspatchername;
    char p_enabletransparentbgwithtitlebar;
    char p_imprint;
    t_object *p_assoc;
    double p_gridsize[2];
    double p_inletparams[2];
    double p_inlettargetwidth;
    double p_inletscaleratio;
    double p_inletextra;
    double p_drawparams[7];  /* inlet height, inlet offset, outlet height, outlet offset, spare, corner, border */
    t_jrgba p_bordercolor;
    t_jrgba p_bodycolor;
    t_atom_long p_boxanimatetime;
    t_symbol *p_toolbarid;
    t_symbol *p_fontname;
    double p_fontsize;
    t_atom_long p_fontface;
    t_symbol *p_globalpatchername;
    t_symbol *p_patcherid;
    t_object *p_collective;
    t_linklist *p_pvars;
    t_symbol *p_defaultfocusbox;
    double p_inletinset;
    t_rect p_openrect;
    t_atom_long p_fileversion;
    double p_zoomfactor;
    double p_devicewidth;
    double p_deviceheight;
    t_symbol *p_classnamespace;
    t_object *p_project;
    char p_ownsproject; /* the project is embedded: written and freed with the patcher */
    t_symbol *p_description;
    t_symbol *p_digest;
    t_symbol *p_tags;
    t_object *p_saver;
    t_symbol *p_subpatcher_template;
    t_symbol *p_boxidprefix;
    t_linklist *p_newobjects; /* the new-objects log while one is open */
    t_pt p_offset;            /* paste offset */
    double p_scale;           /* of every box's rectangles, 1 to 10 */
    double p_fontscale;       /* of every box's font size, 1 to 10 */
    char p_outlinedcords;     /* cords drawn as outlines */
    double p_cordwidth;
    double p_curveheight;     /* of curved cords, relative */
    std::atomic<t_atom_long> p_visibleviews; /* other threads read it while views show and hide */
    void *p_lineindex;        /* the lines by box (jpatcher_lineindex.h) */
    char p_visited;           /* walk mark, cleared by "traverseclear" */
    char p_bulkupdate;        /* between jpatcher_beginbulkupdate and jpatcher_finishbulkupdate */
    void *p_bulkmoved;        /* the boxes moved during a bulk update (jpatcher_notify.cpp) */
    struct qelem *p_redrawq;  /* drains the boxes' spooled redraws */
    uint64_t p_tempmark;      /* current mark bit, 0 with no level open */
    t_atom_long p_refusedpushes; /* mark levels refused past the 64th, still to be popped */
    void *p_marks;            /* box -> mark word (jpatcher_marks.cpp) */
    t_atom_long p_markcount;  /* boxes jpatcher_markconnected marked */
    t_linklist *p_boxlisteners; /* made with the first listener */
    t_object *p_savingview;   /* the view that asked for the save under way */
    short p_savefolder;       /* the folder a save under way writes to, or 0 */
    t_atom_long p_editserial; /* edits announced, while no undo history gives serials */
    t_atom_long p_savedserial; /* the top undo serial at the last save */
    void *p_vismessages;      /* messages kept for the next showing (jpatcher_vis.cpp) */
    t_atom_long p_linecount;  /* "window" "linecount" of old text documents */
    t_symbol *p_legacyfontname; /* "window" "setfont" of old text documents */
    int16_t p_legacyfontnumber;
    double p_legacyfontsize;
    t_symbol *p_oldfilename;  /* full file name of an old text document */
    char p_dragging;          /* a view drags boxes (two or more views) */
    t_linklist *p_toolbaradditions; /* toolbar item symbols, made on first use */
    t_linklist *p_toolbarexclusions;
    t_object *p_tab;          /* its own tab record, made when first asked to show on a tab */
    t_linklist *p_tabs;       /* the tabs it hosts, in order; null while it hosts none */
    void *p_obtrusiveerrors;                  /* the error banner's entries, made on first use (jpatcher_error.cpp) */
    struct dictionary *p_readdependencycache; /* "dependency_cache" as read, while nothing changed */
    char p_dragtesting; /* asked whether a drag would be accepted: no actions are offered */
    t_object *p_filewatcher; /* the watch on its own file (jpatcher_filewatch.cpp), or null */
    t_object *p_workspacerestore; /* the record restoring it now (jpatcher_workspace.cpp), not owned */
};

namespace vyl::patcher {

/* Every box and line asks after its patcher many times while a document
   loads: each thread keeps the last patcher it found live, good until any
   patcher is unregistered.  The test is inline, for the calls it answers
   are most of a load's patcher calls. */
struct FoundLive {
    const void *patcher;
    unsigned long as_of; // patchers unregistered when it was found
};
extern thread_local FoundLive t_found_live;
extern std::atomic<unsigned long> g_patchers_unregistered;
bool is_live_patcher_in_table(const void *x);

/* Whether x is a patcher that has not been freed (by the live table, never
   by reading x). */
inline bool is_live_patcher(const void *x)
{
    if (x && x == t_found_live.patcher &&
        t_found_live.as_of == g_patchers_unregistered.load(std::memory_order_acquire))
        return true;
    return x && is_live_patcher_in_table(x);
}

/* The colour of cords a new patcher starts with. */
constexpr t_jrgba k_new_patcher_cordcolor = {0.8, 0.8, 0.8, 0.9};

/* The patcher record of x when x is a live patcher, else null. */
inline t_jpatcher *as_patcher(t_object *x)
{
    return is_live_patcher(x) ? reinterpret_cast<t_jpatcher *>(x) : nullptr;
}

void register_live(t_jpatcher *x);
/* Every patcher that lives, in no order. */
std::vector<t_object *> live_patchers();
void unregister_live(t_jpatcher *x);

t_class *patcher_class();
void patcher_initclass();
void patchline_initclass();
void classfactory_initclass();


/* The class factory of a class namespace other than "box", made on first
   use and shared by every patcher of that namespace. */
t_object *classfactory_for(t_symbol *name_space);

/* Construction and teardown (jpatcher_new.cpp). */
void *patcher_new(t_symbol *s, long argc, t_atom *argv);
void patcher_free(t_jpatcher *x);
/* Takes the next extension-record prototype, if any, into the patcher's
   extension record (jpatcher_obexprototype.cpp); the table, to put back
   once the patcher is made. */
struct hashtab *patcher_take_obexprototype(t_jpatcher *x);

/* Reading a patcher dictionary (jpatcher_fromdictionary.cpp). */
void patcher_fromdictionary(t_jpatcher *x, struct dictionary *d);
/* Gives a patcher dictionary without "appversion" the version of the old
   interface. */
void add_fallback_appversion(struct dictionary *d);

/* The load-bang queue (jpatcher_loadqueue.cpp). */
void loadbang_queue(t_object *patcher);
void loadbang_unqueue(t_object *patcher);
void loadbang_suspend();
void loadbang_resume();

/* Where the patcher's file lives, as text: the folder's path name for a
   folder of the path table.  Until the path table exists only folder 0
   (no folder) is known, so the answer is empty. */
t_symbol *file_folder_pathname(short path);

/* Patchlines (jpatchline.cpp). */
void patchline_set_hidden(t_object *line, bool hidden);
void patchline_set_color(t_object *line, const t_jrgba &color);
void patchline_set_midpoints(t_object *line, long count, const t_pt *points);
/* The line's ends are told its outlet's connections were re-sorted. */
void patchline_tell_reordered(t_object *line);
/* Whether the line's ends are exactly these. */
bool patchline_joins(t_object *line, t_object *box1, long outlet, t_object *box2, long inlet);

/* While the message debugger holds traced messages, lines and boxes are
   not taken away under it. */
bool debugger_holds_messages();

/* Dismisses the patcher's banner entries, telling their owners (the
   patcher is going), and frees the list. */
void clear_obtrusive_errors(t_object *patcher);
/* An object the banner entries name was freed: they drop it.  True when
   the notice was about one of them. */
bool obtrusive_errors_forget(t_jpatcher *x, t_object *sender);

/* Answers of computed attributes: one value through the attribute
   out-array protocol (jpatcher_attributes.cpp). */
t_kernel_err answer(long *count, t_atom **atoms, const t_atom &value);
t_kernel_err answer_long(long *count, t_atom **atoms, t_atom_long value);
t_kernel_err answer_object(long *count, t_atom **atoms, t_object *value);
t_kernel_err answer_symbol(long *count, t_atom **atoms, t_symbol *value);

/* The items of a list in list order, as a copy: one walk of the list
   (reading index k of a linked list walks k elements). */
std::vector<t_object *> list_items(t_linklist *list);

/* The patcher's boxes, newest first, as a copy (jpatcher_traverse.cpp).  A
   visit may free other boxes of the patcher, so a walk asks holds() before
   touching each box: once a box has left the patcher it is re-checked. */
struct BoxSnapshot {
    t_jpatcher *patcher;
    std::vector<t_object *> boxes;
    t_atom_long unlinks;
    bool holds(t_object *box) const;
};
BoxSnapshot patcher_boxes(t_jpatcher *x);
/* Calls fn with each live subpatcher the box's object lists, in its order;
   true when fn answered true (and the listing stopped there). */
bool for_each_subpatcher(t_object *box, const std::function<bool(t_object *)> &fn);

/* Takes the box's scripting name out of the name table when the table
   holds the box under it; answers the name forgotten, or null. */
t_symbol *forget_name(t_jpatcher *x, t_object *box);
/* Every view hears "patchernotify" "free" at once (the patcher is going). */
void views_hear_free(t_jpatcher *x);
/* Drops the bulk-update record (the patcher is going). */
void bulkupdate_free(t_jpatcher *x);
/* The queue element that drains spooled box redraws. */
void redrawq_make(t_jpatcher *x);
void redrawq_free(t_jpatcher *x);

/* Entries of a read document that nothing here writes, kept and written
   back unchanged (jpatcher_carried.cpp). */
void carry_patcher_entries(t_jpatcher *x, struct dictionary *d);
void carry_box_entries(t_object *box, struct dictionary *d);
void write_carried_entries(t_object *owner, struct dictionary *d);
void carry_line_entries(t_object *line, struct dictionary *d);
void write_line_entries(t_object *line, struct dictionary *d);
void forget_line_entries(t_object *line);

/* Unsaved changes (jpatcher_dirty.cpp): one more edit of the patcher, and
   the patcher and its subpatchers saved as they are now. */
void note_edit(t_jpatcher *x);
void mark_saved(t_jpatcher *x);

/* Mark words of boxes (jpatcher_marks.cpp): dropped with a box that
   leaves the patcher, and all of them with the patcher. */
void marks_forget(t_jpatcher *x, t_object *box);
void marks_free(t_jpatcher *x);
/* A line's iolet numbers re-derived after one of its boxes changed; the
   source outlet re-sorted when the destination moved (jpatcher_notify.cpp). */
void update_line(t_jpatcher *x, t_object *line, bool destination_moved);

/* Frees every line with an end on the box. */
void free_lines_of_box(t_jpatcher *x, t_object *box);

/* Patcher tabs (jpatcher_tabs.cpp): the "showontab" attribute and the
   messages that find tab patchers; a patcher newly held by a box puts its
   tab on its host; a renamed one tells its host; a freed one frees its
   record. */
void tabs_addattributes(t_class *c);
void tabs_imbedded(t_jpatcher *x);
void tabs_titlechanged(t_jpatcher *x);
void tabs_free(t_jpatcher *x);

} // namespace vyl::patcher

#endif
