/*
 * Key paths of the "dict" messages: "a::b::c" walks nested dictionaries
 * (making missing ones when asked), "list[2]::c" steps into the dictionary
 * that is element 2 of a value, and a final "key[N]" names one element.
 * Errors are posted unless the calling thread's silent switch is on.
 */
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/numtext.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/dictobj.h"

#include "dictobj_internal.h"

using namespace vyl::dictobj_detail;

namespace {

// The text cut to the buffer limit of the key parser, then split at "::".
std::vector<std::string> split_segments(const char *text)
{
    std::string whole(text, strnlen(text, KEY_TEXT_LIMIT - 1));
    std::vector<std::string> segments;
    size_t start = 0;
    for (size_t at = whole.find("::"); at != std::string::npos; at = whole.find("::", start)) {
        segments.push_back(whole.substr(start, at - start));
        start = at + 2;
    }
    segments.push_back(whole.substr(start));
    return segments;
}

bool ends_in_bracket(const std::string &s) { return !s.empty() && s.back() == ']'; }

// The decimal index between the first "[" and the final "]", or -1.
t_atom_long segment_index(const std::string &segment)
{
    size_t open = segment.find('[');
    if (open == std::string::npos)
        return -1;
    t_atom_long index = -1;
    if (!numtext_parse_long(segment.c_str() + open + 1, &index))
        return -1;
    return index;
}

// An indexed segment read through the dictionary path reader: true when the
// read succeeded; a lone dictionary element becomes the current dictionary.
bool step_indexed(t_dictionary **current, const std::string &segment)
{
    long count = 0;
    t_atom *atoms = nullptr;
    char error[KEY_TEXT_LIMIT] = "";
    if (dictionary_get_ex(*current, gensym(segment.c_str()), &count, &atoms, error) != 0)
        return false;
    if (count == 1 && atoms && atoms[0].a_type == ATOMTYPE_OBJ &&
        is_dictionary_object(static_cast<t_object *>(atoms[0].a_w.w_obj)))
        *current = reinterpret_cast<t_dictionary *>(atoms[0].a_w.w_obj);
    return true;
}

bool step(t_dictobj *x, t_dictionary **current, const std::string &segment, long create)
{
    t_symbol *key = gensym(segment.c_str());
    t_object *sub = nullptr;
    if (dictionary_getdictionary(*current, key, &sub) == 0 && is_dictionary_object(sub)) {
        *current = reinterpret_cast<t_dictionary *>(sub);
        return true;
    }
    if (ends_in_bracket(segment) && segment_index(segment) >= 0 && step_indexed(current, segment))
        return true;
    if (create) {
        t_dictionary *made = dictionary_new();
        dictionary_appenddictionary(*current, key, reinterpret_cast<t_object *>(made));
        *current = made;
        return true;
    }
    if (!dictobj_silent())
        object_error(&x->d_ob, "no dictionary named %s, cannot access values", segment.c_str());
    return false;
}

// "key[N]": N read as C reads "%i" (decimal, 0x hexadecimal, 0 octal); the
// key loses its index.  Integers have no locale-dependent form.
t_symbol *split_final_index(t_symbol *key, t_atom_long *indexout)
{
    std::string text(key->s_name, strnlen(key->s_name, KEY_TEXT_LIMIT - 1));
    if (!ends_in_bracket(text))
        return key;
    text.pop_back();
    size_t open = text.find('[');
    if (open == std::string::npos)
        return key;
    char *end = nullptr;
    long long index = std::strtoll(text.c_str() + open + 1, &end, 0);
    if (end != text.c_str() + open + 1)
        *indexout = static_cast<t_atom_long>(index);
    return gensym(text.substr(0, open).c_str());
}

} // namespace

namespace vyl::dictobj_detail {

t_symbol *key_symbol(const t_atom *a)
{
    if (!a)
        return nullptr;
    if (a->a_type == ATOMTYPE_SYM)
        return a->a_w.w_sym;
    if (a->a_type == ATOMTYPE_LONG) {
        char text[32];
        numtext_format_long(text, sizeof text, a->a_w.w_long);
        return gensym(text);
    }
    if (a->a_type == ATOMTYPE_OBJ && a->a_w.w_obj && object_classname(a->a_w.w_obj) == _sym_(string))
        return atom_getsym(a);
    return nullptr;
}

} // namespace vyl::dictobj_detail

t_kernel_err dictobj_key_parse(t_dictobj *x, t_dictionary *d, const t_atom *keyatom, long create,
                               t_dictionary **dictout, t_symbol **keyout, t_atom_long *indexout)
{
    t_symbol *text = key_symbol(keyatom);
    if (!x || !d || !text || !dictout || !keyout)
        return -1;
    t_dictionary *current = d;
    t_symbol *key = text;
    if (std::strstr(text->s_name, "::")) {
        std::vector<std::string> segments = split_segments(text->s_name);
        for (size_t i = 0; i + 1 < segments.size(); ++i)
            if (!step(x, &current, segments[i], create))
                return -1;
        key = gensym(segments.back().c_str());
    }
    if (indexout)
        key = split_final_index(key, indexout);
    *dictout = current;
    *keyout = key;
    return 0;
}
