/*
 * The regular-expression class "vylpcre" over PCRE 8 (vylpcre.h): the
 * compiled pattern and its matching, which answers the whole match and
 * each captured group as symbols.
 */
#include <pcre.h>

#include <string>
#include <vector>

#include "vyl/internal/vylpcre.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

struct t_vylpcre {
    t_object ob;
    pcre *compiled; /* null when the pattern did not compile: nothing matches */
    int groups;     /* captured groups of the pattern */
};

t_class *s_class = nullptr;

void *vylpcre_new(const char *pattern, const char *)
{
    auto *x = static_cast<t_vylpcre *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    const char *message = nullptr;
    int offset = 0;
    x->compiled = pcre_compile(pattern ? pattern : "", PCRE_UTF8, &message, &offset, nullptr);
    if (!x->compiled)
        object_error(&x->ob, "PCRE compile error %s", message ? message : "");
    else if (pcre_fullinfo(x->compiled, nullptr, PCRE_INFO_CAPTURECOUNT, &x->groups) != 0)
        x->groups = 0;
    return x;
}

void vylpcre_free(t_vylpcre *x)
{
    if (x->compiled)
        pcre_free(x->compiled);
}

/* The matched text of each pair of offsets, as symbols; a group that took
   no part in the match is the empty symbol. */
t_atomarray *matches_as_symbols(const char *text, const std::vector<int> &offsets, int pairs)
{
    std::vector<t_atom> atoms(static_cast<size_t>(pairs));
    for (int i = 0; i < pairs; i++) {
        int start = offsets[size_t(2 * i)], end = offsets[size_t(2 * i + 1)];
        std::string part = start >= 0 && end >= start ? std::string(text + start, size_t(end - start)) : std::string();
        atom_setsym(&atoms[size_t(i)], gensym(part.c_str()));
    }
    return atomarray_new(pairs, atoms.data());
}

t_atom_long vylpcre_execute(t_vylpcre *x, const char *text, t_atomarray **matches, char **)
{
    if (!x->compiled || !text)
        return -1;
    std::vector<int> offsets(size_t(3 * (x->groups + 1)));
    int found = pcre_exec(x->compiled, nullptr, text, int(std::char_traits<char>::length(text)), 0, 0, offsets.data(),
                          int(offsets.size()));
    if (found < 0)
        return found;
    if (matches)
        *matches = matches_as_symbols(text, offsets, found);
    return 0;
}

} // namespace

void vylpcre_init(void)
{
    if (s_class)
        return;
    t_class *c = class_new("vylpcre", as_method(vylpcre_new), as_method(vylpcre_free), sizeof(t_vylpcre), nullptr,
                           ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vylpcre_execute), "execute", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    s_class = c;
}
