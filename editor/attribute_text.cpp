/*
 * An attribute's value as text: the frozen value with two decimals, an
 * object's own text for an object value, else what the attribute itself
 * writes ("gettext"), symbols without quotes for one-symbol text editors.
 */
#include "vyl/internal/attribute_text.h"

#include <cstring>

#include "vyl/internal/atom.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/attr_query.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace {

// Turns an attribute's value into newly allocated text that the caller owns. The public calls
// fetch the value as atoms, choose one of the helpers by whether it is frozen and by the first
// atom's type, and free the atoms at the end. The helpers rely on the text pointer having been set
// to null first, because that is how they tell whether a "gettext" or "getattrtext" method
// produced anything. A missing value gives an empty string rather than an error.
constexpr long k_plain = 1;         // symbols quoted where needed
constexpr long k_bare_symbols = 3;  // symbols written as they are
constexpr long k_two_decimals = 65; // the frozen value's floats

// One cleared byte is a terminated empty string, so callers can read and free the result like any
// other text. The size leaves out the terminator.
t_kernel_err empty_text(long *textsize, char **text)
{
    *text = sysmem_newptrclear(1);
    *textsize = 0;
    return *text ? KERNEL_ERR_NONE : KERNEL_ERR_OUT_OF_MEM;
}

/* An attribute edited as one symbol shows its text without quotes. */
bool edited_as_one_symbol(t_object *x, t_symbol *attrname)
{
    static t_symbol *const large = gensym("text_large_onesymbol");
    t_symbol *editor = object_attr_geteditortype(x, attrname);
    // Equal names share one symbol, so comparing pointers is enough.
    return editor == _sym_(text_onesymbol) || editor == large;
}

t_kernel_err text_of_object(t_object *o, t_symbol *attrname, t_atom *atoms, long *textsize, char **text)
{
    static t_symbol *const getattrtext = gensym("getattrtext");
    // The object may write its own text; without the method, or with a null object, the atom
    // itself is formatted.
    if (o && zgetfn(o, getattrtext)) {
        object_method(o, getattrtext, attrname, atoms, textsize, text);
        if (*text)
            return KERNEL_ERR_NONE;
        // An object that has the method but leaves no text is shown as empty, not as an atom.
        return empty_text(textsize, text);
    }
    return atom_gettext(1, atoms, textsize, text, 0);
}

t_kernel_err text_of_value(t_object *x, t_symbol *attrname, long count, t_atom *atoms, long *textsize, char **text)
{
    t_object *attr = object_attr_get(x, attrname);
    const long flags = edited_as_one_symbol(x, attrname) ? k_bare_symbols : k_plain;
    static t_symbol *const gettext = gensym("gettext");
    if (attr && zgetfn(attr, gettext)) {
        // The attribute's own method goes first and gets the same quoting flags as the fallback,
        // so both paths treat symbols alike.
        object_method(attr, gettext, object_attr_gettarget(x, attrname), textsize, text,
                      reinterpret_cast<void *>(t_atom_long(0)), reinterpret_cast<void *>(t_atom_long(0)),
                      reinterpret_cast<void *>(t_atom_long(flags)));
        // The result is judged by the pointer, not by the method's return value; null falls
        // through to formatting the atoms.
        if (*text)
            return KERNEL_ERR_NONE;
        *textsize = 0;
    }
    return atom_gettext(count, atoms, textsize, text, flags);
}

} // namespace

t_kernel_err object_attr_gettext(t_object *x, t_symbol *attrname, long *textsize, char **text)
{
    return object_attr_gettext_frozen(x, attrname, 0, textsize, text);
}

t_kernel_err object_attr_gettext_frozen(t_object *x, t_symbol *attrname, long frozen, long *textsize, char **text)
{
    if (!textsize || !text)
        return KERNEL_ERR_INVALID_PTR;
    *text = nullptr;
    *textsize = 0;
    long count = 0;
    t_atom *atoms = nullptr;
    t_kernel_err got = KERNEL_ERR_GENERIC;
    if (x && attrname)
        got = frozen ? object_attr_getvalueof_frozen(x, attrname, 1, &count, &atoms)
                     : object_attr_getvalueof(x, attrname, &count, &atoms);
    t_kernel_err result = KERNEL_ERR_NONE;
    // Covers a null object or name as well, since got then keeps its initial error.
    if (got != KERNEL_ERR_NONE || count < 1 || !atoms)
        result = empty_text(textsize, text);
    else if (frozen)
        result = atom_gettext(count, atoms, textsize, text, k_two_decimals);
    else if (atom_gettype(atoms) == ATOMTYPE_OBJ)
        result = text_of_object(static_cast<t_object *>(atom_getobj(atoms)), attrname, atoms, textsize, text);
    else
        result = text_of_value(x, attrname, count, atoms, textsize, text);
    // Freed only after the text is made, because the helpers read the atoms. This runs on the
    // failing paths too.
    if (atoms)
        sysmem_freeptr(atoms);
    // Keeps the promise that success comes with a non-null text.
    if (result == KERNEL_ERR_NONE && !*text)
        result = empty_text(textsize, text);
    return result;
}
