/*
 * The questions of vyl/internal/attr_query.h, each a reading of the
 * attribute's own attributes or of its type and size.
 */
#include "vyl/internal/attr_query.h"

#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace {

// Gives null for a null object or name as well as for an attribute that isn't found, so the
// queries below use it as their existence test before they ask anything else.
t_object *attribute_of(t_object *x, t_symbol *attrname)
{
    return x && attrname ? object_attr_get(x, attrname) : nullptr;
}

bool flagged(t_object *x, t_symbol *attrname, t_symbol *which)
{
    return object_attr_attr_getlong(x, attrname, which) != 0;
}

// Tests presence, not value: a default of 0 still counts here, where flagged would report it as
// unset.
bool has(t_object *x, t_symbol *attrname, const char *which)
{
    return object_attr_attr_get(x, attrname, gensym(which)) != nullptr;
}

// A null symbol and a symbol with empty text are treated alike, so a label, style or alias set to
// "" reads as not given.
bool non_empty(t_symbol *s)
{
    return s && s->s_name[0];
}

// Callers must have checked attr for null. The symbol that comes back is compared by address,
// which works because gensym yields one symbol per name.
t_symbol *type_of(t_object *attr)
{
    return static_cast<t_symbol *>(object_method(attr, _sym_(gettype)));
}

// The size travels in the pointer-sized return value itself, so it is cast and not dereferenced.
t_atom_long size_of(t_object *attr)
{
    return reinterpret_cast<t_atom_long>(object_method(attr, _sym_(getsize)));
}

bool in_parameter_category(t_object *x, t_symbol *attrname)
{
    static t_symbol *const parameter = gensym("Parameter");
    return object_attr_attr_getsym(x, attrname, _sym_(category)) == parameter;
}

/* The editor of a single value of a type without a style. */
t_symbol *editor_by_type(t_symbol *type)
{
    if (type == _sym_(float32) || type == _sym_(float64))
        return _sym_(flonum);
    if (type == _sym_(char) || type == _sym_(long))
        return _sym_(number);
    if (type == _sym_(text_onesymbol))
        return _sym_(text_onesymbol);
    // The fallback for a type matched by none of the tests above, a null one included.
    return _sym_(text);
}

} // namespace

long object_attr_inspectable(t_object *x, t_symbol *attrname)
{
    static t_symbol *const dynamicattr = gensym("dynamicattr");
    // Existence is tested first, so the later reads are made only for an attribute that was found.
    // One with a non-empty alias is left out even when none of its flags hides it.
    return attribute_of(x, attrname) && object_attr_usercanget(x, attrname) &&
           !non_empty(object_attr_attr_getsym(x, attrname, _sym_(alias))) && !flagged(x, attrname, _sym_(invisible)) &&
           !flagged(x, attrname, dynamicattr);
}

long object_attr_jboxattr(t_object *x, t_symbol *attrname)
{
    return attribute_of(x, attrname) && flagged(x, attrname, _sym_(jboxattr));
}

t_symbol *object_attr_getlabel(t_object *x, t_symbol *attrname)
{
    if (!attribute_of(x, attrname))
        return _sym_(nothing);
    t_symbol *label = object_attr_attr_getsym(x, attrname, _sym_(label));
    return non_empty(label) ? label : attrname;
}

long object_attr_unique(t_object *x, t_symbol *attrname)
{
    return attribute_of(x, attrname) && flagged(x, attrname, _sym_(unique));
}

long object_attr_saveable(t_object *x, t_symbol *attrname)
{
    // One of the three flags is enough; an attribute marked only jboxattr is saveable without
    // save.
    return attribute_of(x, attrname) && (flagged(x, attrname, _sym_(save)) || flagged(x, attrname, _sym_(jboxattr)) ||
                                         flagged(x, attrname, _sym_(selfsave)));
}

long object_attr_isparam(t_object *x, t_symbol *attrname)
{
    // The object only has to possess parameter_enable here. Its value plays no part, so the answer
    // is the same whether parameters are switched on or off.
    return attribute_of(x, attrname) && attribute_of(x, _sym_(parameter_enable)) &&
           in_parameter_category(x, attrname);
}

long object_attr_params_purgeable(t_object *x, t_symbol *attrname)
{
    static t_symbol *const mappable = gensym("parameter_mappable");
    // The two controlling attributes are excluded by name. The value of parameter_enable is read
    // last, once object_attr_isparam has shown that it exists: with 0 an attribute of the category
    // gives 1, with 1 it gives 0.
    return attrname != _sym_(parameter_enable) && attrname != mappable && object_attr_isparam(x, attrname) &&
           object_attr_getlong(x, _sym_(parameter_enable)) == 0;
}

// Answers with a kind rather than a yes or no: 2 for floating point, 1 for integers including
// char, 0 for the rest. Callers that only test for nonzero accept both kinds.
long object_attr_numeric(t_object *x, t_symbol *attrname)
{
    static t_symbol *const atom_float = gensym("atom_float");
    static t_symbol *const atom_long = gensym("atom_long");
    t_object *attr = attribute_of(x, attrname);
    if (!attr || size_of(attr) > 1)
        return 0;
    t_symbol *type = type_of(attr);
    if (type == _sym_(float64) || type == _sym_(float32) || type == atom_float)
        return 2;
    if (type == _sym_(char) || type == _sym_(long) || type == atom_long)
        return 1;
    return 0;
}

long object_attr_hasdefault(t_object *x, t_symbol *attrname)
{
    return attribute_of(x, attrname) && (has(x, attrname, "default") || has(x, attrname, "defaultname"));
}

long object_attr_appearancedefault(t_object *x, t_symbol *attrname)
{
    return attribute_of(x, attrname) && has(x, attrname, "appearance_default");
}

t_symbol *object_attr_geteditortype(t_object *x, t_symbol *attrname)
{
    t_object *attr = attribute_of(x, attrname);
    if (!attr)
        return _sym_(nothing);
    t_symbol *style = object_attr_attr_getsym(x, attrname, _sym_(style));
    if (non_empty(style)) {
        // A font size declared as an enum gets its own editor; another style, or enum on another
        // attribute, is returned unchanged.
        if (style == _sym_(enum) && (attrname == _sym_(fontsize) || attrname == _sym_(default_fontsize)))
            return _sym_(fontsize);
        return style;
    }
    t_symbol *type = type_of(attr);
    // Size is looked at before the type is mapped, so four float32 values get the text editor,
    // while a single one goes on to editor_by_type and gets flonum.
    if (size_of(attr) > 1 || type == _sym_(atom) || type == _sym_(symbol))
        return _sym_(text);
    return editor_by_type(type);
}

long frozen_comparevalue(t_object *x, t_symbol *attrname)
{
    if (!attribute_of(x, attrname))
        return 0;
    long frozencount = 0, count = 0;
    t_atom *frozen = nullptr, *current = nullptr;
    // Each step runs only if the one before succeeded. Different counts settle the answer without
    // comparing atoms, so 3 frozen against 4 current values gives 0.
    bool same = object_attr_getvalueof_frozen(x, attrname, 1, &frozencount, &frozen) == KERNEL_ERR_NONE &&
                object_attr_getvalueof(x, attrname, &count, &current) == KERNEL_ERR_NONE && frozen && current &&
                frozencount == count;
    for (long k = 0; same && k < count; ++k)
        same = atom_equal(frozen + k, current + k) != 0;
    // Both arrays are released here on success and failure alike, which is why they start as null
    // and why nothing returns between the reads and this point.
    sysmem_freeptr(frozen);
    sysmem_freeptr(current);
    return same;
}
