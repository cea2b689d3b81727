/*
 * The kernel's side of the video and matrix extension library.  The library
 * lives outside the application: it binds a dispatch object to the symbol
 * "vorlem", and the kernel fetches twelve functions from that object by
 * name.  Until all twelve are there the library counts as absent, and
 * objects of its classes (tag 'QIV!') are treated as legacy objects.
 */
#ifndef VYL_KERNEL_VIDEO_BINDINGS_H
#define VYL_KERNEL_VIDEO_BINDINGS_H

#include "vyl/internal/video.h"
#include "vyl/types.h"

namespace vyl::video {

/* The library's functions, by the names it offers them under. */
struct Bindings {
    method object_method;          /* "exp_qiv_object_method" */
    method object_getmethod;       /* "exp_qiv_object_getmethod" */
    method object_findregistered;  /* "exp_qiv_object_findregistered" */
    method obex_qivob_get;         /* "exp_vyl_qiv_obex_qivob_get" */
    method method_is_attr;         /* "exp_vyl_qiv_method_is_attr" */
    method method_is_undocumented; /* "exp_vyl_qiv_method_is_undocumented" */
    method method_is_groupreference; /* "exp_vyl_qiv_method_is_groupreference" */
    method obex_attrlist_get;      /* "exp_vyl_qiv_obex_attrlist_get" */
    method mop_ioproc_tosym;       /* "exp_qiv_mop_ioproc_tosym" */
    method classex_get;            /* "exp_vyl_qiv_classex_get" */
    method defer_method;           /* "exp_vyl_defer_method" */
    method usurp_method;           /* "exp_vyl_qiv_usurp_method" */
};

/* The bound functions, or null while the library is absent. */
const Bindings *bindings();

/* A direct call on one of the library's objects, through the library; 0
   while it is absent. */
void *object_method(t_object *x, t_symbol *s, void *a1, void *a2, void *a3, void *a4, void *a5, void *a6, void *a7,
                    void *a8);

/* The library's method function for a selector, or null. */
method object_getmethod(t_object *x, t_symbol *s);

} // namespace vyl::video

#endif
