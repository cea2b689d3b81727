/*
 * Reading a dictionary by a path of keys and indexes, as the "dict" object's
 * messages name values: pieces separated by "::", each but the last leading
 * into a nested dictionary (directly, or as element N of a list with
 * "key[N]"), the last naming the value or one element of it.  Errors are
 * written into the caller's buffer, never past the size it gives.
 */
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "vyl/internal/numtext.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/dictionary.h"

#include "dictionary_internal.h"

using namespace vyl::dictionary_detail;

namespace {

enum { PATH_TEXT_LIMIT = 2048 };

// Where an error message goes: nowhere, or a buffer of a known size.
struct ErrorText {
    char *text;
    size_t size;
};

template <class... Args>
t_kernel_err fail(const ErrorText &out, const char *format, Args... args)
{
    if (out.text && out.size > 0)
        snprintf(out.text, out.size, format, args...);
    return -1;
}

// The pieces of a path: its whole name, or the name cut to the text limit
// and split at every "::".
std::vector<std::string> split_path(const char *name)
{
    std::string text(name);
    if (text.find("::") == std::string::npos)
        return {text};
    if (text.size() > PATH_TEXT_LIMIT - 1)
        text.resize(PATH_TEXT_LIMIT - 1);
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at; (at = text.find("::", start)) != std::string::npos; start = at + 2)
        pieces.push_back(text.substr(start, at - start));
    pieces.push_back(text.substr(start));
    return pieces;
}

// A piece "name[N]" of an inner step: N when the last "[" stands before
// the closing "]" and the text between reads as a number; the piece is cut
// at the "[" then.
bool inner_index(std::string &piece, t_atom_long *index)
{
    if (piece.empty() || piece.back() != ']')
        return false;
    size_t open = piece.rfind('[');
    if (open == std::string::npos || open + 1 >= piece.size())
        return false;
    std::string between = piece.substr(open + 1, piece.size() - open - 2);
    if (!numtext_parse_long(between.c_str(), index))
        return false;
    piece.resize(open);
    return true;
}

// The last piece: "name[N]" with N read after the first "[".
bool last_index(std::string &piece, t_atom_long *index)
{
    size_t open = piece.find('[');
    if (piece.empty() || piece.back() != ']' || open == std::string::npos)
        return false;
    bool read = numtext_parse_long(piece.c_str() + open + 1, index) != nullptr;
    piece.resize(open);
    return read;
}

// One inner step: the dictionary that the piece leads to from current.
// The step takes current's lock into held, where it stays until the whole
// path is read, so that no other thread can replace and free the inner
// dictionary while the path still leads through it.
t_kernel_err step_into(t_dictionary **current, const std::string &whole, const ErrorText &error,
                       std::deque<Lock> &held)
{
    t_atom_long index = -1;
    std::string piece = whole;
    bool indexed = inner_index(piece, &index) && index >= 0;
    if (!indexed)
        piece = whole;
    t_symbol *key = gensym(piece.c_str());
    held.emplace_back(*current);
    t_dictionary_entry *entry = find_entry(*current, key);
    if (!entry)
        return fail(error, "no dictionary named %s, cannot get value", piece.c_str());
    long count = 0;
    t_atom *atoms = nullptr;
    entry_atoms(entry, true, &count, &atoms);
    if (!indexed) {
        t_object *o = entry_object(entry);
        if (!is_dictionary(o))
            return fail(error, "no dictionary named %s, cannot get value", piece.c_str());
        *current = reinterpret_cast<t_dictionary *>(o);
        return 0;
    }
    if (index >= count)
        return fail(error, "index %s out of range for dictionary named %s", number_text(index).c_str(),
                    piece.c_str());
    t_object *o = atom_object(entry, &atoms[index]);
    if (!is_dictionary(o))
        return fail(error, "index %s for dictionary named %s is not itself a dictionary",
                    number_text(index).c_str(), piece.c_str());
    *current = reinterpret_cast<t_dictionary *>(o);
    return 0;
}

void read_last(t_dictionary *current, std::string piece, long *count, t_atom **atoms)
{
    t_atom_long index = -1;
    bool indexed = last_index(piece, &index) && index >= 0;
    long found = 0;
    t_atom *values = nullptr;
    if (dictionary_getatoms(current, gensym(piece.c_str()), &found, &values) != 0)
        return;
    if (!indexed) {
        *count = found;
        *atoms = values;
    } else if (index >= found) {
        *count = 0;
        *atoms = nullptr;
    } else {
        *count = 1;
        *atoms = values + index;
    }
}

} // namespace

t_kernel_err dictionary_get_ex(t_dictionary *d, t_symbol *path, long *count, t_atom **atoms, char *errortext)
{
    return dictionary_get_ex_sized(d, path, count, atoms, errortext, DICTIONARY_ERRTEXT_SIZE);
}

t_kernel_err dictionary_get_ex_sized(t_dictionary *d, t_symbol *path, long *count, t_atom **atoms,
                                     char *errortext, size_t errorsize)
{
    ErrorText error{errortext, errorsize};
    if (!d || !path || !path->s_name || !count || !atoms)
        return fail(error, "%s", "bad arguments to get a dictionary value");
    std::vector<std::string> pieces = split_path(path->s_name);
    t_dictionary *current = d;
    std::deque<Lock> held;
    for (size_t i = 0; i + 1 < pieces.size(); ++i)
        if (step_into(&current, pieces[i], error, held) != 0)
            return -1;
    read_last(current, pieces.back(), count, atoms);
    return 0;
}
