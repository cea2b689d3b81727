/*
 * Toolbar controls (vyl/internal/jtoolbar.h): what a toolbar item shows
 * instead of a button, kept by id; a later control of an id replaces the
 * entry.  A control's enabler command is looked up when first asked for.
 */

#include "toolbar_definitions.h"

#include "vyl/internal/jcommand.h"

#include "vyl/class.h"
#include "vyl/dictionary.h"
#include "vyl/object.h"
#include "vyl/symbol.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

namespace {

t_class *s_class = nullptr;
auto &s_controls = *new vyl::toolbars::Table<t_jcontrol>;

t_symbol *sym_or(t_dictionary *d, const char *key, t_symbol *otherwise)
{
    t_symbol *s = nullptr;
    return dictionary_getsym(d, gensym(key), &s) == KERNEL_ERR_NONE && s ? s : otherwise;
}

t_atom_long long_or(t_dictionary *d, const char *key, t_atom_long otherwise)
{
    t_atom_long v = 0;
    return dictionary_getlong(d, gensym(key), &v) == KERNEL_ERR_NONE ? v : otherwise;
}

double float_or(t_dictionary *d, const char *key, double otherwise)
{
    double v = 0;
    return dictionary_getfloat(d, gensym(key), &v) == KERNEL_ERR_NONE ? v : otherwise;
}

} // namespace

namespace vyl::toolbars {

void control_initclass()
{
    if (s_class)
        return;
    s_class = class_new("jcontrol", nullptr, nullptr, sizeof(t_jcontrol), nullptr, 0);
    class_register(_sym_(nobox), s_class);
}

void build_control(t_dictionary *d)
{
    jcontrol_fromdictionary(d);
}

t_jcommand *enabler_of(t_jcontrol *control)
{
    if (!control->enablercommand && control->enabler && control->enabler->s_name[0])
        control->enablercommand = jcommand_lookup(control->enabler);
    return control->enablercommand;
}

} // namespace vyl::toolbars

t_jcontrol *jcontrol_new(t_symbol *id, t_symbol *label, t_symbol *classname, t_symbol *updatemessage,
                         t_symbol *target, t_atom_long length, t_atom_long minlength, t_symbol *enabler,
                         t_symbol *color, t_atom_long flags, t_symbol *extra, double initial, double min, double max)
{
    vyl::toolbars::control_initclass();
    if (!id)
        return nullptr;
    auto *x = static_cast<t_jcontrol *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->id = id;
    x->label = label;
    x->classname = classname;
    x->updatemessage = updatemessage;
    x->target = target;
    x->extra = extra;
    x->length = length;
    x->minlength = minlength;
    x->initial = initial;
    x->min = min;
    x->max = max;
    x->enabler = enabler;
    x->color = color;
    x->flags = flags;
    s_controls.enter(id, x);
    return x;
}

t_jcontrol *jcontrol_fromdictionary(t_dictionary *d)
{
    t_symbol *id = d ? sym_or(d, "id", nullptr) : nullptr;
    t_symbol *classname = d ? sym_or(d, "classname", nullptr) : nullptr;
    if (!id || !classname)
        return nullptr;
    t_symbol *empty = gensym("");
    return jcontrol_new(id, sym_or(d, "label", nullptr), classname, sym_or(d, "updatemessage", gensym("update")),
                        sym_or(d, "target", gensym("owner")), long_or(d, "length", 100), long_or(d, "minlength", 100),
                        sym_or(d, "enabler", empty), sym_or(d, "color", nullptr), long_or(d, "flags", 0),
                        sym_or(d, "extra", empty), float_or(d, "initial", 0), float_or(d, "min", 0),
                        float_or(d, "max", 1));
}

t_jcontrol *jcontrol_lookup(t_symbol *id)
{
    return s_controls.find(id);
}
