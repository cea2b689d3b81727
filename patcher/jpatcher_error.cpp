/*
 * Obtrusive errors: each entry is kept per patcher until it is cleared,
 * when its listener hears "errordismissed"; the patcher's views hear
 * "obtrusiveerror" whenever the shown entries change, and a patcher
 * without a view posts the text on its owner instead.  Entries are kept by patcher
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
#include "vyl/internal/atom.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatcher_error.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"

namespace {

struct Entry {
    std::string text;
    t_object *listener;
    t_atom_long param;
    t_object *owner;
    std::string linktext, hyperlink;
    t_symbol *dontshowid;
};

std::mutex s_lock;

std::map<t_object *, std::vector<Entry>> &entries()
{
    static std::map<t_object *, std::vector<Entry>> table;
    return table;
}

/* Adds the entry; false when one with the same text was there. */
bool add_entry(t_object *patcher, Entry entry)
{
    std::lock_guard<std::mutex> lock(s_lock);
    std::vector<Entry> &list = entries()[patcher];
    bool shown = std::any_of(list.begin(), list.end(), [&](const Entry &e) { return e.text == entry.text; });
    list.push_back(std::move(entry));
    return !shown;
}

/* The first entry of each text, in the order they came: what is shown. */
std::vector<const Entry *> shown_entries(const std::vector<Entry> &list)
{
    std::vector<const Entry *> shown;
    for (const Entry &entry : list)
        if (std::none_of(shown.begin(), shown.end(), [&](const Entry *e) { return e->text == entry.text; }))
            shown.push_back(&entry);
    return shown;
}

/* The text shown at the index, or empty. */
std::string shown_text(t_object *patcher, long index, vyl::patcher::ObtrusiveError *out = nullptr)
{
    std::lock_guard<std::mutex> lock(s_lock);
    auto found = entries().find(patcher);
    if (found == entries().end() || index < 0)
        return {};
    std::vector<const Entry *> shown = shown_entries(found->second);
    if (index >= static_cast<long>(shown.size()))
        return {};
    const Entry &entry = *shown[static_cast<size_t>(index)];
    if (out)
        *out = {entry.owner, entry.text, entry.linktext, entry.hyperlink, entry.dontshowid};
    return entry.text;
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
                                    t_atom_long param, const char *linktext, const char *hyperlink,
                                    t_symbol *dontshowid)
{
    if (!patcher || !text)
        return;
    Entry entry{text, listener, param, owner, linktext ? linktext : "", hyperlink ? hyperlink : "", dontshowid};
    if (!add_entry(patcher, std::move(entry)))
        return;
    if (jpatcher_get_firstview(patcher))
        jpatcher_patchernotify(patcher, gensym("obtrusiveerror"));
    else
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
    if (jpatcher_get_firstview(patcher))
        jpatcher_patchernotify(patcher, gensym("obtrusiveerror"));
    return 0;
}

long jpatcher_clear_obtrusiveerror_at(t_object *patcher, long index)
{
    std::string text = shown_text(patcher, index);
    return text.empty() ? -1 : jpatcher_clear_obtrusiveerror(patcher, text.c_str());
}

bool vyl::patcher::get_obtrusive_error(t_object *patcher, long index, ObtrusiveError &out)
{
    return !shown_text(patcher, index, &out).empty();
}

void jpatcher_obtrusiveerror_linkclicked(t_object *, const char *link)
{
    static const std::string scheme = "vyl:";
    t_object *app = gensym("vyl")->s_thing;
    if (!link || !app || std::string(link).compare(0, scheme.size(), scheme) != 0)
        return;
    long count = 0;
    t_atom *atoms = nullptr;
    if (atom_setparse(&count, &atoms, link + scheme.size()) == KERNEL_ERR_NONE && count > 0 &&
        atom_gettype(atoms) == ATOMTYPE_SYM)
        object_method_typed(app, atom_getsym(atoms), count - 1, atoms + 1, nullptr);
    if (atoms)
        sysmem_freeptr(atoms);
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
