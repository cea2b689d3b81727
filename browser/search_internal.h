/*
 * What the search's files share: the symbols cached at registration, and
 * the walk over a token list.
 */
#ifndef VYL_BROWSER_SEARCH_INTERNAL_H
#define VYL_BROWSER_SEARCH_INTERNAL_H

#include <vector>

#include "vyl/internal/unibrowser_search.h"

namespace vyl::search {

struct Symbols {
    t_symbol *searchterm_token, *sqlresult, *tags, *other, *filelist, *getcontents, *optimized, *elements, *snippetinfo,
        *gensnippet;
};
const Symbols &symbols();

/* The tokens of a list, in order (the list keeps them). */
inline std::vector<t_searchterm_token *> tokens_of(t_linklist *list)
{
    std::vector<t_searchterm_token *> out;
    const t_atom_long count = list ? linklist_getsize(list) : 0;
    for (t_atom_long i = 0; i < count; ++i)
        out.push_back(static_cast<t_searchterm_token *>(linklist_getindex(list, i)));
    return out;
}

inline bool has_key(const t_searchterm_token *token)
{
    return token && token->key && token->key[0];
}

} // namespace vyl::search

#endif
