/*
 * An attribute's value as display text ("gettext", what the inspector shows)
 * and as a list of $1...$n placeholders ("getformat", the argument pattern of
 * the attribute's message).  Both read the value through the attribute's own
 * "get", so a get filter applies.
 */
#include <cstring>

#include "attribute_internal.h"
#include "vyl/atom.h"
#include "vyl/atom_format.h"
#include "vyl/charset.h"
#include "vyl/common_symbols.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/strings.h"

using namespace vyl::attribute;

namespace {

const char ELLIPSIS[] = " ...";

/* The value, read through "get" into a new array. */
struct Value {
    long count = 0;
    t_atom *atoms = nullptr;
    Value(t_object *attr, t_object *owner)
    {
        if (object_method(attr, _sym_(get), owner, &count, &atoms) != nullptr || !atoms)
            count = 0;
    }
    ~Value()
    {
        if (atoms)
            sysmem_freeptr(atoms);
    }
    Value(const Value &) = delete;
    Value &operator=(const Value &) = delete;
};

/* Which types become text, and whether the atom limit applies to them. */
enum class TextKind { None, Counted, Whole };

TextKind text_kind(t_symbol *type)
{
    switch (kind_of(type)) {
    case Kind::Char:
    case Kind::Long:
    case Kind::Int32:
    case Kind::Float32:
    case Kind::Float64: return TextKind::Counted;
    case Kind::Symbol:
    case Kind::Atom: return TextKind::Whole;
    default: return TextKind::None;
    }
}

/* Cuts the text after `maxchars` UTF-8 characters; true when it did. */
bool cut_characters(char *text, long maxchars)
{
    if (maxchars <= 0 || charset_utf8_count(text, nullptr) <= maxchars)
        return false;
    long byteoffset = 0;
    charset_utf8_offset(text, maxchars, &byteoffset);
    text[byteoffset] = '\0';
    return true;
}

/* Hands the text to the caller: into the caller's buffer, or into a new block
   with room for the ellipsis. */
t_kernel_err deliver(const char *text, bool shortened, long *textsize, char **out)
{
    if (!*out || !*textsize) {
        long size = static_cast<long>(std::strlen(text)) + 1 + (shortened ? 4 : 0);
        *out = sysmem_newptr(static_cast<t_ptr_size>(size));
        if (!*out) {
            *textsize = 0;
            return KERNEL_ERR_OUT_OF_MEM;
        }
        *textsize = size;
    }
    strncpy_zero(*out, text, *textsize);
    if (shortened)
        strncat_zero(*out, ELLIPSIS, *textsize);
    return KERNEL_ERR_NONE;
}

} // namespace

t_kernel_err attr_gettext(t_object *attr, t_object *owner, long *textsize, char **text, long maxatoms,
                          long maxchars, long textflags)
{
    if (!attr || !owner || !textsize || !text)
        return KERNEL_ERR_GENERIC;
    TextKind kind = text_kind(static_cast<t_symbol *>(object_method(attr, _sym_(gettype))));
    Value value(attr, owner);
    if (kind == TextKind::None || value.count < 1)
        return KERNEL_ERR_NONE;
    long count = value.count;
    bool shortened = false;
    if (kind == TextKind::Counted && maxatoms > 0 && count > maxatoms) {
        count = maxatoms;
        shortened = true;
    }
    long size = 0;
    char *made = nullptr;
    t_kernel_err result = atom_gettext(count, value.atoms, &size, &made, textflags);
    if (result != KERNEL_ERR_NONE || !made)
        return result != KERNEL_ERR_NONE ? result : t_kernel_err(KERNEL_ERR_OUT_OF_MEM);
    shortened = cut_characters(made, maxchars) || shortened;
    result = deliver(made, shortened, textsize, text);
    sysmem_freeptr(made);
    return result;
}

t_kernel_err attr_getformat(t_object *attr, t_object *owner, long *count, t_atom **atoms)
{
    if (!attr || !count || !atoms)
        return KERNEL_ERR_INVALID_PTR;
    constexpr long MOST = 9;
    auto n = reinterpret_cast<long>(object_method(attr, _sym_(getsize)));
    if (n >= 5) {
        Value value(attr, owner);
        if (value.count > 0)
            n = value.count;
    }
    n = n < 1 ? 1 : (n > MOST ? MOST : n);
    char alloc = 0;
    t_kernel_err result = atom_alloc_array(n, count, atoms, &alloc);
    if (result != KERNEL_ERR_NONE)
        return result;
    for (long i = 0; i < n; ++i) {
        (*atoms)[i].a_type = ATOMTYPE_DOLLAR;
        (*atoms)[i].a_w.w_long = i + 1;
    }
    return KERNEL_ERR_NONE;
}
