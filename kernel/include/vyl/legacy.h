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
VYL_EXPORT void setup(t_legacy_class *holder, method mnew, method mfree, long size, method mmenu, short type, ...);
VYL_EXPORT void addmess(method fn, const char *name, short type, ...);
VYL_EXPORT void addbang(method fn);
VYL_EXPORT void addint(method fn);
VYL_EXPORT void addfloat(method fn);
VYL_EXPORT void addinx(method fn, short n);
VYL_EXPORT void addftx(method fn, short n);
VYL_EXPORT void alias(const char *name);
VYL_EXPORT void class_setname(const char *name, const char *filename);
VYL_EXPORT void class_noinlet(t_legacy_class c);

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
