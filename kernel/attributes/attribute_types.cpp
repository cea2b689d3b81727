/*
 * The type table of attribute values: which type symbols exist, how wide a
 * stored value of each is, and how a stored value turns into an atom and
 * back.  Values may sit at any byte offset of an owner, so they are copied
 * with memcpy rather than read through typed pointers.
 */
#include <cstring>

#include "attribute_internal.h"
#include "vyl/atom.h"
#include "vyl/common_symbols.h"
#include "vyl/post.h"
#include "vyl/symbol.h"

namespace vyl {
namespace attribute {

namespace {

template <typename T>
T load(const char *value)
{
    // T must be trivially copyable, and exactly sizeof(T) bytes are read, so the T chosen for a
    // kind has to match its width_of.
    T v;
    std::memcpy(&v, value, sizeof v);
    return v;
}

template <typename T>
void store(char *value, T v)
{
    std::memcpy(value, &v, sizeof v);
}

} // namespace

// Compares symbol addresses, not names, so it relies on symbols being interned: equal names share
// one t_symbol.
Kind kind_of(const t_symbol *type)
{
    if (!type)
        return Kind::Unknown;
    if (type == _sym_(char))
        return Kind::Char;
    // Two type names share one kind here, so both get the same width and conversion.
    if (type == _sym_(long) || type == symbols().atom_long)
        return Kind::Long;
    if (type == _sym_(int32))
        return Kind::Int32;
    if (type == _sym_(float32))
        return Kind::Float32;
    if (type == _sym_(float64))
        return Kind::Float64;
    if (type == _sym_(symbol))
        return Kind::Symbol;
    if (type == _sym_(object) || type == _sym_(pointer))
        return Kind::Pointer;
    if (type == _sym_(atom))
        return Kind::Atom;
    if (type == _sym_(filepath))
        return Kind::Filepath;
    return Kind::Unknown;
}

// These widths must agree with the C++ types that read_value and write_value copy; changing one
// side alone would make them touch bytes of a neighbouring value.
long width_of(Kind kind)
{
    switch (kind) {
    case Kind::Char: return 1;
    case Kind::Long: return 8;
    case Kind::Int32: return 4;
    case Kind::Float32: return 4;
    case Kind::Float64: return 8;
    case Kind::Symbol: return sizeof(t_symbol *);
    case Kind::Pointer: return sizeof(void *);
    case Kind::Atom: return sizeof(t_atom);
    case Kind::Filepath: return 2;
    case Kind::Unknown: break;
    }
    return 0;
}

void read_value(Kind kind, const char *value, t_atom *out)
{
    switch (kind) {
    // Loaded as unsigned, so a stored byte 0xFF reads as 255, not -1.
    case Kind::Char: atom_setlong(out, load<unsigned char>(value)); return;
    case Kind::Long: atom_setlong(out, load<int64_t>(value)); return;
    case Kind::Int32: atom_setlong(out, load<int32_t>(value)); return;
    case Kind::Float32: atom_setfloat(out, load<float>(value)); return;
    case Kind::Float64: atom_setfloat(out, load<double>(value)); return;
    case Kind::Symbol: atom_setsym(out, load<t_symbol *>(value)); return;
    case Kind::Pointer: atom_setobj(out, load<void *>(value)); return;
    // The atom is copied whole, its type tag included, so no conversion takes place.
    case Kind::Atom: std::memcpy(out, value, sizeof(t_atom)); return;
    // The signed 16-bit load keeps negative ids: the bytes of -1 read back as -1, not 65535.
    case Kind::Filepath: atom_setlong(out, load<int16_t>(value)); return;
    case Kind::Unknown: break;
    }
    // Sets the output even for Unknown, so the caller is not left with an uninitialised atom.
    atom_setlong(out, 0);
}

void write_value(Kind kind, char *value, const t_atom *in)
{
    switch (kind) {
    // Keeps only the low 8 bits, without clamping: 300 is stored as 44, and -1 reads back as 255.
    case Kind::Char: store(value, static_cast<unsigned char>(atom_getlong(in))); return;
    case Kind::Long: store(value, static_cast<int64_t>(atom_getlong(in))); return;
    case Kind::Int32: store(value, static_cast<int32_t>(atom_getlong(in))); return;
    // Narrowing to float rounds, so 0.1 reads back as roughly 0.100000001.
    case Kind::Float32: store(value, static_cast<float>(atom_getfloat(in))); return;
    case Kind::Float64: store(value, static_cast<double>(atom_getfloat(in))); return;
    case Kind::Symbol: store(value, atom_getsym(in)); return;
    case Kind::Pointer: store(value, atom_getobj(in)); return;
    case Kind::Atom: std::memcpy(value, in, sizeof(t_atom)); return;
    case Kind::Filepath: store(value, static_cast<int16_t>(atom_getlong(in))); return;
    case Kind::Unknown: break;
    }
}

void clear_value(Kind kind, char *value)
{
    // Atoms are left untouched although they have a width, so a caller clearing one has to set it
    // itself.
    if (kind != Kind::Atom && kind != Kind::Unknown)
        std::memset(value, 0, static_cast<size_t>(width_of(kind)));
}

} // namespace attribute
} // namespace vyl

long attribute_sizeof(t_symbol *type)
{
    // A width of 0 can only mean Unknown, since every other kind is at least one byte wide; it
    // therefore doubles as the error test, and callers still receive the 0.
    long width = vyl::attribute::width_of(vyl::attribute::kind_of(type));
    if (!width)
        error("attribute: unknown type '%s'", type && type->s_name ? type->s_name : "NULL");
    return width;
}
