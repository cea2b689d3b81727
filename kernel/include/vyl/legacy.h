/*
 * The older way of making classes, kept for old plug-ins and for a few
 * kernel classes: a class is described step by step into an installation
 * record (c_setup, setup or c_new, then addmess, addbang ... alias) and
 * c_install turns the record into a class record with a method list whose
 * entry 0 carries no 'obex' tag, so that its objects are of the legacy
 * layout.  The caller keeps the class as a class holder: a word that
 * receives the address of entry 0 of the method list.
 *
 * Also here: the legacy creator "#N", whose methods make objects of old
 * names, the editor stubs kept for old plug-ins, and the small patcher
 * functions of the old interface.
 */
#ifndef VYL_LEGACY_H
#define VYL_LEGACY_H

#include "vyl/memory.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* A class holder's value: entry 0 of a legacy method list. */
typedef t_messlist *t_legacy_class;

/* One alias name of the class being installed. */
typedef struct install_alias {
    t_symbol *a_name;
    struct install_alias *a_next;
} t_install_alias;

/* One class being described; the records form a stack because loading
   one class may install another. */
typedef struct install_record {
    t_handle r_methods;             /* 24-byte entries being collected */
    t_class r_class;                /* the class image being filled */
    t_atom_long r_capacity;         /* entries r_methods holds */
    t_atom_long r_count;            /* entries added */
    t_install_alias *r_aliases;
    t_messlist *r_loaderentry;      /* given by the bundle loader */
    t_atom_long r_result;           /* what c_install returns */
    short r_loadingpath;            /* 0 for classes of the application */
    t_legacy_class *r_holder;       /* where c_install stores the list when the caller names none */
    struct install_record *r_previous;
    method r_new;                   /* the constructor given to setup */
    char r_newtypes[8];
    t_atom_long r_refused;
} t_install_record;

/* Entries the methods handle holds at first, and grows by. */
enum { INSTALL_GROWTH = 10 };

/* ---- Describing a class ---- */
void c_setup(t_messlist *loaderentry, t_symbol *name, short loadingpath, t_symbol *filename);
VYL_EXPORT void setup(t_legacy_class *holder, method mnew, method mfree, long size, method mmenu, short type, ...);
void c_new(t_symbol *name, method mfree, long size, long bare, long noinlet);
VYL_EXPORT void addmess(method fn, const char *name, short type, ...);
void c_addmess(method fn, t_symbol *s, short type, ...);
VYL_EXPORT void addbang(method fn);
VYL_EXPORT void addint(method fn);
VYL_EXPORT void addfloat(method fn);
VYL_EXPORT void addinx(method fn, short n);
VYL_EXPORT void addftx(method fn, short n);
VYL_EXPORT void alias(const char *name);
VYL_EXPORT void class_setname(const char *name, const char *filename);
VYL_EXPORT void class_noinlet(t_legacy_class c);
void class_setnoinlet(t_class *c);
t_messlist *install_add(t_install_record *x);
void install_free(t_install_record *x);
short install_loadingpath(void);
/* The record on top of the stack, or NULL. */
t_install_record *install_current(void);
void check_alias(t_symbol *filename, t_symbol *classname);
t_kernel_err box_class_register(t_class *c);

/* ---- Installing ---- */
t_atom_long c_install(t_legacy_class *holder);
void *obj_new(t_legacy_class *holder, method setupfn);
void *box_obj_new(t_legacy_class *holder, method setupfn);
void *c_newobject(t_legacy_class list);
/* The class record of an object of the legacy layout, or NULL for any
   other object (also one whose list was not made by c_install). */
t_class *legacy_class_of(const void *x);

/* ---- The creator "#N" ---- */
t_class *qnew_getclass(void);
void c_qnew(void);
/* Installs "#N", fills the static creator object and binds "#N" to it;
   once. */
void legacy_creator_init(void);
/* The static creator object, or NULL before legacy_creator_init. */
t_object *legacy_creator(void);
/* The comment that old patchers give the next inlet or outlet box with
   "comlet"; NULL until one was given. */
struct binbuf *legacy_comlet_buffer(void);
void *vtable_new(void *ignored, long argc, t_atom *argv);
void *vpatcher_new(long left, long top, long right, long bottom);

/* ---- Stubs kept for old plug-ins ---- */
VYL_EXPORT void *ed_new(t_object *x);
VYL_EXPORT void ed_settext(void *ed, t_handle text, long size);
VYL_EXPORT void ed_vis(void *ed);

/* ---- Patcher functions of the old interface ---- */
VYL_EXPORT short patcher_boxname(t_object *patcher, t_object *box, t_symbol **name);
VYL_EXPORT long ispatcher(t_object *x);
VYL_EXPORT long isnewex(t_object *x);
VYL_EXPORT long isbpatcher(t_object *x);
VYL_EXPORT long newex_knows(t_object *box, t_symbol *s);
VYL_EXPORT t_object *object_subpatcher(t_object *x, long *index, void *arg);
VYL_EXPORT void patcher_eachdo(method fn, void *arg);
long patcher_doeachdo(t_object *windowowner, void *context);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(t_install_alias) == 16, "alias block: symbol, next");
static_assert(offsetof(t_install_record, r_class) == 8 && offsetof(t_install_record, r_capacity) == 160,
              "installation record: methods, class image, capacity");
static_assert(offsetof(t_install_record, r_loaderentry) == 184 && offsetof(t_install_record, r_loadingpath) == 200,
              "installation record: aliases, loader entry, result, loading path");
static_assert(offsetof(t_install_record, r_new) == 224 && sizeof(t_install_record) == 248,
              "installation record: holder, previous, constructor, refused");
#endif

#endif
