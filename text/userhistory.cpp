/*
 * The typed-text history, in memory: per box class a list of entries,
 * newest first, each text at most once.
 */
#include "vyl/internal/userhistory.h"

#include <cstring>
#include <ctime>
#include <deque>
#include <map>

#include "vyl/internal/memory.h"
#include "vyl/internal/symbol.h"

namespace {

std::map<t_symbol *, std::deque<t_userhistory_record>> &histories()
{
    static std::map<t_symbol *, std::deque<t_userhistory_record>> all;
    return all;
}

} // namespace

void userhistory_add(t_symbol *classname, const char *text, t_symbol *kind, const char *other)
{
    if (!classname || !text || !*text)
        return;
    std::deque<t_userhistory_record> &entries = histories()[classname];
    t_symbol *typed = gensym(text);
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->text == typed) {
            entries.erase(it);
            break;
        }
    entries.push_front({typed, kind ? kind : gensym(""), gensym(other ? other : ""), t_atom_long(std::time(nullptr))});
}

long userhistory_search(t_symbol *classname, const char *text, long *count, t_userhistory_record **records)
{
    if (!classname || !count || !records)
        return -1;
    *count = 0;
    *records = nullptr;
    auto found = histories().find(classname);
    if (found == histories().end())
        return 0;
    std::deque<t_userhistory_record> matches;
    for (const t_userhistory_record &r : found->second)
        if (!text || std::strstr(r.text->s_name, text))
            matches.push_back(r);
    if (matches.empty())
        return 0;
    *records =
        reinterpret_cast<t_userhistory_record *>(sysmem_newptr(long(matches.size() * sizeof(t_userhistory_record))));
    if (!*records)
        return -1;
    for (size_t k = 0; k < matches.size(); ++k)
        (*records)[k] = matches[k];
    *count = long(matches.size());
    return 0;
}

void userhistory_clear(void)
{
    histories().clear();
}
