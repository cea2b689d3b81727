/*
 * What the kernel asks of the layers above it.  The kernel links the system
 * layer alone; where it must reach a scheduler, the console, message text,
 * value objects, patchers, boxes, parameters or the documentation, it calls
 * through this table.  The scheduler and the console fill their entries
 * when they start (scheduler_install_hooks, console_install_hooks), the
 * start-up (startup/startup_hooks.cpp) the others, all before obex_init in
 * the application.  Every entry may stay empty: the kernel then does the
 * safe thing written beside it, so a kernel used alone still works.
 */
#ifndef VYL_INTERNAL_KERNEL_HOOKS_H
#define VYL_INTERNAL_KERNEL_HOOKS_H

#include "vyl/critical.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct dictionary;

/* The steps of an object's teardown at which free listeners run. */
enum {
    OBJECT_FREE_START = 0,    /* before "willfree" goes to its clients */
    OBJECT_FREE_PENDING = 1,  /* its clocks and queued calls go; scheduler given, free lock held */
    OBJECT_FREE_RELEASED = 2, /* extension record and free lock gone; scheduler given */
    OBJECT_FREE_END = 3       /* inlets and outlets gone, memory not yet */
};

/* Told of every object that ends that someone registered, attached to,
   scheduled or marked (others end without the listeners); scheduler is the object's scheduler
   (as object_scheduler gave it) in the PENDING and RELEASED steps. */
enum { KERNEL_READATOM_BUFFER = 32768 };

typedef void (*t_object_free_listener)(t_object *x, long step, void *scheduler);

typedef struct _kernel_hooks {
    /* Posting: every posted line (empty: the system log). */
    void (*post)(t_object *x, long kind, long flags, const char *text);

    /* Start-up: the classes of the layers above, at the end of obex_init;
       what obex_shutdown stops (empty: nothing). */
    void (*make_classes)(void);
    void (*shutdown)(void);

    /* Scheduling (empty: no scheduler, no lock, one thread, time 0). */
    void *(*object_scheduler)(t_object *x);
    t_critical (*scheduler_critical)(void *scheduler);
    long (*threads_possible)(void);
    double (*clock_now)(void);
    void (*object_time)(t_object *x, double *time);
    /* Deferred calls (empty: called at once); main-thread queue elements
       (empty: none made, so nothing is shown later). */
    void *(*defer)(void *x, method fn, t_symbol *s, short argc, t_atom *argv);
    void *(*defer_low)(void *x, method fn, t_symbol *s, short argc, t_atom *argv);
    void *(*defer_medium)(void *x, method fn, t_symbol *s, short argc, t_atom *argv);
    void *(*qelem_new)(void *arg, method fn);
    void (*qelem_set)(void *q);
    void (*qelem_free)(void *q);
    /* The number of the calling thread's current event context, 0 when
       it has none (empty: no event contexts, 0). */
    long (*event_number)(void);

    /* Message text (empty: no atoms are read); readatom's token buffer
       holds KERNEL_READATOM_BUFFER bytes. */
    long (*readatom)(char *buf, const char **text, t_ptr_int *pos, t_ptr_int length, t_atom *atom);
    long (*binbuf_countatoms)(void *binbuf);
    short (*binbuf_getatom)(void *binbuf, long *typeindex, long *valueoffset, t_atom *out);

    /* String objects (empty: no text, none made). */
    const char *(*string_getptr)(t_object *string);
    t_object *(*string_new)(const char *text);

    /* Patchers and boxes (empty: no prototypes, no top patcher, outlets
       never disabled, errors posted instead of shown). */
    void (*class_buildprototype)(t_class *c);
    struct dictionary *(*class_cloneprototype)(t_class *c);
    t_kernel_err (*dictionary_copyunique_defaults)(struct dictionary *d, t_class *c);
    t_object *(*toppatcher)(t_object *patcher);
    char (*outletsdisabled)(t_object *patcher);
    void (*set_outletsdisabled)(t_object *patcher, char value);
    void (*error_obtrusive_owner)(t_object *patcher, t_object *owner, const char *text, t_object *listener,
                                  t_atom_long param, const char *linktext, const char *hyperlink, t_symbol *dontshowid);
    t_object *(*box_object)(t_object *box);

    /* Parameters (empty: classes and objects have none). */
    t_kernel_err (*class_parameter_init)(t_class *c);
    t_kernel_err (*object_parameter_alloc)(t_object *x);

    /* Styles: whether an attribute object follows styles (its getter is a
       style getter), asked of every attribute when a class is registered
       (empty: none does). */
    long (*attribute_isstyleattr)(t_object *attr);

    /* A class's reference page, asked for when it is registered (empty:
       not asked); the plug-in file suffixes taken off class names (empty:
       names kept); the application's overdrive lock (empty: nothing). */
    struct dictionary *(*class_info)(t_symbol *classname);
    void (*strip_class_file_suffix)(char *name);
    /* Loading the plug-in file that defines a class, found by the class's
       name: 0 when loaded, the loader's result when it failed, -1 when no
       plug-in file of that name exists (empty: never found). */
    long (*class_load)(t_symbol *name);
    void (*unlock_overdrive)(void);

    /* The message debugger's views: showing the object a traced message
       came from (open: bring its patcher forward), and repainting the
       watched patch cords when tracing ends (empty: nothing shown). */
    t_object *(*object_reveal)(t_object *x, long open);
    void (*wiretap_redraw)(void);
    /* Highlighting boxes in their patcher's view; open: show the window
       first, else only when it is already visible. */
    void (*object_show)(long count, t_object **objects, long open);

    /* The transform default of a class's attribute: 0 and a new array of
       its atoms (the caller frees it), non-zero when the table of transform
       defaults has none (empty: there is no table). */
    long (*transform_default)(t_symbol *classname, t_symbol *attrname, long *count, t_atom **atoms);
} t_kernel_hooks;


/* The one table; entries are set at start-up, before other threads run. */
extern t_kernel_hooks g_kernel_hooks;

/* Adds a free listener (at most 16; adding one twice keeps one). */
void kernel_hooks_add_free_listener(t_object_free_listener listener);

/* Runs the free listeners of one step of x's teardown. */
void kernel_hooks_object_freeing(t_object *x, long step, void *scheduler);

VYL_EXTERN_C_END

#endif
