/*
 * Legacy class construction and the legacy creator (first cut: the
 * interface, bodies follow).
 */
#include "vyl/legacy.h"

// Defines the legacy class and creator calls so that callers link, while keeping no state between
// calls. Functions that return a value answer null or 0 whatever they are given, except
// patcher_boxname, which answers -1. Only class_setnoinlet writes anything, so no call here
// depends on another having run first.
void c_setup(t_messlist *, t_symbol *, short, t_symbol *) {}
void setup(t_legacy_class *, method, method, short, method, short, ...) {}
void c_new(t_symbol *, method, long, long, long) {}
void addmess(method, const char *, short, ...) {}
void c_addmess(method, t_symbol *, short, ...) {}
void addbang(method) {}
void addint(method) {}
void addfloat(method) {}
void addinx(method, short) {}
void addftx(method, short) {}
void alias(const char *) {}
void class_setname(const char *, const char *) {}
void class_noinlet(t_legacy_class) {}
// Sets the flag on the class record itself and never clears it; a null class is ignored.
void class_setnoinlet(t_class *c) { if (c) c->c_noinlet = 1; }
t_messlist *install_add(t_install_record *) { return nullptr; }
void install_free(t_install_record *) {}
short install_loadingpath(void) { return 0; }
t_install_record *install_current(void) { return nullptr; }
void check_alias(t_symbol *, t_symbol *) {}
// Answers 0 without reading or storing the class, so a 0 says nothing about a later lookup.
t_kernel_err box_class_register(t_class *) { return 0; }
t_atom_long c_install(t_legacy_class *) { return 0; }
void *obj_new(t_legacy_class *, method) { return nullptr; }
void *box_obj_new(t_legacy_class *, method) { return nullptr; }
void *c_newobject(t_legacy_class) { return nullptr; }
t_class *legacy_class_of(const void *) { return nullptr; }
t_class *qnew_getclass(void) { return nullptr; }
void c_qnew(void) {}
void legacy_creator_init(void) {}
t_object *legacy_creator(void) { return nullptr; }
void *vtable_new(void *, long, t_atom *) { return nullptr; }
void *vpatcher_new(long, long, long, long) { return nullptr; }
void *ed_new(t_object *) { return nullptr; }
void ed_settext(void *, t_handle, long) {}
void ed_vis(void *) {}
// The symbol pointer is left unwritten, so a caller must set its variable beforehand or test for
// -1.
short patcher_boxname(t_object *, t_object *, t_symbol **) { return -1; }
long ispatcher(t_object *) { return 0; }
long isnewex(t_object *) { return 0; }
long isbpatcher(t_object *) { return 0; }
long newex_knows(t_object *, t_symbol *) { return 0; }
t_object *object_subpatcher(t_object *, long *, void *) { return nullptr; }
// The callback is never called.
void patcher_eachdo(method, void *) {}
long patcher_doeachdo(t_object *, void *) { return 0; }
