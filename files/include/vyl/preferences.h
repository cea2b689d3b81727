/*
 * Preferences: attributes of the application object's class (the class of
 * the thing bound to "vyl") that carry a label, a category, a style and a
 * "save" flag.  Saved preferences live in "vylpreferences.vylpref" in the
 * preferences folder, as one JSON object under the key "preferences"; they
 * are restored at start-up and written back on the main thread shortly
 * after any saved preference changes (many changes, one write).
 */
#ifndef VYL_PREFERENCES_H
#define VYL_PREFERENCES_H

#include "vyl/atom.h"
#include "vyl/class.h"
#include "vyl/object.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Definition flags. */
enum {
    PREFERENCES_FLAGS_INVISIBLE = 1,
    PREFERENCES_FLAGS_DONTSAVE = 2
};

/* Client events: after loading and after saving. */
enum {
    PREFERENCES_EVENT_LOADED = 1,
    PREFERENCES_EVENT_SAVED = 2
};

typedef void (*t_preferences_client)(long event, short path);
typedef void (*t_preferences_notifier)(t_object *app, char value);

/* The preferences folder; 0 on success, else the path layer's error. */
VYL_EXPORT short preferences_path(const char *name, long create, short *path);
VYL_EXPORT t_class *preferences_class(void);

VYL_EXPORT void preferences_define(const char *name, const char *type, const char *label, const char *style,
                                   const char *category, long attrflags, method get, method set, long flags);
VYL_EXPORT void preferences_defineoption(const char *name, const char *label, const char *category, char *ptr,
                                         t_preferences_notifier notify, long flags);
VYL_EXPORT void preferences_class_define(t_class *c, const char *name, const char *type, const char *label,
                                         const char *style, const char *category, long attrflags, method get,
                                         method set, long flags);
VYL_EXPORT void preferences_class_defineoption(t_class *c, const char *name, const char *label,
                                               const char *category, char *ptr, t_preferences_notifier notify,
                                               long flags);

VYL_EXPORT t_symbol *preferences_getsym(const char *name);
VYL_EXPORT void preferences_setsym(const char *name, t_symbol *value);
VYL_EXPORT t_atom_long preferences_getlong(const char *name);
VYL_EXPORT void preferences_setlong(const char *name, t_atom_long value);
VYL_EXPORT double preferences_getfloat(const char *name);
VYL_EXPORT char preferences_getchar(const char *name);
VYL_EXPORT void preferences_setchar(const char *name, char value);
VYL_EXPORT t_kernel_err preferences_getatoms(const char *name, long *count, t_atom **atoms);
VYL_EXPORT t_kernel_err preferences_setatoms(const char *name, long count, t_atom *atoms);
/* The value the preferences file held at start-up; -1 before start-up or without one. */
VYL_EXPORT t_kernel_err preferences_getatomforkey(t_symbol *key, t_atom *atom);

VYL_EXPORT const char *preferences_getdefaultfontname(void);
VYL_EXPORT double preferences_getdefaultfontsize(void);
VYL_EXPORT const char *preferences_getsystemfontname(void);
VYL_EXPORT const char *preferences_getsystemfontname_style(long bold, long italic);

/* Life cycle (main thread). */
VYL_EXPORT void preferences_vylclass(t_class *c);
/* Early: defines the preferences that must exist before the file is read. */
VYL_EXPORT void preferences_preload(void);
VYL_EXPORT void preferences_defaults(void);
VYL_EXPORT void preferences_startup(void);
VYL_EXPORT void preferences_savenow(void);
VYL_EXPORT void preferences_shutdown(void);
VYL_EXPORT void preferences_addclient(t_preferences_client fn);

#ifdef __cplusplus
}
#endif

#endif
