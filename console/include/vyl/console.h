/*
 * Console output.  Every line any object posts, from any thread, enters
 * through `object_poststring`, becomes a row, waits in the store's bounded
 * post queue and is joined and stored in order on the main thread by the
 * console store (the class "vylwindow", one global instance bound to
 * "__vylwindow__").  Rows keep the object they are credited to only as a
 * checked reference: once the object is freed the row's referent reads null.
 */
#ifndef VYL_CONSOLE_H
#define VYL_CONSOLE_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Line flags of a post: how its text joins the open line. */
enum {
    POSTROW_FLAG_CLOSE = 1,          /* ends the open line, or is a row of its own */
    POSTROW_FLAG_CONTINUE = 2,       /* appends to the open line, or opens one */
    POSTROW_FLAG_SHOW = 4,           /* shows the open line now; it stays open */
    POSTROW_FLAG_CLOSE_ON_OTHER = 8, /* closes only when the credited object changes */
    POSTROW_FLAG_DICTIONARY = 16     /* marks dictionary posts; nothing interprets it */
};

enum { VYLWINDOW_QUEUESIZE_MIN = 10000, VYLWINDOW_DEQUEUESIZE_MIN = 128 };

/* One console row. */
typedef struct postrow {
    t_object *referent;   /* read it only through vylwindow_getlivereference */
    t_symbol *refname;    /* shown before the text */
    t_object *device;     /* device of the referent's patcher, or null */
    t_symbol *devicename; /* the device's name, or the empty symbol */
    char *text;           /* owned, without trailing line breaks */
    t_object *loop;       /* the store's "loop" object at posting */
    signed char kind;
    unsigned char flags;
    unsigned char committed; /* 1 once an open row is in the row list */
    t_atom_long extra;    /* badge value of rows named through "info" */
    double time;          /* scheduler time at posting, milliseconds */
    t_symbol *classname;  /* class of the referent at posting, or null */
} Postrow;

typedef struct vylwindow t_vylwindow;

/* Posting; any thread.  The text is copied, never written. */
VYL_EXPORT void object_poststring(t_object *x, long kind, long flags, const char *text);
VYL_EXPORT void vylwindow_poststring(t_vylwindow *store, t_object *x, long kind, long flags, const char *text);

/* Rows. */
VYL_EXPORT Postrow *postrow_new(t_object *x, long kind, long flags, const char *text, t_atom_long extra,
                                t_object *loop);
VYL_EXPORT void postrow_appendtext(Postrow *row, const Postrow *other);
VYL_EXPORT void postrow_free(Postrow *row);
VYL_EXPORT t_symbol *postrow_refname(t_object *x);
VYL_EXPORT t_object *postrow_device(t_object *x);
VYL_EXPORT t_object *object_patcher(t_object *x);

/* Checked references to the objects rows are credited to. */
VYL_EXPORT t_object *vylwindow_getlivereference(t_object *x, long create);
VYL_EXPORT void vylwindow_clearlivereference(t_object *x);
/* Called by the kernel as an object is freed: its rows stay, their referent
   reads null from then on. */
VYL_EXPORT void object_consolepurge(t_object *x);

/* The store: classes, instances, the global one. */
VYL_EXPORT void vylwindow_initclass(void);
VYL_EXPORT t_vylwindow *vylwindow_new(void);
VYL_EXPORT void vylwindow_free(t_vylwindow *store);
VYL_EXPORT void vylwindow_shutdown(void);
VYL_EXPORT t_vylwindow *vylwindow_global(void);

/* Main-thread drain of the post queue. */
VYL_EXPORT void vylwindow_qset(t_vylwindow *store);
VYL_EXPORT void vylwindow_qfn(t_vylwindow *store);
VYL_EXPORT void vylwindow_pvqfn(t_vylwindow *store);
VYL_EXPORT bool vylwindow_addrows(t_vylwindow *store, Postrow **rows, int count);
VYL_EXPORT void vylwindow_notifyoverflow(t_vylwindow *store);

/* Reading and changing the store; main thread. */
VYL_EXPORT long vylwindow_getsize(t_vylwindow *store);
VYL_EXPORT t_kernel_err vylwindow_getdata(t_vylwindow *store, long index, void **row, t_object **referent,
                                          t_object **loop, char **name, char **text, long *kind);
VYL_EXPORT void vylwindow_clear(t_vylwindow *store);
VYL_EXPORT void vylwindowcontroller_clearall(void);
VYL_EXPORT void vylwindow_delete(t_vylwindow *store, Postrow **rows, long count);
/* The text export; the caller frees it with sysmem_freeptr. */
VYL_EXPORT char *vylwindow_gettext(t_vylwindow *store, Postrow **rows, long count);
VYL_EXPORT t_kernel_err vylwindow_getalltext(t_vylwindow *store, char **handle);
VYL_EXPORT void vylwindow_setloop(t_vylwindow *store, t_object *loop);
VYL_EXPORT t_object *vylwindow_getloop(t_vylwindow *store);

/* Clients of the global store hear "vylwindow_updated". */
VYL_EXPORT t_kernel_err vylwindow_attach(t_object *client);
VYL_EXPORT t_kernel_err vylwindow_detach(t_object *client);

/* Settings: the post queue's capacity and the drain's chunk; values below
   their minimum are refused with KERNEL_ERR_GENERIC.  A new capacity
   resizes the global store's queue at once, discarding waiting rows. */
VYL_EXPORT t_kernel_err vylwindow_setqueuesize(long capacity);
VYL_EXPORT long vylwindow_getqueuesize(void);
VYL_EXPORT t_kernel_err vylwindow_setdequeuesize(long chunk);
VYL_EXPORT long vylwindow_getdequeuesize(void);

VYL_EXTERN_C_END

#endif
