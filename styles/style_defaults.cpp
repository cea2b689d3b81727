/*
 * The default colours of the global style as the interface definition file
 * and the colour themes carry them ("styledefaults"): plain colours under
 * their attribute names, and the default fill as "bgfillcolor_" entries.
 */
#include "style_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace {

// Each name serves both as the attribute asked of the global style and as the key written.
// bgfillcolor is left out because its value is a dictionary, which has to be flattened separately.
const char *const k_written[] = {"bgcolor",        "color",          "elementcolor",      "accentcolor",
                                 "selectioncolor", "textcolor",      "textcolor_inverse", "patchlinecolor",
                                 "clearcolor",     "locked_bgcolor", "editing_bgcolor",   "stripecolor",
                                 "darkcolor",      "lightcolor"};

/* The ones a theme sets: darkcolor and lightcolor follow the interface. */
const char *const k_read[] = {"bgcolor",        "color",          "elementcolor",      "accentcolor",
                              "selectioncolor", "textcolor",      "textcolor_inverse", "patchlinecolor",
                              "clearcolor",     "locked_bgcolor", "stripecolor",       "editing_bgcolor"};

/* The global style's value, as getting it from the style gives it. */
t_kernel_err global_value(t_symbol *attribute, long *count, t_atom **atoms)
{
    // The attribute is passed twice: as the name to look up and as the name being read.
    // object_style_getter passes two different names when a stylemap applies, but there is no
    // mapping here.
    return style_getvalueof(style_getglobal(), attribute, attribute, _sym_(default), count, atoms, nullptr);
}

// Copies one entry under another name. A missing or empty entry adds nothing to the target, so the
// fill built below may lack a colour.
void copy_entry(t_dictionary *from, const char *key, t_dictionary *to, const char *as)
{
    long n = 0;
    t_atom *values = nullptr;
    if (dictionary_getatoms(from, gensym(key), &n, &values) == KERNEL_ERR_NONE && n > 0)
        dictionary_appendatoms(to, gensym(as), n, values);
}

} // namespace

void style_defaultcolors_appendtodictionary(t_dictionary *d)
{
    // Without a global style there are no defaults to read, and d stays as it was.
    if (!d || !style_getglobal())
        return;
    for (const char *name : k_written) {
        long n = 0;
        t_atom *values = nullptr;
        if (global_value(gensym(name), &n, &values) == KERNEL_ERR_NONE && n > 0)
            dictionary_appendatoms(d, gensym(name), n, values);
        // These atoms belong to the caller and are released on each turn, unlike those from
        // dictionary_getatoms, which this code leaves alone.
        sysmem_freeptr(values);
    }
    long n = 0;
    t_atom *values = nullptr;
    // The fill comes as a single object atom and goes out flattened, so its "angle" entry becomes
    // "bgfillcolor_angle". Just the atom is freed afterwards, not the dictionary it points to.
    if (global_value(gensym("bgfillcolor"), &n, &values) == KERNEL_ERR_NONE && n == 1 && atomisdictionary(values))
        fill_appendtodictionary(static_cast<t_dictionary *>(atom_getobj(values)), gensym("bgfillcolor"), d);
    sysmem_freeptr(values);
}

void style_defaultcolors_fromdictionary(t_dictionary *d)
{
    if (!d || !style_getglobal())
        return;
    // A name that d lacks, or holds empty, keeps its present default.
    for (const char *name : k_read) {
        long n = 0;
        t_atom *values = nullptr;
        if (dictionary_getatoms(d, gensym(name), &n, &values) == KERNEL_ERR_NONE && n > 0)
            style_setdefaultvalue(gensym(name), n, values);
    }
    // The fill is built anew, not merged into the present one: a missing type, angle or proportion
    // falls back to a constant, and a missing colour stays missing.
    t_dictionary *fill = dictionary_new();
    t_symbol *type = nullptr;
    dictionary_getdefsym(d, gensym("bgfillcolor_type"), &type, gensym("gradient"));
    dictionary_appendsym(fill, _sym_(type), type);
    copy_entry(d, "bgfillcolor_color1", fill, "color1");
    copy_entry(d, "bgfillcolor_color2", fill, "color2");
    // The plain colour is taken from color2, matching style_setfilldefaults, which gives both the
    // same background. A "bgfillcolor_color" entry in d is not consulted.
    copy_entry(d, "bgfillcolor_color2", fill, "color");
    double angle = 270.0, proportion = 0.39;
    dictionary_getdeffloat(d, gensym("bgfillcolor_angle"), &angle, 270.0);
    dictionary_getdeffloat(d, gensym("bgfillcolor_proportion"), &proportion, 0.39);
    dictionary_appendfloat(fill, gensym("angle"), angle);
    dictionary_appendfloat(fill, gensym("proportion"), proportion);
    t_atom a;
    atom_setobj(&a, fill);
    style_setdefaultvalue(gensym("bgfillcolor"), 1, &a);
    object_free(fill);
}
