/*
 * What the message-driven drawing object's files share: its record, the
 * wrappers' records, the finite filter for message floats, the mapping of
 * relative coordinates, and the image argument of the image messages.
 */
#ifndef VYL_GRAPHICS_MGRAPHICS_INTERNAL_H
#define VYL_GRAPHICS_MGRAPHICS_INTERNAL_H

#include "vyl/internal/mgraphics.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_svg.h"

struct t_mgraphics {
    t_object ob;
    void *obex;
    t_atom_long autosketch;
    t_atom_long autopaint;
    t_atom_long autofill;
    t_atom_long relative_coords;
    t_jgraphics *jgraphics;
    t_jsurface *surface;
    t_object *owner;
    t_atom_long size[2];
    t_object *view;
};

struct t_mgraphics_pattern {
    t_object ob;
    t_jpattern *pattern;
};

struct t_mgraphics_path {
    t_object ob;
    t_jpath *path;
};

struct t_mgraphics_svg {
    t_object ob;
    t_jsvg *svg;
    t_atom_long loaded;
    t_jsvg_remap *colormap; /* made against svg; dropped with it */
};

namespace vyl::graphics::mgraphics {

/* A message float as the drawing calls take it: non-finite values and
   magnitudes of 2^1023 and above read as 0. */
double finite_value(double v);
/* Atom i of the list through the filter, or the default when absent. */
double finite_arg(long ac, const t_atom *av, long i, double otherwise);

/* The relative mapping (a unit square scaled to the height, y up). */
void map_point(const t_mgraphics *x, double *px, double *py);
double map_length(const t_mgraphics *x, double d);
void unmap_point(const t_mgraphics *x, double *px, double *py);
double height(const t_mgraphics *x);

/* The index of the atom's word in the list, 0 for any other atom. */
long word_index(const t_atom *a, const char *const *words, long count);
/* Answers the word of the index (the first word for one out of range);
   -1 without a return atom. */
t_kernel_err answer_word(t_atom *rv, const char *const *words, long count, long index);

/* Whether the object is of the named wrapper class. */
bool is_class(void *o, const char *name);

/* The surface named by an image argument (symbol, registered name or
   object); the list may be advanced past a leading "qiv_matrix".  release()
   undoes what the lookup made. */
struct ImageArgument {
    t_jsurface *surface = nullptr;
    bool made_for_call = false;
    t_object *temporary = nullptr;
    ImageArgument(long &ac, t_atom *&av);
    ~ImageArgument();
    ImageArgument(const ImageArgument &) = delete;
    ImageArgument &operator=(const ImageArgument &) = delete;
};

/* Answers: a list of atoms as a new "atomarray", a new wrapper. */
void answer_floats(t_atom *rv, const double *values, long count);
/* A new wrapper owning the handle (destroyed when no wrapper can be made). */
t_object *pattern_wrapper_new(t_jpattern *pattern);
t_object *path_wrapper_new(t_jpath *path);

/* The classes of the wrappers and the methods of the answering messages. */
void wrappers_initclass();
void answers_addmethods(t_class *c);
/* The own handlers of the message table. */
void show_text(t_mgraphics *x, t_symbol *s, long ac, t_atom *av);
void text_path(t_mgraphics *x, t_symbol *s, long ac, t_atom *av);
void transform(t_mgraphics *x, t_symbol *s, long ac, t_atom *av);
void set_matrix(t_mgraphics *x, t_symbol *s, long ac, t_atom *av);
void set_source(t_mgraphics *x, t_symbol *s, long ac, t_atom *av);
void set_source_surface(t_mgraphics *x, t_symbol *s, long ac, t_atom *av);
void set_line_cap(t_mgraphics *x, t_symbol *s, long ac, t_atom *av);
void set_line_join(t_mgraphics *x, t_symbol *s, long ac, t_atom *av);
void set_dash(t_mgraphics *x, t_symbol *s, long ac, t_atom *av);

} // namespace vyl::graphics::mgraphics

#endif
