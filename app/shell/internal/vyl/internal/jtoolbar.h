/*
 * Toolbar definitions of the interface model: toolbars of items that each
 * stand for a command, a menu or a control, toolbar groups naming the
 * toolbars of a window's four bars, the controls a toolbar may show
 * instead of a button, and named command groups.  All come from the
 * interface definition file, live until the application quits and are
 * found by name; the patcher editor's toolbar components draw them.
 * Main thread only.
 */
#ifndef VYL_INTERNAL_JTOOLBAR_H
#define VYL_INTERNAL_JTOOLBAR_H

#include "vyl/dictionary.h"
#include "vyl/jcommand.h"
#include "vyl/jmenu.h"

VYL_EXTERN_C_BEGIN

typedef struct _jcontrol {
    t_object ob;
    t_symbol *id;
    t_symbol *label;
    t_symbol *classname; /* the class of the control object made for it */
    t_symbol *updatemessage;
    t_symbol *target;
    t_symbol *extra;
    t_atom_long length;
    t_atom_long minlength;
    double initial;
    double min;
    double max;
    t_symbol *enabler; /* the command whose state enables the control */
    t_jcommand *enablercommand; /* looked up on first use */
    t_symbol *color;
    t_atom_long flags;
} t_jcontrol;

typedef struct _jtoolbaritem {
    t_object ob;
    t_symbol *name;
    t_jcommand *command;
    t_jmenu *menu;
    t_symbol *dragrole;
    t_jcontrol *control;
} t_jtoolbaritem;

typedef struct _jtoolbar {
    t_object ob;
    t_symbol *name;
    struct linklist *items; /* of t_jtoolbaritem */
    t_atom_long flags;
} t_jtoolbar;

/* The toolbars of a window's bars: 0 the main one, 1 top, 2 left, 3 right. */
typedef struct _jtoolbargroup {
    t_object ob;
    t_symbol *name;
    t_symbol *toolbar;
    t_symbol *toptoolbar;
    t_symbol *lefttoolbar;
    t_symbol *righttoolbar;
} t_jtoolbargroup;

typedef struct _jcommandgroup {
    t_object ob;
    t_symbol *name;
    long count;
    t_symbol **commands;
} t_jcommandgroup;

/* Registers the classes and gives the file reader the builders of the
   "controls", "commandgroups", "toolbars" and "toolbargroups" sections;
   once. */
void jtoolbar_initclass(void);

t_jtoolbar *jtoolbar_new(t_symbol *name, long count, t_atom *names);
/* A "toolbars" element: null when it names no item. */
t_jtoolbar *jtoolbar_fromdictionary(t_dictionary *d);
/* -1 when the item cannot be made. */
long jtoolbar_appendcommand(t_jtoolbar *toolbar, t_symbol *name);
t_jtoolbar *jtoolbar_lookup(t_symbol *name);
void jtoolbar_funall(t_jtoolbar *toolbar, method fn, void *arg);

/* Resolves the name once: a command, else a menu (running its default
   command), else a control. */
t_jtoolbaritem *jtoolbaritem_new(t_symbol *name);
void jtoolbaritem_getname(t_jtoolbaritem *item, t_symbol **name);
void jtoolbaritem_getlabel(t_jtoolbaritem *item, t_symbol **label);
/* The command's check state and whether its target enables it; an output
   given as null is not asked for, and without a command neither changes.
   Answers 0. */
long jtoolbaritem_getstatus(t_jtoolbaritem *item, t_object *owner, long *state, long *enabled);
/* A click: a menu pops up (or only re-enumerates) when popup is set, else
   the command runs. */
void jtoolbaritem_processclick(t_jtoolbaritem *item, t_object *owner, t_object *target, long popup, long x, long y);

t_jcontrol *jcontrol_new(t_symbol *id, t_symbol *label, t_symbol *classname, t_symbol *updatemessage,
                         t_symbol *target, t_atom_long length, t_atom_long minlength, t_symbol *enabler,
                         t_symbol *color, t_atom_long flags, t_symbol *extra, double initial, double min, double max);
/* A "controls" element: null without "id" or "classname". */
t_jcontrol *jcontrol_fromdictionary(t_dictionary *d);
t_jcontrol *jcontrol_lookup(t_symbol *id);

t_jtoolbargroup *jtoolbargroup_new(t_symbol *name, t_symbol *toolbar, t_symbol *toptoolbar, t_symbol *lefttoolbar,
                                   t_symbol *righttoolbar);
t_jtoolbargroup *jtoolbargroup_fromdictionary(t_dictionary *d);
t_jtoolbargroup *jtoolbargroup_lookup(t_symbol *name);

t_jcommandgroup *jcommandgroup_new(t_symbol *name, long count, t_atom *atoms);
t_jcommandgroup *jcommandgroup_fromdictionary(t_dictionary *d);
/* 1 when the group of that name lists the command's name, else 0. */
long jcommandgroup_contains(t_symbol *group, t_jcommand *command);

VYL_EXTERN_C_END

#endif
