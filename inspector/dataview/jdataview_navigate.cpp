/*
 * Type-to-select: the row whose text in the search column best matches
 * what the user typed.  The first character of a burst of typing makes a
 * cache of the texts of the rows of the open sections (their first 31
 * bytes, in upper case) sorted without regard to case; each character
 * searches the cache for the longest matched prefix, or else the place
 * where the typed text would sort.  A text that sorts before every entry
 * selects the first row, one after every entry the last.  An empty text
 * ends the burst and drops the cache.
 */
#include <strings.h>

#include <cctype>
#include <cstring>

#include "dataview_internal.h"
#include "vyl/internal/indexmap.h"
#include "vyl/memory.h"

using namespace vyl::dataview;

namespace {

typedef struct _ncentry {
    char text[32];
    t_rowref row;
} t_ncentry;

void copy_upper(char *to, const char *from, size_t room)
{
    size_t k = 0;
    for (; k + 1 < room && from[k]; ++k)
        to[k] = char(std::toupper(static_cast<unsigned char>(from[k])));
    to[k] = 0;
}

long entry_order(void *a, void *b)
{
    return strcasecmp(static_cast<t_ncentry *>(a)->text, static_cast<t_ncentry *>(b)->text) <= 0;
}

void free_cache(t_jdataview *dv)
{
    if (!dv->d_navcache)
        return;
    while (linklist_getsize(dv->d_navcache) > 0) {
        sysmem_freeptr(linklist_getindex(dv->d_navcache, 0));
        linklist_chuckindex(dv->d_navcache, 0);
    }
    linklist_chuck(dv->d_navcache);
    dv->d_navcache = nullptr;
}

void add_entries(t_jdataview *dv, t_linklist *cache, t_jsection *section)
{
    t_symbol *column = dv->d_searchcolumn->c_name;
    for (t_atom_long i = 0, n = indexmap_getsize(section->rows); i < n; ++i) {
        auto *entry = reinterpret_cast<t_ncentry *>(sysmem_newptrclear(sizeof(t_ncentry)));
        if (!entry)
            continue;
        char text[512];
        entry->row = indexmap_datafromindex(section->rows, i);
        jdataview_getcelltext(dv, column, entry->row, text, sizeof text);
        copy_upper(entry->text, text, sizeof entry->text);
        linklist_append(cache, entry);
    }
}

void build_cache(t_jdataview *dv)
{
    t_linklist *cache = linklist_new();
    if (!cache)
        return;
    linklist_flags(cache, OBJ_FLAG_DATA);
    for (long s = 0, n = jdataview_numsections(dv); s < n; ++s)
        if (t_jsection *section = jdataview_getnthsection(dv, s); section->open)
            add_entries(dv, cache, section);
    linklist_sort(cache, entry_order);
    dv->d_navcache = cache;
}

struct Search {
    long best = -1;
    long bestlength = 0;
    t_rowref bestrow = nullptr;
    char previousfirst = 0;
};

/* Scores one entry; false ends the search. */
bool score(Search &search, long index, const t_ncentry *entry, const char *text)
{
    const size_t length = std::strlen(text);
    size_t k = 0;
    for (; k < length && entry->text[k] == text[k]; ++k)
        if (long(k) >= search.bestlength) {
            search.best = index;
            search.bestrow = entry->row;
            search.bestlength = long(k) + 1;
        }
    if (k < length) {
        if (long(k) < search.bestlength && search.best >= 0 && search.best != index)
            return false;
        if (search.best < 0 && index > 0 && search.previousfirst <= text[0] && text[0] <= entry->text[0]) {
            search.best = index;
            search.bestrow = entry->row;
        }
    }
    search.previousfirst = entry->text[0];
    return true;
}

t_rowref search_cache(t_linklist *cache, const char *text)
{
    Search search;
    const long count = long(linklist_getsize(cache));
    for (long i = 0; i < count; ++i)
        if (!score(search, i, static_cast<t_ncentry *>(linklist_getindex(cache, i)), text))
            break;
    if (search.best >= 0 || count == 0)
        return search.bestrow;
    auto *first = static_cast<t_ncentry *>(linklist_getindex(cache, 0));
    auto *last = static_cast<t_ncentry *>(linklist_getindex(cache, count - 1));
    return strcasecmp(text, first->text) < 0 ? first->row : last->row;
}

} // namespace

long jdataview_keynavigate(t_jdataview *dv, const char *text)
{
    if (!dv)
        return 0;
    if (!text || !text[0]) {
        free_cache(dv);
        return 0;
    }
    if (!dv->d_searchcolumn)
        return 0;
    if (!dv->d_navcache)
        build_cache(dv);
    if (!dv->d_navcache)
        return 0;
    char typed[64];
    copy_upper(typed, text, sizeof typed);
    t_rowref row = search_cache(dv->d_navcache, typed);
    if (!row)
        return 0;
    t_symbol *column = dv->d_searchcolumn->c_name;
    jdataview_forcecellvisible(dv, column, row);
    jdataview_selectcell(dv, column, row);
    return 0;
}
