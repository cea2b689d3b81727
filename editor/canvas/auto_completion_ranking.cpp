/*
 * The ranking of the completion window's names: an exact match first,
 * then the names used before (most recent first), then those that begin
 * with the typed word, then the rest; where nothing better exists, the
 * preferred names of the application's "winners.json" decide the first.
 */
#include "auto_completion_component.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "vyl/atom.h"
#include "vyl/dictionary.h"
#include "vyl/hashtab.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/object.h"
#include "vyl/path_names.h"
#include "vyl/path_startup.h"
#include "vyl/pathlist.h"
#include "vyl/post.h"
#include "vyl/symbol.h"

namespace vyl::editor {

namespace {

// Reorders an array of names in place and carries each name's kind along with it. applyNameSort
// saves the kinds by name, lets sort2 split the names into lists and write them back, then looks
// the kinds up again. The preferred names live in one table shared by all windows, which
// winnersRead replaces and isWinner consults; while it is null, no name is preferred.
t_hashtab *s_winners = nullptr;
// Also set by winnersRead, so a table loaded from a given folder is not replaced by a later
// winnersInitialize.
bool s_winnersRead = false;

char ascii_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

/* Equal when the ASCII letters are compared without regard to case (every
   other byte must be equal). */
bool equals_ascii_nocase(const char *a, const char *b)
{
    for (; *a && *b; ++a, ++b)
        if (ascii_lower(*a) != ascii_lower(*b))
            return false;
    // At least one string has ended here, so this holds only if both have: "cat" against "cats"
    // compares the end with 's' and fails.
    return *a == *b;
}

// Yields an empty string for folder 0 or a path that cannot be made, which the caller has to test
// for.
std::string absolute(t_pathid folder)
{
    char posix[MAX_PATH_CHARS] = "";
    return folder && path_toabsolutesystempath(folder, "", posix) == 0 ? std::string(posix) : std::string();
}

/* The "interfaces" folder of the application itself: one found on the
   user's search path is never read. */
t_pathid application_interfaces()
{
    t_pathid found = 0;
    if (path_sysnameinpath("interfaces", &found) != 0)
        return 0;
    const std::string at = absolute(found);
    for (t_pathid root : {path_getsupportpath(), path_getapppath()}) {
        const std::string base = absolute(root);
        // The character after the root must be a separator unless the root ends in one:
        // "/Apps/Vyl" takes in "/Apps/Vyl/interfaces" but not "/Apps/Vyl2/interfaces". The root
        // itself is refused, being no longer than the base.
        if (!base.empty() && at.size() > base.size() && at.compare(0, base.size(), base) == 0 &&
            (base.back() == '/' || at[base.size()] == '/'))
            return found;
    }
    return 0;
}

/* Every name under "winners" in any group of the file. */
void add_winners(t_dictionary *file, t_hashtab *to)
{
    long count = 0;
    t_symbol **groups = nullptr;
    dictionary_getkeys_ordered(file, &count, &groups);
    for (long g = 0; g < count; ++g) {
        t_object *group = nullptr, *names = nullptr;
        // A group without a "winners" array is skipped and the remaining groups are still read.
        if (dictionary_getdictionary(file, groups[g], &group) != KERNEL_ERR_NONE || !group ||
            dictionary_getatomarray(reinterpret_cast<t_dictionary *>(group), gensym("winners"), &names) !=
                KERNEL_ERR_NONE ||
            !names)
            continue;
        long n = 0;
        t_atom *atoms = nullptr;
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(names), &n, &atoms);
        for (long k = 0; k < n; ++k)
            if (atom_gettype(atoms + k) == ATOMTYPE_SYM)
                hashtab_storelong(to, atom_getsym(atoms + k), 1);
    }
    if (groups)
        dictionary_freekeys(file, count, groups);
}

} // namespace

void AutoCompletionComponent::winnersInitialize()
{
    if (s_winnersRead)
        return;
    // Set before reading, so a missing or unreadable file is not tried again.
    s_winnersRead = true;
    winnersRead(application_interfaces());
}

void AutoCompletionComponent::winnersRead(short folder)
{
    s_winnersRead = true;
    if (s_winners)
        object_free(s_winners);
    // Cleared before the read, since the early return below would otherwise leave isWinner with a
    // freed table.
    s_winners = nullptr;
    t_dictionary *file = nullptr;
    if (!folder || dictionary_read("winners.json", short(folder), &file) != KERNEL_ERR_NONE || !file)
        return;
    s_winners = hashtab_new(0);
    add_winners(file, s_winners);
    object_free(file);
}

bool AutoCompletionComponent::isWinner(t_symbol *name)
{
    t_atom_long found = 0;
    return s_winners && name && hashtab_lookuplong(s_winners, name, &found) == KERNEL_ERR_NONE;
}

// Keeps one kind per name, so equal names get the same kind back. The caller owns the table until
// it hands it to restoreRoles, which frees it.
t_hashtab *AutoCompletionComponent::saveRoles(t_symbol **names, t_symbol **kinds, long count)
{
    t_hashtab *roles = hashtab_new(0);
    for (long k = 0; k < count; ++k)
        if (names[k])
            hashtab_storesym(roles, names[k], kinds[k]);
    return roles;
}

void AutoCompletionComponent::restoreRoles(t_hashtab *roles, t_symbol **names, t_symbol **kinds, long count)
{
    for (long k = 0; k < count; ++k) {
        t_symbol *kind = nullptr;
        if (names[k] && hashtab_lookupsym(roles, names[k], &kind) == KERNEL_ERR_NONE)
            kinds[k] = kind;
    }
    object_free(roles);
}

bool AutoCompletionComponent::orderbydate(const Dated &a, const Dated &b)
{
    // Strictly greater, as the sort requires; names with equal dates count as equivalent and keep
    // their order under the stable sort.
    return a.date > b.date;
}

// Moves the names found in the history from the list to out, newest first. For a, b, c, d with
// dates b=5 and d=9, the list becomes a, c and out receives d, b. A null history leaves the list
// whole.
void AutoCompletionComponent::segregateByDesirable(std::vector<t_symbol *> &list, t_hashtab *history,
                                                   std::vector<t_symbol *> &out)
{
    std::vector<Dated> used;
    auto kept = list.begin();
    for (t_symbol *name : list) {
        t_atom_long date = 0;
        if (history && hashtab_lookuplong(history, name, &date) == KERNEL_ERR_NONE)
            used.push_back({name, date});
        else
            *kept++ = name;
    }
    list.erase(kept, list.end());
    std::stable_sort(used.begin(), used.end(), orderbydate);
    for (const Dated &d : used)
        out.push_back(d.name);
}

t_symbol *AutoCompletionComponent::findBestSymbol(std::vector<t_symbol *> &list)
{
    auto found = std::find_if(list.begin(), list.end(), isWinner);
    if (found == list.end())
        return nullptr;
    t_symbol *best = *found;
    // Taken out of the list so that sort2 does not write the name a second time.
    list.erase(found);
    return best;
}

void AutoCompletionComponent::sort2(const juce::String &word, t_symbol **names, long count, t_hashtab *history)
{
    if (count <= 0)
        return;
    const juce::String typed = word;
    t_symbol *exact = nullptr;
    std::vector<t_symbol *> prefix, other, recentPrefix, recentOther;
    for (long k = 0; k < count; ++k) {
        t_symbol *name = names[k];
        if (!name)
            continue;
        // Only the first exact match is set apart; a further one goes on to the prefix list. Each
        // name that is not null thus lands in exactly one place.
        if (!exact && equals_ascii_nocase(name->s_name, typed.toRawUTF8()))
            exact = name;
        else
            (juce::String::fromUTF8(name->s_name).startsWithIgnoreCase(typed) ? prefix : other).push_back(name);
    }
    segregateByDesirable(prefix, history, recentPrefix);
    segregateByDesirable(other, history, recentOther);

    // The first name: the first rule that yields one.
    auto take_front = [](std::vector<t_symbol *> &list) -> t_symbol * {
        if (list.empty())
            return nullptr;
        t_symbol *front = list.front();
        list.erase(list.begin());
        return front;
    };
    // A winner is asked for only when no exact or recently used prefix name exists. With prefix
    // names "cyc1", "cyc2" and the winner "cyc2", "cyc2" comes first and "cyc1" keeps its place in
    // the rest.
    t_symbol *first = exact;
    if (!first)
        first = take_front(recentPrefix);
    if (!first)
        first = findBestSymbol(prefix);
    if (!first)
        first = take_front(prefix);
    if (!first)
        first = take_front(recentOther);
    if (!first)
        first = findBestSymbol(other);
    if (!first)
        first = take_front(other);

    long written = 0;
    if (first)
        names[written++] = first;
    // Used names precede unused ones here, even those that don't begin with the word. For "cy"
    // with "cyclone" (date 3) and "zl" (date 8) used, "cycle~" and "click" not, the result is
    // cyclone, zl, cycle~, click.
    for (const std::vector<t_symbol *> *list : {&recentPrefix, &recentOther, &prefix, &other})
        for (t_symbol *name : *list)
            names[written++] = name;
    // Null entries were skipped above, and they alone make the count fall short.
    if (written < count)
        cpost("we lost %ld entries along the way\n", count - written);
}

void AutoCompletionComponent::applyNameSort(const juce::String &text, t_symbol **names, t_symbol **kinds, long count,
                                            t_hashtab *history)
{
    if (count <= 0)
        return;
    // The kinds must be saved before sort2 runs, because it moves the names and leaves the kinds
    // where they were.
    t_hashtab *roles = saveRoles(names, kinds, count);
    // "cycle~ 440" is ranked by "cycle~"; a text without a blank is used whole.
    sort2(text.upToFirstOccurrenceOf(" ", false, false), names, count, history);
    restoreRoles(roles, names, kinds, count);
}

} // namespace vyl::editor
