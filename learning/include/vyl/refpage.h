/*
 * Reference pages: which page documents a class, the class information
 * built from its page (a dictionary of digest, description, inlets,
 * outlets, arguments, messages, attributes and see-also links), and
 * which methods the documentation leaves out.
 */
#ifndef VYL_REFPAGE_H
#define VYL_REFPAGE_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct dictionary;

/* The class information of a class (namespace "box"), of a class name, or
   of a class name in a namespace; null when it has none.  The cache keeps
   it: a caller holding it beyond the call retains it (object_retain) and
   releases it later. */
VYL_EXPORT struct dictionary *object_refpage_get_class_info(t_class *c);
VYL_EXPORT struct dictionary *object_refpage_get_class_info_fromclassname(t_symbol *classname);
VYL_EXPORT struct dictionary *object_refpage_get_class_info_fromclassname_ex(t_symbol *classnamespace,
                                                                            t_symbol *classname);
/* An item of a section ("attributes", "messages" ...) of the documentation
   shared by every parameter, when the object is one; else null. */
VYL_EXPORT struct dictionary *object_refpage_get_fallback_dictionary_item(t_object *x, t_symbol *section,
                                                                         t_symbol *item);
/* 1 when the method is documented on a group page. */
VYL_EXPORT long object_refpage_method_is_groupreference(t_object *x, t_object *method);
/* 1 when the method is left out of the documentation; flags 0x200 keep the
   multichannel wrapper's methods, 0x400 the snapshot methods. */
VYL_EXPORT long object_refpage_method_is_undocumented(t_object *x, t_object *method, long flags);

/* The class whose page documents a class name. */
VYL_EXPORT t_symbol *object_refpage_objname2objname(t_symbol *name);
/* The object's own answer to "refpagename" into buf (at least 1,024 bytes). */
VYL_EXPORT void object_getrefpagefilename(t_object *x, char *buf);
VYL_EXPORT long object_getrefpagefilename_ext(t_object *x, t_symbol *classnamespace, char *buf);
/* Leaves buf as it is: help names come from the object-name table. */
VYL_EXPORT void object_gethelpfilename(t_object *x, char *buf);
/* The empty symbol. */
VYL_EXPORT t_symbol *object_gethelpfiletab(t_object *x);
/* The names of the class's attributes in a new array the caller frees
   (sysmem_freeptr); none for a class without attributes.  0. */
VYL_EXPORT long class_attr_getnames(t_class *c, long *count, t_symbol ***names);

/* The provider's life, the cache's reset ("invalidaterefcache") and the
   reference-page generator's folders. */
VYL_EXPORT void object_refpage_init(void);
VYL_EXPORT void object_refpage_free(void);
VYL_EXPORT void object_refpage_invalidate_cache(void);
VYL_EXPORT void object_refpage_setsourcepath(t_symbol *path);
VYL_EXPORT void object_refpage_setdestinationpath(t_symbol *path);
VYL_EXPORT void object_refpage_settestpath(t_symbol *path);

VYL_EXTERN_C_END

#endif
