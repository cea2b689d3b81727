/*
 * The Clue window's texts (see vyl/internal/jclue.h): the clue table, read
 * once from "vylclues.json" in the application's interfaces folder (a
 * headline and a text for each element of each class, translated), and
 * what the window shows.  Until the window exists, what it would show is
 * only kept.
 */
#include "vyl/internal/jclue.h"

#include "clue_window.h"

#include <string>
#include <unordered_map>
#include <utility>

#include "vyl/dictionary.h"
#include "vyl/internal/json_entries.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/translation.h"

namespace {

using vyl::learning::array_entry;
using vyl::learning::dictionary_at;
using vyl::learning::text_of;

struct Shown {
    long usertext = 0;
    std::string headline, text;
} s_shown;

// Looked up each time the pointer enters something, so by hash: a big
// table costs no more than a small one.
using Clue = std::pair<t_symbol *, t_symbol *>; // headline, text
using ClueTable = std::unordered_map<t_symbol *, std::unordered_map<t_symbol *, Clue>>;

ClueTable &table()
{
    static ClueTable clues;
    return clues;
}

bool s_read = false;

void read_class(t_dictionary *entry)
{
    std::unordered_map<t_symbol *, Clue> elements; // a class met again replaces the older one
    const char *name = vyl::learning::read_group(entry, [&](t_dictionary *element, const char *id) {
        const char *head = text_of(element, "head");
        const char *text = text_of(element, "text");
        elements[gensym(id)] = {head && *head ? gensym_tr(head) : gensym(""), text ? gensym_tr(text) : gensym("")};
    });
    if (name)
        table()[gensym(name)] = std::move(elements);
}

void read_interfaces_file()
{
    if (s_read)
        return;
    s_read = true;
    short path = 0;
    if (translation_getinterfacepath("vylclues.json", &path) == 0)
        jclue_readfile("vylclues.json", path);
}

} // namespace

void jclue_readfile(const char *name, short path)
{
    s_read = true;
    t_dictionary *d = nullptr;
    if (dictionary_read(name, path, &d) != KERNEL_ERR_NONE || !d)
        return;
    long count = 0;
    t_atom *atoms = nullptr;
    array_entry(d, "clues", &count, &atoms);
    for (long i = 0; i < count; ++i)
        if (t_dictionary *entry = dictionary_at(atoms + i))
            read_class(entry);
    object_free(d);
}

void jclue_getmessage(t_symbol *group, t_symbol *name, t_symbol **headline, t_symbol **text)
{
    read_interfaces_file();
    auto in_class = table().find(group);
    if (in_class == table().end())
        return;
    auto found = in_class->second.find(name);
    if (found == in_class->second.end())
        return;
    if (headline)
        *headline = found->second.first;
    if (text)
        *text = found->second.second;
}

void jclue_writetext(long usertext, const char *headline, const char *text)
{
    // The texts may be the stored copies themselves.
    Shown next{usertext < 0 ? s_shown.usertext : usertext, headline ? headline : "", text ? text : ""};
    s_shown = std::move(next);
    clue_window_show(s_shown.usertext, s_shown.headline.c_str(), s_shown.text.c_str());
}

void jclue_writemessage(t_symbol *group, t_symbol *name)
{
    t_symbol *headline = nullptr, *text = nullptr;
    jclue_getmessage(group, name, &headline, &text);
    if (headline && text)
        jclue_writetext(0, headline->s_name, text->s_name);
}

void jclue_clear(void)
{
    jclue_writetext(-1, "", "");
}

void jclue_getshown(long *usertext, const char **headline, const char **text)
{
    if (usertext)
        *usertext = s_shown.usertext;
    if (headline)
        *headline = s_shown.headline.c_str();
    if (text)
        *text = s_shown.text.c_str();
}
