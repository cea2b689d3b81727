/*
 * Box groups: boxes of one patcher tied together so that the editor
 * selects and moves them as one.  The patcher keeps its groups, oldest
 * first, in the list "##jboxgrouplist##" of its extension record; each
 * group refers to its member boxes and goes when fewer than two remain.
 * The view-level calls take the patcher of the boxes they are given, so
 * that they work with a null view.
 */
#ifndef VYL_INTERNAL_JBOXGROUP_H
#define VYL_INTERNAL_JBOXGROUP_H

#include "vyl/types.h"

struct linklist;
struct dictionary;

VYL_EXTERN_C_BEGIN

/* The group record. */
typedef struct jboxgroup {
    t_object g_ob;
    long g_index;                    /* 1-based place in the patcher's list */
    long g_flag;                     /* 1: made by the patcher-level constructor */
    struct linklist *g_boxes;        /* members, not owned */
    struct linklist *g_components;   /* one frame per showing view, owned */
    t_object *g_patcher;             /* the patcher whose list holds the group */
    struct linklist *g_views;        /* the views the group is a client of */
} t_jboxgroup;

/* The frames that show groups in views are the editor's: it fills these
   when it starts.  Without them groups show nowhere. */
typedef struct jboxgroup_frame_hooks {
    /* A new frame of the group in the view's canvas around the boxes;
       null when the view has no canvas. */
    void *(*make)(t_object *view, t_object *group, long count, t_object **boxes);
    t_object *(*view_of)(void *frame);
    void (*setboxes)(void *frame, long count, t_object **boxes);
    void (*show)(void *frame);
    void (*fade)(void *frame);
    void (*setselected)(void *frame, long on);
    void (*repaint)(void *frame);
    void (*destroy)(void *frame);
} t_jboxgroup_frame_hooks;
void jboxgroup_set_frame_hooks(const t_jboxgroup_frame_hooks *hooks);

/* Registers "jboxgroup" in "nobox" once. */
void jboxgroup_initclass(void);

/* A group of the boxes (null entries skipped) appended to the patcher's
   list.  -1 for a missing patcher, count or boxes. */
t_atom_long jboxgroup_newforpatcherview(t_object *view, t_object *patcher, long count, t_object **boxes);
/* The patcher message "newboxgroup": boxes of the patcher as objects or
   by scripting name. */
t_atom_long jpatcher_newboxgroup(t_object *patcher, t_symbol *s, long argc, t_atom *argv);
t_atom_long patcherview_creategroup_withboxes(t_object *view, long count, t_object **boxes);

/* The members of the newest group holding the box, as a new atom array
   when both outputs are given; -1 when no group holds it. */
t_atom_long jboxgroup_boxes_forbox(t_object *box, long *count, t_atom **atoms);
long jboxgroup_boxisgrouped(t_object *box);
/* The members as a new atom array; -1 without members. */
t_atom_long jboxgroup_boxes_forgroup(t_object *group, long *count, t_atom **atoms);

/* The groups holding at least one of the boxes, newest first, as a new
   list that does not own them; null when none. */
struct linklist *patcherview_getgroupsforboxes(t_object *view, long count, t_object **boxes);
/* How many groups would keep fewer than two members without the boxes;
   those groups are appended to *list (made when null). */
long patcherview_removalwoulddeletegroup(t_object *view, long count, t_object **boxes, struct linklist **list);
/* Takes each box out of every group holding it; when exactly one group
   held any of them and the outputs are given, its members before. */
t_atom_long patcherview_removefromgroup_withboxes(t_object *view, long count, t_object **boxes, long *outcount,
                                                  t_atom **outatoms);
/* Dissolves the one group at the index (from 1) whose members are
   exactly the boxes, leaving other groups holding them alone; -1 when
   that group is not there. */
t_atom_long patcherview_dissolvegroup_withboxes(t_object *view, long count, t_object **boxes, long index);
/* Gives back a group as it stood before some of its members were taken
   out: the boxes are its former members in order, index its former place
   (from 1).  With survived the group still at that place takes its
   members back, else a new group is made there. */
t_atom_long patcherview_restoregroup_withboxes(t_object *view, long count, t_object **boxes, long index, long survived);
/* Adds the boxes that are not members to the one group that holds any of
   them; the added boxes through the outputs.  -1 when no single group
   holds them or nothing was added. */
t_atom_long patcherview_appendtogroup_withboxes(t_object *view, long count, t_object **boxes, long *outcount,
                                                t_atom **outatoms);

/* Shows every group of the view's patcher in the new view. */
void jboxgroup_attach_patcherview(t_object *view);
/* Before the controller deletes boxes: dissolves, as undoable edits, the
   groups the removal would leave with fewer than two members (several
   inside one "boxgroup_delete_wrapper"), or takes the boxes out of their
   groups when none would go. */
t_atom_long patcherview_freegroup_withboxes(t_object *view, long count, t_object **boxes);
/* Adds the view's selected boxes to their one group as an undoable edit;
   -1 without a selection or a single group. */
t_atom_long patcherview_appendtogroup(t_object *view);
/* The same for the patcher, the view (which may be null) giving the
   selection. */
t_atom_long jboxgroup_groupnewobjects(t_object *patcher, t_object *view);

/* The saved form "boxgroups": every group with members, or only those
   lying wholly within the given boxes (a copy). */
void jboxgroup_appendtodictionary(t_object *patcher, struct dictionary *d);
void patcherview_appendgroupstodictionary(t_object *view, struct dictionary *d, long count, t_object **boxes);
/* Makes the groups of "boxgroups", ids through the open paste's renames. */
void jboxgroup_restorefromdictionary(t_object *patcher, struct dictionary *d);

/* The log of groups made between begin and end (the controller reads it
   after a paste). */
void jboxgroup_beginlognewgroups(void);
long jboxgroup_loggedgroupscount(void);
t_atom_long jboxgroup_boxes_forloggedgroup(long n, long *count, t_atom **atoms);
void jboxgroup_endlognewgroups(void);

VYL_EXTERN_C_END

#endif
