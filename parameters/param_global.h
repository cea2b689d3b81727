/*
 * The host palette and the global parameter colour settings, shared by
 * the palette functions and "param_global".
 */
#ifndef VYL_PARAMETERS_PARAM_GLOBAL_H
#define VYL_PARAMETERS_PARAM_GLOBAL_H

#include "vyl/internal/parameter.h"
#include "vyl/internal/types.h"

struct dictionary;

namespace vyl::params {

constexpr long PALETTE_COUNT = 53;

/* A class attribute bound to a palette colour. */
struct t_palette_registration {
    t_symbol *classname;
    t_symbol *attribute;
    t_symbol *colour;
    t_atom_long flags; /* 1: into the global style */
};

/* The palette number of a colour name, or -1; its built-in value. */
long palette_index(t_symbol *colour);
void palette_default(long n, t_jrgba *rgba);
/* Writes the text of each default ("%0.6f %0.6f %0.6f %0.6f"). */
void palette_write_texts();

t_object *param_global_instance();
void param_global_colors_changed(t_object *global, struct dictionary *d);
void param_global_initializecolors();
/* Keeps (replacing) the registration and writes its colour at once. */
void param_global_register(const t_palette_registration &r);
const t_palette_registration *param_global_registration(t_symbol *classname, t_symbol *attribute);
t_object *param_global_style();
/* Frees the colour tables at shutdown. */
void param_global_shutdown();

} // namespace vyl::params

#endif
