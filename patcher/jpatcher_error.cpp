/*
 * Obtrusive errors, as far as patchers without views need them: each entry
 * is posted on its owner and kept per patcher until it is cleared, when
 * its listener hears "errordismissed".  Entries are kept by patcher
 * address in one table; a patcher drops its entries when it is freed, and
 * their listeners hear "errordismissed" then too, so none outlives it.  A
 * text already shown is not posted again, but its listener is kept with it
 * and hears the same clearing.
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

/* Adds the entry; false when one with the same text was there. */
bool add_entry(t_object *patcher, const char *text, t_object *listener, t_atom_long param)
{
    std::lock_guard<std::mutex> lock(s_lock);
    std::vector<Entry> &list = entries()[patcher];
    bool shown = std::any_of(list.begin(), list.end(), [&](const Entry &e) { return e.text == text; });
    list.push_back({text, listener, param});
    return !shown;
}

/* Takes the patcher's entries of that text, or all of them (null text). */
std::vector<Entry> take_entries(t_object *patcher, const char *text)
{
    std::lock_guard<std::mutex> lock(s_lock);
    std::vector<Entry> taken;
    auto found = entries().find(patcher);
    if (found == entries().end())
        return taken;
    std::vector<Entry> &list = found->second;
    auto kept = std::stable_partition(list.begin(), list.end(),
                                      [&](const Entry &entry) { return text && entry.text != text; });
    taken.assign(kept, list.end());
    list.erase(kept, list.end());
    if (list.empty())
        entries().erase(found);
    return taken;
}

/* Outside the lock: a listener may post or clear another error. */
void dismiss(const std::vector<Entry> &taken)
{
    for (const Entry &entry : taken)
        if (entry.listener)
            object_method(entry.listener, gensym("errordismissed"), reinterpret_cast<void *>(entry.param));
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
    if (!text)
        return -1;
    std::vector<Entry> taken = take_entries(patcher, text);
    if (taken.empty())
        return -1;
    dismiss(taken);
    return 0;
}

long jpatcher_count_obtrusiveerrors(t_object *patcher)
{
    std::lock_guard<std::mutex> lock(s_lock);
    auto found = entries().find(patcher);
    if (found == entries().end())
        return 0;
    std::vector<std::string> texts;
    for (const Entry &entry : found->second)
        if (std::find(texts.begin(), texts.end(), entry.text) == texts.end())
            texts.push_back(entry.text);
    return static_cast<long>(texts.size());
}

void vyl::patcher::clear_obtrusive_errors(t_object *patcher)
{
    dismiss(take_entries(patcher, nullptr));
}
