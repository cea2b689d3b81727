/*
 * Parameters: the record that makes a box object's value visible to the
 * hub, host devices, mappings, presets and snapshots; the calls through
 * which an object reports and takes its value, the parameter-aware method
 * wrappers and class defaults, mappable ranges and the host's palette.
 */
#ifndef VYL_PARAMETER_H
#define VYL_PARAMETER_H

#include <stddef.h>

#include "vyl/jgeometry.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct dictionary;

/* What object_parameter_notify made of a notification from the record:
   code -1 when nothing applies; the atoms are the caller's to free. */
typedef struct _parameter_notify_info {
    int32_t code;
    t_atom_long argc;
    t_atom *argv;
} t_parameter_notify_info;

/* A class's declaration of its own range (class_parameter_mappable),
   completed in place. */
typedef struct _parameter_mappable_info {
    t_atom_long flags;       /* bits 0-3 the kind; 0x10 a range override */
    t_atom_long override_kind; /* 1 two attributes, 2 a size, 3 two functions */
    void *first;
    void *second;
    void *third;
    method hasminmax_getter;
    method hasminmax_setter;
    method enum_getter;
    method enum_setter;
} t_parameter_mappable_info;

enum { PARAMETER_MAPPABLE_OVERRIDE = 0x10 };

/* ---- The parameter group of the plug-in interface ---- */
VYL_EXPORT t_kernel_err class_parameter_init(t_class *c);
VYL_EXPORT t_kernel_err class_parameter_register_default_color(t_class *c, t_symbol *attribute, t_symbol *colour);
VYL_EXPORT t_kernel_err object_parameter_init(t_object *x, long type);
VYL_EXPORT t_kernel_err object_parameter_dictionary_process(t_object *x, struct dictionary *d);
VYL_EXPORT t_kernel_err object_parameter_free(t_object *x);
VYL_EXPORT long object_parameter_notify(t_object *x, t_symbol *s, t_symbol *msg, void *sender, void *data,
                                        t_parameter_notify_info *info);
VYL_EXPORT t_kernel_err object_parameter_getinfo(t_object *x, long code, long *argc, t_atom **argv);
VYL_EXPORT t_kernel_err object_parameter_setinfo(t_object *x, long code, long argc, t_atom *argv);
VYL_EXPORT t_kernel_err object_parameter_string_get(t_object *x, double value, char **text);
VYL_EXPORT t_kernel_err object_parameter_stringtovalue(t_object *x, double *value, char *text);
VYL_EXPORT t_kernel_err object_parameter_value_set(t_object *x, long kind, double *distance, double *real,
                                                   char flag);
VYL_EXPORT t_kernel_err object_parameter_value_get(t_object *x, long source, long form, double *value);
VYL_EXPORT t_kernel_err object_parameter_color_get(t_object *x, t_symbol *name, t_jrgba *rgba);
VYL_EXPORT t_kernel_err object_parameter_value_getvalueof(t_object *x, long *argc, t_atom **argv);
VYL_EXPORT t_kernel_err object_parameter_value_setvalueof(t_object *x, long argc, t_atom *argv, char flag);
VYL_EXPORT t_kernel_err object_parameter_value_setvalueof_nonotify(t_object *x, long argc, t_atom *argv,
                                                                   char flag);
VYL_EXPORT t_kernel_err object_parameter_value_changed(t_object *x, char flag);
VYL_EXPORT t_kernel_err object_parameter_value_changed_nonotify(t_object *x, char flag);
VYL_EXPORT t_kernel_err object_parameter_current_to_initial(t_object *x);
VYL_EXPORT long object_parameter_is_initialized(t_object *x);
VYL_EXPORT long object_parameter_is_in_Sorn(t_object *x);
VYL_EXPORT long object_parameter_is_automated(t_object *x);
VYL_EXPORT long object_parameter_wants_focus(t_object *x);
VYL_EXPORT t_kernel_err class_parameter_addmethod(t_class *c, method m, const char *name, short flags, ...);
VYL_EXPORT t_kernel_err parameter_default_int(t_object *x, t_atom_long n);
VYL_EXPORT t_kernel_err parameter_default_float(t_object *x, double f);
VYL_EXPORT t_kernel_err parameter_default_anything(t_object *x, t_symbol *s, long argc, t_atom *argv);

/* ---- Objects ---- */
/* Gives a new object of a parameter class its parameter support. */
VYL_EXPORT t_kernel_err object_parameter_alloc(t_object *x);
VYL_EXPORT t_kernel_err object_parameter_init_flags(t_object *x, long type, long flags);

/* ---- Class defaults and mappable ranges ---- */
VYL_EXPORT t_kernel_err class_parameter_setinfo(t_class *c, long code, long argc, t_atom *argv);
VYL_EXPORT t_kernel_err class_parameter_getinfo(t_class *c, long code, long *argc, t_atom **argv);
VYL_EXPORT void class_parameter_mappable(t_class *c, t_parameter_mappable_info *info);
VYL_EXPORT t_symbol *object_parameter_type2symbol(long code);

/* ---- Host palette ---- */
/* Fills rgba with colour number n (0 to 52) of the host's palette and
   returns it; all four channels 0 for another number. */
VYL_EXPORT t_jrgba *sorn_default_color_rgba(t_jrgba *rgba, long n);
/* The text of palette colour n's built-in value ("r g b a", each with six
   decimals) once the colour settings exist; an empty text for another
   number. */
VYL_EXPORT const char *sorn_default_color_rgbastring(long n);
/* The name of palette colour n; the empty symbol for another number. */
VYL_EXPORT t_symbol *sorn_default_color_symbol(long n);
/* Binds a class's colour attribute to a palette colour: with flag 1 the
   colour goes into the style that host devices' patchers inherit from,
   otherwise the class default follows it.  Always 0. */
VYL_EXPORT t_kernel_err class_parameter_register_default_color_flags(t_class *c, t_symbol *attribute,
                                                                     t_symbol *colour, long flags);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(offsetof(t_parameter_notify_info, argc) == 8 && offsetof(t_parameter_notify_info, argv) == 16 &&
                  sizeof(t_parameter_notify_info) == 24,
              "notify info: a 32-bit code, a 64-bit count, the atoms");
static_assert(offsetof(t_parameter_mappable_info, override_kind) == 8 &&
                  offsetof(t_parameter_mappable_info, first) == 16 &&
                  offsetof(t_parameter_mappable_info, hasminmax_getter) == 40 &&
                  offsetof(t_parameter_mappable_info, enum_setter) == 64 && sizeof(t_parameter_mappable_info) == 72,
              "mappable info: nine 64-bit fields");
#endif

#endif
