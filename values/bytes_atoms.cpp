/*
 * Binary data in atoms: arbitrary bytes kept under a dictionary key as an
 * atom array of the byte count, a tag symbol and a string object holding
 * the bytes in a 6-bit text.  The text is not standard base64: its
 * alphabet starts with the full stop and its bit stream runs least
 * significant bit first, six bits per character, with no padding.
 */
#include <array>
#include <cstring>

#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace {

constexpr char kAlphabet[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
constexpr long kBitsPerChar = 6;
constexpr unsigned char kNotInAlphabet = 255;
// A record's byte count comes from a document: the block it asks for is
// bounded, so that a damaged count is refused rather than allocated.
constexpr t_atom_long kMostBytes = t_atom_long{1} << 30;

/* Built on first use without a lock: a second build gives the same table. */
const std::array<unsigned char, 256> &alphabet_values()
{
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        t.fill(kNotInAlphabet);
        for (unsigned char v = 0; v < 64; v++)
            t[static_cast<unsigned char>(kAlphabet[v])] = v;
        return t;
    }();
    return table;
}

long encoded_length(long size)
{
    return static_cast<long>((8 * static_cast<t_ptr_int>(size) + kBitsPerChar - 1) / kBitsPerChar);
}

/* The text of the record's string object, or null.  A converting read of
   the dictionary entry turns that string into a symbol of the same text,
   which is read as well. */
const char *record_text(const t_atom *atoms)
{
    if (atoms[2].a_type == ATOMTYPE_SYM)
        return atoms[2].a_w.w_sym ? atoms[2].a_w.w_sym->s_name : nullptr;
    t_object *string = static_cast<t_object *>(atom_getobj(atoms + 2));
    if (!string)
        return nullptr;
    return static_cast<const char *>(object_method(string, gensym("getptr")));
}

/* Fills a zeroed block of size bytes from the text; false at a character
   outside the alphabet.  Characters past the block's bits are dropped by
   setBitRange. */
bool decode_text(const char *text, unsigned char *bytes, long size)
{
    const auto &values = alphabet_values();
    for (long i = 0; text[i]; i++) {
        const unsigned char value = values[static_cast<unsigned char>(text[i])];
        if (value == kNotInAlphabet)
            return false;
        if (i * kBitsPerChar < 8 * static_cast<t_ptr_int>(size))
            setBitRange(bytes, size, i * kBitsPerChar, kBitsPerChar, value);
    }
    return true;
}

void clear_outs(char **data, long *size, t_symbol **tag)
{
    *data = nullptr;
    *size = 0;
    *tag = nullptr;
}

} // namespace

unsigned long getBitRange(const unsigned char *bytes, long size, long bitpos, long nbits)
{
    unsigned long value = 0;
    long taken = 0;
    for (long byte = bitpos / 8, bit = bitpos % 8; taken < nbits && byte < size; byte++, bit = 0) {
        for (; bit < 8 && taken < nbits; bit++, taken++)
            value |= static_cast<unsigned long>((bytes[byte] >> bit) & 1) << taken;
    }
    return value;
}

void setBitRange(unsigned char *bytes, long size, long bitpos, long nbits, unsigned long value)
{
    long given = 0;
    for (long byte = bitpos / 8, bit = bitpos % 8; given < nbits && byte < size; byte++, bit = 0) {
        for (; bit < 8 && given < nbits; bit++, given++) {
            const unsigned char mask = static_cast<unsigned char>(1u << bit);
            if ((value >> given) & 1)
                bytes[byte] = static_cast<unsigned char>(bytes[byte] | mask);
            else
                bytes[byte] = static_cast<unsigned char>(bytes[byte] & ~mask);
        }
    }
}

char *bytes_atoms_encode(const char *data, long size)
{
    if (size < 0 || (size > 0 && !data))
        return nullptr;
    const long length = encoded_length(size);
    char *text = sysmem_newptr(static_cast<t_ptr_size>(length) + 1);
    if (!text)
        return nullptr;
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    for (long i = 0; i < length; i++)
        text[i] = kAlphabet[getBitRange(bytes, size, i * kBitsPerChar, kBitsPerChar)];
    text[length] = '\0';
    return text;
}

/* The record owns its string object, so that it goes with the entry. */
t_kernel_err binarydata_appendtodictionary(const char *data, long size, t_symbol *key, t_symbol *tag,
                                           t_dictionary *d)
{
    if (!d || !key)
        return KERNEL_ERR_GENERIC;
    char *text = bytes_atoms_encode(data, size);
    if (!text)
        return KERNEL_ERR_GENERIC;
    t_object *string = static_cast<t_object *>(object_new(_sym_(nobox), gensym("string"), ""));
    if (!string) {
        sysmem_freeptr(text);
        return KERNEL_ERR_GENERIC;
    }
    object_method(string, gensym("setptr"), text);
    t_atom atoms[3];
    atom_setlong(atoms, size);
    atom_setsym(atoms + 1, tag ? tag : _sym_(nothing));
    atom_setobj(atoms + 2, string);
    auto *array = static_cast<t_atomarray *>(object_new(_sym_(nobox), gensym("atomarray"), 3L, atoms));
    if (!array) {
        object_free(string);
        return KERNEL_ERR_GENERIC;
    }
    atomarray_flags(array, ATOMARRAY_FLAG_FREECHILDREN);
    return dictionary_appendatomarray(d, key, &array->ob);
}

t_kernel_err atomarray_decodebinarydata(t_object *array, char **data, long *size, t_symbol **tag)
{
    if (!array || !data || !size || !tag)
        return KERNEL_ERR_GENERIC;
    clear_outs(data, size, tag);
    long count = 0;
    t_atom *atoms = nullptr;
    object_method(array, gensym("getatoms"), &count, &atoms);
    if (count < 3 || !atoms)
        return KERNEL_ERR_GENERIC;
    const t_atom_long bytecount = atom_getlong(atoms);
    const char *text = record_text(atoms);
    if (bytecount < 1 || bytecount > kMostBytes || !text)
        return KERNEL_ERR_GENERIC;
    auto *bytes = reinterpret_cast<unsigned char *>(sysmem_newptrclear(static_cast<t_ptr_size>(bytecount)));
    if (!bytes)
        return KERNEL_ERR_GENERIC;
    if (!decode_text(text, bytes, static_cast<long>(bytecount))) {
        sysmem_freeptr(bytes);
        return KERNEL_ERR_GENERIC;
    }
    *data = reinterpret_cast<char *>(bytes);
    *size = static_cast<long>(bytecount);
    *tag = atom_getsym(atoms + 1);
    return KERNEL_ERR_NONE;
}
