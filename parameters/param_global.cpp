/*
 * The global parameter settings "param_global": the current value of each
 * host palette colour and the class attributes whose default follows one,
 * written into the class defaults or into the style "param_global_style"
 * (which host devices' patchers inherit from) whenever the host sends its
 * colours.  One instance, bound to "param_global_instance".
 */
#include <cstring>

#include "param_global.h"
#include "param_object.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/defaults.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/jstyle.h"

namespace vyl::params {
namespace {

// Holds the palette colours last sent by the host and pushes them into the class attributes
// registered against them. A registration is stored by class and attribute and gets its colour at
// once if one is known; each later colour change first updates the colour table, then walks the
// stored registrations and rewrites their targets. Bit 1 of a registration's flags chooses the
// target: the shared style when set, the class defaults otherwise. One lazily made instance
// carries this state, so registering before explicit initialisation works. Shutdown frees the two
// tables but leaves the instance in place.
struct t_param_global {
    t_object ob;
    // Colour name to a block of four doubles in the order red, green, blue, alpha. The blocks are
    // raw memory cast to t_object * to fit the table, so they must not be used as objects.
    t_hashtab *current_colors;
    // defaults_sym(class, attribute) to a heap copy of the t_palette_registration, cast the same
    // way.
    t_hashtab *default_colors;
    t_object *defaults;
    // Stays null until the first registration with flag bit 1 is written.
    t_style *style_override;
};

t_class *s_class = nullptr;
t_param_global *s_instance = nullptr;

t_symbol *sym_current()
{
    static t_symbol *const s = gensym("sorn_current_colors");
    return s;
}

void *param_global_new()
{
    // Makes the constructor safe to call repeatedly: later calls hand back the first instance.
    if (s_instance)
        return s_instance;
    auto *x = static_cast<t_param_global *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    defaults_getinstance();
    palette_write_texts();
    x->current_colors = hashtab_new(0);
    hashtab_flags(x->current_colors, OBJ_FLAG_MEMORY);
    x->default_colors = hashtab_new(0);
    hashtab_flags(x->default_colors, OBJ_FLAG_MEMORY);
    x->defaults = static_cast<t_object *>(object_new(_sym_(nobox), gensym("defaults")));
    sym_current()->s_thing = &x->current_colors->ob;
    s_instance = x;
    gensym("param_global_instance")->s_thing = &x->ob;
    return x;
}

// Nothing is released here; the tables go in param_global_shutdown.
void param_global_free(t_param_global *) {}

/* Made on first use too: classes bind their colours while they register,
   some before the parameter system starts. */
t_param_global *instance()
{
    if (!s_class)
        param_global_init();
    // param_global_init has already made the instance on first use, so this normally just returns
    // it.
    return s_class ? static_cast<t_param_global *>(param_global_new()) : nullptr;
}

double *colour_block(t_param_global *x, t_symbol *name)
{
    t_object *block = nullptr;
    // An existing block is reused and overwritten in place, so a repeated colour change allocates
    // nothing.
    if (hashtab_lookup(x->current_colors, name, &block) == KERNEL_ERR_NONE && block)
        return reinterpret_cast<double *>(block);
    auto *made = reinterpret_cast<double *>(sysmem_newptrclear(4 * sizeof(double)));
    // A failed allocation is not stored; the null return makes the caller skip that colour.
    if (made)
        hashtab_store(x->current_colors, name, reinterpret_cast<t_object *>(made));
    return made;
}

t_style *style_override(t_param_global *x)
{
    if (!x->style_override) {
        x->style_override = style_new(gensym("param_global_style"));
        if (x->style_override)
            x->style_override->s_parentstyle = gensym("global");
    }
    return x->style_override;
}

// The four doubles become four float atoms, because the style takes its value as an atom list.
void write_into_style(t_param_global *x, t_symbol *attribute, const double *rgba)
{
    t_style *style = style_override(x);
    if (!style)
        return;
    t_atom value[4];
    for (int k = 0; k < 4; ++k)
        atom_setfloat(value + k, rgba[k]);
    style_setvalueof(style, attribute, _sym_(default), 4, value);
    inheritab_setflag(&style->s_ob, attribute, 1, 1, 0);
}

void write_into_defaults(t_param_global *x, const t_palette_registration &r, const double *rgba)
{
    if (!x->defaults)
        return;
    // Names the default before its value is set below; param_global_register sends this alone when
    // the colour has no current value yet.
    object_method(x->defaults, gensym("initnameddefault"), r.classname, r.attribute);
    double values[4] = {rgba[0], rgba[1], rgba[2], rgba[3]};
    object_attr_setdouble_array(x->defaults, defaults_sym(r.classname, r.attribute), 4, values);
}

void apply_registration(t_param_global *x, const t_palette_registration &r)
{
    // A name outside the palette is skipped silently, while a palette colour with no current value
    // is reported below.
    if (palette_index(r.colour) < 0)
        return;
    t_object *block = nullptr;
    if (hashtab_lookup(x->current_colors, r.colour, &block) != KERNEL_ERR_NONE || !block) {
        cpost("missing colorname in ColorsChanged(): %s\n", r.colour->s_name);
        return;
    }
    const double *rgba = reinterpret_cast<const double *>(block);
    // Only the lowest bit counts: flags 3 goes to the style, flags 2 to the class defaults.
    if (r.flags & 1)
        write_into_style(x, r.attribute, rgba);
    else
        write_into_defaults(x, r, rgba);
}

// Table callback; arg is the t_param_global passed to hashtab_funall.
void apply_entry(t_hashtab_entry *entry, void *arg)
{
    auto *x = static_cast<t_param_global *>(arg);
    if (entry && entry->value)
        apply_registration(x, *reinterpret_cast<t_palette_registration *>(entry->value));
}

t_symbol *param_global_index_to_colorname(t_param_global *, t_atom_long index)
{
    t_symbol *name = sorn_default_color_symbol(long(index));
    return name == _sym_(nothing) ? nullptr : name;
}

t_atom_long param_global_colorname_to_index(t_param_global *, t_symbol *name)
{
    return palette_index(name);
}

t_object *param_global_getdefaults(t_param_global *x)
{
    return x->defaults;
}

// Reports null rather than making the style, unlike style_override.
t_object *param_global_getstyleoverride(t_param_global *x)
{
    return x->style_override ? &x->style_override->s_ob : nullptr;
}

} // namespace

// Works in two passes, so registrations are applied only after the whole dictionary is stored.
// Colours absent from the dictionary keep their earlier values, and registrations are rewritten
// even if their own colour did not change.
void param_global_colors_changed(t_object *global, t_dictionary *d)
{
    auto *x = reinterpret_cast<t_param_global *>(global);
    if (!x || !d || !x->current_colors)
        return;
    long count = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys_ordered(d, &count, &keys);
    for (long k = 0; k < count; ++k) {
        long n = 0;
        t_atom *atoms = nullptr;
        // An entry with fewer than four atoms, such as a plain red, green, blue triple, leaves the
        // stored colour as it was.
        if (dictionary_getatoms(d, keys[k], &n, &atoms) != KERNEL_ERR_NONE || n < 4)
            continue;
        t_jrgba black = {0, 0, 0, 1}, colour = black;
        dictionary_getdefjrgba(d, keys[k], &colour, &black);
        if (double *block = colour_block(x, keys[k])) {
            block[0] = colour.red;
            block[1] = colour.green;
            block[2] = colour.blue;
            block[3] = colour.alpha;
        }
    }
    if (keys)
        dictionary_freekeys(d, count, keys);
    // Groups the writes of the whole walk into one update of the defaults; begin and end must stay
    // paired around it.
    defaults_update_transaction_begin(x->defaults);
    hashtab_funall(x->default_colors, as_method(apply_entry), x);
    defaults_update_transaction_end(x->defaults);
}

t_object *param_global_instance()
{
    return reinterpret_cast<t_object *>(instance());
}

void param_global_register(const t_palette_registration &r)
{
    t_param_global *x = instance();
    if (!x)
        return;
    // The table keeps its own copy, since the caller's registration may not outlive this call.
    auto *block = reinterpret_cast<t_palette_registration *>(sysmem_newptr(sizeof(t_palette_registration)));
    if (!block)
        return;
    *block = r;
    hashtab_store(x->default_colors, defaults_sym(r.classname, r.attribute), reinterpret_cast<t_object *>(block));
    t_object *current = nullptr;
    bool known = hashtab_lookup(x->current_colors, r.colour, &current) == KERNEL_ERR_NONE && current;
    if (r.flags & 1) {
        t_jrgba rgba = {0, 0, 0, 1};
        // The style branch asks the parameter system for the colour instead of reading the table,
        // starting from opaque black.
        object_parameter_color_get(nullptr, r.colour, &rgba);
        double four[4] = {rgba.red, rgba.green, rgba.blue, rgba.alpha};
        write_into_style(x, r.attribute, four);
    } else if (known) {
        write_into_defaults(x, r, reinterpret_cast<const double *>(current));
    } else if (x->defaults) {
        // With no colour known yet, only the name is prepared; the value follows from the next
        // param_global_colors_changed that brings the colour.
        object_method(x->defaults, gensym("initnameddefault"), r.classname, r.attribute);
    }
}

// The result points into the table's own block: callers must not free it or use it after
// param_global_shutdown.
const t_palette_registration *param_global_registration(t_symbol *classname, t_symbol *attribute)
{
    t_param_global *x = instance();
    t_object *block = nullptr;
    if (!x || hashtab_lookup(x->default_colors, defaults_sym(classname, attribute), &block) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<const t_palette_registration *>(block);
}

t_object *param_global_style()
{
    return s_instance && s_instance->style_override ? &s_instance->style_override->s_ob : nullptr;
}

// Sends the built-in colours, numbers 0 to 52, down the same path as a change from the host. The
// values are copied into the colour blocks, so the dictionary can be freed straight after.
void param_global_initializecolors()
{
    t_dictionary *d = dictionary_new();
    for (long n = 0; n < PALETTE_COUNT; ++n) {
        t_jrgba rgba;
        palette_default(n, &rgba);
        dictionary_appendjrgba(d, sorn_default_color_symbol(n), &rgba);
    }
    param_global_colors_changed(param_global_instance(), d);
    object_free(d);
}

void param_global_init()
{
    if (s_class)
        return;
    t_class *c = class_new("param_global", as_method(param_global_new), as_method(param_global_free),
                           sizeof(t_param_global), nullptr, 0);
    class_addmethod(c, as_method(param_global_colors_changed), "colors_changed", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(param_global_index_to_colorname), "index_to_colorname", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(param_global_colorname_to_index), "colorname_to_index", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(param_global_getdefaults), "getdefaults", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(param_global_getstyleoverride), "getstyleoverride", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    // Must be set before param_global_new, which allocates from s_class.
    s_class = c;
    param_global_new();
}

void param_global_shutdown()
{
    if (!s_instance)
        return;
    if (s_instance->default_colors)
        object_free(s_instance->default_colors);
    // Cleared so that a second shutdown frees nothing twice.
    s_instance->default_colors = nullptr;
    if (s_instance->current_colors)
        object_free(s_instance->current_colors);
    // The null also makes a later param_global_colors_changed return early.
    s_instance->current_colors = nullptr;
    // The symbol pointed at the table just freed, so it must be cleared too.
    sym_current()->s_thing = nullptr;
}

} // namespace vyl::params
