/*
 * Obtrusive errors, as far as patchers without views need them: each entry
 * is posted on its owner and kept per patcher until it is cleared, when
 * its listener hears "errordismissed".  Entries are kept by patcher
 * address in one table; a patcher drops its entries when it is freed.
 */
#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "jpatcher_record.h"
#include "vyl/internal/jpatcher_error.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"

namespace {

struct Entry {
    std::string text;
    t_object *listener;
    t_atom_long param;
};

std::mutex s_lock;

std::map<t_object *, std::vector<Entry>> &entries()
{
    static std::map<t_object *, std::vector<Entry>> table;
    return table;
}

/* Adds the entry; false when one with the same text is there. */
bool add_entry(t_object *patcher, const char *text, t_object *listener, t_atom_long param)
{
    std::lock_guard<std::mutex> lock(s_lock);
    std::vector<Entry> &list = entries()[patcher];
    if (std::any_of(list.begin(), list.end(), [&](const Entry &e) { return e.text == text; }))
        return false;
    list.push_back({text, listener, param});
    return true;
}

bool take_entry(t_object *patcher, const char *text, Entry *taken)
{
    std::lock_guard<std::mutex> lock(s_lock);
    auto found = entries().find(patcher);
    if (found == entries().end())
        return false;
    std::vector<Entry> &list = found->second;
    auto e = std::find_if(list.begin(), list.end(), [&](const Entry &entry) { return entry.text == text; });
    if (e == list.end())
        return false;
    *taken = *e;
    list.erase(e);
    if (list.empty())
        entries().erase(found);
    return true;
}

} // namespace

void jpatcher_error_obtrusive_owner(t_object *patcher, t_object *owner, const char *text, t_object *listener,
                                    t_atom_long param, const char *, const char *, long)
{
    if (!patcher || !text)
        return;
    if (add_entry(patcher, text, listener, param))
        object_error(owner, "%s", text);
}

long jpatcher_clear_obtrusiveerror(t_object *patcher, const char *text)
{
    Entry entry;
    if (!text || !take_entry(patcher, text, &entry))
        return -1;
    if (entry.listener)
        object_method(entry.listener, gensym("errordismissed"), reinterpret_cast<void *>(entry.param));
    return 0;
}

long jpatcher_count_obtrusiveerrors(t_object *patcher)
{
    std::lock_guard<std::mutex> lock(s_lock);
    auto found = entries().find(patcher);
    return found == entries().end() ? 0 : static_cast<long>(found->second.size());
}

void vyl::patcher::clear_obtrusive_errors(t_object *patcher)
{
    std::lock_guard<std::mutex> lock(s_lock);
    entries().erase(patcher);
}
